// Fast motion against thin colliders: a runner-sized body moved along the track by code every
// frame (as the steering moves the runner) rides up ramps and over decks thinner than a step's
// worth of motion, and a fast fall lands on a thin deck; moves that are the code's own path, and
// fast slides along a floor, are left alone.

#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/physics/physics_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

/// Moves its object along +z at `speed`, swaying it across the track (`sway` m/s, turning every
/// half second), by translating its transform each frame and leaving the body's velocity alone,
/// as the runner's steering does. Records the pose each physics step left.
class Steer : public Behaviour {
    ENGINE_COMPONENT(Steer)

    float speed = 15.0f;
    float sway = 2.0f;
    float drop = 0.0f; // metres per second downwards, for a path that is not level
    std::vector<Vec3> afterSteps;

    void Update() override {
        if (auto* physics = World::Current().GetSystem<PhysicsWorld>(); physics && physics->StepCount() != steps_) {
            steps_ = physics->StepCount();
            afterSteps.push_back(transform()->Position());
        }
        const float dt = World::Current().Clock().deltaTime;
        t_ += dt;
        const float x = static_cast<int>(t_ * 2.0f) % 2 == 0 ? sway : -sway;
        transform()->Translate(Vec3(x, -drop, speed) * dt, Space::World);
    }

private:
    float t_ = 0.0f;
    std::int64_t steps_ = -1;
};

class FastMotionTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        TypeRegistry::Register<Steer>();
    }
    /// A slab like the game's road pieces and decks: `size` centred at `center`, pitched by
    /// `pitch` degrees about x.
    GameObject* Slab(const std::string& name, Vec3 center, Vec3 size, float pitch = 0.0f) {
        GameObject* go = Box(name, center, size);
        go->transform()->SetRotation(math::Euler(pitch, 0.0f, 0.0f));
        return go;
    }
    /// The game's runner body: capsule radius 0.28, height 1.75 standing on the object's origin.
    GameObject* GameRunner(Vec3 position) {
        GameObject* go = Create("Runner");
        go->transform()->SetPosition(position);
        go->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.28f);
        capsule->SetHeight(1.75f);
        capsule->SetCenter({0.0f, 0.875f, 0.0f});
        capsule->SetFriction(0.6f);
        return go;
    }
    /// The top of the track at (x, z), by a ray from above (the runner's collider switched off).
    float Ground(GameObject* runner, float x, float z) {
        runner->GetComponent<CapsuleCollider>()->SetEnabled(false);
        RaycastHit hit;
        const bool found = Physics::Raycast({x, 10.0f, z}, {0.0f, -1.0f, 0.0f}, 20.0f, Physics::kDefaultRaycastLayers,
                                            hit, QueryTriggerInteraction::Ignore);
        runner->GetComponent<CapsuleCollider>()->SetEnabled(true);
        return found ? hit.point.y : -100.0f;
    }
};

struct RampCase {
    const char* name;
    float gravity;
    float speed;
    // A ramp of `rampLength` rising `rise` onto a deck `deckLength` long, 0.2 and 0.4 m thick.
    float rampLength;
    float rise;
    float deckLength;
};

// The raised road (a 2.5 m ramp up 1 m, a 6 m deck) and the drone's launch (3 m up 1.2 m onto a
// 3 m deck), at the game's speed under normal gravity and the trampoline's, and a little faster.
const RampCase kRamps[] = {
    {"RaisedRoadStrongGravity", 100.0f, 15.0f, 2.5f, 1.0f, 6.0f},
    {"RaisedRoadNormalGravity", 9.81f, 15.0f, 2.5f, 1.0f, 6.0f},
    {"DroneDeckStrongGravity", 100.0f, 15.0f, 3.0f, 1.2f, 3.0f},
    {"DroneDeckFaster", 100.0f, 20.0f, 3.0f, 1.2f, 3.0f},
};

void PrintTo(const RampCase& c, std::ostream* os) {
    *os << c.name;
}

class RampTest : public FastMotionTest, public testing::WithParamInterface<RampCase> {};

TEST_P(RampTest, SteeredUpTheRampSheStaysOnItAndOnTheDeck) {
    const RampCase& c = GetParam();
    Physics::SetGravity({0.0f, -c.gravity, 0.0f});
    const float z0 = 10.0f;
    const float deckZ = z0 + c.rampLength;
    const float deckEnd = deckZ + c.deckLength;
    Slab("Road", {0.0f, -0.2f, z0 / 2.0f - 5.0f}, {4.0f, 0.4f, z0 + 10.0f});
    const float slope = std::atan2(c.rise, c.rampLength);
    Slab("Ramp", {0.0f, c.rise / 2.0f - 0.1f * std::cos(slope), z0 + c.rampLength / 2.0f + 0.1f * std::sin(slope)},
         {4.0f, 0.2f, std::hypot(c.rampLength, c.rise)}, -glm::degrees(slope));
    Slab("Deck", {0.0f, c.rise - 0.2f, deckZ + c.deckLength / 2.0f}, {4.0f, 0.4f, c.deckLength});
    GameObject* runner = GameRunner({0.0f, 0.02f, 0.0f});
    StepSeconds(0.3f);
    auto* steer = runner->AddComponent<Steer>();
    steer->speed = c.speed;
    while (runner->transform()->Position().z < deckEnd - 0.5f && runner->transform()->Position().y > -1.0f) {
        Step();
    }
    const Vec3 end = runner->transform()->Position();
    EXPECT_NEAR(end.y, c.rise, 0.03f) << "on the deck at its end, z " << end.z;
    float worst = 0.0f;
    float worstZ = 0.0f;
    for (const Vec3& p : steer->afterSteps) {
        if (p.z > z0 && p.z < deckEnd) {
            const float sink = Ground(runner, p.x, p.z) - p.y;
            if (sink > worst) {
                worst = sink;
                worstZ = p.z;
            }
        }
    }
    // A body lifted onto the ground is left a centimetre in, so that the contact holds.
    EXPECT_LT(worst, 0.03f) << "sank into the ramp or the deck at z " << worstZ;
}

