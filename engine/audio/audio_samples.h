#pragma once
/// `AudioSamples`: decoded sound data in the mixer's sample format (32-bit float, interleaved,
/// at the clip's own rate; the mixer resamples while it plays, which is also how pitch works).
/// Immutable once made, and shared: the mixer thread keeps the data alive while it plays it, even
/// after the clip asset that owned it is gone.

#include <cstdint>
#include <vector>

namespace engine {

struct AudioSamples {
    /// Interleaved samples, nominally in [-1, 1]: frame i, channel c is `data[i * channels + c]`.
    std::vector<float> data;
    /// 1 (mono) or 2 (stereo: left, right).
    int channels = 1;
    /// Frames per second of the data.
    int frequency = 44100;

    /// Number of frames (samples per channel).
    std::int64_t Frames() const { return channels > 0 ? static_cast<std::int64_t>(data.size()) / channels : 0; }
    /// Length in seconds.
    double Seconds() const { return frequency > 0 ? static_cast<double>(Frames()) / frequency : 0.0; }
};

} // namespace engine
