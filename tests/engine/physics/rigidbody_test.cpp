// Rigid bodies: forces, the kinematic and gravity switches, constraints, run-time collider changes.

#include <cmath>

#include "engine/physics/mesh_collider.h"
#include "tests/engine/physics/physics_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

class RigidbodyTest : public PhysicsFixture {};

TEST_F(RigidbodyTest, VelocityChangeLandsWhereTheBallisticFormulaSays) {
    // The trampoline's throw: a velocity change of (0, 5, 4) under gravity (0, -100, 0).
    // Flight distance = 2 * vy * vz / g = 0.4 m. The contact is looked for once per fixed step and
    // the integrator lands within one step of the exact flight time, so the tolerance is the
    // distance covered in one step: vz * 0.02 s = 0.08 m.
    Physics::SetGravity({0.0f, -100.0f, 0.0f});
    GameObject* ground = Box("Ground", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
    ground->GetComponent<Collider>()->SetFriction(0.0f);
    GameObject* ball = Create("Ball");
    ball->transform()->SetPosition({0.0f, 0.25f, 0.0f});
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    auto* collider = ball->AddComponent<BoxCollider>();
    collider->SetSize(Vec3(0.5f));
    collider->SetFriction(0.0f);
    auto* hooks = ball->AddComponent<HookRecorder>();
    StepSeconds(0.5f);
    ASSERT_EQ(hooks->Count("CollisionEnter", "Ground"), 1) << "resting before the throw";
    float startZ = ball->transform()->Position().z;

    float landedZ = NAN;
    float peak = 0.0f;
    hooks->onCollisionEnter = [&](HookRecorder& me, const Collision&) {
        if (std::isnan(landedZ)) {
            landedZ = me.transform()->Position().z;
        }
    };
    rb->AddForce({0.0f, 5.0f, 4.0f}, ForceMode::VelocityChange);
    EXPECT_EQ(rb->Velocity(), Vec3(0.0f, 5.0f, 4.0f)) << "a velocity change shows at once";
    for (int i = 0; i < 60 && std::isnan(landedZ); ++i) {
        Step();
        peak = std::max(peak, ball->transform()->Position().y - 0.25f);
    }
    ASSERT_FALSE(std::isnan(landedZ)) << "never landed";
    EXPECT_EQ(hooks->Count("CollisionExit", "Ground"), 1) << "took off once";
    EXPECT_NEAR(landedZ - startZ, 2.0f * 5.0f * 4.0f / 100.0f, 4.0f * 0.02f);
    // Apex height v^2 / 2g = 0.125 m, within one step of vertical travel (5 m/s * 0.02 s).
    EXPECT_NEAR(peak, 0.125f, 0.1f);
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    RigidbodyConstraints constraints;
    Vec3 expectedAfterOneStep;
};

TEST_F(RigidbodyTest, ForceModesAndConstraints) {
    // Mass 2, no gravity, (10, 0, 0) added once; one fixed step is 0.02 s.
    const ForceCase cases[] = {
        {"force", ForceMode::Force, RigidbodyConstraints::None, {10.0f / 2.0f * 0.02f, 0, 0}},
        {"acceleration", ForceMode::Acceleration, RigidbodyConstraints::None, {10.0f * 0.02f, 0, 0}},
        {"impulse", ForceMode::Impulse, RigidbodyConstraints::None, {10.0f / 2.0f, 0, 0}},
        {"velocity change", ForceMode::VelocityChange, RigidbodyConstraints::None, {10.0f, 0, 0}},
        {"frozen x", ForceMode::VelocityChange, RigidbodyConstraints::FreezePositionX, {0, 0, 0}},
    };
    Physics::SetGravity(Vec3(0.0f));
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = Create("Body");
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(2.0f);
        rb->SetConstraints(c.constraints);
        go->AddComponent<SphereCollider>();
        Step(2); // in the world
        rb->AddForce({10.0f, 0.0f, 0.0f}, c.mode);
        world.Frame(0.02f); // exactly one fixed step
        EXPECT_NEAR(rb->Velocity().x, c.expectedAfterOneStep.x, 1e-4f);
        world.Frame(0.02f);
        EXPECT_NEAR(rb->Velocity().x, c.expectedAfterOneStep.x, 1e-4f) << "forces last one step";
        if (c.constraints == RigidbodyConstraints::FreezePositionX) {
            EXPECT_EQ(go->transform()->Position().x, 0.0f);
        }
        Destroy(go);
        Step();
    }
}