INSTANTIATE_TEST_SUITE_P(Runner, RampTest, testing::ValuesIn(kRamps),
                         [](const testing::TestParamInfo<RampCase>& i) { return std::string(i.param.name); });

TEST_F(FastMotionTest, AFastFallLandsOnAThinDeck) {
    // Under the trampoline's gravity a fall of 5 m reaches 32 m/s, 0.6 m per step: the discrete
    // step ended it 0.44 m inside a 0.2 m deck, and a fall of 12 m went through it.
    Physics::SetGravity({0.0f, -100.0f, 0.0f});
    for (float thickness : {0.2f, 0.4f}) {
        for (float height : {2.0f, 5.0f, 12.0f}) {
            GameObject* deck = Slab("Deck", {0.0f, 1.0f - thickness / 2.0f, 0.0f}, {4.0f, thickness, 6.0f});
            GameObject* runner = GameRunner({0.0f, 1.0f + height, 0.0f});
            float lowest = 1.0e9f;
            for (int i = 0; i < 60; ++i) {
                Step();
                lowest = std::min(lowest, runner->transform()->Position().y);
            }
            EXPECT_GT(lowest, 0.98f) << "from " << height << " m onto " << thickness << " m";
            EXPECT_NEAR(runner->transform()->Position().y, 1.0f, 0.005f) << "resting on the deck";
            EXPECT_NEAR(runner->GetComponent<Rigidbody>()->Velocity().y, 0.0f, 0.1f);
            Destroy(deck);
            Destroy(runner);
            Step();
        }
    }
}

TEST_F(FastMotionTest, AFastSlideAlongAFloorIsNotStopped) {
    // Moving 0.4 m a step along the floor it lies on: the sweep meets the floor at once, but the
    // body is not moving into it.
    Box("Floor", {0.0f, -0.2f, 20.0f}, {4.0f, 0.4f, 60.0f})->GetComponent<Collider>()->SetFriction(0.0f);
    GameObject* runner = GameRunner({0.0f, 0.0f, 0.0f});
    runner->GetComponent<Collider>()->SetFriction(0.0f);
    StepSeconds(0.2f);
    runner->GetComponent<Rigidbody>()->SetVelocity({0.0f, 0.0f, 20.0f});
    StepSeconds(1.0f);
    EXPECT_NEAR(runner->transform()->Position().z, 20.0f, 0.5f);
    EXPECT_NEAR(runner->transform()->Position().y, 0.0f, 0.01f);
}

TEST_F(FastMotionTest, AWallIsNotClimbed) {
    // Walked into a wall she overlaps its face, not ground: nothing lifts her (what she does at a
    // wall is the game's: the contact's enter knocks her back).
    Box("Floor", {0.0f, -0.2f, 10.0f}, {4.0f, 0.4f, 40.0f});
    Box("Wall", {0.0f, 0.9f, 5.0f}, {4.0f, 1.8f, 0.6f});
    GameObject* runner = GameRunner({0.0f, 0.0f, 0.0f});
    runner->AddComponent<Steer>()->sway = 0.0f;
    float highest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Step();
        highest = std::max(highest, runner->transform()->Position().y);
    }
    EXPECT_LT(highest, 0.05f);
}

TEST_F(FastMotionTest, OnlyLevelMovesAreLifted) {
    // A path that also goes down (a dive into a hole) is the code's own: it goes into the floor
    // as far as the solver lets it, as before. The same path kept level stays on the floor.
    Box("Floor", {0.0f, -0.5f, 20.0f}, {4.0f, 1.0f, 60.0f});
    float ends[2] = {0.0f, 0.0f};
    for (int dive = 0; dive < 2; ++dive) {
        GameObject* runner = GameRunner({0.0f, 0.0f, 0.0f});
        runner->GetComponent<Rigidbody>()->SetUseGravity(false);
        auto* steer = runner->AddComponent<Steer>();
        steer->sway = 0.0f;
        steer->drop = dive ? 2.0f : 0.0f;
        StepSeconds(0.3f);
        ends[dive] = runner->transform()->Position().y;
        Destroy(runner);
        Step();
    }
    EXPECT_NEAR(ends[0], 0.0f, 0.01f) << "level";
    EXPECT_LT(ends[1], -0.05f) << "diving";
}

} // namespace
