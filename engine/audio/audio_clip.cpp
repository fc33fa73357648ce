/*
 * Builds clips from a file, from bytes in memory or from raw samples. LoadWav reads the whole file
 * and passes it to FromMemory, which decodes it; Create takes samples that are already decoded and
 * checks them itself. Each path ends in a clip holding read-only shared samples.
 */
#include "engine/audio/audio_clip.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/audio/wav_decoder.h"
#include "engine/core/format.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw WavError(path.string(), "cannot open the file");
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file does not set bad(), so this catches only real read failures.
    if (in.bad()) {
        throw WavError(path.string(), "read error");
    }
    // The stem becomes the name, so "sounds/step.wav" gives "step", while errors carry the full
    // path.
    auto clip = FromMemory(path.stem().string(), bytes, path.string());
    clip->SetLocation(path.string());
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromMemory(std::string name, std::span<const std::uint8_t> bytes,
                                                 std::string_view source) {
    auto samples = std::make_shared<const AudioSamples>(DecodeWav(bytes, source));
    // Uses new because the constructor is private and make_shared could not reach it.
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(samples)));
    clip->SetName(std::move(name));
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> interleaved, int channels,
                                             int frequency) {
    if (channels != 1 && channels != 2) {
        throw std::invalid_argument(Format("AudioClip {0}: {1} channels; only 1 or 2 are supported", name, channels));
    }
    if (frequency < 1000 || frequency > 384000) {
        throw std::invalid_argument(
            Format("AudioClip {0}: frequency {1} Hz is outside 1000 to 384000 Hz", name, frequency));
    }
    // Five samples in two channels would leave half a frame, so they are refused.
    if (interleaved.empty() || interleaved.size() % static_cast<size_t>(channels) != 0) {
        throw std::invalid_argument(Format("AudioClip {0}: {1} samples do not make whole frames of {2} channels", name,
                                           interleaved.size(), channels));
    }
    auto samples = std::make_shared<AudioSamples>();
    samples->data = std::move(interleaved);
    samples->channels = channels;
    samples->frequency = frequency;
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(samples)));
    clip->SetName(std::move(name));
    return clip;
}

} // namespace engine
