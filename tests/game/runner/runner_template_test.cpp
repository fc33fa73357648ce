// The runner's template as the package holds it: it loads with every part the game reads.
#include <set>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/spline_path_follower.h"
#include "engine/assets/texture.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/flow/asset_helper.h"
#include "game/runner/clothing.h"
#include "game/runner/clothing_data.h"
#include "game/runner/player.h"
#include "game/runner/runner_skin.h"
#include "game/runner/skin_applier.h"
#include "tests/game/runner/runner_package.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

// Runs on the shipped assets folder itself, so a broken asset in the package fails here. Each test
// gets a freshly started package from SetUp, and TearDown destroys it again because AssetPackages
// is shared static state.
class RunnerTemplateTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        package = runner_test::StartPackage(world, SR_ASSETS_DIR);
        // StartPackage gives null if the package cannot be created or has not initialized
        // successfully within ten frames; the log tells which. A fatal assertion in SetUp also
        // makes gtest skip the test body, so the tests use the package without checking it again.
        ASSERT_NE(package, nullptr) << log.Text();
        // Start-up messages are dropped so that the error count in a test covers just what the
        // test itself loads.
        log.Clear();
    }
    void TearDown() override { AssetPackages::Destroy(); }
    ResourcePackage* package = nullptr;
};

} // namespace

// Walks the loaded runner from its root components down to the references stored in Player. ASSERT
// guards the pointers that later lines dereference, while EXPECT lets the remaining checks run on.
TEST_F(RunnerTemplateTest, TemplateLoadsWithEveryPartTheRunnerUses) {
    GameObject* runner = AssetHelper::LoadAsset<GameObject>("Runner", true);
    ASSERT_NE(runner, nullptr) << log.Text();
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << log.Text();
    EXPECT_EQ(runner->Tag(), "Player");
    // The layer is looked up by name, so renumbering the layers does not break the check.
    EXPECT_EQ(runner->Layer(), Layers::NameToLayer("Player"));
    auto* body = runner->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(HasConstraint(body->Constraints(), RigidbodyConstraints::FreezeRotation));
    EXPECT_NE(runner->GetComponent<CapsuleCollider>(), nullptr);
    EXPECT_NE(runner->GetComponent<SplinePathFollower>(), nullptr);
    EXPECT_NE(runner->GetComponent<SkinApplier>(), nullptr);

    auto* player = runner->GetComponent<Player>();
    ASSERT_NE(player, nullptr);
    EXPECT_FLOAT_EQ(player->moveSpeed, 15.0f);
    // The band is 3 units wide (1.5 - -1.5). With the tolerance of 0.1 s, the time check below
    // accepts a swipeSpeed from about 5 (3 / 0.6) to 7.5 (3 / 0.4), so a change to either limit
    // means checking swipeSpeed too.
    EXPECT_FLOAT_EQ(player->xLimitMin, -1.5f);
    EXPECT_FLOAT_EQ(player->xLimitMax, 1.5f);
    // A drag at full speed crosses the band in about half a second.
    EXPECT_NEAR((player->xLimitMax - player->xLimitMin) / player->swipeSpeed, 0.5f, 0.1f);
    // The stored reference must lead to the Rigidbody on this same object, not to one elsewhere.
    EXPECT_EQ(player->body.Get(), body);

    SkinnedMeshRenderer* smr = player->skinnedMeshRenderer.Get();
    ASSERT_NE(smr, nullptr);
    ASSERT_NE(smr->SharedMesh(), nullptr);
    EXPECT_EQ(smr->SharedMesh()->BlendShapeCount(), 3);
    EXPECT_EQ(smr->SharedMaterials().size(), 4u);
    // Compares the material references, not their colours: the two slots must share one material.
    // The skin applier tests rely on the same layout, with skin in slots 0 and 2 and underwear in
    // 1 and 3.
    EXPECT_EQ(smr->SharedMaterials()[0], smr->SharedMaterials()[2]); // skin
    EXPECT_EQ(smr->SharedMaterials()[1], smr->SharedMaterials()[3]); // underwear
    ASSERT_EQ(player->newMats.size(), 4u);
    for (const auto& m : player->newMats) {
        EXPECT_NE(m, nullptr);
    }

    // The node structure the runner's code moves.
    Transform* model = runner->transform()->GetChild(0);
    // The model is fetched by position, so a new child placed ahead of it in the template fails
    // the name check.
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->gameObject()->Name(), "Model");
    ASSERT_NE(player->rotateModel.Get(), nullptr);
    ASSERT_NE(player->skinModel.Get(), nullptr);
    EXPECT_TRUE(player->rotateModel->IsChildOf(*model));
    EXPECT_EQ(player->skinModel->transform()->LocalPosition(), Vec3(0.0f)); // the drone flight offsets it from zero
    ASSERT_NE(player->hairFXPos.Get(), nullptr);
    EXPECT_GT(player->hairFXPos->Position().y, 1.7f);
    // The list holds pointers to Player's reference fields, hence fx->Get() for the target and
    // (*fx)-> for a call on it. The effects must be present but switched off in the template.
    for (const auto* fx : {&player->shou_xigua_D, &player->shou_chengzi_D, &player->da_pi_gu}) {
        ASSERT_NE(fx->Get(), nullptr);
        EXPECT_FALSE((*fx)->ActiveSelf());
    }

    // The animator plays the runner's controller.
    ASSERT_NE(player->animator.Get(), nullptr);
    const auto& controller = player->animator->RuntimeAnimatorController();
    ASSERT_NE(controller, nullptr);
    // The lookups return an index, so 0 is a valid hit and a negative number means the name is
    // missing.
    EXPECT_GE(controller->FindState("Dance"), 0);
    EXPECT_GE(controller->FindParameter("Blend"), 0);

    // Every outfit piece is mounted, inactive, with its own id.
    std::set<int> ids;
    for (const auto& c : player->clothings) {
        ASSERT_NE(c.Get(), nullptr);
        EXPECT_FALSE(c->gameObject()->ActiveSelf());
        EXPECT_NE(c->GetComponent<SkinnedMeshRenderer>(), nullptr);
        // insert reports false in second when the id is already in the set. Ids must be unique
        // because outfits refer to their pieces by id alone.
        EXPECT_TRUE(ids.insert(c->ID()).second) << "id " << c->ID() << " twice";
    }
    EXPECT_GE(ids.size(), 7u);
}

