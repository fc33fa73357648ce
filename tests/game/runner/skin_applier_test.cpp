// SkinApplier: the skin in use dresses each new runner and every skin change.
#include <memory>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/data/player_data_ctr.h"
#include "game/flow/asset_helper.h"
#include "game/runner/player.h"
#include "game/runner/skin_applier.h"
#include "tests/game/runner/runner_package.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

// Written word for word as the package's SkinConfig. Rows 1001 and 1003 lead to real templates,
// while 1009 names one that does not exist. An id with no row, such as 4242, covers the other
// failure.
const char* kSkinTable = R"({"$type": "SkinConfig", "datas": [
  {"ID": 1001, "TemplatePath": "RunnerSkin_1001", "Icon": "skin_1001"},
  {"ID": 1003, "TemplatePath": "RunnerSkin_1003", "Icon": "skin_1003"},
  {"ID": 1009, "TemplatePath": "NoSuchSkin", "Icon": "skin_1009"}]})";

// Gives each test its own copy of the runner's assets with the table above, and player data in
// which skin 1003 is in use. Tests make a runner with NewRunner and compare her materials with the
// colours in the skin templates.
class SkinApplierTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        // The files must be on disk before StartPackage initializes the package over that folder.
        runner_test::MakeRunnerPackage(dataFolder.Path() / "assets", kSkinTable);
        package = runner_test::StartPackage(world, dataFolder.Path() / "assets");
        ASSERT_NE(package, nullptr) << log.Text();
        PlayerDataCtr::Instance(); // up before any runner, as in the game
        // The skin in use has to be set before NewRunner is called, since a new runner is expected
        // to wear it as soon as she is loaded.
        auto data = std::make_unique<PlayerData>();
        data->SkinID = 1003;
        PlayerDataCtr::SetPlayerData(std::move(data));
        log.Clear();
    }
    void TearDown() override {
        // The player data is static and would otherwise carry over into the next test.
        PlayerDataCtr::SetPlayerData(nullptr);
        AssetPackages::Destroy();
    }
    // Null if the template fails to load or has no Player, so callers assert on the result before
    // using it.
    Player* NewRunner() {
        GameObject* go = AssetHelper::LoadAsset<GameObject>("Runner", true);
        return go ? go->GetComponent<Player>() : nullptr;
    }
    // Loads the template by name without going through the skin table, so the expected colours do
    // not depend on the lookup under test.
    static RunnerSkin* Skin(int id) {
        return AssetHelper::LoadAsset<RunnerSkin>("RunnerSkin_" + std::to_string(id), false);
    }
    // Reads Materials(), the runner's own copies, rather than the shared materials of the package.
    static Color Slot(Player& p, size_t slot) { return p.skinnedMeshRenderer->Materials()[slot]->GetColor(); }
    // Takes the first hair piece mounted on her, worn or not, and gives a default Color if there
    // is none.
    static Color HairOf(Player& p) {
        for (const auto& c : p.clothings) {
            if (c->GetBodyPart() == BodyPart::Hair) {
                return c->GetComponent<SkinnedMeshRenderer>()->Materials()[0]->GetColor();
            }
        }
        return Color();
    }
    ResourcePackage* package = nullptr;
};

} // namespace

TEST_F(SkinApplierTest, NewRunnerWearsTheSkinInUseBeforeInitReadsHerColours) {
    // Neither a frame nor Init runs before the checks, so the colours must already be in place
    // when loading returns.
    Player* p = NewRunner();
    ASSERT_NE(p, nullptr) << log.Text();
    RunnerSkin* skin = Skin(1003);
    ASSERT_NE(skin, nullptr);
    // Already on her when the game controller's Init runs (right after she is made).
    EXPECT_EQ(Slot(*p, 0), skin->skinColor);
    EXPECT_EQ(Slot(*p, 2), skin->skinColor);
    EXPECT_EQ(Slot(*p, 1), skin->underwearColor);
    EXPECT_EQ(Slot(*p, 3), skin->underwearColor);
    EXPECT_EQ(HairOf(*p), skin->hairColor);
    auto* applier = p->GetComponent<SkinApplier>();
    EXPECT_EQ(applier->AppliedSkin(), 1003);
    ASSERT_NE(applier->baseHair.Get(), nullptr);
    EXPECT_EQ(applier->baseHair->Materials()[0]->GetColor(), skin->hairColor);
    // The package's own material stays as it is: she wears copies.
    auto packaged = AssetHelper::LoadAsset<Material>("RunnerSkinMat", false);
    ASSERT_NE(packaged, nullptr);
    // If the skin had been painted onto the shared material, the packaged one would now have the
    // skin's colour too.
    EXPECT_NE(packaged->GetColor(), skin->skinColor);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << log.Text();
}

