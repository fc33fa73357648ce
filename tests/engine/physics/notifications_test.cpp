// Trigger and collision notifications: what is raised, to whom, and what may happen inside hooks.

#include <algorithm>

#include "tests/engine/physics/physics_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

// Steps small scenes and checks which trigger and collision hooks fire, how often and on which
// side. Objects come from Box, Track, Runner or Create, a HookRecorder on them writes down each
// hook, and the tests compare those records after stepping. Movement mostly comes from TrackMover,
// which writes the transform, so a runner passes through obstacles instead of being stopped. Where
// an object may die during a test, its lines go to a sink vector owned by the test, because the
// recorder's own list dies with it.
class NotificationTest : public PhysicsFixture {};

// Sends a runner past eight triggers in its lane, 5 m apart from z = 8 to z = 43. The loop ends at
// z = 50, so even the last pick-up, with its back face at 43.3, has been left and its exit is due.
TEST_F(NotificationTest, RunnerStaysOnTrackAndPassesEachPickUpOnce) {
    Track(6);
    GameObject* runner = Runner("Runner", {0.0f, 0.82f, 2.0f});
    runner->AddComponent<TrackMover>()->speed = 15.0f;
    auto* runnerHooks = runner->AddComponent<HookRecorder>();
    std::vector<HookRecorder*> pickups;
    for (int i = 0; i < 8; ++i) {
        GameObject* p = Box("Pickup" + std::to_string(i), {0.0f, 0.5f, 8.0f + 5.0f * i}, Vec3(0.6f), true);
        pickups.push_back(p->AddComponent<HookRecorder>());
    }
    Box("SideLane", {1.5f, 0.5f, 20.0f}, Vec3(0.6f), true)->AddComponent<HookRecorder>();

    float lowest = 10.0f;
    float highest = -10.0f;
    StepSeconds(0.2f); // settle onto the ground
    while (runner->transform()->Position().z < 50.0f) {
        Step();
        float y = runner->transform()->Position().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    // The capsule's centre rests at half its height (0.8) above the track top.
    EXPECT_NEAR(lowest, 0.8f, 0.01f);
    EXPECT_NEAR(highest, 0.8f, 0.01f);
    for (HookRecorder* p : pickups) {
        SCOPED_TRACE(p->gameObject()->Name());
        EXPECT_EQ(p->Count("TriggerEnter", "Runner"), 1);
        EXPECT_EQ(p->Count("TriggerExit", "Runner"), 1);
        EXPECT_GE(p->Count("TriggerStay", "Runner"), 1);
        EXPECT_EQ(runnerHooks->Count("TriggerEnter", p->gameObject()->Name()), 1);
        EXPECT_EQ(runnerHooks->Count("TriggerExit", p->gameObject()->Name()), 1);
    }
    EXPECT_EQ(runnerHooks->Count("TriggerEnter", "SideLane"), 0);
    // The ground pieces under the path were touched one after the other, each once.
    for (int i = 0; i < 5; ++i) {
        std::string g = "Ground" + std::to_string(i);
        EXPECT_EQ(runnerHooks->Count("CollisionEnter", g), 1) << g;
        // Ground0 to Ground3 are left behind, but the run ends as the runner reaches the far edge
        // of Ground4 at z = 50, so that piece has no exit yet.
        EXPECT_EQ(runnerHooks->Count("CollisionExit", g), i < 4 ? 1 : 0) << g;
    }
}

// Compares both records of one hit on a solid box. TrackMover sets the position each frame, so the
// box cannot hold the runner back: from z = 2 it covers about 15 m in the simulated second, well
// beyond the back face at 6.25, which makes the exit due.
TEST_F(NotificationTest, ObstacleRaisesEnterStaysAndExitWithItsContactPoint) {
    Track(2);
    GameObject* runner = Runner("Runner", {0.0f, 0.8f, 2.0f});
    runner->AddComponent<TrackMover>();
    auto* runnerHooks = runner->AddComponent<HookRecorder>();
    GameObject* obstacle = Box("Obstacle", {0.0f, 0.5f, 6.0f}, {1.0f, 1.0f, 0.5f});
    auto* hooks = obstacle->AddComponent<HookRecorder>();

    StepSeconds(1.0f);

    EXPECT_EQ(hooks->Count("CollisionEnter", "Runner"), 1);
    EXPECT_GE(hooks->Count("CollisionStay", "Runner"), 1);
    EXPECT_EQ(hooks->Count("CollisionExit", "Runner"), 1);
    EXPECT_EQ(runnerHooks->Count("CollisionEnter", "Obstacle"), 1);
    EXPECT_EQ(runnerHooks->Count("CollisionExit", "Obstacle"), 1);

    // The obstacle's side: the runner came from -z and hit the front face (z = 5.75).
    ASSERT_FALSE(hooks->collisionEnters.empty());
    const Collision& hit = hooks->collisionEnters.front();
    EXPECT_EQ(hit.GetCollider(), runner->GetComponent<Collider>());
    EXPECT_EQ(hit.GetRigidbody(), runner->GetComponent<Rigidbody>());
    ASSERT_GE(hit.ContactCount(), 1);
    EXPECT_NEAR(hit.GetContact(0).point.z, 5.75f, 0.05f);
    EXPECT_GT(hit.GetContact(0).point.y, 0.0f);
    EXPECT_LT(hit.GetContact(0).point.y, 1.0f);
    EXPECT_GT(hit.GetContact(0).normal.z, 0.9f); // from the runner (at -z) towards the obstacle
    for (int i = 1; i < hit.ContactCount(); ++i) {
        EXPECT_LE(hit.GetContact(i - 1).separation, hit.GetContact(i).separation) << "deepest first";
    }
    // The runner's side sees the same contact with the normal turned round.
    ASSERT_FALSE(runnerHooks->collisionEnters.empty());
    // The runner also records an enter for the ground it stands on, so the obstacle's collision is
    // searched for rather than taken from the front.
    auto it = std::find_if(runnerHooks->collisionEnters.begin(), runnerHooks->collisionEnters.end(),
                           [&](const Collision& c) { return c.gameObject() == obstacle; });
    ASSERT_NE(it, runnerHooks->collisionEnters.end());
    EXPECT_LT(it->GetContact(0).normal.z, -0.9f);
    EXPECT_EQ(it->GetRigidbody(), nullptr);
    EXPECT_NEAR(it->RelativeVelocity().z, 0.0f, 1.0f); // the runner is teleported, not driven
}

struct NoBodyCase {
    const char* name;
    bool secondIsTrigger;
    bool firstHasKinematicBody;
    int expectedEnters;
};

// Overlapping colliders raise trigger hooks only if one of them has a Rigidbody, and a kinematic
// one is enough. Zone spans x = -1 to 1 and Other x = 0 to 1, so they overlap from the start: a
// count of 0 comes from the missing body, not from a gap.
TEST_F(NotificationTest, PairReportsOnlyWhenOneSideHasABody) {
    const NoBodyCase cases[] = {
        {"trigger and static box", false, false, 0},
        {"two static triggers", true, false, 0},
        {"trigger on a kinematic body and static box", false, true, 1},
    };
    for (const NoBodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* zone = Box("Zone", {0.0f, 0.0f, 0.0f}, Vec3(2.0f), true);
        if (c.firstHasKinematicBody) {
            zone->AddComponent<Rigidbody>()->SetIsKinematic(true);
        }
        auto* zoneHooks = zone->AddComponent<HookRecorder>();
        GameObject* other = Box("Other", {0.5f, 0.0f, 0.0f}, Vec3(1.0f), c.secondIsTrigger);
        auto* otherHooks = other->AddComponent<HookRecorder>();
        StepSeconds(0.2f);
        EXPECT_EQ(zoneHooks->Count("TriggerEnter"), c.expectedEnters);
        EXPECT_EQ(otherHooks->Count("TriggerEnter"), c.expectedEnters);
        // The one-argument Count matches prefixes, so "Collision" covers enter, stay and exit at
        // once: a pair with a trigger in it must raise none of them.
        EXPECT_EQ(zoneHooks->Count("Collision") + otherHooks->Count("Collision"), 0);
        Destroy(zone);
        Destroy(other);
        Step();
    }
}

// Three of the four triggers go away while an enter is being delivered: one destroys itself, one
// is destroyed by the runner, one disables its own collider. The runner must still get an exit for
// each enter, and the untouched fourth shows that later notifications are not disturbed.
TEST_F(NotificationTest, DestroyingInsideHooksIsSafeAndKeepsEntersAndExitsPaired) {
    // Both creation orders: the pick-up's hook runs before or after the runner's for the pair.
    for (bool runnerFirst : {true, false}) {
        SCOPED_TRACE(runnerFirst ? "runner created first" : "pick-up created first");
        GameObject* ground = Box("Ground", {0.0f, -0.1f, 10.0f}, {4.0f, 0.2f, 20.0f});
        GameObject* runner = runnerFirst ? Runner("Runner", {0.0f, 0.8f, 1.0f}) : nullptr;
        GameObject* selfDestroying = Box("SelfDestroying", {0.0f, 0.5f, 4.0f}, Vec3(0.6f), true);
        selfDestroying->AddComponent<HookRecorder>()->onTriggerEnter = [](HookRecorder& me, Collider&) {
            Destroy(me.gameObject());
        };
        GameObject* takenByRunner = Box("TakenByRunner", {0.0f, 0.5f, 8.0f}, Vec3(0.6f), true);
        std::vector<std::string> takenEvents; // the recorder goes with its object
        takenByRunner->AddComponent<HookRecorder>()->sink = &takenEvents;
        GameObject* switchedOff = Box("SwitchedOff", {0.0f, 0.5f, 12.0f}, Vec3(0.6f), true);
        switchedOff->AddComponent<HookRecorder>()->onTriggerEnter = [](HookRecorder& me, Collider&) {
            me.GetComponent<Collider>()->SetEnabled(false);
        };
        GameObject* after = Box("After", {0.0f, 0.5f, 16.0f}, Vec3(0.6f), true);
        if (!runner) {
            runner = Runner("Runner", {0.0f, 0.8f, 1.0f});
        }
        runner->AddComponent<TrackMover>();
        auto* runnerHooks = runner->AddComponent<HookRecorder>();
        runnerHooks->onTriggerEnter = [](HookRecorder&, Collider& other) {
            if (other.gameObject()->Name() == "TakenByRunner") {
                Destroy(other.gameObject());
            }
        };
        Ref<GameObject> selfRef(selfDestroying);
        Ref<GameObject> takenRef(takenByRunner);

        StepSeconds(1.3f);

        EXPECT_FALSE(selfRef);
        EXPECT_FALSE(takenRef);
        for (const char* name : {"SelfDestroying", "TakenByRunner", "SwitchedOff", "After"}) {
            // Equality also holds at 0 and 0, so the exact counts for TakenByRunner and After are
            // checked separately.
            EXPECT_EQ(runnerHooks->Count("TriggerEnter", name), runnerHooks->Count("TriggerExit", name)) << name;
        }
        // The runner destroyed the pick-up in its own hook: the pick-up heard the enter first
        // (lower id) or never; either way it got no exit, and the runner got its exit.
        EXPECT_EQ(runnerHooks->Count("TriggerEnter", "TakenByRunner"), 1);
        // With the runner created first the list stays empty, as the pick-up is destroyed before
        // its own side is told. The whole vector is compared, so an exit line would fail the test
        // in either order.
        std::vector<std::string> expected;
        if (!runnerFirst) {
            expected.push_back("TakenByRunner.TriggerEnter(Runner)");
        }
        EXPECT_EQ(takenEvents, expected);
        // The pick-up after them works as usual.
        EXPECT_EQ(runnerHooks->Count("TriggerEnter", "After"), 1);
        EXPECT_EQ(runnerHooks->Count("TriggerExit", "After"), 1);
        Destroy(runner);
        Destroy(ground);
        Destroy(switchedOff);
        Destroy(after);
        Step();
    }
}

enum class Action { Deactivate, DisableCollider, DestroyObject, DestroyCollider, DisableBody };

struct LeaveCase {
    const char* name;
    Action action;
    bool onBodySide; // act on the body inside the zone, or on the zone
    // Exits heard by the side acted on: 0 where its object is deactivated or destroyed or its
    // collider is destroyed, 1 where a component is merely disabled.
    int actorExits;
    int otherExits;
};

// Each case starts with a body inside a trigger zone, takes one side out between steps and counts
// the exits on both. Stepping for another 0.1 s before counting covers hooks raised at once as
// well as those raised by a later step.
TEST_F(NotificationTest, LeavingTheWorldRaisesTheDocumentedExits) {
    const LeaveCase cases[] = {
        {"body deactivated", Action::Deactivate, true, 0, 1},
        {"body's collider disabled", Action::DisableCollider, true, 1, 1},
        {"body destroyed", Action::DestroyObject, true, 0, 1},
        {"body's collider destroyed", Action::DestroyCollider, true, 0, 1},
        {"rigid body disabled", Action::DisableBody, true, 1, 1},
        {"zone deactivated", Action::Deactivate, false, 0, 1},
        {"zone's collider disabled", Action::DisableCollider, false, 1, 1},
        {"zone destroyed", Action::DestroyObject, false, 0, 1},
    };
    Physics::SetGravity(Vec3(0.0f));
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Recorders may go with their objects: count through a sink that outlives them.
        std::vector<std::string> events;
        auto count = [&](const std::string& line) {
            return static_cast<int>(std::count(events.begin(), events.end(), line));
        };
        GameObject* zone = Box("Zone", Vec3(0.0f), Vec3(4.0f), true);
        zone->AddComponent<HookRecorder>()->sink = &events;
        GameObject* body = Create("Body");
        body->AddComponent<Rigidbody>();
        body->AddComponent<SphereCollider>();
        body->AddComponent<HookRecorder>()->sink = &events;
        StepSeconds(0.1f);
        ASSERT_EQ(count("Zone.TriggerEnter(Body)"), 1);
        ASSERT_EQ(count("Body.TriggerEnter(Zone)"), 1);
        Ref<GameObject> zoneRef(zone);
        Ref<GameObject> bodyRef(body);

        GameObject* actor = c.onBodySide ? body : zone;
        std::string actorName = c.onBodySide ? "Body" : "Zone";
        std::string otherName = c.onBodySide ? "Zone" : "Body";
        switch (c.action) {
        case Action::Deactivate:
            actor->SetActive(false);
            break;
        case Action::DisableCollider:
            actor->GetComponent<Collider>()->SetEnabled(false);
            break;
        case Action::DestroyObject:
            Destroy(actor);
            break;
        case Action::DestroyCollider:
            Destroy(actor->GetComponent<Collider>());
            break;
        case Action::DisableBody:
            // The sphere collider stays enabled; losing the active body is enough to end the pair
            // for both sides.
            actor->GetComponent<Rigidbody>()->SetEnabled(false);
            break;
        }
        StepSeconds(0.1f);
        EXPECT_EQ(count(actorName + ".TriggerExit(" + otherName + ")"), c.actorExits);
        EXPECT_EQ(count(otherName + ".TriggerExit(" + actorName + ")"), c.otherExits);
        // One enter per side remains from before the action; a third would mean that the removal
        // made the pair start over.
        EXPECT_EQ(count("Zone.TriggerEnter(Body)") + count("Body.TriggerEnter(Zone)"), 2) << "no new enter";
        Destroy(zoneRef.Get());
        Destroy(bodyRef.Get());
        Step();
    }
}

