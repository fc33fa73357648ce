// Registers the WAV reader with the asset module: `.wav` files in the asset package and the
// built-in resources load as AudioClips.

#include "engine/audio/wav_loader.h"

#include "engine/assets/asset_error.h"
#include "engine/assets/asset_loaders.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/wav_decoder.h"

namespace engine {

namespace {

std::shared_ptr<Asset> LoadWavClip(const AssetSource& src) {
    try {
        return AudioClip::FromMemory(src.name, src.bytes, src.file);
    } catch (const WavError& e) {
        // The asset module reports the file and the cause as one error line.
        throw AssetLoadError(src.file, "", e.Cause());
    }
}

} // namespace

void RegisterWavLoader() {
    AssetLoaders::Register<AudioClip>({".wav"}, LoadWavClip);
}

} // namespace engine
