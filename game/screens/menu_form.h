#pragma once
/// `MenuForm`: the main menu — level caption, start, skins, challenges, settings, red-dot hints.

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "framework/ui/ui.h"

class MenuForm : public TorvaneFramework::Runtime::UI::UI {
    ENGINE_COMPONENT(MenuForm)

    engine::Ref<engine::Button> settingBtn;
    engine::Ref<engine::Button> skinBtn;
    engine::Ref<engine::Button> challengeBtn;
    engine::Ref<engine::Button> startBtn;
    engine::Ref<engine::GameObject> tutorialGO;
    engine::Ref<engine::Text> textLevel;
    engine::Ref<engine::GameObject> challengeRedPointGO;
    engine::Ref<engine::GameObject> skinRedPointGO;
    int levelMode = 0;
    int levelIndex = 0;

    /// Wires the skin, challenge, settings and start buttons; follows the unlock events and the
    /// game controller's level loads.
    void Init() override;
    /// Clears both red dots, then lights the challenge dot while an unlocked challenge level is
    /// not yet passed.
    void Show(int millisecond = 0) override;
    void Close(int millisecond = 0) override;
    /// Remembers the loaded level, shows the start hint and the caption "Level N" / "Challenge N".
    void UpdateTextLevel(int mode, int index);
    /// The start action: closes the menu and opens the in-game screen with the level caption.
    void OnStart();
    void OnSkin();
    void OnChallenge();
    void OnSetting();
    void OnUnlockedChallengeLevel(int id);
    void OnUnlockedSkin(int id);

    void VisitFields(engine::FieldVisitor& v) override;

private:
    static void SetActive(engine::GameObject* go, bool active);
};