// The colliders sit on two child objects, the Rigidbody on their parent. A foot's contact is
// recorded by the foot and by the body, so the body hears two enters without having a collider of
// its own. The ground sees the foot as the other object, but the parent's Rigidbody as the body.
TEST_F(NotificationTest, ChildCollidersBelongToTheBodyAndNotifyBothObjects) {
    Box("Ground", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f})->AddComponent<HookRecorder>();
    GameObject* body = Create("Body");
    body->transform()->SetPosition({0.0f, 2.0f, 0.0f});
    body->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
    auto* bodyHooks = body->AddComponent<HookRecorder>();
    std::vector<HookRecorder*> feet;
    for (float x : {-1.0f, 1.0f}) {
        GameObject* foot = Create(x < 0 ? "LeftFoot" : "RightFoot", body->transform());
        // Each foot is 0.5 high and centred 0.5 below the origin, so its underside is at -0.5 -
        // 0.25 = -0.75, which gives the resting height checked below.
        foot->transform()->SetLocalPosition({x, -0.5f, 0.0f});
        foot->AddComponent<BoxCollider>()->SetSize(Vec3(0.5f));
        feet.push_back(foot->AddComponent<HookRecorder>());
    }
    auto* groundHooks = FindGameObject("Ground")->GetComponent<HookRecorder>();

    StepSeconds(1.5f);

    // The feet moved with the body and stopped it: its origin rests 0.75 above the ground.
    EXPECT_NEAR(body->transform()->Position().y, 0.75f, 0.02f);
    EXPECT_EQ(feet[0]->gameObject()->GetComponent<Collider>()->AttachedRigidbody(), body->GetComponent<Rigidbody>());
    for (HookRecorder* foot : feet) {
        EXPECT_EQ(foot->Count("CollisionEnter", "Ground"), 1);
        EXPECT_EQ(groundHooks->Count("CollisionEnter", foot->gameObject()->Name()), 1);
    }
    EXPECT_EQ(bodyHooks->Count("CollisionEnter", "Ground"), 2) << "one per foot";
    ASSERT_FALSE(groundHooks->collisionEnters.empty());
    EXPECT_EQ(groundHooks->collisionEnters.front().GetRigidbody(), body->GetComponent<Rigidbody>());

    // A ray from above finds the right foot, not just the body.
    RaycastHit hit;
    // The ray goes down at x = 1, inside RightFoot's range of 0.75 to 1.25. The hit names the
    // child's collider but the parent's body.
    ASSERT_TRUE(Physics::Raycast({1.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 10.0f, Physics::kAllLayers, hit));
    EXPECT_EQ(hit.collider->gameObject()->Name(), "RightFoot");
    EXPECT_EQ(hit.rigidbody, body->GetComponent<Rigidbody>());
}

