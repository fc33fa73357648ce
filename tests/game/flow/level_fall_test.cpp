// A runner who falls off the track (into a gap, off a raised road, short of a landing) dies and the
// run fails, once, as in water; one on the road is left alone.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/physics/rigidbody.h"
#include "game/camera/game_camera.h"
#include "game/flow/level.h"
#include "tests/game/flow/game_flow_fixture.h"

using namespace flow_test;

namespace {

class LevelFallTest : public GameFlowFixture {
protected:
    /// Writes a level of the given nested pieces (JSON children) into the package's Levels/.
    void WriteLevel(const std::string& name, const std::string& children) {
        std::ofstream(assets.Path() / "DefaultPackage" / "Levels" / (name + ".prefab"))
            << R"({"root": {"name": ")" << name << R"(", "components": [{"$type": "Level", "bodyEnergy": 30}],)"
            << R"("children": [)" << children << "]}}";
    }
    static std::string Piece(const std::string& prefab, float z) {
        return R"({"prefab": ")" + prefab + R"(", "name": ")" + prefab + "@" + std::to_string(static_cast<int>(z)) +
               R"(", "transform": {"position": [0, 0, )" + std::to_string(z) + "]}}";
    }
    /// Starts the game on the first level of the table and stands the runner at (x, y, z).
    Player& StartAt(float x, float y, float z) {
        GameCtr& ctr = StartGame();
        game = &ctr;
        Player* runner = ctr.GetPlayer();
        EXPECT_NE(runner, nullptr);
        runner->transform()->SetPosition({x, y, z});
        runner->Body()->SetVelocity(engine::Vec3(0.0f));
        Step(); // the level starts
        return *runner;
    }
    size_t Failures() const { return EventsNamed("run_failed").size(); }

    GameCtr* game = nullptr;
};

TEST_F(LevelFallTest, ARunnerWhoFallsIntoAGapDiesAndTheRunFailsOnce) {
    // Road from 0 to 10, a gap to 20, road again to 30.
    WriteLevel("Gap", Piece("Track_Start", 0) + "," + Piece("Track_Straight", 0) + "," + Piece("Track_Straight", 20));
    WriteLevelTable({{1, "Gap", 0}});
    Player& runner = StartAt(0.0f, 0.02f, 15.0f);
    EXPECT_FLOAT_EQ(game->GetLevel()->FallHeight(), -Level::kFallDepth) << "the road's top is at 0";

    StepSeconds(0.5f);
    EXPECT_EQ(Failures(), 0u) << "still falling, not yet far below the road";
    EXPECT_LT(runner.transform()->Position().y, -0.5f);
    StepSeconds(1.5f);
    ASSERT_EQ(Failures(), 1u) << "she fell for two seconds and the run went on";
    EXPECT_TRUE(game->IsGameOver());
    EXPECT_FALSE(runner.IsCanMove()) << "dead";
    EXPECT_EQ(GameCamera::Instance().target.Get(), nullptr) << "the camera no longer follows her down";
    EXPECT_NE(log.Text().find("the runner fell off the track"), std::string::npos);

    StepSeconds(2.0f);
    EXPECT_EQ(Failures(), 1u) << "one fall, one failure";
}

TEST_F(LevelFallTest, ARunnerOnTheRoadIsLeftAloneAndOneInAPoolFailsByTheWaterOnly) {
    // A pool's floor lies 6.3 under the track, so the fall height is a few units under it: a
    // runner in the water is the water's business, not a fall.
    WriteLevel("Pool", Piece("Track_Start", 0) + "," + Piece("Track_Straight", 0) + "," + Piece("Water_Pool", 10) +
                           "," + Piece("Track_Straight", 20));
    WriteLevelTable({{1, "Pool", 0}});
    Player& runner = StartAt(0.0f, 0.02f, 5.0f);
    EXPECT_NEAR(game->GetLevel()->FallHeight(), -6.3f - Level::kFallDepth, 1e-3f);
    StepSeconds(3.0f);
    EXPECT_EQ(Failures(), 0u);
    EXPECT_NEAR(runner.transform()->Position().y, 0.0f, 0.1f);

    runner.transform()->SetPosition({0.0f, 0.02f, 15.0f});
    StepSeconds(4.0f);
    EXPECT_EQ(Failures(), 1u);
    EXPECT_GT(runner.transform()->Position().y, game->GetLevel()->FallHeight()) << "on the pool's floor";
}

} // namespace
