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

    void Init(const ChallengeLevelData& data, int index);
    void UpdateUI();
    void OnPlay();
    void OnUnlock();

    void VisitFields(engine::FieldVisitor& v) override;
};
