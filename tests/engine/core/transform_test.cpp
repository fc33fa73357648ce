/*
 * Pins the conventions that code placing objects relies on: the Euler order and handedness, how a
 * child's pose composes with its parent's, what reparenting preserves, and when a watched
 * transform is reported as changed. Expected values are worked out by hand, and vectors are
 * compared within a small tolerance because rotations leave rounding errors.
 */
#include <gmock/gmock.h>

#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

constexpr float kTol = 1e-4f;

void ExpectVec(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, kTol);
    EXPECT_NEAR(a.y, b.y, kTol);
    EXPECT_NEAR(a.z, b.z, kTol);
}

class TransformTest : public testing_support::WorldFixture {};

TEST_F(TransformTest, EulerConventionIsLeftHandedYxz) {
    // Positive x pitches forward down, positive y yaws it right.
    ExpectVec(math::Euler(90, 0, 0) * math::kForward, {0, -1, 0});
    ExpectVec(math::Euler(0, 90, 0) * math::kForward, {1, 0, 0});
    ExpectVec(math::Euler(0, 0, 90) * math::kRight, {0, 1, 0});
    // Round trips, normalised into [0, 360).
    struct Case {
        Vec3 in, out;
    } cases[] = {{{10, 20, 30}, {10, 20, 30}},
                 {{-30, 0, 0}, {330, 0, 0}},
                 {{0, 370, 0}, {0, 10, 0}},
                 {{0, -90, -45}, {0, 270, 315}}};
    for (auto& c : cases) {
        ExpectVec(math::EulerAngles(math::Euler(c.in)), c.out);
    }
}

TEST_F(TransformTest, HierarchyComposesPoses) {
    Transform* p = Create("p")->transform();
    Transform* c = Create("c", p)->transform();
    p->SetPosition({1, 0, 0});
    p->SetEulerAngles({0, 90, 0});
    p->SetLocalScale({2, 2, 2});
    c->SetLocalPosition({0, 0, 1});
    // The child's local (0, 0, 1) is scaled to (0, 0, 2), yawed onto +x as (2, 0, 0), then offset
    // by the parent's (1, 0, 0).
    ExpectVec(c->Position(), {3, 0, 0});
    ExpectVec(c->Forward(), {1, 0, 0});
    ExpectVec(c->LossyScale(), {2, 2, 2});
    ExpectVec(p->InverseTransformPoint(c->Position()), {0, 0, 1});
    // A direction is only rotated, while a vector is scaled too, hence length 1 here and 2 on the
    // next line.
    ExpectVec(p->TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectVec(p->TransformVector({0, 0, 1}), {2, 0, 0});
    // Space::Self follows the child's own axes but not the parent's scale: one unit along its
    // forward, world +x, takes x from 3 to 4.
    c->Translate({0, 0, 1}, Space::Self);
    ExpectVec(c->Position(), {4, 0, 0});
    c->Translate({0, 1, 0}, Space::World);
    ExpectVec(c->Position(), {4, 1, 0});
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalPose) {
    Transform* p = Create("p")->transform();
    p->SetPosition({5, 0, 0});
    Transform* a = Create("a")->transform();
    a->SetPosition({1, 2, 3});
    // With true the world pose stays and the local one is recomputed: 1 - 5 = -4. With false, as
    // for b below, the local pose stays and the world x becomes 5 + 1 = 6.
    a->SetParent(p, true);
    ExpectVec(a->Position(), {1, 2, 3});
    ExpectVec(a->LocalPosition(), {-4, 2, 3});
    Transform* b = Create("b")->transform();
    b->SetPosition({1, 2, 3});
    b->SetParent(p, false);
    ExpectVec(b->LocalPosition(), {1, 2, 3});
    ExpectVec(b->Position(), {6, 2, 3});
    EXPECT_EQ(p->ChildCount(), 2);
    EXPECT_EQ(b->GetSiblingIndex(), 1);
    b->SetAsFirstSibling();
    EXPECT_EQ(p->GetChild(0), b);
    EXPECT_FALSE(p->SetParent(b)); // a cycle is refused
    // Detaching keeps the world pose, so a stays at (1, 2, 3) although its local position was (-4,
    // 2, 3).
    a->Detach();
    ExpectVec(a->Position(), {1, 2, 3});
    EXPECT_EQ(p->ChildCount(), 1);
    EXPECT_EQ(p->Find("b"), b);
    EXPECT_EQ(p->Find("nothing"), nullptr);
}

TEST_F(TransformTest, RotateAndLookAt) {
    Transform* t = Create("t")->transform();
    t->Rotate({0, 90, 0});
    t->Rotate({90, 0, 0}, Space::Self); // pitch about its own right axis, now world -z
    ExpectVec(t->Forward(), {0, -1, 0});
    t->SetRotation(Quat(1, 0, 0, 0));
    t->LookAt(Vec3(0, 0, -5));
    ExpectVec(t->Forward(), {0, 0, -1});
    t->SetPosition({1, 0, 0});
    // A positive turn about +y takes +z to +x and so +x to -z, which carries (1, 0, 0) to (0, 0,
    // -1).
    t->RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    ExpectVec(t->Position(), {0, 0, -1});
}

TEST_F(TransformTest, WatchedTransformsAreQueuedOncePerChange) {
    Transform* p = Create("p")->transform();
    Transform* c = Create("c", p)->transform();
    c->SetWatched(true);
    // Starting to watch queues the transform once by itself, and taking the queue empties it.
    // Without this drain the count after the moves would prove nothing.
    EXPECT_EQ(world.TakeChangedTransforms().size(), 1u);
    EXPECT_TRUE(world.TakeChangedTransforms().empty());
    p->SetPosition({1, 0, 0}); // a parent's move changes the child's world pose
    p->SetPosition({2, 0, 0});
    auto changed = world.TakeChangedTransforms();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].Get(), c);
}

} // namespace
