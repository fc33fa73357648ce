// The registered types of the finish.
// A new class that files name is one more line here (docs/architecture.md, "Registering types").

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "game/finish/level_end.h"

void RegisterGameFinishTypes() {
    engine::TypeRegistry::Register<LevelEnd>();
}
