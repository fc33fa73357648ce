#pragma once
/// `AudioSystem`: the world's audio output. It owns the world's mixer and either a sound device
/// (SDL2) or the null device.
///
/// - Null device (the default): nothing is heard; play positions follow the world's unscaled
///   clock, so "is playing" ends once a clip's length (divided by its pitch) has passed in game
///   time. Deterministic, for tests and headless runs that step time faster than real time.
/// - Sound device: SDL2 pulls mixed sound on its own thread; positions follow real time. When the
///   device cannot be opened (no sound card, no driver) the world runs muted on the null device.
///   SDL's "dummy" driver opens like any device and consumes sound at real-time pace, so it counts
///   as a sound device, not as "no sound card".
///
/// Audio runs on unscaled time: a time scale of 0 (a pause menu) or slow motion does not slow
/// the music down, as it would not on a phone's audio hardware. Pause sources yourself to stop
/// them. Main thread only (the device thread only talks to the mixer).

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/core/world.h"

namespace engine {

namespace detail {
class SdlAudioDevice;
}

/// One start of a clip by an audio source, as the world's record of plays keeps it.
struct PlayedClip {
    /// The clip's name ("Knock_Sound").
    std::string clip;
    /// The world's unscaled time of the start, seconds.
    double time = 0.0;
    /// The source was muted (it plays silently).
    bool muted = false;
    /// The source loops the clip.
    bool loop = false;
};

/// Where a world's sound goes.
enum class AudioOutput { Null, Device };

class AudioSystem : public WorldSystem {
public:
    /// Uses `DefaultOutput()`.
    AudioSystem();
    explicit AudioSystem(AudioOutput output);
    ~AudioSystem() override;

    /// The audio system of `world` (created on first use with the default output).
    static AudioSystem& Of(World& world) { return world.GetOrAddSystem<AudioSystem>(); }
    /// The output that worlds created from now on use (the application sets it at start-up;
    /// `Null` until then).
    static void SetDefaultOutput(AudioOutput output);
    static AudioOutput DefaultOutput();

    /// True when a sound device is open (false on the null device).
    bool HasDevice() const { return device_ != nullptr; }
    /// The SDL driver in use ("pulseaudio", "alsa", "dummy"...), empty on the null device.
    const std::string& DriverName() const;
    /// The mixer; shared with the audio sources so it outlives them whatever the order of teardown.
    const std::shared_ptr<AudioMixer>& Mixer() const { return mixer_; }

    /// Called by listeners as they start and stop taking part: with none, nothing is heard.
    void AddListener();
    void RemoveListener();
    int ListenerCount() const { return listeners_; }

    /// Number of starts the record of plays keeps (the oldest go first).
    static constexpr std::size_t kPlayedKept = 256;
    /// Notes that a source started a clip (audio sources call it from `Play`).
    void RecordPlay(PlayedClip played);
    /// The latest clip starts, oldest first, on either output: what a null device "heard". The
    /// record is bounded, so a long run does not grow it.
    const std::deque<PlayedClip>& Played() const { return played_; }
    void ClearPlayed() { played_.clear(); }

    /// Before the task scheduler (100): a task waiting for a sound to end sees it the same frame.
    SystemSlot Slot() const override { return SystemSlot::Audio; }
    /// Null device: moves playback on to the world's unscaled time. Both: applies the listener's volume.
    void OnTiming(World& world) override;
    /// Closes the sound device.
    void OnShutdown(World& world) override;

private:
    void ApplyGain();

    std::unique_ptr<detail::SdlAudioDevice> device_;
    std::shared_ptr<AudioMixer> mixer_;
    int listeners_ = 0;
    std::deque<PlayedClip> played_;
};

} // namespace engine