// A move made by setting the transform must be tested along its path, not just at its end. Runner
// and gate overlap only while their centres are within 0.3 + 0.05 = 0.35 m along z, a window of
// 0.7 m that a 3 m step can jump right over.
TEST_F(NotificationTest, FastTeleportsAreSweptSoThinTriggersAreNotSkipped) {
    // 150 m/s is 3 m per fixed step: far more than the runner's 0.6 m depth plus a 0.1 m trigger.
    GameObject* runner = Runner("Runner", {0.0f, 0.0f, 0.0f});
    runner->GetComponent<Rigidbody>()->SetUseGravity(false);
    runner->AddComponent<TrackMover>()->speed = 150.0f;
    std::vector<HookRecorder*> gates;
    for (int i = 0; i < 10; ++i) {
        // The spacing is no multiple of the 3 m step, so the gates meet the steps at different
        // offsets: 10, 17.3 and 24.6 leave remainders of 1, 2.3 and 0.6.
        GameObject* gate = Box("Gate" + std::to_string(i), {0.0f, 0.0f, 10.0f + 7.3f * i}, {2.0f, 2.0f, 0.1f}, true);
        gates.push_back(gate->AddComponent<HookRecorder>());
    }
    StepSeconds(0.8f);
    // The last gate stands at 10 + 7.3 * 9 = 75.7, so beyond 90 all ten have been passed and their
    // exits are due.
    ASSERT_GT(runner->transform()->Position().z, 90.0f);
    for (HookRecorder* g : gates) {
        EXPECT_EQ(g->Count("TriggerEnter", "Runner"), 1) << g->gameObject()->Name();
        EXPECT_EQ(g->Count("TriggerExit", "Runner"), 1) << g->gameObject()->Name();
    }
}

} // namespace

