#pragma once
/// WAV (RIFF/WAVE) decoding into the mixer's sample format. Reads integer PCM of 8, 16, 24 and
/// 32 bits and IEEE float of 32 and 64 bits, plain or in the extensible header, mono or stereo,
/// at 1000 to 384000 Hz. Decoding happens once, when a clip is loaded.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/audio/audio_samples.h"

namespace engine {

/// A WAV file that cannot be decoded. The message starts with the file (or resource) name.
class WavError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Decodes a whole WAV file held in memory. `source` names it in error messages.
/// Throws `WavError` for anything that is not a supported, complete WAV file.
AudioSamples DecodeWav(std::span<const std::uint8_t> bytes, std::string_view source);

} // namespace engine
