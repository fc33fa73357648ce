// The simple props, each through real physics contacts with a runner moved by hand.

#include <gtest/gtest.h>

#include "game/props/clothing_prop.h"
#include "game/props/collision_prop.h"
#include "game/props/consumables.h"
#include "game/props/skin_peeler.h"
#include "tests/game/props/prop_fixture.h"

namespace props_test {
namespace {

using SimplePropsTest = PropFixture;

TEST_F(SimplePropsTest, ConsumableIsGoneAtTheFirstTouchAndItsEffectPlaysWhereItStood) {
    auto* food = MakeProp<Consumables>({0.5f, 1.0f, 6.0f}, {1.0f, 1.0f, 1.0f}, false, "Donut");
    food->destroyFX = MakeEffectTemplate(0.6f);
    engine::Ref<engine::GameObject> foodGo = food->gameObject();
    Player* runner = MakeRunner();
    Step(2);

    MoveTo(*runner, {0.0f, 1.0f, 6.0f}, 1);
    EXPECT_FALSE(foodGo);
    engine::Ref<engine::GameObject> fx = FindLive("Sparkle");
    ASSERT_TRUE(fx);
    EXPECT_NEAR(glm::distance(fx->transform()->Position(), engine::Vec3(0.5f, 1.0f, 6.0f)), 0.0f, 1e-5f);
    // Staying where it was brings nothing back; the effect goes after its duration.
    Step(20);
    EXPECT_EQ(FindLive("Donut"), nullptr);
    StepSeconds(0.5f);
    EXPECT_FALSE(fx);
}

TEST_F(SimplePropsTest, SolidBlockHoldsOffTheRunnersPositionUpdateFromContactToItsEnd) {
    MakeProp<CollisionProp>({2.0f, 1.0f, 0.0f}, {1.0f, 3.0f, 3.0f}, true, "Block");
    Player* runner = MakeRunner();
    Step(2);
    ASSERT_TRUE(runner->IsUpdatePos());
    runner->Body()->SetVelocity({3.0f, 0.0f, 0.0f});
    for (int i = 0; i < 30 && runner->IsUpdatePos(); ++i) {
        Step();
    }
    EXPECT_FALSE(runner->IsUpdatePos());
    Step(5); // the contact goes on
    EXPECT_FALSE(runner->IsUpdatePos());

    runner->Body()->SetVelocity({0.0f, 0.0f, 0.0f});
    MoveTo(*runner, {-3.0f, 1.0f, 0.0f}, 2);
    EXPECT_TRUE(runner->IsUpdatePos());
}

TEST_F(SimplePropsTest, OutfitGateHidesItsGroupAndGoesWithItsEffectAtItsOwnPlace) {
    engine::GameObject* group = Create("GatePair");
    auto* gate = MakeProp<ClothingProp>({0.0f, 1.0f, 5.0f}, {1.5f, 2.0f, 0.5f}, false, "OutfitGate");
    gate->destroyFX = MakeEffectTemplate(0.3f, {0.0f, 0.5f, 0.0f});
    gate->blendShape = BlendShape::None;
    gate->parent = group;
    engine::GameObject* other = Create("OtherGate", group->transform());
    engine::Ref<engine::GameObject> gateGo = gate->gameObject();
    Player* runner = MakeRunner();
    Step(2);

    MoveTo(*runner, {0.0f, 1.0f, 5.0f}, 1);
    EXPECT_FALSE(group->ActiveSelf());
    EXPECT_FALSE(other->ActiveInHierarchy());
    EXPECT_FALSE(gateGo);
    engine::GameObject* fx = FindLive("Sparkle");
    ASSERT_NE(fx, nullptr);
    EXPECT_NEAR(glm::distance(fx->transform()->Position(), engine::Vec3(0.0f, 1.5f, 5.0f)), 0.0f, 1e-5f);
}

TEST_F(SimplePropsTest, ColourGateDestroysItsParentAndCanRideItsEffectOnTheHair) {
    engine::GameObject* frame = Create("ColourGateFrame");
    auto* gate = MakeProp<SkinPeeler>({0.0f, 1.0f, 5.0f}, {1.5f, 2.0f, 0.5f}, false, "ColourGate");
    gate->transform()->SetParent(frame->transform());
    gate->destroyFX = MakeEffectTemplate(1.0f);
    gate->parent = frame;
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
    MoveTo(*runner, {0.0f, 1.0f, 9.0f}, 1);
    EXPECT_NEAR(glm::distance(fx->transform()->Position(), engine::Vec3(0.0f, 1.8f, 9.0f)), 0.0f, 1e-4f);
}

} // namespace
} // namespace props_test