namespace {

// A loader builds what it instantiated at once; the first step then has nothing to build, and the
// run reports what it would have reported anyway. The batch is large enough to be added to the
// broadphase in shuffled order and filed among the still objects before the first step.
TEST_F(NotificationTest, ALevelBuiltBeforeTheFirstStepReportsEveryColliderAsUsual) {
    Track(12);
    GameObject* runner = Runner("Runner", {0.0f, 0.82f, 2.0f});
    auto* runnerHooks = runner->AddComponent<HookRecorder>();
    std::vector<HookRecorder*> inLane;
    for (int i = 0; i < 80; ++i) {
        // The last pick-up stands at 6 + 1.4 * 79 = 116.6 with its back face at 116.9. When the
        // run ends at z = 118 the capsule's rear is at 117.7, so this one has been left too.
        GameObject* p = Box("Pickup" + std::to_string(i), {0.0f, 0.5f, 6.0f + 1.4f * i}, Vec3(0.6f), true);
        inLane.push_back(p->AddComponent<HookRecorder>());
    }
    std::vector<HookRecorder*> sideLane;
    for (int i = 0; i < 20; ++i) {
        GameObject* p = Box("Side" + std::to_string(i), {1.6f, 0.5f, 6.0f + 5.0f * i}, Vec3(0.6f), true);
        sideLane.push_back(p->AddComponent<HookRecorder>());
    }
    PhysicsWorld& physics = *PhysicsSystem();
    EXPECT_TRUE(physics.HasPendingChanges());
    physics.ApplyPendingChanges();
    EXPECT_FALSE(physics.HasPendingChanges());
    EXPECT_EQ(physics.StepCount(), 0);

    // Moved by code after the load: a side-lane gate comes into the lane ahead of the runner.
    sideLane[10]->transform()->SetPosition({0.0f, 0.5f, 100.0f});
    runner->AddComponent<TrackMover>()->speed = 15.0f;
    while (runner->transform()->Position().z < 118.0f) {
        Step();
    }
    for (HookRecorder* p : inLane) {
        SCOPED_TRACE(p->gameObject()->Name());
        EXPECT_EQ(p->Count("TriggerEnter", "Runner"), 1);
        EXPECT_EQ(p->Count("TriggerExit", "Runner"), 1);
    }
    for (size_t i = 0; i < sideLane.size(); ++i) {
        // Side10 was built at x = 1.6, z = 56 and then moved into the lane at z = 100, so it must
        // report from its new place. The other 19 stay 1.6 - 0.3 - 0.3 = 1 m clear of the capsule.
        EXPECT_EQ(sideLane[i]->Count("TriggerEnter", "Runner"), i == 10 ? 1 : 0) << i;
    }
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(runnerHooks->Count("CollisionEnter", "Ground" + std::to_string(i)), 1) << i;
    }
}

} // namespace
