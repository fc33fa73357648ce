// The core module's registered types. Each module with components, data assets or asset loaders
// has a file like this one holding its register function; the build calls it at start-up of every
// program that links the module (docs/architecture.md, "Registering types").

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace engine {

void RegisterEngineCoreTypes() {
    TypeRegistry::Register<Transform>();
}

} // namespace engine
