/*
 * Translates game events into clip requests, remembering one music name and the last start time of
 * each sound. Start subscribes to the audio controller, the buttons, the screens and the game, and
 * Attach adds the runner and the props when a level is loaded. PlaySound drops requests until the
 * clips are ready, while a music choice is kept in music_ and so survives loading and muting.
 * ResumeMusic is the one place that starts music, so a new choice, the end of loading and unmuting
 * all lead to it.
 */
#include "game/sound/sound_director.h"

#include <array>
#include <string_view>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/event_log.h"
#include "engine/ui/button.h"
#include "framework/audio/audio_controller.h"
#include "framework/ui/ui.h"
#include "game/finish/level_end.h"
#include "game/flow/game_ctr.h"
#include "game/flow/level.h"
#include "game/props/glass_bridge.h"
#include "game/props/prop.h"
#include "game/runner/player.h"
#include "game/screens/game_form.h"
#include "game/screens/lose_form.h"
#include "game/screens/menu_form.h"
#include "game/screens/succ_form.h"

using TorvaneFramework::Runtime::Audio::AudioController;
using TorvaneFramework::Runtime::Audio::AudioObject;
using TorvaneFramework::Runtime::UI::UI;

namespace {

// Clip names, as the audio controller registers them (the files are "<name>_Sound.wav" and
// "<name>_Music.wav" in the built-in folder "AudioClip", made by tools/gen_audio).
constexpr const char* kMenuMusic = "Menu";
constexpr const char* kRunMusic = "Run";
constexpr const char* kTap = "Tap";
constexpr const char* kEnergyUp = "EnergyUp";
constexpr const char* kEnergyDown = "EnergyDown";
constexpr const char* kFull = "Full";
constexpr const char* kKnock = "Knock";
constexpr const char* kBreakWall = "BreakWall";
constexpr const char* kGlass = "Glass";
constexpr const char* kFinish = "Finish";
constexpr const char* kDance = "Dance";
constexpr const char* kWin = "Win";
constexpr const char* kLose = "Lose";

// Props whose contact alone tells what happened, by class name. A pick-up (`Consumables`) is
// told by the sign of its energy; knock-backs and broken walls come from the runner, cracking
// panes and the finish from their props' own events.
constexpr std::array<std::pair<std::string_view, const char*>, 6> kContactSounds{{
    {"ClothingProp", "Outfit"},
    {"SkinPeeler", "Colour"},
    {"CollisionProp", "Knock"},
    {"Water", "Splash"},
    {"MovePathEnter", "Splash"},
    {"TrampolineTrigger", "Boing"},
}};

} // namespace

// A pick-up with blendShapeValue 0.5 gives "EnergyUp", one with -0.5 gives "EnergyDown", and
// exactly 0 gives no sound. Names are compared whole, so a derived prop with a type name of its
// own needs its own row in the table.
std::string SoundDirector::ContactSound(const Prop& prop) {
    const std::string_view type = prop.TypeName();
    if (type == "Consumables") {
        if (prop.blendShapeValue > 0.0f) {
            return kEnergyUp;
        }
        return prop.blendShapeValue < 0.0f ? kEnergyDown : "";
    }
    for (const auto& [name, sound] : kContactSounds) {
        if (name == type) {
            return sound;
        }
    }
    return "";
}

void SoundDirector::Start() {
    AudioController& audio = AudioController::Instance();
    // Subscribed before Init is called below, so a completion reported during that call is heard
    // too. Music chosen while the clips were loading starts here.
    audio.onInitCompleted.Subscribe(this, [this] {
        ready_ = true;
        ResumeMusic();
    });
    audio.onMusicMute.Subscribe(this, [this](bool mute) {
        if (!mute) {
            ResumeMusic(); // a muted music object was stopped; unmuted, it does not start by itself
        }
    });
    if (audio.parent && !audio.clips.empty()) {
        ready_ = true; // already up in this world
    } else {
        audio.Init();
    }

    engine::Selectable::onAnyClick.Subscribe(this, [this](engine::Selectable&) { PlaySound(kTap); });
    // The win screen leaves music_ alone, but the lose screen clears it, so unmuting there does
    // not bring the run music back.
    UI::onAnyShow.Subscribe(this, [this](UI& screen) {
        if (dynamic_cast<MenuForm*>(&screen)) {
            PlayMusic(kMenuMusic);
        } else if (dynamic_cast<GameForm*>(&screen)) {
            PlayMusic(kRunMusic);
        } else if (dynamic_cast<SuccForm*>(&screen)) {
            PlaySound(kWin);
        } else if (dynamic_cast<LoseForm*>(&screen)) {
            StopMusic();
            PlaySound(kLose);
        }
    });

    // Only a game that is already there: the director does not bring up the whole game.
    if (GameCtr::HasInstance() || engine::FindFirstObjectOfType<GameCtr>()) {
        GameCtr& game = GameCtr::Instance();
        game.onLoadLevel.Subscribe(this, [this](int, int) {
            GameCtr& g = GameCtr::Instance();
            Attach(g.GetPlayer(), g.GetLevel());
        });
        // A level loaded before the subscription above was not heard, so what is already on stage
        // is attached directly.
        if (game.GetPlayer() || game.GetLevel()) {
            Attach(game.GetPlayer(), game.GetLevel());
        }
    }
}