// Checks the links between two sets of assets: each piece an outfit names must be mounted on the
// runner, belong to the same body part and have a matching number of blend shapes.
TEST_F(RunnerTemplateTest, EveryOutfitNamesMountedPiecesWithShapesTheyHave) {
    GameObject* runner = AssetHelper::LoadAsset<GameObject>("Runner", false);
    ASSERT_NE(runner, nullptr) << log.Text();
    auto* player = runner->GetComponent<Player>();
    // One name brings back the whole set of outfits, not a single asset; at least seven are
    // expected from it.
    auto outfits = package->LoadAllAssetsSync("Clothing_Bob", AssetType::Of<ClothingData>());
    ASSERT_TRUE(outfits && outfits->IsValid());
    auto all = outfits->GetAllAssetObjects<ClothingData>();
    EXPECT_GE(all.size(), 7u);
    // An outfit is counted by its first piece: hair if that is a hair piece, otherwise a body
    // outfit. The minimums at the end, 3 and 4, add up to the 7 outfits required above.
    int hair = 0, bodies = 0;
    for (const auto& outfit : all) {
        // The first piece is read right below, so an outfit without pieces has to stop the test
        // here.
        ASSERT_FALSE(outfit->clothingChildDatas.empty());
        (outfit->clothingChildDatas[0].bodyPart == BodyPart::Hair ? hair : bodies)++;
        for (const ClothingChildData& d : outfit->clothingChildDatas) {
            const Clothing* piece = nullptr;
            // The search does not stop at a match, so with a duplicated id the last piece would
            // win; the test above keeps the ids unique.
            for (const auto& c : player->clothings) {
                if (c->ID() == d.id) {
                    piece = c.Get();
                }
            }
            ASSERT_NE(piece, nullptr) << "no piece " << d.id;
            EXPECT_EQ(piece->GetBodyPart(), d.bodyPart) << d.id;
            // An outfit stores one value per blend shape of the piece's mesh. A mesh re-exported
            // with more or fewer shapes fails here until the outfit data follows.
            EXPECT_EQ(static_cast<int>(d.blendShapes.size()),
                      piece->GetComponent<SkinnedMeshRenderer>()->SharedMesh()->BlendShapeCount())
                << d.id;
        }
    }
    EXPECT_GE(hair, 3);
    EXPECT_GE(bodies, 4);
}

TEST_F(RunnerTemplateTest, EverySkinTemplateCarriesItsColoursAndIcon) {
    // Both ends are included, so six skins are checked. The id forms both asset names: 1001 gives
    // RunnerSkin_1001 and skin_1001.
    for (int id = 1001; id <= 1006; ++id) {
        SCOPED_TRACE(id);
        RunnerSkin* skin = AssetHelper::LoadAsset<RunnerSkin>("RunnerSkin_" + std::to_string(id), false);
        // Stops at the first missing template, so later ids go unchecked in that run; the trace
        // above names the id.
        ASSERT_NE(skin, nullptr) << log.Text();
        EXPECT_NE(skin->skinColor, skin->underwearColor);
        EXPECT_NE(AssetHelper::LoadAsset<Texture>("skin_" + std::to_string(id), false), nullptr) << log.Text();
    }
}
