#pragma once
// Track-prop test helpers: a world with a runner that the test moves by hand (gravity off, so she
// stays where she is put) and builders for prop objects with trigger or solid boxes. Every
// notification comes from real physics steps.

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/runner/player.h"
#include "tests/support/world_fixture.h"

namespace props_test {

class PropFixture : public testing_support::WorldFixture {
protected:
    PropFixture() { engine::Physics::SetGravity({0.0f, -9.81f, 0.0f}); }
    ~PropFixture() override { engine::Physics::SetGravity({0.0f, -9.81f, 0.0f}); }

    /// A runner object: tag, `Player`, a rigid body without gravity and a capsule, at `pos`.
    Player* MakeRunner(engine::Vec3 pos = {0.0f, 1.0f, 0.0f}, const std::string& tag = "Player") {
        engine::GameObject* go = Create("Runner");
        go->SetTag(tag);
        go->transform()->SetPosition(pos);
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->SetUseGravity(false);
        auto* capsule = go->AddComponent<engine::CapsuleCollider>();
        capsule->SetRadius(0.4f);
        capsule->SetHeight(1.8f);
        auto* player = go->AddComponent<Player>();
        player->body = rb;
        player->colliderPlayer = capsule;
        return player;
    }

    /// A prop object with a box collider (a trigger unless `solid`) of `size` at `pos`.
    template <class T>
    T* MakeProp(engine::Vec3 pos, engine::Vec3 size = {2.0f, 2.0f, 1.0f}, bool solid = false,
                const std::string& name = "Prop") {
        engine::GameObject* go = Create(name);
        go->transform()->SetPosition(pos);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(!solid);
        return go->AddComponent<T>();
    }

    /// Teleports the runner and runs `frames` frames.
    void MoveTo(Player& player, engine::Vec3 pos, int frames = 3) {
        player.transform()->SetPosition(pos);
        Step(frames);
    }
};

} // namespace props_test
