// The gallery level played in the real game: the game scene starts, loads the gallery as its
// level with the runner made from her template, and the runner is put at the props one after
// the other. Every reaction comes from real physics contacts with the shipped prefabs.

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/finish/level_end.h"
#include "game/props/break_wall.h"
#include "game/props/enemy_female.h"
#include "game/props/glass_bridge_piece.h"
#include "game/props/trampoline.h"
#include "game/props/uav.h"
#include "tests/game/props/gallery_fixture.h"

namespace {

using props_test::GalleryTest;

TEST_F(GalleryTest, PickUpsGateAndObstacleActOnTheRunner) {
    const float start = runner->GetEnergy();
    EXPECT_FLOAT_EQ(start, 20.0f); // the gallery's starting energy

    Place(0.0f, 6.0f); // the donut: +10
    EXPECT_FLOAT_EQ(runner->GetEnergy(), start + 10.0f);
    EXPECT_EQ(Prop("Pickup_Donut@6"), nullptr);
    Place(-0.8f, 16.0f); // the dumbbell: -10
    EXPECT_FLOAT_EQ(runner->GetEnergy(), start);

    Place(-0.9f, 22.0f); // the barrier throws her back by 3
    StepPhysics(10);
    EXPECT_NEAR(runner->transform()->Position().z, 19.0f, 0.2f);
    EXPECT_NE(Prop("Obstacle_Barrier@22"), nullptr);

    Place(-1.0f, 38.0f); // the dress gate dresses her
    bool wearsDress = false;
    for (const auto& piece : runner->currentClothings) {
        wearsDress = wearsDress || (piece && piece->ID() == 204 && piece->gameObject()->ActiveInHierarchy());
    }
    EXPECT_TRUE(wearsDress);
    EXPECT_EQ(Prop("OutfitGate_Dress@38"), nullptr);

    Place(-1.0f, 45.0f); // the pink hair gate: its effect rides on her hair
    engine::ParticleSystem* fx = nullptr;
    for (auto* ps : engine::FindObjectsOfType<engine::ParticleSystem>()) {
        if (ps->gameObject()->Name().rfind("FX_ColourHairPink", 0) == 0) {
            fx = ps;
        }
    }
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->transform()->Parent(), runner->HairFXPos());
}

// The gates that pop a body shape as they dress her: the outfit they put on must swell and settle
// with her body, every frame of the pop, or her skin shows through it.
TEST_F(GalleryTest, AnOutfitGatesPopReshapesTheOutfitItPutsOnWithHerBody) {
    struct Gate {
        const char* name;
        float x;
    };
    for (const Gate& gate : {Gate{"OutfitGate_Sporty@38", 1.0f}, Gate{"OutfitGate_Dress@38", -1.0f}}) {
        SCOPED_TRACE(gate.name);
        Place(gate.x, 38.0f);
        ASSERT_EQ(Prop(gate.name), nullptr) << "the gate was taken";
        ASSERT_FALSE(runner->currentClothings.empty());
        float highest = 0.0f;
        for (int frame = 0; frame < 150; ++frame) { // 2.5 s: the pop and the turns around it
            Step();
            for (const auto& worn : runner->currentClothings) {
                auto* mesh = worn->GetComponent<engine::SkinnedMeshRenderer>();
                const std::vector<BlendShape>& follows = worn->GetClothingChildData()->blendShapes;
                for (size_t i = 0; i < follows.size(); ++i) {
                    const float body = runner->GetClothingValue(follows[i]);
                    highest = std::max(highest, body);
                    ASSERT_FLOAT_EQ(mesh->GetBlendShapeWeight(static_cast<int>(i)), body)
                        << "piece " << worn->ID() << " shape " << i << ", frame " << frame;
                }
            }
        }
        EXPECT_GT(highest, 90.0f) << "the pop overshot 60 + 40 on her body";
    }
}

TEST_F(GalleryTest, HeavyRunnerShiftsTheGlassPaneSheStandsOn) {
    runner->InitEnergy(80.0f);
    Place(-0.95f, 92.0f);
    StepPhysics(10);
    auto* pane = Prop("GlassBridge@90/Pane00")->GetComponent<GlassBridgePiece>();
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->isAnimed);
    EXPECT_FALSE(Prop("GlassBridge@90/Pane01")->GetComponent<GlassBridgePiece>()->isAnimed);
}

