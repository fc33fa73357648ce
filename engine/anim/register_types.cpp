// The animation module's registered types: the animator, spline paths and their follower, and the
// clip and controller loaders.

#include "engine/anim/anim_assets.h"
#include "engine/anim/animator.h"
#include "engine/anim/spline_path.h"
#include "engine/anim/spline_path_follower.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"

namespace engine {

void RegisterEngineAnimTypes() {
    TypeRegistry::Register<Animator>();
    TypeRegistry::Register<SplinePath>();
    TypeRegistry::Register<SplinePathFollower>();
    RegisterAnimLoaders();
}

} // namespace engine
