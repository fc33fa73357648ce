// The registered types of the track props.
// A new class that files name is one more line here (docs/architecture.md, "Registering types").

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "game/props/prop.h"

void RegisterGamePropsTypes() {
    engine::TypeRegistry::Register<Prop>();
}
