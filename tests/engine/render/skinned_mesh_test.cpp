#include <cmath>

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/runner_body.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Three vertices along x: one on bone 0, one on bone 1, one split half and half; two blend shapes.
std::shared_ptr<Mesh> TwoBoneMesh() {
    auto m = std::make_shared<Mesh>();
    m->SetVertices({{0, 0, 0}, {2, 0, 0}, {1, 0, 0}});
    m->SetNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    m->SetTriangles({0, 2, 1});
    BoneWeight a, b, half;
    a.weight = {1, 0, 0, 0};
    b.boneIndex = {1, 0, 0, 0};
    b.weight = {1, 0, 0, 0};
    half.boneIndex = {0, 1, 0, 0};
    half.weight = {0.5f, 0.5f, 0, 0};
    m->SetBoneWeights({a, b, half});
    // Bone 0 at the origin, bone 1 at x = 1.
    m->SetBindposes({Mat4(1.0f), glm::inverse(math::TRS({1, 0, 0}, Quat(1, 0, 0, 0), Vec3(1)))});
    m->AddBlendShape("Up", {{0, 1, 0}, {0, 0, 0}, {0, 2, 0}});
    m->AddBlendShape("Forward", {{0, 0, 1}, {0, 0, 1}, {0, 0, 0}});
    return m;
}

class SkinnedMeshTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        root = Create("root");
        bone0 = Create("bone0", root->transform())->transform();
        bone1 = Create("bone1", bone0)->transform();
        bone1->SetLocalPosition({1, 0, 0});
        smr = Create("skin", root->transform())->AddComponent<SkinnedMeshRenderer>();
        smr->SetSharedMesh(TwoBoneMesh());
        smr->SetBones({bone0, bone1});
    }
    std::vector<Vec3> Baked() {
        Mesh out;
        smr->BakeMesh(out);
        return out.Vertices();
    }
    GameObject* root = nullptr;
    Transform* bone0 = nullptr;
    Transform* bone1 = nullptr;
    SkinnedMeshRenderer* smr = nullptr;
};

} // namespace

TEST_F(SkinnedMeshTest, BlendShapeWeightsScaleAndAddTheirOffsets) {
    auto rest = Baked();
    ExpectNear(rest[0], {0, 0, 0});
    ExpectNear(rest[2], {1, 0, 0});
    smr->SetBlendShapeWeight(0, 50.0f);
    auto half = Baked();
    ExpectNear(half[0], {0, 0.5f, 0});
    ExpectNear(half[1], {2, 0, 0}); // this shape leaves vertex 1 alone
    ExpectNear(half[2], {1, 1.0f, 0});
    smr->SetBlendShapeWeight(1, 100.0f);
    auto both = Baked();
    ExpectNear(both[0], {0, 0.5f, 1.0f});
    ExpectNear(both[1], {2, 0, 1.0f});
    EXPECT_FLOAT_EQ(smr->GetBlendShapeWeight(0), 50.0f);
    EXPECT_FLOAT_EQ(smr->GetBlendShapeWeight(1), 100.0f);
    // Back to zero restores the rest shape; out-of-range indices are ignored and read 0.
    smr->SetBlendShapeWeight(0, 0.0f);
    smr->SetBlendShapeWeight(1, 0.0f);
    smr->SetBlendShapeWeight(7, 30.0f);
    EXPECT_FLOAT_EQ(smr->GetBlendShapeWeight(7), 0.0f);
    EXPECT_FLOAT_EQ(smr->GetBlendShapeWeight(-1), 0.0f);
    auto back = Baked();
    for (size_t i = 0; i < rest.size(); ++i) {
        ExpectNear(back[i], rest[i]);
    }
}

