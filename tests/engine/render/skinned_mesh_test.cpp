#include <cmath>

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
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
