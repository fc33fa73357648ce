#pragma once
/// `ChallengeForm`: the challenge levels of the player's progress in a recycling grid of
/// `ChallengeItem`s.

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_view.h"
#include "framework/ui/ui.h"
#include "game/screens/challenge_item.h"

class ChallengeForm : public TorvaneFramework::Runtime::UI::UI {
    ENGINE_COMPONENT(ChallengeForm)

    engine::Ref<engine::GridView> gridView;
    engine::Ref<engine::Button> closeBtn;
    /// Every item the provider has handed out (re-used items appear more than once).
    std::vector<engine::Ref<ChallengeItem>> challengeForms;

    /// Sets the grid up with one item per challenge record of the player; follows the unlock and
    /// pass events.
    void Init() override;
    /// Shows the banner; logs the rewarded-ad offer while some challenge level is locked.
    void Show(int millisecond = 0) override;
    void OnClose();
    /// The grid's item provider: a "ChallengeItem" item bound to record `index` (none for < 0).
    engine::GridViewItem* OnGetItemByRowColumn(engine::GridView& gridView, int index, int row, int column);
    void OnUnlockedChallengeLevel(int id);
    void OnPassedChallengeLevel(int id);

    void VisitFields(engine::FieldVisitor& v) override;

private:
    void RefreshFirst(int id);
};
