#pragma once
// A world with a long flat track, one canvas for interface elements, and a runner built like the
// game's template: tag "Player", a dynamic capsule with its rotation frozen, a spline follower, an
// animator whose controller has every parameter and state the runner writes, a model holder with a
// spinning node, a body mesh with the three blend shapes and four material slots, outfit pieces
// (inactive until worn) and the effect objects of the outfit pop. The pointer is driven with the
// scripted input, in screen pixels.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/spline_path_follower.h"
#include "engine/core/time.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/runner/clothing.h"
#include "game/runner/clothing_data.h"
#include "game/runner/player.h"
#include "tests/engine/ui/ui_fixture.h"

namespace runner_test {

// Not the whole engine namespace: its mesh `BlendShape` would hide the game's.
using engine::Animator;
using engine::AnimatorController;
using engine::AnimatorParameterType;
using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::Physics;
using engine::Quat;
using engine::Rigidbody;
using engine::RigidbodyConstraints;
using engine::ScriptInput;
using engine::ShaderKind;
using engine::SkinnedMeshRenderer;
using engine::SplinePathFollower;
using engine::Transform;
using engine::Vec3;

/// A mesh of one triangle per material slot with `shapes` blend shapes that widen it.
inline std::shared_ptr<Mesh> SlotMesh(int slots, int shapes) {
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vec3> v;
    for (int s = 0; s < slots; ++s) {
        v.push_back({-0.2f, 0.2f * s, 0.0f});
        v.push_back({0.2f, 0.2f * s, 0.0f});
        v.push_back({0.0f, 0.2f * s + 0.2f, 0.0f});
    }
    mesh->SetVertices(v);
    for (int s = 0; s < slots; ++s) {
        std::uint32_t b = static_cast<std::uint32_t>(3 * s);
        mesh->SetTriangles({b, b + 1, b + 2}, s);
    }
    for (int i = 0; i < shapes; ++i) {
        std::vector<Vec3> delta(v.size(), Vec3(0.1f, 0.0f, 0.0f));
        mesh->AddBlendShape("shape" + std::to_string(i), delta);
    }
    return mesh;
}

inline std::shared_ptr<Material> Mat(Color c) {
    return std::make_shared<Material>(ShaderKind::Lit, c);
}

/// The controller with the runner's parameters and the states it plays by name.
inline std::shared_ptr<AnimatorController> RunnerController() {
    auto c = std::make_shared<AnimatorController>();
    for (const char* f : {"Blend", "IdleBlend", "PunchAss", "BattleResult"}) {
        c->AddParameter(f, AnimatorParameterType::Float);
    }
    for (const char* b :
         {"Hit", "GlassBridgeWalk", "BalanceWalk", "Trampoline", "Treadmill", "Walk_back", "Slideway", "Swim", "UAV"}) {
        c->AddParameter(b, AnimatorParameterType::Bool);
    }
    c->AddParameter("Spone", AnimatorParameterType::Int);
    c->AddParameter("Die", AnimatorParameterType::Trigger);
    for (const char* s : {"Idle", "PunchinWall", "Dance"}) {
        c->AddState(s);
    }
    return c;
}

inline const Color kSkin{0.9f, 0.7f, 0.6f, 1.0f};
inline const Color kUnderwear{0.2f, 0.3f, 0.8f, 1.0f};
inline const Color kOutfitSkin{0.5f, 0.5f, 0.5f, 1.0f};

class RunnerFixture : public testing_support::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Physics::SetGravity({0.0f, -9.81f, 0.0f});
        GameObject* ground = Create("Ground");
        ground->transform()->SetPosition({0.0f, -0.1f, 90.0f});
        ground->AddComponent<BoxCollider>()->SetSize({4.0f, 0.2f, 200.0f});
        player = BuildRunner();
    }
    void TearDown() override { Physics::SetGravity({0.0f, -9.81f, 0.0f}); }

    Player* BuildRunner() {
        GameObject* root = Create("Runner");
        root->SetTag("Player");
        auto* rb = root->AddComponent<Rigidbody>();
        rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
        capsule = root->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.3f);
        capsule->SetHeight(1.6f);
        capsule->SetCenter({0.0f, 0.8f, 0.0f});
        capsule->SetFriction(0.0f);
        root->AddComponent<SplinePathFollower>();
        animator = root->AddComponent<Animator>();
        animator->SetRuntimeAnimatorController(RunnerController());

        GameObject* model = Create("Model", root->transform());
        GameObject* spin = Create("Spin", model->transform());
        GameObject* bodyGo = Create("Body", spin->transform());
        body = bodyGo->AddComponent<SkinnedMeshRenderer>();
        body->SetSharedMesh(SlotMesh(4, 3));
        body->SetSharedMaterials({Mat(kSkin), Mat(kUnderwear), Mat(kSkin), Mat(kUnderwear)});

        Player* p = root->AddComponent<Player>();
        // A drag across the screen crosses the 3-unit band in about half a second.
        p->swipeSpeed = 6.0f;
        p->body = rb;
        p->skinnedMeshRenderer = body;
        p->rotateModel = spin->transform();
        p->animator = animator;
        // The outfit set is told apart from the body's own by its shader.
        for (int i = 0; i < 4; ++i) {
            p->newMats.push_back(std::make_shared<Material>(ShaderKind::Unlit, kOutfitSkin));
        }
        p->shou_xigua_D = Effect("shou_xigua_D", spin);
        p->shou_chengzi_D = Effect("shou_chengzi_D", spin);
        p->da_pi_gu = Effect("da_pi_gu", spin);
        // Pieces: 1 and 2 hair, 10 and 11 body (two pieces of one outfit).
        for (auto [id, part] : {std::pair{1, BodyPart::Hair}, std::pair{2, BodyPart::Hair},
                                std::pair{10, BodyPart::Body}, std::pair{11, BodyPart::Body}}) {
            GameObject* go = Create("Piece" + std::to_string(id), spin->transform());
            auto* smr = go->AddComponent<SkinnedMeshRenderer>();
            smr->SetSharedMesh(SlotMesh(1, 2));
            smr->SetSharedMaterials({Mat(Color{0.1f * id, 0.2f, 0.3f, 1.0f})});
            auto* c = go->AddComponent<Clothing>();
            c->id = id;
            c->bodyPart = part;
            go->SetActive(false);
            p->clothings.emplace_back(c);
        }
        p->Init();
        p->InitEnergy(0.0f);
        return p;
    }

    GameObject* Effect(const std::string& name, GameObject* parent) {
        GameObject* go = Create(name, parent->transform());
        go->SetActive(false);
        return go;
    }

    /// An outfit of the given (id, part, followed shapes) elements.
    static std::shared_ptr<ClothingData> Outfit(std::vector<ClothingChildData> elements) {
        auto d = std::make_shared<ClothingData>();
        d->clothingChildDatas = std::move(elements);
        return d;
    }
    static ClothingChildData Piece(int id, BodyPart part, std::vector<BlendShape> shapes = {}) {
        ClothingChildData e;
        e.id = id;
        e.bodyPart = part;
        e.blendShapes = std::move(shapes);
        return e;
    }
    Clothing* Mounted(int id) {
        for (auto& c : player->clothings) {
            if (c->ID() == id) {
                return c.Get();
            }
        }
        return nullptr;
    }

    Vec3 Pos() const { return player->transform()->Position(); }
    float Yaw() const {
        float y = player->transform()->EulerAngles().y;
        return y > 180.0f ? y - 360.0f : y;
    }
    float BodyWeight(BlendShape s = BlendShape::Body) const { return player->GetClothingValue(s); }
    Color Slot(int i) const { return body->SharedMaterials()[static_cast<size_t>(i)]->GetColor(); }

    // Pointer in screen pixels; the press frame counts as held.
    void Press(float x, float y = 400.0f) { ScriptInput().Press({x, y}); }
    void MoveTo(float x, float y = 400.0f) { ScriptInput().Move({x, y}); }
    void Release() { ScriptInput().Release(); }
    /// Holds the pointer and drags it by `dxPerFrame` pixels every frame for `frames` frames.
    void Drag(float& x, float dxPerFrame, int frames) {
        for (int i = 0; i < frames; ++i) {
            x += dxPerFrame;
            MoveTo(x);
            Step();
        }
    }

    Player* player = nullptr;
    Animator* animator = nullptr;
    SkinnedMeshRenderer* body = nullptr;
    CapsuleCollider* capsule = nullptr;
};

} // namespace runner_test
