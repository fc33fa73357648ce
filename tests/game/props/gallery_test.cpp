// The gallery level played in the real game: the game scene starts, loads the gallery as its
// level with the runner made from her template, and the runner is put at the props one after
// the other. Every reaction comes from real physics contacts with the shipped prefabs.

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"
#include "game/finish/level_end.h"
#include "game/props/glass_bridge_piece.h"
#include "game/props/trampoline.h"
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
    Place(0.0f, 116.0f);
    EXPECT_TRUE(runner->isEnterTrampoline);
    EXPECT_EQ(engine::Physics::Gravity(), engine::Vec3(0.0f, -100.0f, 0.0f));
    StepPhysics(60);
    EXPECT_FALSE(runner->isEnterTrampoline) << "she never reached the landing zone";
    EXPECT_GT(runner->transform()->Position().z, 124.0f);
    EXPECT_LT(runner->transform()->Position().z, 131.0f);
    EXPECT_GT(runner->transform()->Position().y, -0.2f); // on the track, not in the gap
}

TEST_F(GalleryTest, FinishRecordsTheLevelOnceAndTheRunnerDancesOnTheStage) {
    const int before = PlayerDataCtr::PlayerData()->LevelIndex;
    auto* finish = Prop("Finish_LevelEnd@143")->GetComponent<LevelEnd>();
    ASSERT_NE(finish, nullptr);
    ASSERT_NE(finish->playerMovePoint.Get(), nullptr);
    ASSERT_NE(finish->man_Finish.Get(), nullptr);
    Place(0.0f, 143.2f);
    EXPECT_FALSE(runner->IsCanMove());
    StepPhysics(60);
    EXPECT_EQ(PlayerDataCtr::PlayerData()->LevelIndex, before + 1);
    EXPECT_NEAR(glm::distance(runner->transform()->Position(), finish->playerMovePoint->Position()), 0.0f, 0.1f);
    EXPECT_TRUE(finish->man_Finish->GetCurrentAnimatorStateInfo(0).IsName("Dance"));
}

} // namespace
