/*
 * Mixes voices into interleaved stereo, resampling each from its own rate and pitch. A voice's
 * position is counted in source frames. Under Drive::Clock, calls that take `now` first bring the
 * voice up to that time through Catch; otherwise Catch does nothing and positions move as Render
 * mixes. A mutex guards the voices, so control calls and Render may come from different threads.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioMixer::AudioMixer(int outputRate, Drive drive) : outputRate_(outputRate > 0 ? outputRate : 48000), drive_(drive) {}

// An id is the slot index plus one, which leaves 0 to mean no voice. Freed slots are reused, so an
// id must not be kept after RemoveVoice.
AudioMixer::VoiceId AudioMixer::AddVoice() {
    std::lock_guard lock(mutex_);
    if (!free_.empty()) {
        VoiceId id = free_.back();
        free_.pop_back();
        voices_[id - 1] = Voice{};
        voices_[id - 1].used = true;
        return id;
    }
    voices_.push_back(Voice{});
    voices_.back().used = true;
    return static_cast<VoiceId>(voices_.size());
}

// An id not in use is ignored, so removing twice cannot put one slot on the free list twice.
void AudioMixer::RemoveVoice(VoiceId id) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) {
        // Dropping the samples here keeps the device thread from holding the last reference.
        *v = Voice{};
        free_.push_back(id);
    }
}

// The caller must hold mutex_.
AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
    if (id == 0 || id > voices_.size() || !voices_[id - 1].used) {
        return nullptr;
    }
    return &voices_[id - 1];
}

// Needs samples to be set. In a looping clip of 1000 frames, position 1050 becomes 50; without
// looping the voice stops and rewinds.
void AudioMixer::Wrap(Voice& v) {
    const double frames = static_cast<double>(v.samples->Frames());
    if (v.position < frames) {
        return;
    }
    if (v.settings.loop) {
        v.position = std::fmod(v.position, frames);
    } else {
        v.playing = false;
        v.paused = false;
        v.position = 0.0;
    }
}

void AudioMixer::Catch(Voice& v, double now) {
    if (drive_ != Drive::Clock) {
        return;
    }
    if (v.playing && !v.paused && v.samples && now > v.clock) {
        // Half a second at 44100 Hz and pitch 2 moves the position by 44100 frames.
        v.position += (now - v.clock) * v.samples->frequency * v.settings.pitch;
        Wrap(v);
    }
    // Moves on even for a paused or stopped voice, so that idle time is not played back later.
    v.clock = now;
}

void AudioMixer::SetClip(VoiceId id, std::shared_ptr<const AudioSamples> samples, double now) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    // Setting the same samples again leaves playback undisturbed.
    if (!v || v->samples == samples) {
        return;
    }
    Catch(*v, now);
    v->samples = std::move(samples);
    v->playing = false;
    v->paused = false;
    v->position = 0.0;
}

void AudioMixer::Play(VoiceId id, const VoiceSettings& settings, double now) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v || !v->samples) {
        return;
    }
    Catch(*v, now);
    v->settings = settings;
    // A paused voice continues where it was and a playing one restarts. A stopped one keeps its
    // position, so a Seek made before Play decides where it starts.
    if (v->paused) {
        v->paused = false;
    } else if (v->playing) {
        v->position = 0.0;
    }
    v->playing = true;
}

void AudioMixer::Stop(VoiceId id, double now) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) {
        Catch(*v, now);
        v->playing = false;
        v->paused = false;
        v->position = 0.0;
    }
}

void AudioMixer::Pause(VoiceId id, double now) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) {
        Catch(*v, now);
        if (v->playing) {
            // `playing` stays true during a pause; that is how Play and UnPause can pick the voice
            // up again.
            v->paused = true;
        }
    }
}

void AudioMixer::UnPause(VoiceId id, double now) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) {
        Catch(*v, now);
        v->paused = false;
    }
}

void AudioMixer::Configure(VoiceId id, const VoiceSettings& settings, double now) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) {
        // The time so far was played at the old pitch.
        Catch(*v, now);
        v->settings = settings;
    }
}

void AudioMixer::Seek(VoiceId id, double seconds, double now) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v || !v->samples) {
        return;
    }
    Catch(*v, now);
    const double frames = static_cast<double>(v->samples->Frames());
    v->position = std::clamp(seconds * v->samples->frequency, 0.0, frames);
    // Seeking to the end or beyond goes back to the start when looping and stops the voice
    // otherwise.
    Wrap(*v);
}

AudioMixer::VoiceState AudioMixer::State(VoiceId id, double now) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v) {
        return {};
    }
    Catch(*v, now);
    VoiceState s;
    s.playing = v->playing;
    s.paused = v->paused;
    s.seconds = v->samples ? v->position / v->samples->frequency : 0.0;
    return s;
}

void AudioMixer::AdvanceTo(double now) {
    if (drive_ != Drive::Clock) {
        return;
    }
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (v.used) {
            Catch(v, now);
        }
    }
}

void AudioMixer::MixVoice(Voice& v, float* out, int frames, float master) {
    const AudioSamples& s = *v.samples;
    const std::int64_t n = s.Frames();
    const int ch = s.channels;
    const float* data = s.data.data();
    // Source frames per output frame: 22050 Hz at pitch 1 into 44100 Hz gives 0.5.
    const double step = static_cast<double>(s.frequency) * v.settings.pitch / outputRate_;
    // A muted voice is still mixed, at zero gain, so its position keeps moving.
    const float gain = v.settings.mute ? 0.0f : v.settings.volume * master;
    for (int i = 0; i < frames; ++i) {
        // Linear interpolation between the two nearest frames; past the last frame comes the first
        // again when looping, silence otherwise.
        const std::int64_t i0 = static_cast<std::int64_t>(v.position);
        const float frac = static_cast<float>(v.position - static_cast<double>(i0));
        const std::int64_t i1 = i0 + 1 < n ? i0 + 1 : (v.settings.loop ? 0 : -1);
        const float* a = data + i0 * ch;
        float left = a[0];
        // For mono this is index 0 again, so the one channel feeds both sides.
        float right = a[ch - 1];
        if (i1 >= 0) {
            const float* b = data + i1 * ch;
            left += (b[0] - left) * frac;
            right += (b[ch - 1] - right) * frac;
        } else {
            // With no next frame, the last one fades towards zero.
            left -= left * frac;
            right -= right * frac;
        }
        out[2 * i] += left * gain;
        out[2 * i + 1] += right * gain;
        v.position += step;
        if (v.position >= static_cast<double>(n)) {
            Wrap(v);
            if (!v.playing) {
                return;
            }
        }
    }
}

void AudioMixer::Render(float* out, int frames) {
    // Cleared first because MixVoice adds to the buffer, which must hold two floats per frame.
    std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (v.used && v.playing && !v.paused && v.samples) {
            MixVoice(v, out, frames, master_);
        }
    }
    // Limits the sum, not each voice: two voices at 0.8 add up to 1.6 and come out as 1.0.
    for (int i = 0; i < 2 * frames; ++i) {
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
}

void AudioMixer::SetMasterGain(float gain) {
    std::lock_guard lock(mutex_);
    master_ = std::clamp(gain, 0.0f, 1.0f);
}

// Paused voices count too, since they keep `playing` set.
int AudioMixer::PlayingCount() {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const Voice& v : voices_) {
        count += v.used && v.playing ? 1 : 0;
    }
    return count;
}

} // namespace engine
