// The runner's behaviour on the game's own "Runner" template: set up as the game controller does, she
// runs and steers under a scripted drag, her body follows her energy, and she runs over the
// package's raised road and onto its drone under a jump's strong gravity.

#include <algorithm>

#include "engine/assets/asset_packages.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "game/camera/game_camera.h"
#include "game/flow/asset_helper.h"
#include "game/flow/game_ctr.h"
#include "game/runner/player.h"
#include "tests/game/runner/runner_package.h"
#include "tests/support/world_fixture.h"

namespace {

using engine::Vec3;

class PlayerOnTemplateTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        engine::Physics::SetGravity({0.0f, -9.81f, 0.0f});
        ASSERT_NE(runner_test::StartPackage(world, SR_ASSETS_DIR), nullptr) << log.Text();
        engine::GameObject* ground = Create("Ground");
        ground->transform()->SetPosition({0.0f, -0.1f, 90.0f});
        ground->AddComponent<engine::BoxCollider>()->SetSize({4.0f, 0.2f, 200.0f});
        engine::GameObject* runner = AssetHelper::LoadAsset<engine::GameObject>("Runner", true);
        ASSERT_NE(runner, nullptr) << log.Text();
        player = runner->GetComponent<Player>();
        ASSERT_NE(player, nullptr);
        log.Clear();
        player->Init();
        player->InitEnergy(0.0f);
    }
    void TearDown() override { engine::AssetPackages::Destroy(); }
    Player* player = nullptr;
};

TEST_F(PlayerOnTemplateTest, AScriptedDragSteersHer) {
    EXPECT_TRUE(player->CompareTag("Player"));
    ASSERT_NE(player->Body(), nullptr);
    ASSERT_NE(player->colliderPlayer.Get(), nullptr);
    ASSERT_NE(player->child.Get(), nullptr);
    ASSERT_NE(player->animator.Get(), nullptr);
    StepSeconds(0.3f);
    const Vec3 start = player->transform()->Position();
    // Across the screen's width in half a second, after a press where the last touch ended.
    engine::ScriptInput().Press({0.0f, 600.0f});
    Step();
    for (int i = 1; i <= 30; ++i) {
        engine::ScriptInput().Move({i * 36.0f, 600.0f});
        Step();
    }
    const Vec3 end = player->transform()->Position();
    EXPECT_GT(end.z - start.z, 5.0f) << "ran forward";
    EXPECT_GT(end.x - start.x, 1.2f) << "about across the track in half a second";
    EXPECT_LE(end.x, player->xLimitMax + 1e-4f);
    EXPECT_GT(end.y, -0.1f) << "still on the track";
    EXPECT_GT(player->animator->GetFloat("Blend"), 0.0f);
    engine::ScriptInput().Release();
    Step();
    EXPECT_FLOAT_EQ(player->animator->GetFloat("Blend"), -1.0f);

    player->AddEnergy(BlendShape::Body, 100.0f);
    StepSeconds(0.5f);
    EXPECT_GT(player->GetClothingValue(BlendShape::Body), 70.0f);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0) << log.Text();
}

TEST_F(PlayerOnTemplateTest, UnderAJumpsGravitySheRunsOverTheHighRoadAndOntoTheDrone) {
    // After a trampoline's launch the world's gravity stays at 100 for the rest of the level. Under
    // it she used to sink through the raised road's ramp and deck and the drone's launch deck.
    engine::Physics::SetGravity({0.0f, -100.0f, 0.0f});
    engine::Destroy(engine::FindGameObject("Ground"));
    engine::GameObject* road = Create("Road");
    road->transform()->SetPosition({0.0f, -0.2f, 15.0f});
    road->AddComponent<engine::BoxCollider>()->SetSize({4.0f, 0.4f, 50.0f}); // z -10 to 40, the gap after
    engine::GameObject* raised = AssetHelper::LoadAsset<engine::GameObject>("Road_Raised", true);
    engine::GameObject* drone = AssetHelper::LoadAsset<engine::GameObject>("UAV_Drone", true);
    ASSERT_NE(raised, nullptr) << log.Text();
    ASSERT_NE(drone, nullptr) << log.Text();
    raised->transform()->SetPosition({0.0f, 0.0f, 10.0f}); // ramps 10-12.5 and 18.5-21, deck top 1.0
    drone->transform()->SetPosition({0.0f, 0.0f, 40.0f});  // ramp 40-43, deck 43-46 top 1.2, then water
    Create("MainCamera")->AddComponent<GameCamera>()->Clear(player->transform());
    GameCtr* game = Create("GameCtr")->AddComponent<GameCtr>(); // water would end the run
    game->SetEnabled(false);                                    // (its own start-up is not under test)
    StepSeconds(0.3f);

    // Held down and dragged across the screen and back, every half second.
    float x = 540.0f;
    engine::ScriptInput().Press({x, 600.0f});
    float lowestOnDeck = 10.0f;
    float lowestOnDroneDeck = 10.0f;
    for (int frame = 0; frame < 300 && !player->isFlying && player->transform()->Position().y > -1.0f; ++frame) {
        x += (frame / 30) % 2 == 0 ? 12.0f : -12.0f;
        engine::ScriptInput().Move({x, 600.0f});
        Step();
        const Vec3 p = player->transform()->Position();
        if (p.z > 12.8f && p.z < 18.2f) {
            lowestOnDeck = std::min(lowestOnDeck, p.y);
        }
        if (p.z > 43.3f) {
            lowestOnDroneDeck = std::min(lowestOnDroneDeck, p.y);
        }
    }
    EXPECT_TRUE(player->isFlying) << "the drone took her; she is at " << player->transform()->Position().z;
    EXPECT_GT(lowestOnDeck, 0.97f) << "on the raised road's deck";
    EXPECT_GT(lowestOnDroneDeck, 1.17f) << "on the drone's deck";
    EXPECT_FALSE(game->IsGameOver());
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0) << log.Text();
}

} // namespace
