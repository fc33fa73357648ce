#pragma once
/// `AudioController`: the framework's sound and music service. It loads every clip of the
/// built-in resource folder "AudioClip", registers each under a short name by the naming rule
/// `clipName_Sound` / `clipName_Music` (clipName unique, without underscores), hands out
/// `AudioObject`s (re-using idle ones) and mutes sounds and music separately.
///
/// Created on first access to `Instance()`; loads nothing until someone calls `Init()`.
/// Main thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "framework/audio/audio_object.h"
#include "framework/core/controller.h"

namespace engine {
class AudioClip;
class Transform;
} // namespace engine

namespace TorvaneFramework::Runtime::Audio {

class AudioController : public SingletonController<AudioController> {
public:
    /// Raised after the music mute flag was set, with the flag.
    engine::Event<bool> onMusicMute;
    /// Raised after the sound mute flag was set, with the flag.
    engine::Event<bool> onSoundMute;
    /// Every loaded clip.
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    /// Every audio object handed out so far, in creation order.
    std::vector<engine::Ref<AudioObject>> audioCache;
    /// clipName -> type word ("Sound" or "Music").
    std::map<std::string, std::string> audioClipsInfo;
    bool muteSounds = false;
    bool muteMusics = false;
    /// The scene object "AudioController" under which the audio objects live.
    engine::Ref<engine::Transform> parent;

    /// Asynchronous set-up (fire and forget): raises `onInitPre`, loads the clips of "AudioClip",
    /// registers them, creates the "AudioController" object (with an audio listener when the scene
    /// has none) and raises `onInitCompleted`.
    void Init() override;
    /// An idle audio object for the clip (by clipName, or by full name cut at the first
    /// underscore), created when needed; plays it when `isPlay` and it is not muted. Null (with
    /// error lines) when the clip is not registered or not loaded.
    AudioObject* GetAudio(const std::string& clipName, bool isPlay = true);
    /// The first live cached object of that name and registered type, playing or not; else null.
    AudioObject* GetAudioFormCache(const std::string& clipName);
    /// Creates one audio object for a registered clip; null (with an error line) otherwise.
    AudioObject* InstantiateAudio(const std::string& audioName);
    /// Registers `audioName` -> `audioType` unless the name is registered already.
    void Add(const std::string& audioName, const std::string& audioType);
    /// Registers every loaded clip by the naming rule, stopping at the first clip that breaks it.
    void InitAudioClips();

    bool MuteSounds() const { return muteSounds; }
    /// Stores the flag, applies it to every cached sound object, logs "MuteSounds True|False" and
    /// raises `onSoundMute`.
    void SetMuteSounds(bool mute);
    bool MuteMusics() const { return muteMusics; }
    /// The same for music objects ("MuteMusics True|False", `onMusicMute`).
    void SetMuteMusics(bool mute);

    /// Forgets the clips and registrations and destroys every cached audio object. The
    /// "AudioController" object stays.
    void Clear() override;

private:
    friend class TorvaneFramework::Runtime::Core::Singleton<AudioController>;
    AudioController() = default;

    engine::Task<> InitAsync();
    void ApplyMute(AudioObject::AudioType type, bool mute);
};

} // namespace TorvaneFramework::Runtime::Audio
