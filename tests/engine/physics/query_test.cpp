// Ray casts, layers and the collision matrix, collider bounds.

#include "tests/engine/physics/physics_fixture.h"
#include "tests/support/test_layers.h"

using namespace engine;

// The fixtures use project layers ("Prop", "Piece", …).
[[maybe_unused]] static const bool kTestLayers = testing_support::DefineTestLayers();
using namespace physics_test;

namespace {

// Checks what ray casts, the layer matrix and collider bounds report. Rays and bounds are read
// straight after objects are created, moved or destroyed, with no step in between, while the layer
// test needs steps because it watches a ball fall. The collision matrix is process-wide, so a
// change made in a test lasts until PhysicsFixture resets it.
class QueryTest : public PhysicsFixture {};

// Three boxes stand in a row along +z with front faces at 1.5 (Wall), 3.0 (Ghost) and 4.5 (Pane);
// the mask and the trigger setting decide which is the nearest one the ray may hit. Ghost is a
// trigger and is hit under UseGlobal because the fixture lets queries hit triggers.
TEST_F(QueryTest, RaycastSeesOnlyTheLayersOfItsMask) {
    const int piece = Layers::NameToLayer("Piece");
    ASSERT_GE(piece, 0);
    Box("Wall", {0.0f, 0.0f, 2.0f}, Vec3(1.0f));
    GameObject* pane = Box("Pane", {0.0f, 0.0f, 5.0f}, Vec3(1.0f));
    pane->SetLayer(piece);
    GameObject* ghost = Box("Ghost", {0.0f, 0.0f, 3.5f}, Vec3(1.0f), true);
    ghost->SetLayer(piece);
    // No step has run yet: a ray sees objects created since the last one.

    struct Case {
        const char* name;
        LayerMask mask;
        QueryTriggerInteraction triggers;
        const char* expected; // null: no hit
        float distance;
    };
    const Case cases[] = {
        {"every layer", Physics::kAllLayers, QueryTriggerInteraction::UseGlobal, "Wall", 1.5f},
        {"Piece only", Layers::GetMask("Piece"), QueryTriggerInteraction::UseGlobal, "Ghost", 3.0f},
        {"Piece only, no triggers", Layers::GetMask("Piece"), QueryTriggerInteraction::Ignore, "Pane", 4.5f},
        {"a layer nobody is on", Layers::GetMask("Water"), QueryTriggerInteraction::UseGlobal, nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        // The direction has length 2, yet distances are expected in world units: without
        // normalising it, Wall would come out at 0.75 instead of 1.5.
        bool any = Physics::Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f}, 10.0f, c.mask, hit, c.triggers);
        ASSERT_EQ(any, c.expected != nullptr);
        if (any) {
            EXPECT_EQ(hit.collider->gameObject()->Name(), c.expected);
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
            EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
            EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
            EXPECT_EQ(hit.rigidbody, nullptr);
            EXPECT_EQ(hit.transform(), hit.collider->transform());
        }
    }
    EXPECT_FALSE(Physics::Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 1.0f, Physics::kAllLayers))
        << "the wall starts at 1.5";

    // The glass bridge's ray: down from the runner, 1 unit, Piece only, after the pane moves.
    pane->transform()->SetPosition({0.0f, -0.9f, 10.0f});
    RaycastHit down;
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 10.0f}, {0.0f, -1.0f, 0.0f}, 1.0f, Layers::GetMask("Piece"), down));
    EXPECT_EQ(down.collider->gameObject(), pane);
    // Pane is 1 high, so centred at y = -0.9 its top is at -0.4, which is 0.4 below the ray's
    // start.
    EXPECT_NEAR(down.distance, 0.4f, 1e-3f);
    Destroy(pane);
    EXPECT_FALSE(Physics::Raycast({0.0f, 0.0f, 10.0f}, {0.0f, -1.0f, 0.0f}, 1.0f, Layers::GetMask("Piece")));
}

// The ball falls from y = 1 through the road, whose top is at 0, to the floor with its top at -10,
// and rests one radius above that at -9.5. The 10.5 m drop takes about sqrt(2 * 10.5 / 9.81) =
// 1.46 s, so 2 s are enough.
TEST_F(QueryTest, IgnoredLayerPairsPassThroughEachOtherSilently) {
    const int player = Layers::NameToLayer("Player");
    const int road = Layers::NameToLayer("Road");
    Physics::IgnoreLayerCollision(player, road);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(road, player)) << "symmetric";
    GameObject* road1 = Box("Road", {0.0f, -0.5f, 0.0f}, {4.0f, 1.0f, 4.0f});
    road1->SetLayer(road);
    auto* roadHooks = road1->AddComponent<HookRecorder>();
    Box("Floor", {0.0f, -10.5f, 0.0f}, {4.0f, 1.0f, 4.0f});
    GameObject* ball = Create("Ball");
    ball->SetLayer(player);
    ball->transform()->SetPosition({0.0f, 1.0f, 0.0f});
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<SphereCollider>();
    StepSeconds(2.0f);
    EXPECT_NEAR(ball->transform()->Position().y, -9.5f, 0.02f) << "fell through the road onto the floor";
    EXPECT_TRUE(roadHooks->events.empty());

    // A change of the matrix applies at once, to pairs already overlapping too.
    Physics::IgnoreLayerCollision(player, road, false);
    ball->transform()->SetPosition({0.0f, 1.0f, 0.0f});
    StepSeconds(1.0f);
    EXPECT_NEAR(ball->transform()->Position().y, 0.5f, 0.02f);
    EXPECT_EQ(roadHooks->Count("CollisionEnter", "Ball"), 1);
}

TEST_F(QueryTest, BoundsAreWorldBoxesAroundTheShapes) {
    GameObject* go = Create("Shape");
    go->transform()->SetPositionAndRotation({1.0f, 2.0f, 3.0f}, math::Euler(0.0f, 90.0f, 0.0f));
    go->transform()->SetLocalScale({2.0f, 1.0f, 1.0f});
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize({1.0f, 2.0f, 3.0f});
    box->SetCenter({0.5f, 0.0f, 0.0f});
    // Scaled size (2, 2, 3), turned 90 degrees about y: x and z swap. The centre offset (0.5, 0, 0)
    // scales to (1, 0, 0) and turns to (0, 0, -1).
    Bounds b = box->GetBounds();
    // Position (1, 2, 3) plus the turned offset (0, 0, -1) gives x = 1 and z = 2.
    EXPECT_NEAR(b.center.x, 1.0f, 1e-4f);
    EXPECT_NEAR(b.center.z, 2.0f, 1e-4f);
    EXPECT_NEAR(b.Size().x, 3.0f, 1e-4f);
    EXPECT_NEAR(b.Size().y, 2.0f, 1e-4f);
    EXPECT_NEAR(b.Size().z, 2.0f, 1e-4f);

    GameObject* capsuleObject = Create("Capsule");
    capsuleObject->transform()->SetPosition({0.0f, 1.0f, 0.0f});
    auto* capsule = capsuleObject->AddComponent<CapsuleCollider>();
    capsule->SetDirection(2);
    capsule->SetRadius(0.5f);
    capsule->SetHeight(4.0f);
    Bounds c = capsule->GetBounds();
    // Direction 2 lays the capsule along z. The height of 4 includes the round ends, so nothing is
    // added for the radius; across, the size is twice the radius.
    EXPECT_NEAR(c.Size().z, 4.0f, 1e-4f);
    EXPECT_NEAR(c.Size().x, 1.0f, 1e-4f);
    EXPECT_NEAR(c.center.y, 1.0f, 1e-4f);
}

} // namespace
