/*
 * Binds the switches to the vibration flag in GameCtr and the mute flags in AudioController. Their
 * state is read once at set-up; after that each change flows from the switch to its controller and
 * is also reported to the event log. Sound and music store the opposite of what the switch shows.
 */
#include "game/screens/setting_form.h"

#include "engine/core/game_object.h"
#include "engine/platform/event_log.h"
#include "engine/ui/button.h"
#include "framework/audio/audio_controller.h"
#include "game/flow/game_ctr.h"
#include "game/sdk/sdk_ctr.h"

using TorvaneFramework::Runtime::Audio::AudioController;

namespace {
// Every switch the player flips is an event: runs watched through the events file see it.
void Report(const char* setting, bool isOn) {
    engine::EventLog::Emit("setting_changed", {{"setting", setting}, {"on", isOn}});
}
} // namespace

void SettingForm::Init() {
    UI::Init();
    if (closeBtn) {
        closeBtn->onClick.Subscribe(this, [this] { OnClose(); });
    }
    if (shakeToggle) {
        // The stored value goes in before the handler is attached, so this first assignment cannot
        // be logged as a player's change. The two audio switches keep the same order.
        shakeToggle->SetIsOn(GameCtr::Instance().IsVibrate());
        shakeToggle->onValueChanged.Subscribe(this, [this](bool isOn) { OnToggleValueChanged(isOn); });
    }
    // The sound switches show the audio controller's mute flags (on = audible).
    AudioController& audio = AudioController::Instance();
    if (soundToggle) {
        soundToggle->SetIsOn(!audio.MuteSounds());
        soundToggle->onValueChanged.Subscribe(this, [this](bool isOn) { OnSoundToggleValueChanged(isOn); });
    }
    if (musicToggle) {
        musicToggle->SetIsOn(!audio.MuteMusics());
        musicToggle->onValueChanged.Subscribe(this, [this](bool isOn) { OnMusicToggleValueChanged(isOn); });
    }
}

void SettingForm::Show(int millisecond) {
    UI::Show(millisecond);
    SDKCtr::Instance().ShowBanner();
}

void SettingForm::OnToggleValueChanged(bool isOn) {
    GameCtr::Instance().SetIsVibrate(isOn);
    Report("vibration", isOn);
    // The flag is already stored here, so the sample pulse is requested with vibration enabled.
    if (isOn) {
        GameCtr::Instance().Vibrate(engine::HapticPattern::LightImpact);
    }
}

void SettingForm::OnSoundToggleValueChanged(bool isOn) {
    Report("sound", isOn);
    // Mute is the inverse of the switch, so equal values mean the controller is out of date. With
    // the switch on and mute true, mute becomes false; with the switch on and mute false, nothing
    // is written.
    if (AudioController::Instance().MuteSounds() == isOn) {
        AudioController::Instance().SetMuteSounds(!isOn);
    }
}

void SettingForm::OnMusicToggleValueChanged(bool isOn) {
    Report("music", isOn);
    if (AudioController::Instance().MuteMusics() == isOn) {
        AudioController::Instance().SetMuteMusics(!isOn);
    }
}

void SettingForm::OnClose() {
    Close(0);
}

void SettingForm::VisitFields(engine::FieldVisitor& v) {
    UI::VisitFields(v);
    engine::Field(v, "shakeToggle", shakeToggle);
    engine::Field(v, "soundToggle", soundToggle);
    engine::Field(v, "musicToggle", musicToggle);
    engine::Field(v, "infoBtn", infoBtn);
    engine::Field(v, "closeBtn", closeBtn);
}
