/*
 * Wraps one audio source on a game object and remembers whether it plays a sound or music. Init
 * finds or adds the source and must run first: while the source reference is empty, the playback
 * calls and setters do nothing and the queries return false.
 */
#include "framework/audio/audio_object.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace TorvaneFramework::Runtime::Audio {

void AudioObject::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    engine::Field(v, "audioType", audioType);
    engine::Field(v, "audioSource", audioSource);
}

void AudioObject::Init(AudioType type, std::shared_ptr<engine::AudioClip> audioClip) {
    // An existing source is reused, so calling Init again swaps the clip instead of adding a
    // second source.
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (!source) {
        source = gameObject()->AddComponent<engine::AudioSource>();
    }
    audioSource = source;
    source->SetClip(std::move(audioClip));
    // Playback is left to an explicit Play call.
    source->SetPlayOnAwake(false);
    source->SetPitch(1.0f);
    audioType = type;
}

bool AudioObject::IsPlaying() const {
    return audioSource && audioSource->IsPlaying();
}

bool AudioObject::Mute() const {
    return audioSource && audioSource->Mute();
}

void AudioObject::SetMute(bool mute) {
    if (audioSource) {
        audioSource->SetMute(mute);
        // Muting also disables the source component. Unmuting enables it again but does not call
        // Play.
        audioSource->SetEnabled(!mute);
    }
}

void AudioObject::Play() {
    if (audioSource) {
        audioSource->Play();
    }
}

void AudioObject::Stop() {
    if (audioSource) {
        audioSource->Stop();
    }
}

void AudioObject::Pause() {
    if (audioSource) {
        audioSource->Pause();
    }
}

void AudioObject::SetVolume(float volume) {
    if (audioSource) {
        audioSource->SetVolume(volume);
    }
}

void AudioObject::Loop(bool loop) {
    if (audioSource) {
        audioSource->SetLoop(loop);
    }
}

void AudioObject::Pitch(float pitch) {
    if (audioSource) {
        audioSource->SetPitch(pitch);
    }
}

void AudioObject::Clear() {
    // Destroys the whole game object, this component included, so callers must not keep using
    // their pointer.
    engine::Destroy(gameObject());
}

} // namespace TorvaneFramework::Runtime::Audio