TEST_F(GalleryTest, TrampolineThrowsTheRunnerOverTheGapIntoTheLandingZone) {
    // She runs in from the track, as in play: where she meets the launcher's volume decides
    // where she comes down.
    Place(0.0f, 113.0f);
    Carry(0.25f, 60, [&] { return runner->isEnterTrampoline; });
    ASSERT_TRUE(runner->isEnterTrampoline);
    EXPECT_EQ(engine::Physics::Gravity(), engine::Vec3(0.0f, -100.0f, 0.0f));
    float landedAt = 0.0f;
    float highestHead = 0.0f; // viewport height of the top of her head (1 is the top of the screen)
    for (int i = 0; i < 120 && landedAt == 0.0f; ++i) {
        Step();
        highestHead = std::max(highestHead, engine::Camera::Main()->WorldToViewportPoint(Head()).y);
        if (!runner->isEnterTrampoline) {
            landedAt = Pos().z;
        }
    }
    EXPECT_LT(highestHead, 0.85f) << "the follow camera keeps her below the in-game screen's energy bar";
    ASSERT_NE(landedAt, 0.0f) << "she never reached the landing zone";
    EXPECT_GT(landedAt, 125.5f) << "clear of the gap, which ends at 125";
    EXPECT_LT(landedAt, 127.0f) << "caught as soon as she is over the landing zone";
    Step(30);
    EXPECT_NEAR(Pos().y, 0.0f, 0.1f) << "on the landing zone, not in the gap";
}

TEST_F(GalleryTest, FinishRecordsTheLevelOnceAndTheRunnerDancesOnTheStage) {
    const int before = PlayerDataCtr::PlayerData()->LevelIndex;
    auto* finish = Prop("Finish_LevelEnd@293")->GetComponent<LevelEnd>();
    ASSERT_NE(finish, nullptr);
    ASSERT_NE(finish->playerMovePoint.Get(), nullptr);
    ASSERT_NE(finish->man_Finish.Get(), nullptr);
    Place(0.0f, 293.2f);
    EXPECT_FALSE(runner->IsCanMove());
    StepPhysics(60);
    EXPECT_EQ(PlayerDataCtr::PlayerData()->LevelIndex, before + 1);
    EXPECT_NEAR(glm::distance(runner->transform()->Position(), finish->playerMovePoint->Position()), 0.0f, 0.1f);
    EXPECT_TRUE(finish->man_Finish->GetCurrentAnimatorStateInfo(0).IsName("Dance"));
}

// ---- The moving features, track enemies and hazards of Features/ ----