void SoundDirector::Attach(Player* player, Level* level) {
    // Each level load comes through here, possibly with the same runner; the comparison keeps its
    // events from being subscribed again.
    if (player && player != player_.Get()) {
        player_ = player;
        // Starting from the present energy keeps a runner that is already full from sounding
        // "Full" at its next change.
        wasFull_ = player->GetEnergy() >= Player::ENERGY_MAX;
        player->onEnergyChanged.Subscribe(this, [this](float, float, bool full) { OnEnergyChanged(full); });
        player->onKnockedBack.Subscribe(this, [this] { PlaySound(kKnock); });
        player->onPunchinWall.Subscribe(this, [this] { PlaySound(kBreakWall); });
    }
    if (!level) {
        return;
    }
    for (Prop* prop : level->gameObject()->GetComponentsInChildren<Prop>(true)) {
        // The sound is looked up again at the contact itself, so a pick-up whose sign has changed
        // since then plays the right one.
        if (!ContactSound(*prop).empty()) {
            prop->onPlayerContact.Subscribe(this, [this](Prop& p, Player&) { PlaySound(ContactSound(p)); });
        }
        if (auto* glass = dynamic_cast<GlassBridge*>(prop)) {
            glass->onPaneCracked.Subscribe(this, [this] { PlaySound(kGlass); });
        }
        if (auto* finish = dynamic_cast<LevelEnd*>(prop)) {
            finish->onCrossed.Subscribe(this, [this] { PlaySound(kFinish); });
            finish->onDance.Subscribe(this, [this] {
                StopMusic(); // the dance has a tune of its own
                PlaySound(kDance);
            });
        }
    }
}

void SoundDirector::OnEnergyChanged(bool full) {
    // Only the step from not full to full sounds: reports of false, true, true, false, true play
    // it at the second and the fifth.
    if (full && !wasFull_) {
        PlaySound(kFull);
    }
    wasFull_ = full;
}

void SoundDirector::PlaySound(const std::string& name) {
    if (!ready_ || name.empty()) {
        return;
    }
    const double now = engine::Time::UnscaledTime();
    auto last = lastStart_.find(name);
    // After a start at 10.00 s, the same clip is dropped at 10.05 s and allowed at 10.10 s. A
    // dropped repeat does not move the stored time, so steady contacts cannot silence a clip for
    // good.
    if (last != lastStart_.end() && now - last->second < kRepeatSeconds) {
        return;
    }
    lastStart_[name] = now;
    AudioController& audio = AudioController::Instance();
    if (audio.GetAudio(name)) {
        engine::EventLog::Emit("sound", {{"clip", name}, {"muted", audio.MuteSounds()}});
    }
}

void SoundDirector::PlayMusic(const std::string& name) {
    if (name == music_) {
        ResumeMusic();
        return;
    }
    StopMusic();
    // StopMusic clears music_, so the new name must be stored after it; the other way round,
    // ResumeMusic would find nothing to play.
    music_ = name;
    ResumeMusic();
}

void SoundDirector::StopMusic() {
    // Before the clips are ready only the name is forgotten, which cancels the start that loading
    // would have triggered.
    if (ready_ && !music_.empty()) {
        if (AudioObject* music = AudioController::Instance().GetAudioFormCache(music_)) {
            music->Stop();
        }
    }
    music_.clear();
}

void SoundDirector::ResumeMusic() {
    if (!ready_ || music_.empty()) {
        return;
    }
    AudioController& audio = AudioController::Instance();
    AudioObject* music = audio.GetAudioFormCache(music_);
    if (!music) {
        music = audio.GetAudio(music_, false);
    }
    // Muted music stays unstarted while music_ keeps its name, and the unmute event calls this
    // again. Music already playing is neither restarted nor reported twice.
    if (!music || music->IsPlaying() || music->Mute()) {
        return;
    }
    music->Loop(true);
    music->SetVolume(kMusicVolume);
    music->Play();
    engine::EventLog::Emit("music", {{"clip", music_}});
}
