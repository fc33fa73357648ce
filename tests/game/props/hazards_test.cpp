// Water, holes and break walls through real trigger crossings and contacts.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/assets/prefab.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "game/props/break_wall.h"
#include "game/props/break_wall_block.h"
#include "game/props/spone.h"
#include "game/props/water.h"
#include "tests/game/props/feature_fixture.h"

namespace props_test {
namespace {

using engine::Vec3;

// ---- Water ----

class WaterTest : public FeatureFixture {
protected:
    /// A pool whose surface (the prop's origin) is at y = 0, its volume reaching 0.5 above it.
    Water* Pool() {
        // The volume spans z = 8 to 12 and, with its centre 1 below the origin and a height of 3,
        // y = -2.5 to 0.5. The tests therefore place the runner at z = 6, outside, before z = 9,
        // inside, so that a real crossing is reported.
        Water* water = MakeProp<Water>({0.0f, 0.0f, 10.0f}, {4.0f, 3.0f, 4.0f}, "Water");
        water->GetComponent<engine::BoxCollider>()->SetCenter({0.0f, -1.0f, 0.0f});
        return water;
    }
    // The prefab keeps its template in a scene of its own, so LiveSplash(), which searches the
    // world's scene, finds nothing until the water has made an instance. The 1 s particle duration
    // is shorter than the 1.5 s wait before the run ends.
    static std::shared_ptr<engine::Prefab> Splash() {
        auto prefab = std::make_shared<engine::Prefab>();
        engine::GameObject* root = prefab->Templates().CreateGameObject("Splash", nullptr);
        root->AddComponent<engine::ParticleSystem>()->Main().duration = 1.0f;
        prefab->SetRoot(root);
        return prefab;
    }
    engine::GameObject* LiveSplash() {
        // Matches by exact name and skips objects already destroyed but still listed. The scene
        // keeps ownership, so look the splash up again after stepping instead of holding on to the
        // pointer.
        for (const auto& go : world.GetScene().Objects()) {
            if (go->IsAlive() && go->Name() == "Splash") {
                return go.get();
            }
        }
        return nullptr;
    }
};

TEST_F(WaterTest, TheRunnerGoesUnderWithASplashWhereSheWentInAndTheRunEndsAfterOneAndAHalfSeconds) {
    Water* water = Pool();
    water->destroyFX = Splash();
    Put({0.5f, 0.0f, 6.0f});
    Put({0.5f, 0.0f, 9.0f});
    EXPECT_FALSE(player->IsCanMove()) << "dead";
    EXPECT_TRUE(animator->IsTriggerSet("Die") || animator->GetCurrentAnimatorStateInfo(0).IsName("Die"));
    EXPECT_EQ(camera->target.Get(), nullptr);
    engine::GameObject* splash = LiveSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_NEAR(glm::distance(splash->transform()->Position(), Vec3(0.5f + player->DiedFXXOffset(), 0.0f, 9.0f)), 0.0f,
                1e-3f);
    EXPECT_TRUE(splash->GetComponent<engine::ParticleSystem>()->IsPlaying());

    // 1.4 s and then 1.55 s in total bracket the 1.5 s delay. The splash object outlives its own 1
    // s of particles and is gone once the run has ended.
    StepSeconds(1.4f);
    EXPECT_FALSE(game->IsGameOver());
    EXPECT_NE(LiveSplash(), nullptr);
    StepSeconds(0.15f);
    EXPECT_TRUE(game->IsGameOver());
    EXPECT_EQ(LiveSplash(), nullptr);
}

// With destroyFX unset there is no delay: the run is over as soon as the crossing has been
// reported, and the camera keeps its target, unlike in the splash case, where it is cleared.
TEST_F(WaterTest, WithoutASplashTheRunEndsAtOnceAndTheCameraKeepsFollowing) {
    Pool();
    Put({0.0f, 0.0f, 6.0f});
    Put({0.0f, 0.0f, 9.0f});
    EXPECT_TRUE(game->IsGameOver());
    EXPECT_FALSE(player->IsCanMove());
    EXPECT_EQ(camera->target.Get(), player->transform());
}

TEST_F(WaterTest, ASplashStillPlayingGoesWithTheWater) {
    Water* water = Pool();
    water->destroyFX = Splash();
    Put({0.0f, 0.0f, 6.0f});
    Put({0.0f, 0.0f, 9.0f});
    ASSERT_NE(LiveSplash(), nullptr);
    engine::Destroy(water->gameObject()); // the level is cleared
    // 2 s is longer than the 1.5 s delay, so a run end still pending after the water's destruction
    // would show up here.
    StepSeconds(2.0f);
    EXPECT_EQ(LiveSplash(), nullptr);
    EXPECT_FALSE(game->IsGameOver());
}

// ---- Holes ----

class HoleTest : public FeatureFixture {
protected:
    void SetUp() override {
        FeatureFixture::SetUp();
        // The track stops at the hole (z = 10.2 to 12).
        TrackSpans({{-10.0f, 10.2f}, {12.0f, 80.0f}});
        // The volume covers z = 9 to 10, just short of the track's end at 10.2, so the runner
        // still has ground under her when she triggers it at z = 9.3.
        hole = MakeProp<Spone>({0.0f, 1.0f, 9.5f}, {4.0f, 2.0f, 1.0f}, "Hole");
        hole->HoleEnergy = 40.0f;
        // The position counts as a world position although the node has a parent: the expected end
        // of the slide, (0, -0.5, 10.5), is (0, 0, 11) less 0.5 in y and z.
        hole->Hole = Node("Opening", {0.0f, 0.0f, 11.0f}, hole->transform());
        Put({0.3f, 0.0f, 6.0f}, 20);
    }
    /// Steps into the volume at (0.3, 0, 9.3) and runs the frames until the trigger is reported.
    void StepIn(float energy) {
        // The energy has to be set before the move, because the reported crossing decides between
        // being stuck (-1) and diving (1). Her settled height is kept, and `start` is taken before
        // any frame runs, so it holds the entry position that the dive's end is measured from.
        player->InitEnergy(energy);
        player->transform()->SetPosition({0.3f, player->transform()->Position().y, 9.3f});
        start = Pos();
        ASSERT_TRUE(StepUntil([&] { return animator->GetInteger("Spone") != 0; }, 3));
    }
    Spone* hole = nullptr;
    Vec3 start{0.0f};
};

// Equality counts as too heavy: 40 against a HoleEnergy of 40 gets stuck, while 39.9 in the next
// test gets through.
TEST_F(HoleTest, ARunnerExactlyAtTheHolesEnergyIsPulledHalfIntoItAndTheRunEnds) {
    StepIn(40.0f);
    EXPECT_EQ(animator->GetInteger("Spone"), -1);
    EXPECT_FALSE(player->IsCanMove());
    StepSeconds(0.48f);
    // The slide into the hole (0.5 s) ends 0.5 below and 0.5 before the hole.
    EXPECT_NEAR(glm::distance(Pos(), Vec3(0.0f, -0.5f, 10.5f)), 0.0f, 0.05f);
    EXPECT_FALSE(game->IsGameOver());
    // This brings the time since the trigger to 1.88 s, and the next step to 2.08 s, so the run
    // has to end about 2 s after she got stuck.
    StepSeconds(1.4f);
    EXPECT_FALSE(game->IsGameOver());
    StepSeconds(0.2f);
    EXPECT_TRUE(game->IsGameOver());
    EXPECT_EQ(animator->GetInteger("Spone"), 0);
}

TEST_F(HoleTest, ASlimmerRunnerDivesUnderAndComesUpFiveUnitsOnAtHerStartHeight) {
    StepIn(39.9f);
    EXPECT_EQ(animator->GetInteger("Spone"), 1);
    EXPECT_FALSE(player->IsCanMove());
    float lowest = Pos().y;
    // The lowest point is sampled every frame because she ends at her start height, which would
    // hide the dive. 58 frames are just under a second and she is still locked; three more must
    // free her.
    for (int i = 0; i < 58; ++i) {
        Step();
        lowest = std::min(lowest, Pos().y);
    }
    EXPECT_LT(lowest, -0.8f) << "under the hole";
    EXPECT_FALSE(player->IsCanMove());
    Step(3);
    EXPECT_TRUE(player->IsCanMove());
    EXPECT_NEAR(glm::distance(Pos(), start + Vec3(0.0f, 0.0f, 5.0f)), 0.0f, 0.05f);
    // She left the hole's volume on the way: its animation is over.
    EXPECT_EQ(animator->GetInteger("Spone"), 0);
    EXPECT_TRUE(player->isCanBlend);
    // Runs past the 2 s or so after which a stuck runner's run ends, to show that nothing of the
    // kind is pending after a dive.
    StepSeconds(2.0f);
    EXPECT_FALSE(game->IsGameOver());
}

// ---- Break wall ----

class BreakWallTest : public FeatureFixture {
protected:
    /// A wall of 2 x 4 loose blocks (0.9 x 0.5 x 0.5) at z = 10 with its volume in front of it, as
    /// the package's walls are built: each block rests kinematic in a holder turned to face the
    /// runner, so its local -z points into the wall.
    void SetUp() override {
        FeatureFixture::SetUp();
        wall = MakeProp<BreakWall>({0.0f, 0.0f, 10.0f}, {4.0f, 2.0f, 2.0f}, "BreakWall");
        // Moves the volume to z = 8 to 10. The blocks' front faces are at z = 9.75, so she enters
        // the volume before she can touch a block.
        wall->GetComponent<engine::BoxCollider>()->SetCenter({0.0f, 1.0f, -1.0f});
        wall->energy = 50.0f;
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 4; ++col) {
                engine::GameObject* slot = Create("Slot", wall->transform());
                // Columns sit at x = -1.35, -0.45, 0.45 and 1.35, one block width apart, so the
                // wall has no gaps. The runner starts at x = 0.45, in line with the third column.
                slot->transform()->SetLocalPosition({-1.35f + 0.9f * col, 0.25f + 0.5f * row, 0.0f});
                slot->transform()->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
                engine::GameObject* block = Create("Block", slot->transform());
                auto* rb = block->AddComponent<engine::Rigidbody>();
                rb->SetMass(2.0f);
                rb->SetIsKinematic(true); // held in the wall until it gives way
                auto* box = block->AddComponent<engine::BoxCollider>();
                box->SetSize({0.9f, 0.5f, 0.5f});
                blocks.push_back(block->AddComponent<BreakWallBlock>());
            }
        }
        Put({0.45f, 0.0f, 6.0f}, 30);
    }
    // Counts blocks whose local position lies in the dent range now: 0.05 to 0.1 down and 0.1 to
    // 0.2 into the wall, with 1e-4 of slack for rounding. An untouched block sits at local zero
    // and doesn't count.
    int Dented() const {
        int n = 0;
        for (const BreakWallBlock* b : blocks) {
            const Vec3 p = b->transform()->LocalPosition();
            n += (p.y <= -0.05f + 1e-4f && p.y >= -0.1f - 1e-4f && p.z <= -0.1f + 1e-4f && p.z >= -0.2f - 1e-4f);
        }
        return n;
    }
    bool Punching() const { return animator->GetCurrentAnimatorStateInfo(0).IsName("PunchinWall"); }

