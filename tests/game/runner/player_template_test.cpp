// The runner's behaviour on the game's own "Runner" template: set up as the game controller does, she
// runs and steers under a scripted drag, and her body follows her energy.

#include "engine/assets/asset_packages.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "game/flow/asset_helper.h"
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

} // namespace
