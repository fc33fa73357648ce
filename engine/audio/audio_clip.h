#pragma once
/// `AudioClip`: a sound asset. Its samples are decoded once, when it is made, into the mixer's
/// sample format; playing it never decodes again.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_samples.h"
#include "engine/core/asset.h"

namespace engine {

class AudioClip : public Asset {
public:
    /// Loads a WAV file; the clip is named after the file without its extension.
    /// Throws `WavError` (naming the file) when it cannot be read or decoded.
    static std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& path);
    /// Decodes a WAV file held in memory. `source` names it in error messages (a path, say).
    /// Throws `WavError` when it cannot be decoded.
    static std::shared_ptr<AudioClip> FromMemory(std::string name, std::span<const std::uint8_t> bytes,
                                                 std::string_view source);
    /// Makes a clip from interleaved float samples (1 or 2 channels, 1000 to 384000 Hz, at least one
    /// frame). Throws `std::invalid_argument` for anything else.
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> interleaved, int channels,
                                             int frequency);

    /// Length in seconds.
    float Length() const { return static_cast<float>(samples_->Seconds()); }
    /// Number of channels: 1 (mono) or 2 (stereo).
    int Channels() const { return samples_->channels; }
    /// Sample rate of the data in frames per second.
    int Frequency() const { return samples_->frequency; }
    /// Length in frames (samples per channel).
    std::int64_t Samples() const { return samples_->Frames(); }
    /// The decoded data, shared with the mixer while it plays.
    const std::shared_ptr<const AudioSamples>& Data() const { return samples_; }

private:
    explicit AudioClip(std::shared_ptr<const AudioSamples> samples) : samples_(std::move(samples)) {}
    std::shared_ptr<const AudioSamples> samples_;
};

} // namespace engine
