#pragma once
/// `SuccForm`: the success screen at the end of a won run.

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/ui/ui.h"

class SuccForm : public TorvaneFramework::Runtime::UI::UI {
    ENGINE_COMPONENT(SuccForm)

    engine::Ref<engine::Button> nextLevelBtn;
    engine::Ref<engine::Image> skinProgress;
    engine::Ref<engine::Text> skinProgressTxt;
    engine::Ref<engine::GameObject> skinProgressGO;
    float skinProgressValue = 0.0f;

    void Init() override;
    void OnPreShow() override;
    void Show(int millisecond = 0) override;
    /// Empties the skin progress fill at once and takes the MREC off the screen.
    void Close(int millisecond = 0) override;
    void Update() override;
    void OnNextLevel();

    void VisitFields(engine::FieldVisitor& v) override;
};