class FeatureGalleryTest : public GalleryTest {
protected:
    /// Frames of 1/60 s until `done` holds, at most `frames`.
    template <class Done> bool StepUntil(Done done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) {
            Step();
        }
        return done();
    }
    size_t Failures() const { return EventsNamed("run_failed").size(); }

    /// The world box of everything drawn under `root`.
    static engine::Bounds DrawnBounds(engine::GameObject* root) {
        std::vector<engine::MeshRenderer*> parts = root->GetComponentsInChildren<engine::MeshRenderer>(false);
        engine::Bounds all = parts.empty() ? engine::Bounds() : parts.front()->GetBounds();
        for (engine::MeshRenderer* part : parts) {
            all.Encapsulate(part->GetBounds());
        }
        return all;
    }
    /// How close the main camera is to anything drawn under `root` (0: inside its box).
    static float CameraClearance(engine::GameObject* root) {
        const engine::Vec3 eye = engine::Camera::Main()->transform()->Position();
        float nearest = 1e9f;
        for (engine::MeshRenderer* part : root->GetComponentsInChildren<engine::MeshRenderer>(false)) {
            const engine::Bounds b = part->GetBounds();
            nearest =
                std::min(nearest, glm::length(glm::max(glm::abs(eye - b.center) - b.extents, engine::Vec3(0.0f))));
        }
        return nearest;
    }
    /// Viewport height (0 bottom, 1 top) of a point in front of the main camera.
    static float ScreenY(engine::Vec3 point) { return engine::Camera::Main()->WorldToViewportPoint(point).y; }
    /// The highest point of her on the screen: her joints and the top of her head, however her
    /// model is turned (she flips on the slideway, holds her hands up under the drone).
    float HighestOnScreen() const {
        float top = -1e9f;
        std::vector<const engine::Transform*> open{runner->rotateModel.Get()};
        while (!open.empty()) {
            const engine::Transform* t = open.back();
            open.pop_back();
            top = std::max(top, ScreenY(t->Position()));
            open.insert(open.end(), t->Children().begin(), t->Children().end());
        }
        return top;
    }
    /// The largest change of the camera's height from one frame to the next since the last call
    /// with `reset` (a cut, where the camera's base height switches while she is off the track).
    static float CameraJump(bool reset = false) {
        static float last = 0.0f;
        static float largest = 0.0f;
        const float y = engine::Camera::Main()->transform()->Position().y;
        largest = reset ? 0.0f : std::max(largest, std::abs(y - last));
        last = y;
        return largest;
    }
    /// The lower edge of the in-game screen's caption and energy bar, in viewport height.
    static constexpr float kUnderHud = 0.82f;

    /// Whether the line from the main camera to `point` passes through `box`.
    static bool Hides(const engine::Bounds& box, engine::Vec3 point) {
        const engine::Vec3 eye = engine::Camera::Main()->transform()->Position();
        float enter = 0.0f;
        float leave = 1.0f;
        for (int axis = 0; axis < 3; ++axis) {
            const float d = point[axis] - eye[axis];
            const float lo = box.Min()[axis] - eye[axis];
            const float hi = box.Max()[axis] - eye[axis];
            if (std::abs(d) < 1e-6f) {
                if (lo > 0.0f || hi < 0.0f) {
                    return false;
                }
                continue;
            }
            const float a = std::min(lo / d, hi / d);
            const float b = std::max(lo / d, hi / d);
            enter = std::max(enter, a);
            leave = std::min(leave, b);
        }
        return enter <= leave;
    }
};

TEST_F(FeatureGalleryTest, TheBoxersPunchClipKnocksTheRunnerBackAndTakesEnergyAgain) {
    engine::GameObject* boxerGo = Prop("Enemy_Female@140");
    ASSERT_NE(boxerGo, nullptr);
    auto* boxer = boxerGo->GetComponent<Enemy_Female>();
    auto* anim = boxerGo->GetComponent<engine::Animator>();
    const float start = runner->GetEnergy();
    Place(boxerGo->transform()->Position().x, 138.5f); // in the volume in front of her
    EXPECT_FLOAT_EQ(runner->GetEnergy(), start - 10.0f) << "the touch";
    EXPECT_FALSE(boxer->isCanMove);
    const float z = Pos().z;
    ASSERT_TRUE(StepUntil([&] { return anim->GetCurrentAnimatorStateInfo(0).IsName("Recover"); }, 60));
    Step(10);
    EXPECT_NEAR(Pos().z, z - 3.0f, 0.3f) << "the punch lands (the clip's AttackCompleted)";
    EXPECT_FLOAT_EQ(runner->GetEnergy(), std::max(0.0f, start - 20.0f));
    EXPECT_TRUE(StepUntil([&] { return boxer->isCanMove; }, 60)) << "the recovery clip's IdleCompleted";
}

TEST_F(FeatureGalleryTest, TheGirlFallsAwayFromTheRunnersLineAndHerFallClipRemovesHer) {
    engine::GameObject* girl = Prop("Enemy_Girl@150");
    ASSERT_NE(girl, nullptr);
    engine::Transform* head = girl->transform()->Find("Figure/Hips/Spine/Chest/Neck/Head");
    ASSERT_NE(head, nullptr);
    const float start = runner->GetEnergy();
    Place(0.5f, 149.8f); // she stands at x 0.8: right of the line through the origin and the runner
    EXPECT_FLOAT_EQ(runner->GetEnergy(), start + 10.0f);
    auto* anim = girl->GetComponent<engine::Animator>();
    ASSERT_TRUE(StepUntil([&] { return anim->GetCurrentAnimatorStateInfo(0).IsName("FallRight"); }, 30));
    Step(36);
    EXPECT_GT(head->Position().x, girl->transform()->Position().x + 0.8f) << "fallen towards +x";
    EXPECT_TRUE(StepUntil([&] { return Prop("Enemy_Girl@150") == nullptr; }, 60)) << "FallCompleted";
}

