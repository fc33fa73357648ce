// The framework audio's registered types.

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "framework/audio/audio_object.h"

namespace TorvaneFramework::Runtime {

void RegisterFrameworkAudioTypes() {
    engine::TypeRegistry::Register<Audio::AudioObject>();
}

} // namespace TorvaneFramework::Runtime
