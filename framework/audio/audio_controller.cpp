/*
 * Registers the loaded audio clips by name and hands out scene objects that play them. InitAsync
 * fills the clip list, derives the name-to-type map from it and creates the parent object, so
 * requests succeed only after that. GetAudio reuses an idle cached object or has InstantiateAudio
 * build one, which joins short name and type again to find the clip. The mute flags live here and
 * are pushed to the cached objects, and new objects pick them up on creation.
 */
#include "framework/audio/audio_controller.h"

#include <algorithm>
#include <optional>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "framework/assets/address_load_util.h"

namespace TorvaneFramework::Runtime::Audio {

namespace {

// The part of a clip name before the first underscore ("Jump_Sound" -> "Jump").
std::string CutAtUnderscore(const std::string& name) {
    // Without an underscore find returns npos and the whole name is kept, so "Jump" and
    // "Jump_Sound" both lead to "Jump".
    return name.substr(0, name.find('_'));
}

// Empty parts are kept: "A__B" gives "A", "", "B". A name without underscores gives one part, so
// the result is never empty.
std::vector<std::string> SplitAtUnderscores(const std::string& name) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t end = name.find('_', start);
        parts.push_back(name.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// The match is exact and case-sensitive; other words give no type, and callers treat that as a
// failure.
std::optional<AudioObject::AudioType> ParseAudioType(const std::string& word) {
    if (word == "Sound") {
        return AudioObject::AudioType::Sound;
    }
    if (word == "Music") {
        return AudioObject::AudioType::Music;
    }
    return std::nullopt;
}

} // namespace

void AudioController::Init() {
    InitAsync().Forget();
}

engine::Task<> AudioController::InitAsync() {
    onInitPre.Raise();
    engine::Log::Info("AudioController init");
    clips = co_await Utils::AddressLoadUtil::LoadAssets_Awaitable<engine::AudioClip>("AudioClip", 1);
    engine::Log::Info("init audio completed,count {0}", clips.size());
    // Registration needs the loaded clips, and InstantiateAudio needs the parent created next.
    // Raising onInitCompleted last lets listeners request audio at once.
    InitAudioClips();
    engine::GameObject* root = engine::World::Current().CreateGameObject("AudioController");
    parent = root->transform();
    if (!engine::FindFirstObjectOfType<engine::AudioListener>()) {
        root->AddComponent<engine::AudioListener>();
    }
    onInitCompleted.Raise();
}

void AudioController::InitAudioClips() {
    for (const auto& clip : clips) {
        const std::string& name = clip->Name();
        const bool typed = name.find("Sound") != std::string::npos || name.find("Music") != std::string::npos;
        std::vector<std::string> parts = SplitAtUnderscores(name);
        // A name with a type word but no underscore ("SoundFx") has no second part to register;
        // it breaks the naming rule just like a name without a type word.
        if (!typed || parts.size() < 2) {
            engine::Log::Error("clip {0} is not exist!", name);
            engine::Log::Error("clip 命名规范: clipName_Sound 或 clipName_Music, clipName 具有唯一性");
            return;
        }
        // Only the first two parts are used, "Jump_Sound" becoming "Jump" -> "Sound", so a clip's
        // short name cannot itself contain an underscore.
        Add(parts[0], parts[1]);
    }
}

void AudioController::Add(const std::string& audioName, const std::string& audioType) {
    // emplace leaves an existing entry alone: if "Jump_Sound" is registered before "Jump_Music",
    // "Jump" stays a sound.
    audioClipsInfo.emplace(audioName, audioType);
}

AudioObject* AudioController::InstantiateAudio(const std::string& audioName) {
    // The object carries the short name because the cache lookups match on it. It exists before
    // the checks below, so each failing path must leave through fail().
    engine::GameObject* go = engine::World::Current().CreateGameObject(audioName, parent.Get());
    auto* audio = go->AddComponent<AudioObject>();
    // A failed creation leaves nothing behind: an object per failed request would pile up in the
    // scene for as long as the game runs.
    auto fail = [go]() -> AudioObject* {
        engine::Destroy(go);
        return nullptr;
    };
    auto info = audioClipsInfo.find(audioName);
    if (info == audioClipsInfo.end() || info->second.empty()) {
        engine::Log::Error("AudioClip {0} is not exist! ", audioName);
        return fail();
    }
    // Rebuilds the asset name from the registration: "Jump" with type "Sound" looks for the clip
    // "Jump_Sound".
    const std::string full = audioName + "_" + info->second;
    auto clip = std::find_if(clips.begin(), clips.end(), [&](const auto& c) { return c && c->Name() == full; });
    if (clip == clips.end()) {
        engine::Log::Error("AudioClip {0} is null", audioName);
        return fail();
    }
    std::optional<AudioObject::AudioType> type = ParseAudioType(info->second);
    if (!type) {
        // "Jump_Soundtrack" passes the naming check but names no type.
        engine::Log::Error("AudioClip {0} type {1} is neither Sound nor Music", audioName, info->second);
        return fail();
    }
    // Init has to come before SetMute, which does nothing until the object has its audio source.
    audio->Init(*type, *clip);
    // An object made while its kind is muted starts muted: the flag would otherwise reach it only
    // with the next write of the flag, and the first request would play it.
    if ((*type == AudioObject::AudioType::Sound && muteSounds) ||
        (*type == AudioObject::AudioType::Music && muteMusics)) {
        audio->SetMute(true);
    }
    return audio;
}

AudioObject* AudioController::GetAudio(const std::string& clipName, bool isPlay) {
    const std::string audioName = CutAtUnderscore(clipName);
    AudioObject* audio = nullptr;
    for (const auto& cached : audioCache) {
        AudioObject* a = cached.Get();
        // A cached reference may no longer resolve, hence the null check. An object handed out
        // with isPlay false still counts as idle, so the next request for that name can return the
        // same one.
        if (a && a->gameObject()->Name() == audioName && !a->IsPlaying()) {
            audio = a;
            break;
        }
    }
    if (!audio) {
        audio = InstantiateAudio(audioName);
        if (audio) {
            // Mute changes and Clear reach objects through this cache, so one obtained by calling
            // InstantiateAudio directly is not covered by them.
            audioCache.emplace_back(audio);
        }
    }
    if (!audio) {
        engine::Log::Error("Audio is null:{0}", audioName);
        return nullptr;
    }
    // A muted object is still returned, just not started.
    if (isPlay && !audio->Mute()) {
        audio->Play();
    }
    return audio;
}

AudioObject* AudioController::GetAudioFormCache(const std::string& clipName) {
    const std::string audioName = CutAtUnderscore(clipName);
    auto info = audioClipsInfo.find(audioName);
    if (info == audioClipsInfo.end()) {
        return nullptr;
    }
    std::optional<AudioObject::AudioType> type = ParseAudioType(info->second);
    if (!type) {
        return nullptr;
    }
    // Unlike GetAudio, this lookup accepts an object that is playing and never creates one.
    for (const auto& cached : audioCache) {
        AudioObject* a = cached.Get();
        if (a && a->gameObject()->Name() == audioName && a->GetAudioType() == *type) {
            return a;
        }
    }
    return nullptr;
}

void AudioController::ApplyMute(AudioObject::AudioType type, bool mute) {
    for (const auto& cached : audioCache) {
        if (AudioObject* a = cached.Get(); a && a->GetAudioType() == type) {
            a->SetMute(mute);
        }
    }
}

void AudioController::SetMuteSounds(bool mute) {
    // The flag is stored and applied before the event, so listeners see the new state on both the
    // controller and the cached objects.
    muteSounds = mute;
    ApplyMute(AudioObject::AudioType::Sound, mute);
    engine::Log::Info("MuteSounds {0}", mute);
    onSoundMute.Raise(mute);
}

void AudioController::SetMuteMusics(bool mute) {
    muteMusics = mute;
    ApplyMute(AudioObject::AudioType::Music, mute);
    engine::Log::Info("MuteMusics {0}", mute);
    onMusicMute.Raise(mute);
}

void AudioController::Clear() {
    clips.clear();
    // The objects are destroyed while the cache still refers to them; only then are the references
    // dropped. Afterwards GetAudio returns null until clips are loaded and registered again.
    for (const auto& cached : audioCache) {
        if (AudioObject* a = cached.Get()) {
            a->Clear();
        }
    }
    audioCache.clear();
    audioClipsInfo.clear();
}

} // namespace TorvaneFramework::Runtime::Audio
