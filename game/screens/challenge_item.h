#pragma once
/// `ChallengeItem`: one challenge level in the challenge grid: passed mark, play or unlock button
/// and its caption.

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/data/challenge_level_data.h"

class ChallengeItem : public engine::Behaviour {
    ENGINE_COMPONENT(ChallengeItem)

    engine::Ref<engine::GameObject> passGO;
    engine::Ref<engine::Button> playBtn;
    engine::Ref<engine::Button> lockBtn;
    engine::Ref<engine::Text> levelTxt;
    engine::Ref<engine::Text> lockTxt;
    ChallengeLevelData data;
    int index = 0;

    int ID() const { return data.ID; }

    /// Binds the item to a challenge record (replacing an earlier binding) and shows its state.
    void Init(const ChallengeLevelData& data, int index);
    /// Passed mark, play or unlock button, and the caption: "Challenge N" (N = index + 1) when
    /// unlocked, "Rach\nLevel U" (U = the stored UnlockIndex) when locked.
    void UpdateUI();
    /// Loads the challenge level and closes the challenge screen (it is started from the menu).
    void OnPlay();
    /// Unlocks the level with a rewarded ad (the ad-failure toast when it does not pay out).
    void OnUnlock();

    void VisitFields(engine::FieldVisitor& v) override;

private:
    int playSubscription_ = -1;
    int lockSubscription_ = -1;
};
