// The challenge list on the recycling grid, in the real game: a long list scrolled back and forth
// by a finger keeps a handful of item objects, every item shows the record of its own cell, and a
// tap on an item's play button loads that item's level once.

#include <cmath>

#include <gtest/gtest.h>

#include "engine/ui/scroll_rect.h"
#include "game/data/player_data_ctr.h"
#include "game/screens/challenge_form.h"
#include "game/screens/menu_form.h"
#include "tests/game/screens/game_screens_fixture.h"

using namespace screens_test;

namespace {

class GridRecyclingTest : public GameScreensFixture {
protected:
    static constexpr int kLevels = 30;

    void SetUp() override {
        Start(1, kLevels);
        // Every third level locked, every fifth passed: the items show all three states.
        auto& records = *PlayerDataCtr::PlayerData()->ChallengeLevels;
        for (int i = 0; i < records.Count(); ++i) {
            records[static_cast<size_t>(i)].IsUnlocked = i % 3 != 2;
            records[static_cast<size_t>(i)].IsPass = i % 5 == 0;
        }
        finger.Tap(Screen<MenuForm>()->challengeBtn.Get());
        ASSERT_TRUE(IsOpen<ChallengeForm>());
        grid = Screen<ChallengeForm>()->gridView.Get();
    }

    /// Every item in view shows the record of its own cell, in its state.
    void ExpectItemsMatchTheirCells() {
        const auto& records = *PlayerDataCtr::PlayerData()->ChallengeLevels;
        for (const auto& [index, ref] : grid->ShownItems()) {
            SCOPED_TRACE(index);
            auto* item = ref->GetComponent<ChallengeItem>();
            ASSERT_NE(item, nullptr);
            const ChallengeLevelData& record = records[static_cast<size_t>(index)];
            EXPECT_EQ(item->ID(), record.ID);
            EXPECT_EQ(Visible(item->playBtn), record.IsUnlocked);
            EXPECT_EQ(Visible(item->lockBtn), !record.IsUnlocked);
            EXPECT_EQ(Visible(item->passGO), record.IsPass);
            if (record.IsUnlocked) {
                EXPECT_EQ(item->levelTxt->GetText(), "Challenge " + std::to_string(index + 1));
            } else {
                EXPECT_EQ(item->lockTxt->GetText(), "Rach\nLevel " + std::to_string(record.UnlockIndex));
            }
        }
    }

    /// A finger drag across the list: upwards shows later items.
    void Scroll(float dy) {
        const engine::Vec2 c = Finger::CenterOf(*grid);
        finger.Drag(c - engine::Vec2(0.0f, dy / 2), c + engine::Vec2(0.0f, dy / 2));
        Step();
    }

    /// The unlocked item nearest the middle of the list's view.
    ChallengeItem* MiddlePlayableItem() {
        const engine::Vec2 c = Finger::CenterOf(*grid);
        ChallengeItem* best = nullptr;
        float bestDistance = 1e9f;
        for (const auto& [index, ref] : grid->ShownItems()) {
            auto* item = ref->GetComponent<ChallengeItem>();
            const float d = std::abs(Finger::CenterOf(*item).y - c.y);
            if (Visible(item->playBtn) && d < bestDistance) {
                best = item;
                bestDistance = d;
            }
        }
        return best;
    }

    engine::GridView* grid = nullptr;
};

} // namespace

TEST_F(GridRecyclingTest, ScrollingReusesItemsAndEachShowsItsOwnCell) {
    const int firstCreated = grid->CreatedCount();
    EXPECT_LT(firstCreated, kLevels / 2) << "only the cells in view get items";
    ExpectItemsMatchTheirCells();

    auto* scroll = grid->GetComponent<engine::ScrollRect>();
    for (int i = 0; i < 4; ++i) {
        Scroll(900.0f);
    }
    EXPECT_GT(scroll->ScrollOffset().y, 1500.0f) << "the finger scrolled the list";
    EXPECT_GE(grid->ShownItems().rbegin()->first, kLevels - 2) << "the end of the list is in view";
    ExpectItemsMatchTheirCells();
    Scroll(-1200.0f);
    Scroll(600.0f);
    ExpectItemsMatchTheirCells();
    EXPECT_LE(grid->CreatedCount(), firstCreated + 4) << "scrolled-out items are re-used";
    EXPECT_GT(Screen<ChallengeForm>()->challengeForms.size(), static_cast<size_t>(grid->CreatedCount()))
        << "the list of handed-out items only grows, re-used items appear again";
}

// After scrolling back and forth a tap on an item's play button loads that item's level, once: the
// item's bindings of earlier cells were replaced, not added to.
TEST_F(GridRecyclingTest, PlayOnAReusedItemLoadsItsLevelOnce) {
    Scroll(900.0f);
    Scroll(900.0f);
    Scroll(-700.0f);
    ChallengeItem* item = MiddlePlayableItem();
    ASSERT_NE(item, nullptr);
    ASSERT_GT(item->index, 5) << "an item well down the list, shown after re-use";
    const int loads = Count("level_loaded");

    finger.Tap(item->playBtn.Get());
    ASSERT_EQ(Count("level_loaded"), loads + 1);
    const auto loaded = EventsNamed("level_loaded").back();
    EXPECT_EQ(loaded["mode"], 1);
    EXPECT_EQ(loaded["id"], item->ID());
    EXPECT_EQ(loaded["index"], item->index);
    EXPECT_FALSE(IsOpen<ChallengeForm>()) << "the list closes; the level is started from the menu";
    EXPECT_EQ(Screen<MenuForm>()->textLevel->GetText(), "Challenge " + std::to_string(item->index + 1));
}
