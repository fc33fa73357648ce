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

    /// Shows the toast for 2000 ms of game time (counted from the request), then closes it. A
    /// request while a toast is up is ignored.
    void Show(int millisecond = 0) override;
    void SetContent(const std::string& c);
    /// While no toast is up: the ad-failure text for a reachable network ("Ads are not ready!
    /// ...") or an unreachable one ("Internet connection lost! ..."); otherwise nothing.
    void SetRewardADTip(bool isConnect);
    /// The ad-failure toast of the skin and challenge screens: gets the toast screen without
    /// showing it, sets the tip for the current network reachability, shows it.
    static void ShowRewardAdFailure();

    void VisitFields(engine::FieldVisitor& v) override;

private:
    engine::Task<> ShowToast(int millisecond);
};
