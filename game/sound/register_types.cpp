// The registered types of the game's sound.
// A new class that files name is one more line here (docs/architecture.md, "Registering types").

#include "engine/core/type_registry.h"
#include "game/sound/sound_director.h"

void RegisterGameSoundTypes() {
    engine::TypeRegistry::Register<SoundDirector>();
}
