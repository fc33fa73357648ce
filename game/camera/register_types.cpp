// The registered types of the follow camera.
// A new class that files name is one more line here (docs/architecture.md, "Registering types").

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "game/camera/game_camera.h"

void RegisterGameCameraTypes() {
    engine::TypeRegistry::Register<GameCamera>();
}
