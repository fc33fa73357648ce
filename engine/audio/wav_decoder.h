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

/// A WAV file that cannot be decoded. The message is "<file>: <cause>".
class WavError : public std::runtime_error {
public:
    WavError(std::string file, std::string cause)
        : std::runtime_error(file + ": " + cause), file_(std::move(file)), cause_(std::move(cause)) {}
    /// The file (or resource) name.
    const std::string& File() const { return file_; }
    /// What is wrong with it.
    const std::string& Cause() const { return cause_; }

private:
    std::string file_;
    std::string cause_;
};

/// Decodes a whole WAV file held in memory. `source` names it in error messages.
/// Throws `WavError` for anything that is not a supported, complete WAV file.
AudioSamples DecodeWav(std::span<const std::uint8_t> bytes, std::string_view source);

} // namespace engine
