// The framework core's registered types: the behaviour bases that files can name.

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "framework/core/controller.h"

namespace TorvaneFramework::Runtime {

void RegisterFrameworkCoreTypes() {
    engine::TypeRegistry::Register<::MonoObject>();
    engine::TypeRegistry::Register<Core::Model>();
}

} // namespace TorvaneFramework::Runtime