TEST_F(SkinnedMeshTest, VerticesFollowTheirBonesWithLinearBlending) {
    // Turn the second bone 90 degrees about y: the vertex one unit along x from it swings to -z
    // (left-handed: +y yaws +z toward +x, so +x turns toward -z).
    bone1->SetLocalRotation(math::Euler(0, 90, 0));
    auto v = Baked();
    ExpectNear(v[0], {0, 0, 0});
    ExpectNear(v[1], {1, 0, -1});
    // The half-and-half vertex sits at the bone 1 pivot, which does not move.
    ExpectNear(v[2], {1, 0, 0});
    // Move the whole chain: everything follows, and BakeMesh reports it relative to the renderer.
    bone0->SetLocalPosition({0, 3, 0});
    v = Baked();
    ExpectNear(v[0], {0, 3, 0});
    ExpectNear(v[1], {1, 3, -1});
    // Blend shapes are applied before skinning, so they turn with the bones.
    smr->SetBlendShapeWeight(1, 100.0f);
    v = Baked();
    ExpectNear(v[1], {2, 3, -1}); // +z offset turned to +x by the 90 degree bone
    // Moving the renderer's own node leaves a bone-driven mesh where it is in the world, so its
    // local coordinates shift the other way.
    smr->transform()->SetLocalPosition({0, 0, 5});
    v = Baked();
    ExpectNear(v[0], {0, 3, 1 - 5}); // the forward shape still adds +1 in z
}

TEST_F(SkinnedMeshTest, InstantiatedCopyKeepsWeightsAndUsesItsOwnBones) {
    smr->SetBlendShapeWeight(0, 100.0f);
    GameObject* copy = Instantiate(*root);
    auto* copySmr = copy->GetComponentInChildren<SkinnedMeshRenderer>();
    ASSERT_NE(copySmr, nullptr);
    EXPECT_FLOAT_EQ(copySmr->GetBlendShapeWeight(0), 100.0f);
    ASSERT_EQ(copySmr->Bones().size(), 2u);
    EXPECT_NE(copySmr->Bones()[1].Get(), bone1);
    EXPECT_TRUE(copySmr->Bones()[1]->IsChildOf(*copy->transform()));
    copy->transform()->SetPosition({10, 0, 0});
    Mesh out;
    copySmr->BakeMesh(out);
    // Local to the copy's renderer, which moved with its bones: same numbers as the original.
    ExpectNear(out.Vertices()[0], {0, 1, 0});
}

TEST(RunnerBodyTest, BodyMeshHasTheGameShapesSlotsAndRig) {
    auto mesh = RunnerBody::BuildMesh();
    ASSERT_TRUE(mesh->Validate().empty()) << mesh->Validate();
    EXPECT_GT(mesh->VertexCount(), 3000);
    ASSERT_EQ(mesh->BlendShapeCount(), 3);
    EXPECT_EQ(mesh->GetBlendShapeName(RunnerBody::kBuns), "Buns");
    EXPECT_EQ(mesh->GetBlendShapeName(RunnerBody::kBosom), "Bosom");
    EXPECT_EQ(mesh->GetBlendShapeName(RunnerBody::kBody), "Body");
    ASSERT_EQ(mesh->SubMeshCount(), 4);
    for (int s = 0; s < 4; ++s) {
        EXPECT_GT(mesh->GetTriangles(s).size(), 300u) << "slot " << s;
    }
    EXPECT_EQ(mesh->Bindposes().size(), RunnerBody::Rig().bones.size());
    EXPECT_NEAR(mesh->GetBounds().Max().y, 1.73f, 0.05f);
    EXPECT_NEAR(mesh->GetBounds().Min().y, 0.0f, 0.02f);

    // Each shape moves the part of the body it is named for, outward, and leaves the feet and
    // the head alone.
    struct Region {
        int shape;
        Vec3 centre;
        float radius;
        Vec3 direction; // the way the region grows
    };
    const Region regions[] = {
        {RunnerBody::kBuns, {0, 0.9f, -0.13f}, 0.08f, {0, 0, -1}},
        {RunnerBody::kBosom, {0.06f, 1.255f, 0.12f}, 0.05f, {0, 0, 1}},
        {RunnerBody::kBody, {0, 1.07f, 0.09f}, 0.06f, {0, 0, 1}},
    };
    const auto& v = mesh->Vertices();
    for (const Region& r : regions) {
        const BlendShape& shape = mesh->GetBlendShape(r.shape);
        float grow = 0.0f;
        int inRegion = 0;
        float elsewhere = 0.0f;
        for (size_t i = 0; i < v.size(); ++i) {
            float d = glm::dot(shape.deltaVertices[i], r.direction);
            if (glm::length(v[i] - r.centre) < r.radius) {
                grow += d;
                ++inRegion;
            }
            if (v[i].y < 0.15f || v[i].y > 1.6f) {
                elsewhere = std::max(elsewhere, glm::length(shape.deltaVertices[i]));
            }
        }
        ASSERT_GT(inRegion, 0) << mesh->GetBlendShapeName(r.shape);
        EXPECT_GT(grow / inRegion, 0.015f) << mesh->GetBlendShapeName(r.shape);
        if (r.shape != RunnerBody::kBody) {
            EXPECT_LT(elsewhere, 1e-3f) << mesh->GetBlendShapeName(r.shape);
        }
    }
}

