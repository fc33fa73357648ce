#pragma once
/// `GameForm`: the in-game screen — the level caption and the runner's energy bar with its two
/// fire icons, and the balance gauge of the single-log bridge.

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/ui/ui.h"
#include "game/screens/balance_bridge_qte.h"

class Player;

class GameForm : public TorvaneFramework::Runtime::UI::UI {
    ENGINE_COMPONENT(GameForm)

    engine::Ref<engine::Text> textLevel;
    engine::Ref<engine::Text> ingamePopupText;
    engine::Ref<engine::Image> progressBar;
    engine::Ref<engine::GameObject> fireOff;
    engine::Ref<engine::GameObject> fireOn;
    engine::Ref<engine::GameObject> EngergyBar;
    engine::Ref<BalanceBridgeQTE> balanceBridgeQTE;
    engine::Ref<engine::GameObject> highScoreTipsGO;
    engine::Ref<engine::GameObject> battleGO;
    engine::Ref<engine::GameObject> inGameGO;

    void Init() override;
    /// Follows the energy of the runner the game controller holds now (and no longer the one
    /// followed before); empties the bar at once; hides the tip label and the three groups.
    void Show(int millisecond = 0) override;
    /// Caption "Level N" / "Challenge N" (N = index + 1) and the level-start event.
    void UpdateTextLevel(int mode, int index);
    /// Tweens the bar to v / max over 0.3 s (linear) and shows the fire icon of the state.
    void OnEnergyChanged(float v, float max, bool isMax);
    void EnableEnergyBar(bool active);

    void VisitFields(engine::FieldVisitor& v) override;

private:
    void FollowCurrentRunner();
    engine::Ref<Player> followed_;
    int energySubscription_ = 0;
    bool subscribed_ = false;
    engine::Tween fillTween_;
};