TEST_F(RigidbodyTest, KinematicSwitchStopsTheBodyAndReleasesItAtRest) {
    GameObject* go = Create("Body");
    go->transform()->SetPosition({0.0f, 10.0f, 0.0f});
    auto* rb = go->AddComponent<Rigidbody>();
    go->AddComponent<SphereCollider>();
    StepSeconds(0.5f);
    ASSERT_LT(rb->Velocity().y, -4.0f) << "falling";

    rb->SetIsKinematic(true);
    EXPECT_EQ(rb->Velocity(), Vec3(0.0f));
    float heldAt = go->transform()->Position().y;
    StepSeconds(0.5f);
    EXPECT_EQ(go->transform()->Position().y, heldAt) << "no gravity, no stored velocity";
    rb->SetVelocity({0.0f, 3.0f, 0.0f});
    rb->AddForce({0.0f, 100.0f, 0.0f}, ForceMode::Impulse);
    Step(3);
    EXPECT_EQ(go->transform()->Position().y, heldAt) << "writes to a kinematic body are ignored";
    go->transform()->SetPosition({5.0f, 20.0f, 0.0f});
    Step();
    EXPECT_EQ(go->transform()->Position(), Vec3(5.0f, 20.0f, 0.0f)) << "follows its transform";

    rb->SetIsKinematic(false);
    EXPECT_EQ(rb->Velocity(), Vec3(0.0f));
    world.Frame(0.02f);
    // Released at rest: one step of gravity, not the old fall speed.
    EXPECT_NEAR(rb->Velocity().y, -9.81f * 0.02f, 1e-3f);

    // The slideway's exit hop: released and thrown in the same frame; the throw is kept.
    rb->SetIsKinematic(true);
    world.Frame(0.02f);
    rb->SetIsKinematic(false);
    rb->AddForce({0.0f, 6.0f, 2.0f}, ForceMode::Impulse);
    world.Frame(0.02f);
    EXPECT_NEAR(rb->Velocity().y, 6.0f - 9.81f * 0.02f, 1e-3f);
    EXPECT_NEAR(rb->Velocity().z, 2.0f, 1e-4f);
}

/// Drives a kinematic body along +x with MovePosition from FixedUpdate.
class Pusher : public Behaviour {
    ENGINE_COMPONENT(Pusher)
    float speed = 2.0f;
    void FixedUpdate() override {
        auto* rb = GetComponent<Rigidbody>();
        rb->MovePosition(transform()->Position() + Vec3(speed * 0.02f, 0.0f, 0.0f));
    }
};

TEST_F(RigidbodyTest, KinematicMovePositionCarriesItsVelocityIntoContacts) {
    Box("Ground", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 4.0f});
    GameObject* pusher = Box("Pusher", {-2.0f, 0.5f, 0.0f}, Vec3(1.0f));
    pusher->AddComponent<Rigidbody>()->SetIsKinematic(true);
    pusher->AddComponent<Pusher>();
    GameObject* crate = Box("Crate", {0.0f, 0.5f, 0.0f}, Vec3(1.0f));
    crate->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
    crate->GetComponent<Collider>()->SetFriction(0.0f);
    world.Frame(0.02f);
    EXPECT_NEAR(pusher->transform()->Position().x, -2.0f + 0.04f, 1e-4f) << "moved at the step";
    StepSeconds(1.5f);
    // The pusher went 3 m in 1.5 s; the crate in its way was pushed, not tunnelled through.
    EXPECT_NEAR(pusher->transform()->Position().x, 1.04f, 0.05f);
    EXPECT_GT(crate->transform()->Position().x, pusher->transform()->Position().x + 0.9f);
    EXPECT_GT(crate->GetComponent<Rigidbody>()->Velocity().x, 1.0f);
}

TEST_F(RigidbodyTest, GravitySwitchKeepsTheVelocity) {
    GameObject* go = Create("Body");
    auto* rb = go->AddComponent<Rigidbody>();
    go->AddComponent<SphereCollider>();
    rb->SetUseGravity(false);
    rb->SetVelocity({1.0f, 2.0f, 0.0f});
    StepSeconds(0.5f);
    EXPECT_NEAR(rb->Velocity().y, 2.0f, 1e-5f) << "no gravity: constant velocity";
    EXPECT_NEAR(go->transform()->Position().x, 0.5f, 0.02f);

    rb->SetUseGravity(true);
    EXPECT_NEAR(rb->Velocity().y, 2.0f, 1e-5f) << "switching keeps the velocity";
    StepSeconds(0.5f);
    EXPECT_NEAR(rb->Velocity().y, 2.0f - 9.81f * 0.5f, 0.25f);
    EXPECT_NEAR(rb->Velocity().x, 1.0f, 1e-5f);

    // World gravity can change at any time and reaches bodies already in the world.
    Physics::SetGravity({0.0f, 0.0f, 0.0f});
    float vy = rb->Velocity().y;
    StepSeconds(0.2f);
    EXPECT_NEAR(rb->Velocity().y, vy, 1e-5f);
}

