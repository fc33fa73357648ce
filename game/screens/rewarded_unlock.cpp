/*
 * Runs a reward action or the failure toast when the ad's answer arrives.
 */
#include "game/screens/rewarded_unlock.h"

#include "engine/core/ref.h"
#include "game/screens/message_form.h"
#include "game/sdk/sdk_ctr.h"

void ShowRewardedUnlock(const engine::Object& owner, std::function<void()> onReward) {
    // The answer may come late, so the callback tests this reference before it touches the owner.
    engine::RefBase alive(const_cast<engine::Object*>(&owner));
    SDKCtr::Instance().ShowRewarded([alive, onReward = std::move(onReward)](bool rewarded) {
        if (!alive) {
            return;
        }
        if (rewarded) {
            onReward();
        } else {
            MessageForm::ShowRewardAdFailure();
        }
    });
}