TEST_F(SkinApplierTest, ChoosingASkinShowsOnHerAtOnce) {
    Player* p = NewRunner();
    ASSERT_NE(p, nullptr) << log.Text();
    Step(2);
    // Raises the event without changing SkinID in the player data, and no frame follows: the skin
    // must come from the event's argument and be applied within the call.
    PlayerDataCtr::Instance().onUpdateSkin.Raise(1001);
    RunnerSkin* skin = Skin(1001);
    EXPECT_EQ(Slot(*p, 0), skin->skinColor);
    EXPECT_EQ(Slot(*p, 1), skin->underwearColor);
    EXPECT_EQ(HairOf(*p), skin->hairColor);
    EXPECT_EQ(p->GetComponent<SkinApplier>()->AppliedSkin(), 1001);
    // A hair piece reset after the change goes back to the new hair colour.
    for (const auto& c : p->clothings) {
        if (c->GetBodyPart() == BodyPart::Hair) {
            // Green stands in for a colour put on during a run. ResetColor must then return to the
            // hair colour of skin 1001, not to that of 1003, which she was loaded with.
            c->SetColor(Color(0, 1, 0));
            c->ResetColor();
            EXPECT_EQ(c->GetComponent<SkinnedMeshRenderer>()->Materials()[0]->GetColor(), skin->hairColor);
        }
    }
}

TEST_F(SkinApplierTest, SkinWithoutARowOrTemplateIsLoggedAndChangesNothing) {
    Player* p = NewRunner();
    ASSERT_NE(p, nullptr) << log.Text();
    const Color before = Slot(*p, 0);
    auto* applier = p->GetComponent<SkinApplier>();
    struct Case {
        int id;
        const char* says;
    };
    // The two ways to fail: 1009 has a row but its template cannot be loaded, and 4242 has no row
    // at all.
    for (const Case& c : {Case{1009, "skin 1009 has no RunnerSkin template NoSuchSkin"}, Case{4242, "no skin 4242"}}) {
        // Cleared for each case, so a message left by the first cannot satisfy the second.
        log.Clear();
        EXPECT_FALSE(applier->Apply(c.id));
        EXPECT_TRUE(log.Contains(c.says)) << log.Text();
        EXPECT_EQ(Slot(*p, 0), before);
        // A refused skin must not be recorded either: the applied id stays at 1003 along with the
        // colours.
        EXPECT_EQ(applier->AppliedSkin(), 1003);
    }
}

TEST_F(SkinApplierTest, TheSkinsOutfitGoesOnAfterInitAndChangesWithTheSkin) {
    Player* p = NewRunner();
    ASSERT_NE(p, nullptr) << log.Text();
    p->Init(); // as the game controller does right after making her
    // Init records the colours she has on as her originals, which is why the skin has to be
    // applied before it runs.
    EXPECT_EQ(p->originBodyColor, Skin(1003)->skinColor);
    EXPECT_EQ(p->originUnderwearColor, Skin(1003)->underwearColor);
    Step(1); // her first frame: the skin's outfit goes on
    // A piece counts as worn if it is listed in currentClothings and its object is active. Entries
    // there may be null, hence the check on c.
    auto wearing = [&](int id) {
        for (const auto& c : p->currentClothings) {
            if (c && c->ID() == id && c->gameObject()->ActiveSelf()) {
                return true;
            }
        }
        return false;
    };
    // Piece ids of the hair that goes with each skin: 104 with skin 1003 and 101 with skin 1001.
    const int buns = 104, ponytail = 101;
    EXPECT_TRUE(wearing(buns));
    PlayerDataCtr::Instance().onUpdateSkin.Raise(1001);
    // No frame is stepped after the event, so the old piece must come off and the new one go on
    // within Raise.
    EXPECT_FALSE(wearing(buns));
    EXPECT_TRUE(wearing(ponytail));
    // Outfit resets now keep the new skin.
    EXPECT_EQ(p->originBodyColor, Skin(1001)->skinColor);
    EXPECT_EQ(p->originUnderwearColor, Skin(1001)->underwearColor);
    // Clearing the outfit paints her body back to the recorded original colours. Had the skin
    // change not updated them, she would return to the colours of 1003 here.
    p->ClearClothings();
    EXPECT_EQ(Slot(*p, 0), Skin(1001)->skinColor);
    EXPECT_EQ(Slot(*p, 1), Skin(1001)->underwearColor);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << log.Text();
}
