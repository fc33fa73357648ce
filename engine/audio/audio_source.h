#pragma once
/// `AudioSource`: plays one clip at a time. Main thread only.
///
/// Play starts the clip (over from the start when it plays already; a paused source continues);
/// Stop ends it and rewinds; Pause holds it, UnPause continues. "Is playing" is true from Play
/// until Stop, Pause or the end of a clip that does not loop. A disabled source (or one whose
/// object is inactive) does not play: disabling stops it, and enabling it plays its clip again
/// when play-on-awake is set. Mute silences the source while it keeps playing.

#include <memory>

#include "engine/audio/audio_mixer.h"
#include "engine/core/type_registry.h"

namespace engine {

class AudioClip;

class AudioSource : public Behaviour {
    ENGINE_COMPONENT(AudioSource)

    AudioSource();
    ~AudioSource() override;

    /// The clip to play. Setting another clip stops the source.
    const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
    void SetClip(std::shared_ptr<AudioClip> clip);

    /// Starts playing (see above). Without a clip nothing happens; a disabled source logs a
    /// warning and stays silent.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    /// Playing and not paused.
    bool IsPlaying() const;

    bool Mute() const { return mute_; }
    void SetMute(bool mute);
    /// 0 to 1 (clamped).
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    /// Playback rate, 0 to 3 (clamped): 2 plays an octave up in half the time.
    float Pitch() const { return pitch_; }
    void SetPitch(float pitch);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop);
    /// Play the clip whenever the source is enabled (true by default).
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    /// Playback position in seconds (0 when stopped). Setting it seeks, also while stopped: the
    /// next Play starts there.
    float Time() const;
    void SetTime(float seconds);

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool EnsureVoice();
    void ReleaseVoice();
    void Reconfigure();
    AudioMixer::VoiceSettings Settings() const;
    double Now() const;

    std::shared_ptr<AudioClip> clip_;
    bool mute_ = false;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool playOnAwake_ = true;

    // Runtime only (not serialised): the voice in the world's mixer, made on first use.
    std::shared_ptr<AudioMixer> mixer_;
    AudioMixer::VoiceId voice_ = 0;
};

} // namespace engine
