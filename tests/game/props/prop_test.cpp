// The base of every track prop: its contact filter forwards the physics notifications of its own
// colliders only when they come from the object tagged "Player", and its destroy removes the prop
// at once while the effect plays on and is removed after its main duration.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/prefab.h"
#include "engine/core/type_registry.h"
#include "engine/render/particle_system.h"
#include "game/props/prop.h"
#include "tests/game/props/prop_fixture.h"

namespace props_test {
namespace {

/// Records which overridable operation the filter called, and with whom.
class PropProbe : public Prop {
    ENGINE_COMPONENT(PropProbe)
public:
    // Names are appended in call order and never cleared, so a test can check both how often an
    // operation ran and which came first.
    std::vector<std::string> calls;
    // Written only by the contact form that gets a point. The stay form drops its point, so later
    // stays leave this value alone.
    engine::Vec3 lastHitPoint{0.0f};
    // Null until the first call, then the runner handed to the latest one.
    Player* lastPlayer = nullptr;

    using Prop::DestroyAsync;

protected:
    // None of these overrides calls its base version, so touching a probe records a name and
    // leaves the runner's energy alone. The energy change is tested further down with plain `Prop`
    // objects.
    void OnCollisionPlayer(Player& p) override { Note("CollisionPlayer", p); }
    // The label differs from that of the one-argument form, so the two can be counted and ordered
    // separately.
    void OnCollisionPlayer(Player& p, engine::Vec3 hit) override {
        lastHitPoint = hit;
        Note("CollisionPlayerAt", p);
    }
    void OnCollisionExitPlayer(Player& p) override { Note("CollisionExit", p); }
    void OnCollisionStayPlayer(Player& p, engine::Vec3) override { Note("CollisionStay", p); }
    void OnTriggerEnterPlayerAsync(Player& p) override { Note("TriggerEnter", p); }
    void OnTriggerExitPlayer(Player& p) override { Note("TriggerExit", p); }
    void OnTriggerStayPlayer(Player& p) override { Note("TriggerStay", p); }

private:
    void Note(const char* what, Player& p) {
        calls.emplace_back(what);
        lastPlayer = &p;
    }
};

// Compares whole strings: counting "CollisionPlayer" does not pick up "CollisionPlayerAt".
int CountOf(const std::vector<std::string>& calls, const std::string& what) {
    int n = 0;
    for (const auto& c : calls) {
        n += c == what ? 1 : 0;
    }
    return n;
}

using PropFilterTest = PropFixture;

// The box spans z 4.5 to 5.5 and the runner's capsule has a radius of 0.4, so she is clear of it
// at z = 0 and z = 10 and well inside at z = 5.
TEST_F(PropFilterTest, TriggerForwardsEnterStayExitOfTheRunnerOnly) {
    PropProbe* prop = MakeProp<PropProbe>({0.0f, 1.0f, 5.0f});
    Player* runner = MakeRunner({0.0f, 1.0f, 0.0f});
    Step(2);
    EXPECT_TRUE(prop->calls.empty());

    MoveTo(*runner, {0.0f, 1.0f, 5.0f}, 4);
    // Entering must be reported exactly once, while staying may repeat over the four frames, hence
    // the looser check on the next line.
    EXPECT_EQ(CountOf(prop->calls, "TriggerEnter"), 1);
    EXPECT_GE(CountOf(prop->calls, "TriggerStay"), 1);
    EXPECT_EQ(prop->lastPlayer, runner);

    MoveTo(*runner, {0.0f, 1.0f, 10.0f}, 2);
    EXPECT_EQ(CountOf(prop->calls, "TriggerExit"), 1);
    EXPECT_EQ(CountOf(prop->calls, "CollisionPlayer"), 0);
}

// `MakeRunner` gives this object the same `Player`, body and capsule as the real runner. Only the
// tag differs, so silence here shows that the tag decides.
TEST_F(PropFilterTest, ObjectsNotTaggedPlayerCauseNoCallEvenWithAPlayerComponent) {
    PropProbe* trigger = MakeProp<PropProbe>({0.0f, 1.0f, 5.0f});
    PropProbe* wall = MakeProp<PropProbe>({3.0f, 1.0f, 5.0f}, {1.0f, 2.0f, 1.0f}, true, "Wall");
    Player* enemy = MakeRunner({0.0f, 1.0f, 0.0f}, "Enemy");
    Step(2);
    MoveTo(*enemy, {0.0f, 1.0f, 5.0f}, 3);
    // The wall's face is at x = 2.5 and the capsule reaches 2.3 + 0.4 = 2.7, so the two overlap by
    // 0.2. This move also leaves the trigger, whose box ends at x = 1, which gives an exit to be
    // filtered as well.
    MoveTo(*enemy, {2.3f, 1.0f, 5.0f}, 3);
    MoveTo(*enemy, {0.0f, 1.0f, 12.0f}, 3);
    EXPECT_TRUE(trigger->calls.empty());
    EXPECT_TRUE(wall->calls.empty());
}

// The opposite case to the one above: the tag is right but there is no `Player` to pass on. The
// filter must log the object's name once and call nothing.
TEST_F(PropFilterTest, TaggedObjectWithoutPlayerComponentIsReportedAndIgnored) {
    PropProbe* prop = MakeProp<PropProbe>({0.0f, 1.0f, 5.0f});
    engine::GameObject* stray = Create("Stray");
    stray->SetTag("Player");
    stray->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    stray->AddComponent<engine::CapsuleCollider>();
    stray->transform()->SetPosition({0.0f, 1.0f, 5.0f});
    Step(3);
    Step(5); // staying inside is not reported again
    EXPECT_TRUE(prop->calls.empty());
    EXPECT_EQ(log.CountContaining("Stray is tagged Player but has no Player component"), 1);
}

// The wall's face is at x = 1.5, so with a radius of 0.4 she touches it at about x = 1.1. At speed
// 3 that takes roughly 0.37 s.
TEST_F(PropFilterTest, SolidContactGivesBothEnterFormsWithTheFirstContactPointThenStayAndExit) {
    // A wall the runner is pushed against from the -x side.
    PropProbe* wall = MakeProp<PropProbe>({2.0f, 1.0f, 0.0f}, {1.0f, 3.0f, 3.0f}, true, "Wall");
    Player* runner = MakeRunner({0.0f, 1.0f, 0.0f});
    Step(2);
    runner->Body()->SetVelocity({3.0f, 0.0f, 0.0f});
    // Stops at the first frame that reports contact, so the first two entries are the pair of
    // enter calls. The limit of 30 turns a missed contact into a failed assertion below instead of
    // an endless loop.
    for (int i = 0; i < 30 && CountOf(wall->calls, "CollisionPlayer") == 0; ++i) {
        Step();
    }
    ASSERT_EQ(CountOf(wall->calls, "CollisionPlayer"), 1);
    // Must be a fatal check, because the lines below index the second entry.
    ASSERT_GE(wall->calls.size(), 2u);
    EXPECT_EQ(wall->calls[0], "CollisionPlayer");
    EXPECT_EQ(wall->calls[1], "CollisionPlayerAt");
    // The contact lies on the wall's face at x = 1.5, at the runner's height.
    EXPECT_NEAR(wall->lastHitPoint.x, 1.5f, 0.05f);
    EXPECT_NEAR(wall->lastHitPoint.z, 0.0f, 0.1f);

    Step(3);
    EXPECT_GE(CountOf(wall->calls, "CollisionStay"), 1);
    // Her speed is cleared before the jump so that she does not keep heading for the wall
    // afterwards.
    runner->Body()->SetVelocity({0.0f, 0.0f, 0.0f});
    MoveTo(*runner, {-3.0f, 1.0f, 0.0f}, 2);
    EXPECT_EQ(CountOf(wall->calls, "CollisionExit"), 1);
    EXPECT_EQ(CountOf(wall->calls, "TriggerEnter"), 0);
}

// Starting from 40, the touches give 40 + 7 = 47, 47 + 7 = 54, 54 + 0 = 54 and 54 - 3 = 51. The
// repeated 54 is the point: a change of zero is still announced.
TEST_F(PropFilterTest, BaseEnergyChangeOnEveryTouchEvenWhenItIsZero) {
    auto* plus = MakeProp<Prop>({0.0f, 1.0f, 5.0f}, {2.0f, 2.0f, 1.0f}, false, "Plus");
    plus->blendShape = BlendShape::Body;
    plus->blendShapeValue = 7.0f;
    auto* zero = MakeProp<Prop>({0.0f, 1.0f, 30.0f}, {2.0f, 2.0f, 1.0f}, false, "Zero");
    zero->blendShape = BlendShape::Body;
    auto* block = MakeProp<Prop>({0.0f, 1.0f, 60.0f}, {2.0f, 2.0f, 1.0f}, true, "Block");
    block->blendShapeValue = -3.0f;
    Player* runner = MakeRunner();
    runner->InitEnergy(40.0f);
    std::vector<float> reported;
    // Subscribed after `InitEnergy`, so the list holds only what the touches cause.
    runner->onEnergyChanged.Subscribe([&](float e, float, bool) { reported.push_back(e); });

    MoveTo(*runner, {0.0f, 1.0f, 5.0f}, 3);
    // Between the boxes (Plus ends at z = 5.5, Zero begins at 29.5), so she leaves the first one
    // and her return is a new entry.
    MoveTo(*runner, {0.0f, 1.0f, 18.0f}, 3);
    MoveTo(*runner, {0.0f, 1.0f, 5.0f}, 3); // a second touch counts again
    MoveTo(*runner, {0.0f, 1.0f, 30.0f}, 3);
    // The block's face is at z = 59.5 and she reaches 59.15 + 0.4 = 59.55, just enough to touch. A
    // solid contact calls both enter forms, yet the list has a single entry for it, so only one of
    // them may change the energy.
    MoveTo(*runner, {0.0f, 1.0f, 59.15f}, 3); // against the solid one: the one-argument contact form
    EXPECT_EQ(reported, (std::vector<float>{47.0f, 54.0f, 54.0f, 51.0f}));
}

// ---- DestroyAsync ----

using PropDestroyTest = PropFixture;

// No frame runs between each call and its check, so the removal has to happen inside
// `DestroyAsync` itself.
TEST_F(PropDestroyTest, WithoutEffectRemovesThePropOrItsParentInTheSameFrame) {
    PropProbe* alone = MakeProp<PropProbe>({0.0f, 1.0f, 5.0f});
    // Held through a `Ref`, which turns false once the object is destroyed; a raw pointer could
    // not be asked.
    engine::Ref<engine::GameObject> aloneGo = alone->gameObject();
    alone->DestroyAsync(nullptr, nullptr);
    EXPECT_FALSE(aloneGo);

    engine::GameObject* group = Create("Group");
    PropProbe* child = MakeProp<PropProbe>({0.0f, 1.0f, 8.0f});
    child->transform()->SetParent(group->transform());
    engine::Ref<engine::GameObject> groupRef = group;
    // The second argument names the object to remove in place of the prop, and the prop goes with
    // it as its child.
    child->DestroyAsync(nullptr, group);
    EXPECT_FALSE(groupRef);
    EXPECT_EQ(FindLive("Sparkle"), nullptr);
}

// The template's own position acts as an offset: (1, 0, 5) + (0, 1, 0) = (1, 1, 5). The effect has
// no parent, so it outlives the prop.
TEST_F(PropDestroyTest, EffectStaysWhereThePropWasOffsetByTheTemplateAndGoesAfterItsDuration) {
    PropProbe* prop = MakeProp<PropProbe>({1.0f, 0.0f, 5.0f});
    prop->destroyFX = MakeEffectTemplate(0.5f, {0.0f, 1.0f, 0.0f});
    engine::Ref<engine::GameObject> propGo = prop->gameObject();
    prop->DestroyAsync(nullptr, nullptr);
    EXPECT_FALSE(propGo);
    engine::Ref<engine::GameObject> fx = FindLive("Sparkle");
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->transform()->Parent(), nullptr);
    EXPECT_NEAR(glm::distance(fx->transform()->Position(), engine::Vec3(1.0f, 1.0f, 5.0f)), 0.0f, 1e-5f);
    EXPECT_TRUE(fx->GetComponent<engine::ParticleSystem>()->IsPlaying());