TEST_F(FeatureGalleryTest, ARunnerOf50RidesTheSlidewayAndHopsOffOntoTheTrack) {
    runner->InitEnergy(50.0f);
    Place(0.0f, 186.0f);
    ASSERT_TRUE(StepUntil([&] { return runner->IsSlideway(); }, 70)) << "the jump onto a lane";
    EXPECT_NEAR(Pos().x, 0.0f, 1e-3f);
    Step(20);
    EXPECT_NEAR(Pos().y, 0.55f, 0.1f) << "on the chute";
    ASSERT_TRUE(StepUntil([&] { return !runner->IsSlideway(); }, 240));
    Step(60);
    EXPECT_GT(Pos().z, 214.5f);
    EXPECT_NEAR(Pos().y, 0.0f, 0.1f) << "on the track after the chutes";
    EXPECT_EQ(Failures(), 0u);
}

TEST_F(FeatureGalleryTest, TheHopOffTheSlidewayStaysUnderTheHud) {
    runner->InitEnergy(50.0f);
    Place(0.0f, 186.0f);
    ASSERT_TRUE(StepUntil([&] { return runner->IsSlideway(); }, 70));
    int over = 0;
    float highest = 0.0f;
    CameraJump(true);
    // From the ride through the hop off the chutes' end until she runs on the road.
    for (int i = 0; i < 360 && (i < 60 || runner->IsSlideway()); ++i) {
        Step();
        CameraJump();
        const float top = HighestOnScreen();
        highest = std::max(highest, top);
        over += top > kUnderHud ? 1 : 0;
    }
    ASSERT_FALSE(runner->IsSlideway());
    for (int i = 0; i < 30; ++i) {
        Step();
        CameraJump();
        over += HighestOnScreen() > kUnderHud ? 1 : 0;
    }
    EXPECT_NEAR(Pos().y, 0.0f, 0.1f) << "on the road after the chutes";
    EXPECT_LT(CameraJump(), 0.15f) << "the camera follows her hop without a cut";
    EXPECT_EQ(over, 0) << "frames in which her flip passes behind the caption and the energy bar (highest " << highest
                       << ")";
}

TEST_F(FeatureGalleryTest, ASlimRunnerFallsOffTheSlidewayIntoTheWaterAndTheRunFailsOnce) {
    Place(0.0f, 186.0f); // the gallery's 20 energy
    ASSERT_TRUE(StepUntil([&] { return Failures() > 0; }, 240));
    EXPECT_TRUE(ctr->IsGameOver());
    Step(120);
    EXPECT_EQ(Failures(), 1u);
}

TEST_F(FeatureGalleryTest, TheSwimPathCarriesTheRunnerThroughThePoolToItsLadder) {
    Place(0.0f, 226.0f);
    ASSERT_TRUE(runner->IsSlide());
    Step(60);
    EXPECT_LT(Pos().y, -0.3f) << "in the water";
    ASSERT_TRUE(StepUntil([&] { return !runner->IsSlide(); }, 300));
    EXPECT_NEAR(Pos().z, 243.5f, 0.3f) << "let go on the far deck";
    Step(30);
    EXPECT_NEAR(Pos().y, 0.0f, 0.1f) << "on the deck";
    EXPECT_EQ(Failures(), 0u);
}