TEST_F(RigidbodyTest, CentreChangeTakesEffectAtTheNextStep) {
    Box("Ground", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
    GameObject* runner = Runner("Runner", {0.0f, 0.8f, 0.0f});
    StepSeconds(0.5f);
    ASSERT_NEAR(runner->transform()->Position().y, 0.8f, 0.01f);
    auto* capsule = runner->GetComponent<CapsuleCollider>();
    capsule->SetCenter({0.0f, 0.5f, 0.0f});
    EXPECT_NEAR(capsule->GetBounds().Min().y, 0.5f, 0.01f) << "bounds follow at once";
    StepSeconds(1.0f);
    // The capsule now sits 0.5 above the object's origin, so the origin settles 0.5 lower.
    EXPECT_NEAR(runner->transform()->Position().y, 0.3f, 0.01f);
    EXPECT_NEAR(capsule->GetBounds().Min().y, 0.0f, 0.01f);
}

TEST_F(RigidbodyTest, MeshCollidersCarryBodies) {
    // A static triangle floor (two triangles, 10 x 10 at y = 0) and a convex cube on a body.
    GameObject* floor = Create("Floor");
    floor->AddComponent<MeshCollider>()->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    GameObject* ball = Create("Ball");
    ball->transform()->SetPosition({-2.0f, 2.0f, 0.0f});
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
    GameObject* cube = Create("Cube");
    cube->transform()->SetPosition({2.0f, 2.0f, 0.0f});
    cube->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
    auto* hull = cube->AddComponent<MeshCollider>();
    hull->SetConvex(true);
    std::vector<Vec3> corners;
    for (int i = 0; i < 8; ++i) {
        corners.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    }
    hull->SetMesh(corners, {});
    // An invalid mesh is reported and leaves its body to fall through the floor.
    GameObject* broken = Create("Broken");
    broken->transform()->SetPosition({0.0f, 2.0f, 3.0f});
    broken->AddComponent<Rigidbody>();
    broken->AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}}, {0, 1, 2});

    StepSeconds(1.5f);
    EXPECT_NEAR(ball->transform()->Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(cube->transform()->Position().y, 0.5f, 0.02f);
    EXPECT_LT(broken->transform()->Position().y, -1.0f);
    EXPECT_EQ(log.CountContaining("MeshCollider on Broken: triangle index 1 at position 1 is outside the 1 vertices"),
              1);
}

TEST_F(RigidbodyTest, InstantiatedCopiesKeepTheirFieldsAndGetTheirOwnBody) {
    Box("Ground", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f});
    GameObject* original = Create("Crate");
    original->transform()->SetPosition({0.0f, 3.0f, 0.0f});
    auto* rb = original->AddComponent<Rigidbody>();
    rb->SetMass(3.0f);
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    auto* box = original->AddComponent<BoxCollider>();
    box->SetSize({1.0f, 2.0f, 1.0f});
    box->SetCenter({0.0f, 1.0f, 0.0f});
    GameObject* copy = Instantiate(*original, {4.0f, 6.0f, 0.0f}, Quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    auto* copyRb = copy->GetComponent<Rigidbody>();
    auto* copyBox = copy->GetComponent<BoxCollider>();
    EXPECT_EQ(copyRb->Mass(), 3.0f);
    EXPECT_EQ(copyRb->Constraints(), RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(copyBox->Size(), Vec3(1.0f, 2.0f, 1.0f));
    EXPECT_EQ(copyBox->Center(), Vec3(0.0f, 1.0f, 0.0f));
    StepSeconds(2.0f);
    // Both rest on the ground on their own: the box spans y in [origin, origin + 2].
    EXPECT_NEAR(original->transform()->Position().y, 0.0f, 0.02f);
    EXPECT_NEAR(copy->transform()->Position().y, 0.0f, 0.02f);
    EXPECT_NEAR(copy->transform()->Position().x, 4.0f, 0.01f);
}

} // namespace