TEST(RunnerBodyTest, FigureBonesDriveTheirOwnSide) {
    World world;
    GameObject* runner = world.CreateGameObject("Runner");
    auto skin = std::make_shared<Material>(ShaderKind::Lit, Color(1, 0.8f, 0.7f));
    auto* smr = RunnerBody::CreateFigure(*runner, RunnerBody::BuildMesh(), {skin, skin, skin, skin});
    Transform* arm = runner->transform()->Find("Hips/Spine/Chest/LeftUpperArm");
    ASSERT_NE(arm, nullptr);
    Mesh rest;
    smr->BakeMesh(rest);
    arm->SetLocalRotation(math::Euler(0, 0, -60)); // swing the left arm out and up
    Mesh raised;
    smr->BakeMesh(raised);
    float leftHand = 0.0f;
    float rightHand = 0.0f;
    for (int i = 0; i < rest.VertexCount(); ++i) {
        Vec3 p = rest.Vertices()[static_cast<size_t>(i)];
        float moved = glm::length(raised.Vertices()[static_cast<size_t>(i)] - p);
        if (p.y < 0.95f && p.y > 0.8f && p.x < -0.37f) {
            leftHand = std::max(leftHand, moved);
        }
        if (p.y < 0.95f && p.y > 0.8f && p.x > 0.37f) {
            rightHand = std::max(rightHand, moved);
        }
    }
    EXPECT_GT(leftHand, 0.3f);
    EXPECT_LT(rightHand, 1e-4f);
}

TEST(RunnerBodyTest, HairPieceFollowsTheHeadAndTheBodyShape) {
    World world;
    GameObject* runner = world.CreateGameObject("Runner");
    auto m = std::make_shared<Material>();
    RunnerBody::CreateFigure(*runner, RunnerBody::BuildMesh(), {m, m, m, m});
    auto hairMesh = RunnerBody::BuildPiece(RunnerPiece::Hair);
    ASSERT_TRUE(hairMesh->Validate().empty()) << hairMesh->Validate();
    ASSERT_EQ(hairMesh->BlendShapeCount(), 1);
    EXPECT_EQ(hairMesh->GetBlendShapeName(0), "Body");
    // It sits on the head, clear of the face.
    EXPECT_GT(hairMesh->GetBounds().Min().y, 1.35f);
    EXPECT_GT(hairMesh->GetBounds().Max().y,
              RunnerBody::Rig().bones[static_cast<size_t>(RunnerBody::Rig().IndexOf("Head"))].position.y + 0.15f);
    for (const Vec3& v : hairMesh->Vertices()) {
        if (v.z > 0.05f) {
            EXPECT_GT(v.y, 1.66f); // nothing in front of the face below the hairline
        }
    }
    // Its shape grows outward with the body.
    float out = 0.0f;
    for (size_t i = 0; i < hairMesh->Vertices().size(); ++i) {
        out += glm::dot(hairMesh->GetBlendShape(0).deltaVertices[i], hairMesh->Normals()[i]);
    }
    EXPECT_GT(out / static_cast<float>(hairMesh->VertexCount()), 0.002f);

    auto* hair = RunnerBody::AddPiece(*runner, "Hair", hairMesh, m);
    EXPECT_EQ(hair->Bones()[static_cast<size_t>(RunnerBody::Rig().IndexOf("Head"))].Get(),
              runner->transform()->Find("Hips/Spine/Chest/Neck/Head"));
    Mesh before;
    hair->BakeMesh(before);
    runner->transform()->Find("Hips/Spine/Chest/Neck/Head")->SetLocalPosition({0, 0.1f + 0.1f, 0});
    Mesh after;
    hair->BakeMesh(after);
    float maxUp = 0.0f;
    for (int i = 0; i < after.VertexCount(); ++i) {
        maxUp =
            std::max(maxUp, after.Vertices()[static_cast<size_t>(i)].y - before.Vertices()[static_cast<size_t>(i)].y);
    }
    EXPECT_NEAR(maxUp, 0.1f, 1e-3f); // the cap moves with the head bone
}
