/*
 * Shows the level caption and keeps the energy bar in step with the current runner. `Show` moves
 * the energy subscription to the runner that the game controller holds at that moment, so it has
 * to be called again once there is a new one. After that the runner's event drives
 * `OnEnergyChanged`. Both write the bar, and both first stop `fillTween_`, so one animation at
 * most is changing it.
 */
#include "game/screens/game_form.h"

#include "engine/core/format.h"
#include "engine/tween/value_tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/data/level_number.h"
#include "game/flow/game_ctr.h"
#include "game/runner/player.h"
#include "game/screens/level_caption.h"
#include "game/sdk/sdk_ctr.h"

void GameForm::Init() {
    UI::Init();
}

void GameForm::Show(int millisecond) {
    UI::Show(millisecond);
    FollowCurrentRunner();
    if (progressBar) {
        // A tween still running would overwrite the zero at its next step.
        fillTween_.Kill();
        progressBar->SetFillAmount(0.0f);
    }
    // The popup is held as a text, so its object is fetched only if it is set; entries that are
    // null are skipped.
    for (engine::GameObject* go : {ingamePopupText ? ingamePopupText->gameObject() : nullptr, highScoreTipsGO.Get(),
                                   battleGO.Get(), inGameGO.Get()}) {
        if (go) {
            go->SetActive(false);
        }
    }
    EnableEnergyBar(true);
}

void GameForm::FollowCurrentRunner() {
    // Detach from the runner followed before (the controller makes a new one per level), so one
    // energy change never moves the bar twice.
    if (Player* old = followed_.Get(); old && subscribed_) {
        old->onEnergyChanged.Unsubscribe(energySubscription_);
    }
    // Cleared before the new lookup, so with no runner the form counts as unsubscribed and the old
    // subscription id is not used again.
    subscribed_ = false;
    followed_ = GameCtr::Instance().GetPlayer();
    if (Player* current = followed_.Get()) {
        energySubscription_ = current->onEnergyChanged.Subscribe(
            this, [this](float v, float max, bool isMax) { OnEnergyChanged(v, max, isMax); });
        subscribed_ = true;
    }
}

// The start event is logged even when there is no caption to write, so each call counts as one
// level start. Any mode other than 0 is a challenge.
void GameForm::UpdateTextLevel(int mode, int index) {
    if (textLevel) {
        textLevel->SetText(LevelCaption(mode, index));
    }
    SDKCtr::Instance().LogLevelStart(mode != 0 ? "Challenge" : "Common", LevelNumber(index));
}

void GameForm::OnEnergyChanged(float v, float max, bool isMax) {
    if (progressBar) {
        // 15 of 60 fills a quarter. A maximum of 0 gives an empty bar instead of a division by
        // zero.
        const float value = max != 0.0f ? v / max : 0.0f;
        engine::Image* bar = progressBar.Get();
        // Energy can change again within the 0.3 s; the old tween would then pull the bar toward
        // an outdated value. The lambdas below keep a bare pointer to the image, so it has to live
        // as long as the tween.
        fillTween_.Kill();
        fillTween_ =
            engine::DoFillAmount(
                bar, [bar] { return bar->FillAmount(); }, [bar](float f) { bar->SetFillAmount(f); }, value, 0.3f)
                .SetEase(engine::Ease::Linear);
    }
    if (fireOff) {
        fireOff->SetActive(!isMax);
    }
    if (fireOn) {
        fireOn->SetActive(isMax);
    }
}

void GameForm::EnableEnergyBar(bool active) {
    if (EngergyBar) {
        EngergyBar->SetActive(active);
    }
}

void GameForm::VisitFields(engine::FieldVisitor& v) {
    UI::VisitFields(v);
    engine::Field(v, "textLevel", textLevel);
    engine::Field(v, "ingamePopupText", ingamePopupText);
    engine::Field(v, "progressBar", progressBar);
    engine::Field(v, "fireOff", fireOff);
    engine::Field(v, "fireOn", fireOn);
    engine::Field(v, "EngergyBar", EngergyBar);
    engine::Field(v, "balanceBridgeQTE", balanceBridgeQTE);
    engine::Field(v, "highScoreTipsGO", highScoreTipsGO);
    engine::Field(v, "battleGO", battleGO);
    engine::Field(v, "inGameGO", inGameGO);
}
