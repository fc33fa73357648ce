#pragma once
// Physics test helpers: a world fixture that resets the process-wide physics settings, builders
// for common objects, and a behaviour that records every physics hook it receives.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "tests/support/world_fixture.h"

namespace physics_test {

using namespace engine;

/// Records the physics hooks of its object as "Event(other object)" lines, and runs optional
/// actions from inside them.
class HookRecorder : public Behaviour {
    ENGINE_COMPONENT(HookRecorder)

    std::vector<std::string> events;
    /// Also receives every line, prefixed with this object's name (outlives the recorder).
    std::vector<std::string>* sink = nullptr;
    std::vector<Collision> collisionEnters;
    std::vector<Collision> collisionStays;
    std::function<void(HookRecorder&, Collider&)> onTriggerEnter;
    std::function<void(HookRecorder&, const Collision&)> onCollisionEnter;

    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : events) {
            n += e.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }
    int Count(const std::string& event, const std::string& other) const {
        int n = 0;
        for (const auto& e : events) {
            n += e == event + "(" + other + ")" ? 1 : 0;
        }
        return n;
    }

    void OnTriggerEnter(Collider& other) override {
        Add("TriggerEnter", other.gameObject()->Name());
        if (onTriggerEnter) {
            onTriggerEnter(*this, other);
        }
    }
    void OnTriggerStay(Collider& other) override { Add("TriggerStay", other.gameObject()->Name()); }
    void OnTriggerExit(Collider& other) override { Add("TriggerExit", other.gameObject()->Name()); }
    void OnCollisionEnter(const Collision& c) override {
        Add("CollisionEnter", c.gameObject()->Name());
        collisionEnters.push_back(c);
        if (onCollisionEnter) {
            onCollisionEnter(*this, c);
        }
    }
    void OnCollisionStay(const Collision& c) override {
        Add("CollisionStay", c.gameObject()->Name());
        collisionStays.push_back(c);
    }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c.gameObject()->Name()); }

private:
    void Add(const char* what, const std::string& other) {
        events.push_back(std::string(what) + "(" + other + ")");
        if (sink) {
            sink->push_back(gameObject()->Name() + "." + events.back());
        }
    }
};

/// Moves its object along +z at `speed` in Update, keeping the height physics gives it and
/// zeroing the body's horizontal velocity (the runner's motion).
class TrackMover : public Behaviour {
    ENGINE_COMPONENT(TrackMover)

    float speed = 15.0f;
    void Update() override {
        Transform* t = transform();
        Vec3 p = t->Position();
        p.z += speed * World::Current().Clock().deltaTime;
        t->SetPosition(p);
        if (auto* rb = GetComponent<Rigidbody>()) {
            rb->SetVelocity({0.0f, rb->Velocity().y, 0.0f});
        }
    }
};

class PhysicsFixture : public testing_support::WorldFixture {
protected:
    void SetUp() override { ResetSettings(); }
    void TearDown() override { ResetSettings(); }
    static void ResetSettings() {
        Physics::SetGravity({0.0f, -9.81f, 0.0f});
        Physics::SetQueriesHitTriggers(true);
        for (int a = 0; a < Layers::kCount; ++a) {
            for (int b = 0; b < Layers::kCount; ++b) {
                Physics::IgnoreLayerCollision(a, b, false);
            }
        }
    }

    /// A static box of full `size` centred at `center`.
    GameObject* Box(const std::string& name, Vec3 center, Vec3 size, bool trigger = false) {
        GameObject* go = Create(name);
        go->transform()->SetPosition(center);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return go;
    }
    /// The runner of the benchmark scene: a dynamic capsule (radius 0.3, height 1.6) with its
    /// rotation frozen.
    GameObject* Runner(const std::string& name, Vec3 position) {
        GameObject* go = Create(name);
        go->transform()->SetPosition(position);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.3f);
        capsule->SetHeight(1.6f);
        return go;
    }
    /// Ground pieces 4 x 0.2 x 10 end to end along +z, top face at y = 0.
    void Track(int pieces) {
        for (int i = 0; i < pieces; ++i) {
            Box("Ground" + std::to_string(i), {0.0f, -0.1f, (i + 0.5f) * 10.0f}, {4.0f, 0.2f, 10.0f});
        }
    }
    PhysicsWorld* PhysicsSystem() { return world.GetSystem<PhysicsWorld>(); }
};

} // namespace physics_test
