#pragma once
/// `GameForm`: the in-game screen — the level caption and the runner's energy bar with its two
/// fire icons, and the balance gauge of the single-log bridge.

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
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
    /// Follows the current runner's energy; empties the bar.
    void Show(int millisecond = 0) override;
    /// Caption "Level N" / "Challenge N" and the level-start event.
    void UpdateTextLevel(int mode, int index);
    void OnEnergyChanged(float v, float max, bool isMax);
    void EnableEnergyBar(bool active);

    void VisitFields(engine::FieldVisitor& v) override;
};
