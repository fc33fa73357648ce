#pragma once
/// The rewarded unlock of the skin and challenge items: shows a rewarded ad; when it paid out,
/// `onReward` runs, otherwise the ad-failure toast comes up. `owner` is the item that asked:
/// when it is gone by the time the answer arrives, nothing runs.

#include <functional>

namespace engine {
class Object;
}

void ShowRewardedUnlock(const engine::Object& owner, std::function<void()> onReward);
