#pragma once
/// `AudioMixer`: the voices that are playing and how they sound. One mixer per world.
///
/// The main thread owns every voice's settings (the audio sources talk to it); the sound device's
/// thread only reads them and moves play positions on. All state sits behind one mutex, held by
/// the device thread for one buffer (a few milliseconds of sound) at a time.
///
/// Two ways to move playback on:
/// - Rendered: a sound device pulls buffers with `Render`; positions move as sound is produced.
/// - Clock: there is no device; positions follow the world's unscaled clock, passed in as `now`
///   (seconds) to every call, so a clip stops playing once its length has passed in game time.
/// Either way a voice resamples its clip by (clip rate x pitch) / output rate, so pitch 2 plays
/// an octave up in half the time.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/audio_samples.h"

namespace engine {

class AudioMixer {
public:
    enum class Drive { Rendered, Clock };
    /// How a voice sounds; applied at once, also while it plays.
    struct VoiceSettings {
        /// Gain, 0 to 1.
        float volume = 1.0f;
        /// Playback rate factor, 0 to 3 (0 holds the position; 1 is the clip's own rate).
        float pitch = 1.0f;
        /// Silent while it keeps playing (its position still moves on).
        bool mute = false;
        /// Starts over at the end instead of stopping.
        bool loop = false;
    };
    struct VoiceState {
        /// Started and not yet stopped or finished (true while paused too).
        bool playing = false;
        bool paused = false;
        /// Position in the clip, seconds.
        double seconds = 0.0;
    };
    /// Names a voice; 0 is no voice.
    using VoiceId = std::uint32_t;

    /// `outputRate`: frames per second that `Render` produces.
    AudioMixer(int outputRate, Drive drive);

    int OutputRate() const { return outputRate_; }
    Drive GetDrive() const { return drive_; }

    /// Adds a stopped voice with no clip.
    VoiceId AddVoice();
    /// Removes a voice (it stops at once). Unknown ids are ignored.
    void RemoveVoice(VoiceId id);

    /// Sets the voice's samples; a different clip stops the voice and rewinds it.
    void SetClip(VoiceId id, std::shared_ptr<const AudioSamples> samples, double now);
    /// Starts the voice. Stopped: from its position (0 unless sought); playing: over from 0;
    /// paused: continues. Without samples nothing happens.
    void Play(VoiceId id, const VoiceSettings& settings, double now);
    /// Stops and rewinds.
    void Stop(VoiceId id, double now);
    /// Holds a playing voice where it is.
    void Pause(VoiceId id, double now);
    /// Continues a paused voice.
    void UnPause(VoiceId id, double now);
    void Configure(VoiceId id, const VoiceSettings& settings, double now);
    /// Moves the voice to `seconds` into its clip (clamped to the clip).
    void Seek(VoiceId id, double seconds, double now);
    /// The voice's state at `now` (Clock drive) or as far as the device has played (Rendered).
    VoiceState State(VoiceId id, double now);

    /// Clock drive: moves every voice on to `now`. Does nothing for a Rendered mixer.
    void AdvanceTo(double now);
    /// Mixes `frames` stereo frames (interleaved left, right) into `out`, overwriting it, and moves
    /// the voices on. Output is clamped to [-1, 1]. Called by the device thread (or by tests).
    void Render(float* out, int frames);

    /// Gain applied to everything, 0 to 1 (the listener's volume; 0 when there is no listener).
    void SetMasterGain(float gain);
    /// Number of voices currently playing (paused ones included).
    int PlayingCount();

private:
    struct Voice {
        bool used = false;
        std::shared_ptr<const AudioSamples> samples;
        VoiceSettings settings;
        double position = 0.0; // in frames of the clip
        double clock = 0.0;    // Clock drive: the time `position` is valid for
        bool playing = false;
        bool paused = false;
    };

    Voice* Find(VoiceId id);
    void Catch(Voice& v, double now);
    static void Wrap(Voice& v);
    void MixVoice(Voice& v, float* out, int frames, float master);

    const int outputRate_;
    const Drive drive_;
    std::mutex mutex_;
    std::vector<Voice> voices_;
    std::vector<VoiceId> free_;
    float master_ = 1.0f;
};

} // namespace engine
