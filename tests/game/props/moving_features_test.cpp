// Slideways, swim paths and drone flights through real trigger crossings and the runner's own
// steering.

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/anim/spline_path.h"
#include "game/props/move_path.h"
#include "game/props/move_path_enter.h"
#include "game/props/move_path_exit.h"
#include "game/props/slideway.h"
#include "game/props/slideway_exit.h"
#include "game/props/uav.h"
#include "game/props/uav_end_point.h"
#include "game/props/water.h"
#include "tests/game/props/feature_fixture.h"

namespace props_test {
namespace {

using engine::Vec3;

// ---- Slideway ----

class SlidewayTest : public FeatureFixture {
protected:
    /// An entry volume at z = 4, lanes (chutes with their tops at y = 1) from z = 9 to 31 at the
    /// given x, the exit volume at z = 29..31, and water under the chutes.
    void Build(std::vector<float> laneXs, float laneZ = 9.0f) {
        // The track is missing from z = 5 to 33. The jump has to carry her from the entry to the
        // chutes at z = 9, and the hop at the exit has to bring her back to the track.
        TrackSpans({{-10.0f, 5.0f}, {33.0f, 80.0f}});
        slideway = MakeProp<Slideway>({0.0f, 1.0f, 4.0f}, {4.0f, 2.0f, 1.0f}, "Slideway");
        for (size_t i = 0; i < laneXs.size(); ++i) {
            const float x = laneXs[i];
            // Lanes are added in the order of laneXs, both here and in slideway->points, so
            // LaneIndex() numbers match the slideway's own order, which also settles ties.
            lanes.push_back(Node("Lane" + std::to_string(i), {x, 1.0f, laneZ}, slideway->transform()));
            engine::GameObject* chute = Create("Chute" + std::to_string(i));
            chute->transform()->SetPosition({x, 0.9f, 20.0f});
            chute->AddComponent<engine::BoxCollider>()->SetSize({0.8f, 0.2f, 22.0f});
            slideway->points.emplace_back(lanes.back());
        }
        exit = MakeProp<SlidewayExit>({0.0f, 2.0f, 30.0f}, {4.0f, 3.0f, 2.0f}, "Exit");
        slideway->slidewayExit = exit;
        // Fills the whole gap, z = 5 to 33, with its top at y = 0. A rider on a chute at y = 1
        // stays above it, and only one who falls through reaches it.
        MakeProp<Water>({0.0f, -4.0f, 19.0f}, {8.0f, 8.0f, 28.0f}, "Water");
        Step(1);
    }
    /// Runs into the entry from z = 2 at `x` and waits out the jump (52 frames).
    void Enter(float x, float energy) {
        player->InitEnergy(energy);
        Put({x, 0.0f, 2.0f});
        Put({x, 0.0f, 4.0f}, 1);
    }
    // Compares the slideway's current target with the lanes by address and returns -1 when it is
    // none of them.
    int LaneIndex() const {
        for (size_t i = 0; i < lanes.size(); ++i) {
            if (slideway->moveTarget.Get() == lanes[i]) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    Slideway* slideway = nullptr;
    SlidewayExit* exit = nullptr;
    std::vector<engine::Transform*> lanes;
};

TEST_F(SlidewayTest, ARunnerOf30JumpsOntoTheLaneMostAheadRidesItAndHopsOffAtTheExit) {
    Build({-1.2f, 0.0f, 1.2f});
    Enter(0.4f, 30.0f);
    EXPECT_TRUE(slideway->isEnter);
    // From (0.4, 4) the lanes at z = 9 are 1.6 to the left, 0.4 to the left and 0.8 to the right
    // over 5 units ahead, so the middle one needs the smallest turn.
    EXPECT_EQ(LaneIndex(), 1);
    EXPECT_TRUE(camera->isSmooth);
    EXPECT_FALSE(player->IsCanMove());
    Step(52);
    EXPECT_TRUE(player->IsSlideway());
    EXPECT_TRUE(player->IsCanMove());
    EXPECT_NEAR(glm::distance(Pos(), Vec3(0.0f, 1.0f, 9.0f)), 0.0f, 0.3f);

    // Carried down the lane at her move speed, on the chute.
    const float z = Pos().z;
    Step(20);
    EXPECT_NEAR(Pos().x, 0.0f, 1e-4f);
    EXPECT_NEAR(Pos().z, z + 20.0f * player->moveSpeed / 60.0f, 0.05f);
    EXPECT_NEAR(Pos().y, 1.0f, 0.05f);

    ASSERT_TRUE(StepUntil([&] { return Pos().z >= 31.5f; }));
    Step();
    EXPECT_TRUE(exit->IsExit());
    EXPECT_GT(player->Body()->Velocity().y, 3.0f) << "the hop off the chute";
    // Carried no more, although the lane is still set.
    ASSERT_NE(slideway->moveTarget.Get(), nullptr);
    // Puts her on the track past the gap and off the lane's x of 0. If the lane still held her, x
    // would be pulled back from 0.7.
    Put({0.7f, 0.0f, 36.0f}, 5);
    EXPECT_NEAR(Pos().x, 0.7f, 1e-4f);
    StepSeconds(0.8f);
    EXPECT_FALSE(player->IsSlideway());
    EXPECT_TRUE(player->IsCanMove());
    EXPECT_FALSE(game->IsGameOver());
}

struct LaneCase {
    const char* what;
    std::vector<float> xs;
    float laneZ;
    float runnerX;
    int expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the description instead
// of the struct's raw bytes.
void PrintTo(const LaneCase& c, std::ostream* os) {
    *os << c.what;
}

class SlidewayLaneTest : public SlidewayTest, public testing::WithParamInterface<LaneCase> {};

TEST_P(SlidewayLaneTest, EntryPicksTheLaneMostStraightAhead) {
    const LaneCase& c = GetParam();
    Build(c.xs, c.laneZ);
    Enter(c.runnerX, 50.0f);
    EXPECT_EQ(LaneIndex(), c.expected) << c.what;
}

// The entry happens at z = 4. In the first case the offsets are 2.2, 1.0 and 0.2, so lane 2 wins;
// in the last the lanes are at z = 1, behind her, and the choice falls back to index 0.
INSTANTIATE_TEST_SUITE_P(
    Lanes, SlidewayLaneTest,
    testing::Values(LaneCase{"most straight ahead", {-1.2f, 0.0f, 1.2f}, 9.0f, 1.0f, 2},
                    LaneCase{"equally straight ahead: the earlier in the list", {1.0f, -1.0f}, 9.0f, 0.0f, 0},
                    LaneCase{"all behind her: the first", {-1.0f, 1.0f}, 1.0f, 0.0f, 0}));

TEST_F(SlidewayTest, SwipesSwitchLanesAfterAQuarterSecondOfSwipingAndTheLastLaneRestartsTheCoolDown) {
    Build({-1.2f, 0.0f, 1.2f});
    Enter(0.0f, 50.0f);
    Step(53);
    ASSERT_TRUE(player->IsSlideway());
    int notifications = 0;
    player->onSwipDirChanged.Subscribe([&notifications](Vec3) { ++notifications; });
    float x = 500.0f;
    Press(x);
    Step();
    // Drags by dx a frame until `total` swipe notifications have come since the entry.
    auto swipeUntil = [&](float dx, int total) {
        // `total` is a running count, not an increment. The limit of 100 frames makes missing
        // notifications fail the lane checks instead of looping forever.
        for (int i = 0; i < 100 && notifications < total; ++i) {
            x += dx;
            MoveTo(x);
            Step();
        }
    };
    // The entry started the cool-down; notifications of 1/60 s each wear it off at 0.25 s.
    swipeUntil(6.0f, 12); // 0.2 s of swiping
    EXPECT_EQ(LaneIndex(), 1);
    swipeUntil(6.0f, 15); // the cool-down is over, still no switch
    EXPECT_EQ(LaneIndex(), 1);
    swipeUntil(6.0f, 16); // the next notification switches
    EXPECT_EQ(LaneIndex(), 2);
    Step();
    EXPECT_NEAR(Pos().x, 1.2f, 1e-4f);
    // Right on the last lane: held there, and the cool-down starts again (at the 32nd).
    swipeUntil(6.0f, 32);
    EXPECT_EQ(LaneIndex(), 2);
    swipeUntil(-6.0f, 47);
    EXPECT_EQ(LaneIndex(), 2) << "a left swipe waits out the restarted cool-down";
    swipeUntil(-6.0f, 48);
    EXPECT_EQ(LaneIndex(), 1);
    Release();
}

// 29.9 is just below the 30 that suffices to ride. The entry still makes her jump, but on landing
// her collider is switched off, so the chute can't hold her.
TEST_F(SlidewayTest, ARunnerBelow30FallsOffTheChuteIntoTheWaterAndTheRunEnds) {
    Build({-1.2f, 0.0f, 1.2f});
    Enter(0.0f, 29.9f);
    Step(52);
    EXPECT_FALSE(player->IsSlideway());
    EXPECT_FALSE(player->IsCanMove());
    EXPECT_FALSE(player->colliderPlayer->Enabled()) << "she falls through the chute";
    EXPECT_FALSE(game->IsGameOver());
    StepSeconds(1.0f);
    EXPECT_TRUE(player->colliderPlayer->Enabled());
    EXPECT_EQ(camera->target.Get(), nullptr);
    EXPECT_LT(Pos().y, -2.0f);
    // Her collider is back on and she is below y = -2, within the water's y = -8 to 0, so the
    // crossing gets reported in these frames. This water has no destroyFX, so the run ends without
    // a delay.
    Step(3);
    EXPECT_TRUE(game->IsGameOver()) << "the water under the chutes ends the run";
}

// ---- Swim path ----

class SwimPathTest : public FeatureFixture {
protected:
    void SetUp() override {
        FeatureFixture::SetUp();
        TrackSpans({{-10.0f, 5.0f}, {25.0f, 80.0f}});
        engine::GameObject* pathGo = Create("MovePath");
        auto* spline = pathGo->AddComponent<engine::SplinePath>();
        // The path starts at the entry volume, dips to 0.6 below the surface and ends at z = 27,
        // beyond the exit volume, so the exit, not the end of the spline, has to let her go.
        spline->SetPoints({{0.0f, 0.0f, 4.0f}, {0.0f, -0.6f, 9.0f}, {0.0f, -0.6f, 21.0f}, {0.0f, 0.0f, 27.0f}});
        enter = MakeProp<MovePathEnter>({0.0f, 1.0f, 4.0f}, {4.0f, 2.0f, 1.0f}, "SwimEnter");
        exit = MakeProp<MovePathExit>({0.0f, 0.5f, 24.0f}, {4.0f, 3.0f, 1.0f}, "SwimExit");
        path = pathGo->AddComponent<MovePath>();
        path->movePathEnter = enter;
        path->spline = spline;
        Step(1);
    }
    MovePath* path = nullptr;
    MovePathEnter* enter = nullptr;
    MovePathExit* exit = nullptr;
};

TEST_F(SwimPathTest, TheEntryHandsTheRunnerThePathsSplineTheDragShiftsOnlyHerModelAndTheExitLetsGo) {
    // The count matters because the expectations inside the callback would pass unnoticed if it
    // were never called.
    int entries = 0;
    enter->onEnter.Subscribe([&](Player& p, engine::Transform* model) {
        ++entries;
        EXPECT_EQ(&p, player);
        EXPECT_EQ(model, player->child.Get());
    });
    Put({0.0f, 0.0f, 2.0f});
    Put({0.0f, 0.0f, 4.0f}, 1);
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(path->player.Get(), player);
    EXPECT_TRUE(player->IsSlide());
    EXPECT_TRUE(player->Body()->IsKinematic());
    EXPECT_EQ(camera->target.Get(), player->child.Get());
    EXPECT_TRUE(animator->GetBool("Swim"));

    StepSeconds(1.5f); // the follower's 5 units per second, along the spline under the surface
    EXPECT_NEAR(Pos().x, 0.0f, 1e-3f);
    EXPECT_LT(Pos().y, -0.4f);
    // 1.5 s at 5 units per second is 7.5 units along the curve. The descent makes the curve longer
    // than its z extent, hence the wide tolerance.
    EXPECT_NEAR(Pos().z, 4.0f + 7.5f, 0.6f);
    float x = 500.0f;
    Press(x);
    Step();
    for (int i = 0; i < 10; ++i) {
        x += 8.0f;
        MoveTo(x);
        Step();
    }
    Release();
    const float shift = player->child->LocalPosition().x;
    EXPECT_GT(std::abs(shift), 0.05f) << "the drag moves her model";
    EXPECT_NEAR(Pos().x, 0.0f, 1e-3f) << "but not her node, which the follower carries";
    // The collider's centre follows the model's shift, so contacts happen where she is seen and
    // not at the node on the spline.
    EXPECT_NEAR(player->colliderPlayer->Center().x, shift, 1e-4f);

    ASSERT_TRUE(StepUntil([&] { return !player->IsSlide(); }));
    // 23.5 is the near face of the exit volume, which is centred at z = 24 and 1 deep.
    EXPECT_NEAR(Pos().z, 23.5f, 0.5f) << "let go where she reached the exit";
    EXPECT_FALSE(player->Body()->IsKinematic());
    EXPECT_EQ(player->splineController->Spline(), nullptr);
    EXPECT_EQ(player->child->LocalPosition(), Vec3(0.0f));
    EXPECT_FALSE(animator->GetBool("Swim"));
    const float z = Pos().z;
    // A follower still running would carry her about 0.8 units in these 10 frames, far beyond the
    // tolerance of 0.05.
    Step(10);
    EXPECT_NEAR(Pos().z, z, 0.05f) << "the follower lets go";
}

// ---- Drone ----

class DroneTest : public FeatureFixture {
protected:
    void SetUp() override {
        FeatureFixture::SetUp();
        // A raised start, a gap, and the landing one unit lower.
        TrackSpans({{-10.0f, 6.0f, 1.0f}, {20.0f, 80.0f, 0.0f}});
        drone = MakeProp<UAV>({0.0f, 2.0f, 4.0f}, {4.0f, 2.0f, 1.0f}, "UAV");
        // A world height of 3.5, which is 2.5 above a runner on the raised start. The flight must
        // keep this height while x, z and rotation follow her.
        drone->uavModel = Node("Drone", {0.0f, 3.5f, 4.0f}, drone->transform());
        // Reaches from y = 0 to 3, so it catches her at her flight height of 1, before she has
        // dropped to the landing.
        landing = MakeProp<UAVEndPoint>({0.0f, 1.5f, 22.0f}, {4.0f, 3.0f, 1.0f}, "UAVEnd");
        drone->end = landing;
        Put({0.0f, 1.0f, 2.0f}, 20);
    }
    UAV* drone = nullptr;
    UAVEndPoint* landing = nullptr;
};

TEST_F(DroneTest, TheDroneCarriesHerOverTheGapAboveHerAndDropsHerAtItsEndPoint) {
    Press(540.0f);
    ASSERT_TRUE(StepUntil([&] { return player->isFlying; }, 60));
    EXPECT_EQ(drone->player.Get(), player);
    EXPECT_FALSE(player->Body()->UseGravity());
    EXPECT_TRUE(animator->GetBool("UAV"));
    StepSeconds(0.8f); // the drone shot's offsets have arrived
    EXPECT_NEAR(camera->up, 4.5f, 1e-3f);
    EXPECT_NEAR(camera->forward, -4.0f, 1e-3f);

    // Over the gap: she keeps her height, the drone hangs above her at its own.
    ASSERT_TRUE(StepUntil([&] { return Pos().z >= 14.0f; }, 120));
    EXPECT_NEAR(Pos().y, 1.0f, 0.05f);
    const engine::Transform* model = drone->uavModel.Get();
    EXPECT_NEAR(model->Position().x, Pos().x, 1e-4f);
    EXPECT_NEAR(model->Position().z, Pos().z, 1e-4f);
    EXPECT_FLOAT_EQ(model->Position().y, 3.5f);
    // For unit quaternions a dot product of 1 means the same rotation, so one number compares the
    // whole orientation.
    EXPECT_NEAR(glm::dot(model->Rotation(), player->transform()->Rotation()), 1.0f, 1e-5f);

    ASSERT_TRUE(StepUntil([&] { return landing->End(); }, 120));
    Release();
    EXPECT_FALSE(player->isFlying);
    EXPECT_TRUE(player->Body()->UseGravity());
    // Taken in the frame the flight ends, so any later drift of the model shows up after the next
    // second.
    const float droneZ = model->Position().z;
    StepSeconds(1.0f);
    EXPECT_NEAR(Pos().y, 0.0f, 0.05f) << "dropped onto the landing";
    EXPECT_FLOAT_EQ(model->Position().z, droneZ) << "the drone stays where the flight ended";
    EXPECT_NEAR(camera->up, 2.7f, 1e-3f);
    EXPECT_NEAR(camera->forward, -4.2f, 1e-3f);
}

} // namespace
} // namespace props_test
