// The audio module's registered types: the source and listener, and the `.wav` loader.

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/wav_loader.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"

namespace engine {

void RegisterEngineAudioTypes() {
    TypeRegistry::Register<AudioSource>();
    TypeRegistry::Register<AudioListener>();
    RegisterWavLoader();
}

} // namespace engine