    BreakWall* wall = nullptr;
    std::vector<BreakWallBlock*> blocks;
};

TEST_F(BreakWallTest, ARunnerWithTheWallsEnergyBurstsItAtTheFirstTouchAndPunchesBlocksOut) {
    player->InitEnergy(50.0f);
    bool punched = false;
    Press(540.0f);
    // The animator state is checked after every frame and the loop stops at the first punch, so a
    // short punch can't be missed by looking only at the end.
    for (int i = 0; i < 60 && !punched; ++i) {
        Step();
        punched = Punching();
    }
    Release();
    EXPECT_TRUE(wall->Hit());
    EXPECT_EQ(wall->hitCount, 1);
    EXPECT_FALSE(wall->GetComponent<engine::BoxCollider>()->Enabled()) << "the volume is off";
    EXPECT_EQ(Dented(), 1) << "the first block she touched";
    EXPECT_TRUE(punched) << "the next blocks are punched";
    EXPECT_TRUE(player->IsCanMove()) << "not thrown back";
    // The fixture fills only its own vector, never wall->blocks or a block's breakWall, so these
    // checks show that the wall and its blocks found each other.
    ASSERT_EQ(wall->blocks.size(), 8u);
    for (const auto& b : wall->blocks) {
        EXPECT_EQ(b->breakWall.Get(), wall);
        EXPECT_FALSE(b->body->IsKinematic()) << "the wall has given way";
    }
}

