/*
 * Requests an interstitial by the controller's current level index: 2 gives none, 3 does.
 */
#include "game/screens/interstitial_rule.h"

#include "game/flow/game_ctr.h"
#include "game/sdk/sdk_ctr.h"

void ShowInterstitialFromFourthLevel() {
    if (GameCtr::Instance().GetCurrentLevelIndex() >= 3) {
        SDKCtr::Instance().ShowInterstitial();
    }
}
