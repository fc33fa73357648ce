#pragma once
/// `AudioObject`: one playable sound or music track of the audio controller — a scene object
/// named after its clip, with one audio source. Its operations forward to that source.

#include <memory>

#include "engine/core/ref.h"
#include "engine/core/type_registry.h"

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

namespace TorvaneFramework::Runtime::Audio {

class AudioObject : public engine::Behaviour {
    ENGINE_COMPONENT(AudioObject)

    /// What the object plays; the controller mutes each kind separately.
    enum class AudioType : int { Sound = 0, Music = 1 };

    /// Takes the audio source of its object (adding one when there is none), sets the clip,
    /// turns play-on-start off and the pitch to 1, and stores the type.
    void Init(AudioType audioType, std::shared_ptr<engine::AudioClip> audioClip);

    /// Whether the source is playing (false before `Init`).
    bool IsPlaying() const;
    /// The source's mute flag.
    bool Mute() const;
    /// Sets the source's mute flag and enables the source exactly when not muted (so a muted
    /// object stops, and does not play until unmuted).
    void SetMute(bool mute);
    void Play();
    void Stop();
    void Pause();
    /// Volume 0 to 1.
    void SetVolume(float volume);
    void Loop(bool loop);
    /// Playback rate (1 = normal).
    void Pitch(float pitch);
    AudioType GetAudioType() const { return audioType; }
    /// Destroys its own scene object.
    void Clear();

    void VisitFields(engine::FieldVisitor& v) override;

private:
    AudioType audioType = AudioType::Sound;
    engine::Ref<engine::AudioSource> audioSource;
};

} // namespace TorvaneFramework::Runtime::Audio

ENGINE_ENUM_NAMES(TorvaneFramework::Runtime::Audio::AudioObject::AudioType, {"Sound", 0}, {"Music", 1});