TEST_F(FeatureGalleryTest, TheDroneCarriesTheRunnerOverTheWaterAndDropsHerOnTheLanding) {
    auto* drone = Prop("UAV_Drone@255")->GetComponent<UAV>();
    ASSERT_NE(drone, nullptr);
    Place(0.0f, 259.2f, 1.22f); // on the launch deck
    Carry(0.25f, 20, [&] { return runner->isFlying; });
    ASSERT_TRUE(runner->isFlying);
    Carry(0.25f, 200, [&] { return Pos().z > 268.0f; });
    EXPECT_NEAR(Pos().y, 1.2f, 0.1f) << "she keeps her height over the water";
    EXPECT_NEAR(drone->uavModel->Position().z, Pos().z, 0.01f);
    Carry(0.25f, 200, [&] { return !runner->isFlying; });
    EXPECT_TRUE(drone->end->End());
    Step(60);
    EXPECT_NEAR(Pos().y, 0.0f, 0.1f) << "dropped onto the landing";
    EXPECT_EQ(Failures(), 0u);
}

TEST_F(FeatureGalleryTest, TheHoleLetsASlimRunnerThroughAndHoldsABigOne) {
    Place(0.5f, 166.7f);
    ASSERT_FALSE(runner->IsCanMove()) << "diving";
    ASSERT_TRUE(StepUntil([&] { return runner->IsCanMove(); }, 90));
    EXPECT_NEAR(Pos().z, 171.7f, 0.3f);
    Step(30);
    EXPECT_NEAR(Pos().y, 0.0f, 0.1f) << "up again behind the wall";
    EXPECT_EQ(Failures(), 0u);

    runner->InitEnergy(60.0f);
    Place(0.0f, 166.7f);
    Step(60);
    EXPECT_EQ(runner->animator->GetInteger("Spone"), -1) << "still stuck, inside the hole's volume";
    ASSERT_TRUE(StepUntil([&] { return Failures() > 0; }, 180));
    EXPECT_LT(Pos().y, -0.3f) << "stuck in the hole";
}

TEST_F(FeatureGalleryTest, TheBlockWallThrowsAWeakRunnerBackAndGivesWayToAStrongOne) {
    auto* wall = Prop("BreakWall_Blocks@160")->GetComponent<BreakWall>();
    ASSERT_NE(wall, nullptr);
    Place(0.0f, 158.6f);
    const float z = Pos().z;
    Carry(0.25f, 30, [&] { return !runner->IsCanMove(); });
    ASSERT_FALSE(runner->IsCanMove()) << "thrown back";
    Step(20);
    EXPECT_LT(Pos().z, z - 1.0f);
    EXPECT_TRUE(wall->Hit()) << "broken once the knock-back is over";
    for (const auto& block : wall->blocks) {
        EXPECT_FALSE(block->body->IsKinematic());
    }
}

// ---- What the follow camera sees at the features (it keeps 2.7 above the track, 4.2 behind her) ----

TEST_F(FeatureGalleryTest, TheCameraPassesOverTheHoleWallAndSeesTheRunnerComeUpBehindIt) {
    engine::GameObject* wall = Prop("Hole_Tunnel@165/Wall");
    ASSERT_NE(wall, nullptr);
    const engine::Bounds wallBox = DrawnBounds(wall);
    Place(0.0f, 164.0f); // the gallery's 20 energy: she fits through
    Carry(0.25f, 20, [&] { return !runner->IsCanMove(); });
    ASSERT_FALSE(runner->IsCanMove()) << "diving";
    // Through the dive: the wall's top edge above the middle of the screen, and her head out of
    // the hole but behind the wall.
    int wallOverHalf = 0;
    int hiddenInDive = 0;
    ASSERT_TRUE(StepUntil(
        [&] {
            wallOverHalf += ScreenY({0.0f, wallBox.Max().y, wallBox.Min().z}) > 0.5f ? 1 : 0;
            hiddenInDive += Head().y > 0.0f && Hides(wallBox, Head()) ? 1 : 0;
            return runner->IsCanMove();
        },
        90));
    EXPECT_LE(wallOverHalf, 8) << "frames in which the wall covers more than the lower half of the screen (17 with "
                                  "the wall of 1.2 she came up 5.5 behind)";
    EXPECT_EQ(hiddenInDive, 0) << "frames in which the wall hides her head while she comes up";
    float clearance = 1e9f;
    int hidden = 0;
    Carry(0.25f, 40, [&] {
        clearance = std::min(clearance, CameraClearance(wall));
        hidden += Hides(wallBox, Head()) ? 1 : 0;
        return false;
    });
    EXPECT_GT(Pos().z, wallBox.Max().z + 4.2f) << "the camera is past the wall";
    EXPECT_GT(clearance, 1.0f) << "the camera passes well over the wall";
    EXPECT_EQ(hidden, 0) << "frames in which the wall hides her head once she is up behind it";
}

