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

    void Init() override;
    void Show(int millisecond = 0) override;
    void Close(int millisecond = 0) override;
    void UpdateTextLevel(int mode, int index);
    void OnStart();
    void OnSkin();
    void OnChallenge();
    void OnSetting();
    void OnUnlockedChallengeLevel(int id);
    void OnUnlockedSkin(int id);

    void VisitFields(engine::FieldVisitor& v) override;
};