TEST_F(BreakWallTest, LooseBlocksComeToRestOnceSheIsFarPastThem) {
    player->InitEnergy(50.0f);
    Press(540.0f);
    ASSERT_TRUE(StepUntil([&] { return wall->Hit(); }, 60));
    Release();
    StepSeconds(1.2f); // the blocks fly and tumble; she is still near them
    for (const BreakWallBlock* b : blocks) {
        EXPECT_FALSE(b->body->IsKinematic()) << "a block within her reach stays loose";
    }
    Put({0.0f, 0.0f, 40.0f}); // far down the track: every block is more than 15 m behind her
    StepSeconds(0.6f);
    for (const BreakWallBlock* b : blocks) {
        EXPECT_TRUE(b->body->IsKinematic()) << "a block left behind is put to rest";
        // 25 is her z of 40 less the 15 m reach, which confirms that every block really was far
        // enough behind her.
        EXPECT_LT(b->transform()->Position().z, 25.0f);
    }
}

TEST_F(BreakWallTest, AWeakerRunnerIsThrownBackAndHerNextRunInPunchesThrough) {
    player->InitEnergy(49.9f);
    Press(540.0f);
    // Refreshed before each step, so after the loop it holds her position from before the frame
    // that dented a block. The 3 unit knock-back is measured from there.
    float z = Pos().z; // where she was when the touch was reported
    for (int i = 0; i < 60 && Dented() == 0; ++i) {
        z = Pos().z;
        Step();
    }
    Release();
    ASSERT_GE(Dented(), 1) << "each block she touched";
    EXPECT_FALSE(player->IsCanMove());
    EXPECT_FALSE(wall->Hit()) << "not before the knock-back is over";
    // blocks[0] is the bottom block at x = -1.35, away from her line at x = 0.45. Its body
    // therefore tells whether the whole wall has given way, not just the block she hit.
    EXPECT_TRUE(blocks[0]->body->IsKinematic());
    StepSeconds(0.15f);
    EXPECT_NEAR(Pos().z, z - 3.0f, 0.3f);
    EXPECT_TRUE(wall->Hit());
    EXPECT_FALSE(blocks[0]->body->IsKinematic());
    StepSeconds(1.0f); // control is back
    ASSERT_TRUE(player->IsCanMove());
    // Her energy is still 49.9. The second run gets through because the wall has already been hit,
    // not because she has become strong enough.
    bool punched = false;
    Press(540.0f);
    for (int i = 0; i < 60 && !punched; ++i) {
        Step();
        punched = Punching();
    }
    EXPECT_TRUE(punched);
}

TEST_F(BreakWallTest, AWeakRunnerWhoEnteredTheVolumeTwiceOnlyDentsTheBlock) {
    player->InitEnergy(10.0f);
    // Two separate entries: 9.2 lies inside the volume and 6 outside it, so going in, out and in
    // again brings hitCount to 2 before she touches a block.
    Put({0.45f, 0.0f, 9.2f}, 3);
    Put({0.45f, 0.0f, 6.0f}, 3);
    Put({0.45f, 0.0f, 9.2f}, 3);
    ASSERT_EQ(wall->hitCount, 2);
    Press(540.0f);
    ASSERT_TRUE(StepUntil([&] { return Dented() > 0; }, 60));
    Release();
    Step(10);
    EXPECT_TRUE(player->IsCanMove()) << "not thrown back";
    EXPECT_FALSE(wall->Hit());
    // The volume is switched off although Hit() stays false, so the two have to be checked
    // separately.
    EXPECT_FALSE(wall->GetComponent<engine::BoxCollider>()->Enabled());
    EXPECT_FALSE(Punching());
    EXPECT_TRUE(blocks[0]->body->IsKinematic());
}

} // namespace
} // namespace props_test
