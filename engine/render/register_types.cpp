// The render module's registered types: its components and the mesh and material loaders.

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_assets.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace engine {

// The last call hands over to the asset side, so this one function sets up both the component
// types and the loaders for mesh and material files. A new render component needs its own Register
// line here.
void RegisterEngineRenderTypes() {
    TypeRegistry::Register<Camera>();
    TypeRegistry::Register<Light>();
    TypeRegistry::Register<MeshFilter>();
    TypeRegistry::Register<MeshRenderer>();
    TypeRegistry::Register<SkinnedMeshRenderer>();
    TypeRegistry::Register<ParticleSystem>();
    TypeRegistry::Register<BlobShadow>();
    RegisterRenderLoaders();
}

} // namespace engine