/// The number the digits of a sign's readout show (its active digit in each place, places without
/// one being leading blanks); -1 when a place shows more than one digit or a blank is inside it.
int SignNumber(const engine::Transform* readout) {
    int value = 0;
    bool leading = true;
    for (int k = readout->ChildCount() - 1; k >= 0; --k) {
        const engine::Transform* place = readout->GetChild(k);
        int shown = -1;
        for (int d = 0; d < place->ChildCount(); ++d) {
            if (place->GetChild(d)->gameObject()->ActiveSelf()) {
                if (shown >= 0) {
                    return -1;
                }
                shown = d;
            }
        }
        if (shown < 0 && !leading) {
            return -1;
        }
        leading = leading && shown < 0;
        value = shown < 0 ? value : value * 10 + shown;
    }
    return value;
}

/// The signs of the block walls of a level show the energy each wall needs, also where the level
/// sets its own.
class BlockWallSignTest : public flow_test::GameFlowFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(BlockWallSignTest, EveryWallsSignsShowTheEnergyItNeeds) {
    WriteLevelTable({{1, GetParam(), 0}});
    GameCtr& ctr = StartGame();
    ASSERT_NE(ctr.GetLevel(), nullptr);
    int walls = 0;
    for (BreakWall* wall : ctr.GetLevel()->gameObject()->GetComponentsInChildren<BreakWall>(true)) {
        ++walls;
        for (const char* side : {"Sign/Left/Readout@energy", "Sign/Right/Readout@energy"}) {
            const engine::Transform* readout = wall->transform()->Find(side);
            ASSERT_NE(readout, nullptr) << side;
            EXPECT_EQ(SignNumber(readout), static_cast<int>(wall->energy)) << wall->gameObject()->Name() << " " << side;
        }
    }
    EXPECT_GT(walls, 0);
}

// The gallery's wall as shipped (40), and levels that set 60 to 90.
INSTANTIATE_TEST_SUITE_P(Levels, BlockWallSignTest, ::testing::Values("Gallery", "Level_016", "Level_026"));

class BlockWallLaneTest : public FeatureGalleryTest, public ::testing::WithParamInterface<float> {};

TEST_P(BlockWallLaneTest, AStrongRunnerBurstsTheBlocksAndTheCameraPassesClearOfThem) {
    auto* wall = Prop("BreakWall_Blocks@160")->GetComponent<BreakWall>();
    ASSERT_NE(wall, nullptr);
    runner->InitEnergy(70.0f);
    engine::Random::InitState(1); // the blocks' pushes are random: the same ones every run
    Place(GetParam(), 156.0f);
    std::vector<float> rest;
    for (const auto& block : wall->blocks) {
        rest.push_back(block->transform()->Position().y);
    }
    ASSERT_FALSE(rest.empty());
    std::vector<float> highest = rest;
    float clearance = 1e9f;
    Carry(0.25f, 60, [&] {
        clearance = std::min(clearance, CameraClearance(wall->gameObject()));
        for (size_t i = 0; i < wall->blocks.size(); ++i) {
            highest[i] = std::max(highest[i], wall->blocks[i]->transform()->Position().y);
        }
        return false;
    });
    ASSERT_TRUE(wall->Hit());
    int popped = 0;
    for (size_t i = 0; i < rest.size(); ++i) {
        popped += highest[i] > rest[i] + 0.2f ? 1 : 0;
    }
    EXPECT_GE(popped, 2) << "blocks thrown up out of the wall where she bursts through";
    EXPECT_GT(clearance, 0.5f) << "no block comes up to the camera";
}

INSTANTIATE_TEST_SUITE_P(Lanes, BlockWallLaneTest, ::testing::Values(-1.2f, -0.5f, 0.0f, 0.6f, 1.2f));

