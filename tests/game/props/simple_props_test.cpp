// The simple props, each through real physics contacts with a runner moved by hand.

#include <gtest/gtest.h>

#include "game/props/clothing_prop.h"
#include "game/props/collision_prop.h"
#include "game/props/consumables.h"
#include "game/props/fan.h"
#include "game/props/obstacle.h"
#include "game/props/skin_peeler.h"
#include "tests/game/props/prop_fixture.h"

namespace props_test {
namespace {

using SimplePropsTest = PropFixture;

// The food stands half a unit to the side, its box reaching from x = 0 to 1, so a runner at x = 0
// touches it. The offset also tells the food's position from hers when the effect is checked.
TEST_F(SimplePropsTest, ConsumableIsGoneAtTheFirstTouchAndItsEffectPlaysWhereItStood) {
    auto* food = MakeProp<Consumables>({0.5f, 1.0f, 6.0f}, {1.0f, 1.0f, 1.0f}, false, "Donut");
    food->destroyFX = MakeEffectTemplate(0.6f);
    food->blendShape = BlendShape::Bosom;
    food->blendShapeValue = 10.0f;
    engine::Ref<engine::GameObject> foodGo = food->gameObject();
    Player* runner = MakeRunner();
    runner->InitEnergy(20.0f);
    // Counts announcements, because the energy value alone would not show an extra change of zero.
    int changes = 0;
    runner->onEnergyChanged.Subscribe([&](float, float, bool) { ++changes; });

    MoveTo(*runner, {0.0f, 1.0f, 6.0f}, 1);
    EXPECT_FALSE(foodGo);
    EXPECT_FLOAT_EQ(runner->GetEnergy(), 30.0f);
    engine::Ref<engine::GameObject> fx = FindLive("Sparkle");
    ASSERT_TRUE(fx);
    EXPECT_NEAR(glm::distance(fx->transform()->Position(), engine::Vec3(0.5f, 1.0f, 6.0f)), 0.0f, 1e-5f);
    // Staying where it was brings nothing back; the effect goes after its duration.
    Step(20);
    EXPECT_EQ(FindLive("Donut"), nullptr);
    EXPECT_FLOAT_EQ(runner->GetEnergy(), 30.0f);
    EXPECT_EQ(changes, 1);
    StepSeconds(0.5f);
    EXPECT_FALSE(fx);
}

// Each visit throws her from z = 6 back by `impactForce`, to z = 3, and costs 5 energy: 45 after
// the first, 40 after the second. A second visit is possible because the obstacle, unlike a
// consumable, is not removed.
TEST_F(SimplePropsTest, ObstacleKnocksTheRunnerBackOnEveryEntryAndStays) {
    auto* barrier = MakeProp<Obstacle>({0.0f, 1.0f, 6.0f}, {2.0f, 2.0f, 0.4f}, false, "Barrier");
    barrier->impactForce = 3.0f;
    barrier->blendShapeValue = -5.0f;
    Player* runner = MakeRunner();
    runner->InitEnergy(50.0f);
    for (int visit = 1; visit <= 2; ++visit) {
        MoveTo(*runner, {0.0f, 1.0f, 6.0f}, 1);
        StepSeconds(0.2f); // the knock-back lasts 0.1 s
        EXPECT_NEAR(runner->transform()->Position().z, 3.0f, 0.05f) << "visit " << visit;
        EXPECT_FLOAT_EQ(runner->GetEnergy(), 50.0f - 5.0f * static_cast<float>(visit));
        EXPECT_TRUE(barrier->gameObject()->IsAlive());
        StepSeconds(1.2f); // she can run again
    }
}

// Ten steps of 0.03 give the expected -0.3. She stays in the air throughout, as the box reaches to
// x = -2.
TEST_F(SimplePropsTest, FanBlowsTheRunnerAlongItsDirectionOnlyWhileSheIsInItsAir) {
    auto* fan = MakeProp<Fan>({0.0f, 1.0f, 6.0f}, {4.0f, 2.0f, 1.6f}, false, "Fan");
    fan->dir = {-1.0f, 0.0f, 0.0f};
    Player* runner = MakeRunner();
    // Zero frames: this only sets the position, leaving `StepPhysics` to count the steps from the
    // entry on.
    MoveTo(*runner, {0.0f, 1.0f, 6.0f}, 0);
    StepPhysics(1 + 10); // the entry, then ten steps inside
    // dir x move speed (15) x 0.1 per second: 0.03 per 0.02 s step.
    EXPECT_NEAR(runner->transform()->Position().x, -0.3f, 0.02f);
    // Far away (a jump, not a swept move that would brush through the air on its way).
    MoveTo(*runner, {0.0f, 1.0f, 30.0f}, 0);
    StepPhysics(10);
    // The jump put her back at x = 0, so another ten steps of wind would show as -0.3.
    EXPECT_FLOAT_EQ(runner->transform()->Position().x, 0.0f);
}

// `IsUpdatePos` serves as the contact signal: it turns false when the block is hit and true again
// once she is clear. Both loops wait on it, with a step limit so that a missing change fails an
// assertion instead of hanging.
TEST_F(SimplePropsTest, SolidBlockPushesTheRunnerAwayAndHoldsOffHerPositionUpdateUntilTheContactEnds) {
    MakeProp<CollisionProp>({2.0f, 1.0f, 0.0f}, {1.0f, 3.0f, 3.0f}, true, "Block");
    Player* runner = MakeRunner();
    ASSERT_TRUE(runner->IsUpdatePos());
    // She runs into the block's face at x = 1.5 from the -x side.
    runner->Body()->SetVelocity({3.0f, 0.0f, 0.0f});
    float xAtContact = 0.0f;
    for (int i = 0; i < 60 && runner->IsUpdatePos(); ++i) {
        // Read before the step, so it ends up as her position just before the step that reported
        // the contact.
        xAtContact = runner->transform()->Position().x;
        StepPhysics(1);
    }
    ASSERT_FALSE(runner->IsUpdatePos());
    // With her own speed gone, any retreat measured below comes from the block's push.
    runner->Body()->SetVelocity({0.0f, 0.0f, 0.0f});
    // Pushed straight back (away from the contact point, in the ground plane, by 15 x 0.02 a step)
    // until she is clear.
    for (int i = 0; i < 30 && !runner->IsUpdatePos(); ++i) {
        StepPhysics(1);
    }
    EXPECT_TRUE(runner->IsUpdatePos());
    // One push is 15 x 0.02 = 0.3, so a single step is already enough to pass the 0.2 margin.
    EXPECT_LT(runner->transform()->Position().x, xAtContact - 0.2f);
    EXPECT_NEAR(runner->transform()->Position().z, 0.0f, 0.05f);
    // An unchanged height shows that the push has no vertical part.
    EXPECT_NEAR(runner->transform()->Position().y, 1.0f, 0.05f);
}

// The group is only switched off, while the gate itself is destroyed. That is why the group can
// still be read through a plain pointer and the gate needs a `Ref`.
TEST_F(SimplePropsTest, OutfitGateHidesItsGroupAndGoesWithItsEffectAtItsOwnPlace) {
    engine::GameObject* group = Create("GatePair");
    auto* gate = MakeProp<ClothingProp>({0.0f, 1.0f, 5.0f}, {1.5f, 2.0f, 0.5f}, false, "OutfitGate");
    gate->destroyFX = MakeEffectTemplate(0.3f, {0.0f, 0.5f, 0.0f});
    gate->blendShape = BlendShape::None;
    // The gate is not a child of the group in the scene; this field is its only link to it.
    gate->parent = group;
    engine::GameObject* other = Create("OtherGate", group->transform());
    engine::Ref<engine::GameObject> gateGo = gate->gameObject();
    Player* runner = MakeRunner();
    Step(2);

    MoveTo(*runner, {0.0f, 1.0f, 5.0f}, 1);
    EXPECT_FALSE(group->ActiveSelf());
    // The other gate is hidden through its parent, so the check has to look at the whole
    // hierarchy.
    EXPECT_FALSE(other->ActiveInHierarchy());
    EXPECT_FALSE(gateGo);
    engine::GameObject* fx = FindLive("Sparkle");
    ASSERT_NE(fx, nullptr);
    // The gate's position plus the template's offset: 1 + 0.5 = 1.5 in height.
    EXPECT_NEAR(glm::distance(fx->transform()->Position(), engine::Vec3(0.0f, 1.5f, 5.0f)), 0.0f, 1e-5f);
}

// Here `parent` is destroyed, not hidden, and the gate goes with it as its child. The effect
// survives because it hangs on the runner's hair node.
TEST_F(SimplePropsTest, ColourGateDestroysItsParentAndCanRideItsEffectOnTheHair) {
    engine::GameObject* frame = Create("ColourGateFrame");
    auto* gate = MakeProp<SkinPeeler>({0.0f, 1.0f, 5.0f}, {1.5f, 2.0f, 0.5f}, false, "ColourGate");
    gate->transform()->SetParent(frame->transform());
    gate->destroyFX = MakeEffectTemplate(1.0f);
    gate->parent = frame;
    // Selects the runner's `hairFXPos` as the effect's parent instead of the gate's own place.
    gate->isOverrideFXPos = true;
    engine::Ref<engine::GameObject> frameRef = frame;
    Player* runner = MakeRunner();
    engine::GameObject* hair = Create("HairFX", runner->transform());
    hair->transform()->SetLocalPosition({0.0f, 0.8f, 0.0f});
    runner->hairFXPos = hair->transform();
    Step(2);

    MoveTo(*runner, {0.0f, 1.0f, 5.0f}, 1);
    EXPECT_FALSE(frameRef);
    engine::GameObject* fx = FindLive("Sparkle");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->transform()->Parent(), hair->transform());
    // Moving her on shows that the effect follows: the node is 0.8 above her, so it ends at 1 +
    // 0.8 = 1.8 in height and z = 9. One frame is far less than the effect's 1 s, so it still
    // exists.
    MoveTo(*runner, {0.0f, 1.0f, 9.0f}, 1);
    EXPECT_NEAR(glm::distance(fx->transform()->Position(), engine::Vec3(0.0f, 1.8f, 9.0f)), 0.0f, 1e-4f);
}

} // namespace
} // namespace props_test
