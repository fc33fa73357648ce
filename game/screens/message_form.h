#pragma once
/// `MessageForm`: the toast that shows a short message for two seconds.

#include <string>

#include "engine/async/task.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "engine/ui/text.h"
#include "framework/ui/ui.h"

class MessageForm : public TorvaneFramework::Runtime::UI::UI {
    ENGINE_COMPONENT(MessageForm)

    engine::Ref<engine::GameObject> center;
    engine::Ref<engine::Text> txt;
    /// No toast is up.
    bool isCanShow = true;

    void Show(int millisecond = 0) override;
    void SetContent(const std::string& c);
    void SetRewardADTip(bool isConnect);

    void VisitFields(engine::FieldVisitor& v) override;
};