TEST_F(FeatureGalleryTest, TheDroneRideFromTheRampToTheLandingStaysUnderTheHud) {
    auto* drone = Prop("UAV_Drone@255")->GetComponent<UAV>();
    ASSERT_NE(drone, nullptr);
    engine::GameObject* model = drone->uavModel->gameObject();
    Place(0.0f, 254.6f); // before the ramp's foot
    int over = 0;
    int droneOver = 0;
    float highest = 0.0f;
    CameraJump(true);
    const auto frame = [&] {
        CameraJump();
        const float top = HighestOnScreen();
        highest = std::max(highest, top);
        over += top > kUnderHud ? 1 : 0;
        if (runner->isFlying) {
            const engine::Bounds b = DrawnBounds(model);
            droneOver += ScreenY({b.center.x, b.Max().y, b.center.z}) > kUnderHud ? 1 : 0;
        }
        return false;
    };
    Carry(0.25f, 40, [&] { return frame() || runner->isFlying; });
    ASSERT_TRUE(runner->isFlying);
    Carry(0.25f, 200, [&] { return frame() || !runner->isFlying; });
    ASSERT_FALSE(runner->isFlying);
    Carry(0.25f, 40, frame);
    EXPECT_NEAR(Pos().y, 0.0f, 0.1f) << "down on the landing";
    EXPECT_LT(CameraJump(), 0.35f) << "no cut: the camera only moves with her and the shot's own change";
    EXPECT_EQ(over, 0) << "frames in which she reaches up behind the caption and the energy bar (highest " << highest
                       << ")";
    EXPECT_EQ(droneOver, 0) << "frames in which the drone carrying her is behind the caption and the energy bar";
}

TEST_F(FeatureGalleryTest, TheCameraPassesBetweenTheDronesPodsWhereTheDroneStays) {
    auto* drone = Prop("UAV_Drone@255")->GetComponent<UAV>();
    ASSERT_NE(drone, nullptr);
    engine::GameObject* model = drone->uavModel->gameObject();
    Place(0.0f, 259.2f, 1.22f); // on the launch deck
    Carry(0.25f, 20, [&] { return runner->isFlying; });
    ASSERT_TRUE(runner->isFlying);
    Carry(0.25f, 200, [&] { return !runner->isFlying; });
    ASSERT_TRUE(drone->end->End());
    const float stayedAt = drone->uavModel->Position().z;
    float clearance = 1e9f;
    Carry(0.25f, 40, [&] {
        clearance = std::min(clearance, CameraClearance(model));
        return false;
    });
    EXPECT_GT(engine::Camera::Main()->transform()->Position().z, stayedAt + 1.0f) << "the camera is past the drone";
    EXPECT_GT(clearance, 0.3f) << "the camera keeps clear of the drone it passes";
}

TEST_F(FeatureGalleryTest, TheHalfPoolDrownsARunnerOnItsWaterSideOnly) {
    Place(-1.0f, 178.0f); // the walkway
    Step(120);
    EXPECT_EQ(Failures(), 0u);
    Place(1.0f, 178.0f); // over the water
    ASSERT_TRUE(StepUntil([&] { return Failures() > 0; }, 150));
    EXPECT_TRUE(ctr->IsGameOver());
}

} // namespace

namespace {

// The runner's template comes from the game's package (not from the scene's own reader), so her
// meshes and the finish dancer's, made from the same figure, are one set in memory.
TEST_F(GalleryTest, TheRunnerAndTheFinishDancerShareTheFiguresMeshes) {
    auto* dancerGo = Prop("Finish_LevelEnd@293");
    ASSERT_NE(dancerGo, nullptr);
    std::vector<engine::SkinnedMeshRenderer*> dancer =
        dancerGo->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true);
    ASSERT_FALSE(dancer.empty());
    std::shared_ptr<engine::Mesh> body = runner->skinnedMeshRenderer->SharedMesh();
    ASSERT_NE(body, nullptr);
    bool shared = false;
    for (engine::SkinnedMeshRenderer* r : dancer) {
        shared = shared || r->SharedMesh() == body;
    }
    EXPECT_TRUE(shared) << "the dancer's body is a second copy of " << body->Name();
}

} // namespace