    // The two waits bracket the 0.5 s duration: still there at 0.45 s, gone by 0.55 s.
    StepSeconds(0.45f);
    EXPECT_TRUE(fx);
    StepSeconds(0.1f);
    EXPECT_FALSE(fx);
}

// With a node given, the template's offset is not applied. The effect sits exactly on the node at
// (4, 2, 9), not 3 higher.
TEST_F(PropDestroyTest, EffectGivenANodeFollowsItAndIsDroppedQuietlyWhenTheNodeGoesFirst) {
    engine::GameObject* anchor = Create("HairFX");
    anchor->transform()->SetPosition({0.0f, 2.0f, 0.0f});
    PropProbe* prop = MakeProp<PropProbe>({0.0f, 1.0f, 5.0f});
    prop->destroyFX = MakeEffectTemplate(1.0f, {0.0f, 3.0f, 0.0f});
    prop->DestroyAsync(anchor->transform(), nullptr);
    engine::Ref<engine::GameObject> fx = FindLive("Sparkle");
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->transform()->Parent(), anchor->transform());
    anchor->transform()->SetPosition({4.0f, 2.0f, 9.0f});
    EXPECT_NEAR(glm::distance(fx->transform()->Position(), engine::Vec3(4.0f, 2.0f, 9.0f)), 0.0f, 1e-5f);

    // The node (the runner, say) goes away before the effect has played out.
    engine::Destroy(anchor);
    // Runs past the 1 s duration, so the effect's own removal falls due after it has already gone
    // with its parent. That must not end in an unhandled error in the log.
    StepSeconds(1.2f);
    EXPECT_FALSE(fx);
    EXPECT_FALSE(log.Contains("unhandled"));
}

} // namespace
} // namespace props_test
