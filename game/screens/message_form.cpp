/*
 * Shows one message at a time for a fixed period, using a coroutine and a flag as the gate. The
 * flag falls when a toast starts and rises again after its close, and both new requests and
 * changes of the ad tip are refused in between.
 */
#include "game/screens/message_form.h"

#include "engine/async/awaiters.h"
#include "engine/ui/text.h"
#include "framework/ui/ui_controller.h"
#include "framework/utils/engine_util.h"

namespace {
constexpr int kToastMilliseconds = 2000;
}

void MessageForm::Show(int millisecond) {
    if (!isCanShow) {
        return; // a toast is up: the request is dropped, the toast keeps its time
    }
    ShowToast(millisecond).Forget();
}

engine::Task<> MessageForm::ShowToast(int millisecond) {
    isCanShow = false;
    UI::Show(millisecond);
    if (center) {
        center->SetActive(true);
    }
    co_await engine::Delay(kToastMilliseconds);
    if (center) {
        center->SetActive(false);
    }
    Close(0);
    isCanShow = true;
}

void MessageForm::SetContent(const std::string& c) {
    if (txt) {
        txt->SetText(c);
    }
}

void MessageForm::SetRewardADTip(bool isConnect) {
    // Changing the text now would alter the toast that is already up.
    if (!isCanShow) {
        return;
    }
    SetContent(isConnect ? "Ads are not ready! Please try again later."
                         : "Internet connection lost! Please try again later.");
}

void MessageForm::ShowRewardAdFailure() {
    using TorvaneFramework::Runtime::UI::UIController;
    if (MessageForm* toast = UIController::Instance().Get<MessageForm>(false)) {
        // The tip must be set before Show: once Show has lowered isCanShow, this call would leave
        // the old text in place.
        toast->SetRewardADTip(TorvaneFramework::Runtime::Utils::EngineUtil::IsNetworkReachability());
        toast->Show(0);
    }
}

void MessageForm::VisitFields(engine::FieldVisitor& v) {
    UI::VisitFields(v);
    engine::Field(v, "center", center);
    engine::Field(v, "txt", txt);
}
