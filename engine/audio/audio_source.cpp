/*
 * Turns playback calls on a component into calls on one voice in the world's mixer. The component
 * holds the serialised settings, while play position and playing state live in the mixer and are
 * asked for there. A voice is added by the first Play or SetTime that needs one, and removed on
 * destruction; until then the setters only change fields. Calls that depend on time pass the
 * world's unscaled clock, which a Clock mixer uses to bring the voice up to date.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace engine {

namespace {
constexpr float kMaxPitch = 3.0f;
}

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() {
    ReleaseVoice();
}

void AudioSource::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    Field(v, "clip", clip_);
    Field(v, "mute", mute_);
    Field(v, "volume", volume_);
    Field(v, "pitch", pitch_);
    Field(v, "loop", loop_);
    Field(v, "playOnAwake", playOnAwake_);
}

double AudioSource::Now() const {
    World* w = GetWorld();
    return w ? w->Clock().unscaledTime : 0.0;
}

AudioMixer::VoiceSettings AudioSource::Settings() const {
    // Fields may also arrive straight from a file, so clamp here rather than only in the setters.
    AudioMixer::VoiceSettings s;
    s.volume = std::clamp(volume_, 0.0f, 1.0f);
    s.pitch = std::clamp(pitch_, 0.0f, kMaxPitch);
    s.mute = mute_;
    s.loop = loop_;
    return s;
}

// A non-zero `voice_` implies that `mixer_` is set, which is why the other methods test only the
// id.
bool AudioSource::EnsureVoice() {
    if (voice_ != 0) {
        return true;
    }
    World* w = GetWorld();
    if (!w) {
        return false; // a template object makes no sound
    }
    mixer_ = AudioSystem::Of(*w).Mixer();
    voice_ = mixer_->AddVoice();
    return true;
}

// Runs from both OnDestroy and the destructor; zeroing the id makes the second call do nothing.
// The source's own reference keeps the mixer alive for the removal even if the audio system has
// gone first.
void AudioSource::ReleaseVoice() {
    if (voice_ != 0) {
        mixer_->RemoveVoice(voice_);
        voice_ = 0;
        mixer_.reset();
    }
}

void AudioSource::Reconfigure() {
    if (voice_ != 0) {
        mixer_->Configure(voice_, Settings(), Now());
    }
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    clip_ = std::move(clip);
    if (voice_ != 0) {
        mixer_->SetClip(voice_, clip_ ? clip_->Data() : nullptr, Now());
    }
}

void AudioSource::Play() {
    if (!clip_) {
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource on {0}: cannot play a disabled audio source", gameObject()->Name());
        return;
    }
    if (!EnsureVoice()) {
        return;
    }
    const double now = Now();
    // Handed over on each Play because a new voice has no samples. The same clip again leaves the
    // position alone, so a paused voice continues and an earlier SetTime still counts.
    mixer_->SetClip(voice_, clip_->Data(), now);
    mixer_->Play(voice_, Settings(), now);
    AudioSystem::Of(*GetWorld()).RecordPlay({clip_->Name(), now, mute_, loop_});
}

void AudioSource::Stop() {
    if (voice_ != 0) {
        mixer_->Stop(voice_, Now());
    }
}

void AudioSource::Pause() {
    if (voice_ != 0) {
        mixer_->Pause(voice_, Now());
    }
}

void AudioSource::UnPause() {
    if (voice_ != 0) {
        mixer_->UnPause(voice_, Now());
    }
}

bool AudioSource::IsPlaying() const {
    if (voice_ == 0) {
        return false;
    }
    AudioMixer::VoiceState s = mixer_->State(voice_, Now());
    // The mixer reports a paused voice as playing too, so both flags are needed.
    return s.playing && !s.paused;
}

float AudioSource::Time() const {
    return voice_ == 0 ? 0.0f : static_cast<float>(mixer_->State(voice_, Now()).seconds);
}

void AudioSource::SetTime(float seconds) {
    if (!clip_ || !EnsureVoice()) {
        return;
    }
    const double now = Now();
    // The clip must come before the seek: the mixer clamps the position to the clip's length, and
    // setting a different clip afterwards would rewind it.
    mixer_->SetClip(voice_, clip_->Data(), now);
    mixer_->Seek(voice_, seconds, now);
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    Reconfigure();
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    Reconfigure();
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = std::clamp(pitch, 0.0f, kMaxPitch);
    Reconfigure();
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    Reconfigure();
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) {
        Play();
    }
}

void AudioSource::OnDisable() {
    // Rewinds but keeps the voice, so play-on-awake starts from 0 at the next enable.
    Stop();
}

void AudioSource::OnDestroy() {
    ReleaseVoice();
}

} // namespace engine
