// The runner figure's meshes: the body's shapes, slots and rig, and the pieces that fit on it.
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_generators.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/runner/figure/runner_body.h"
#include "game/runner/figure/runner_pieces.h"
#include "game/runner/figure/runner_rig.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

const std::shared_ptr<Mesh>& Body() {
    static const auto mesh = RunnerBody::BuildMesh();
    return mesh;
}

Vec3 Centre(const Mesh& m, const std::vector<std::uint32_t>& tris, size_t i) {
    return (m.Vertices()[tris[i]] + m.Vertices()[tris[i + 1]] + m.Vertices()[tris[i + 2]]) / 3.0f;
}

} // namespace

TEST(RunnerBodyTest, BodyMeshHasTheGameShapesSlotsAndRig) {
    const auto& mesh = Body();
    ASSERT_TRUE(mesh->Validate().empty()) << mesh->Validate();
    EXPECT_GT(mesh->VertexCount(), 5000);
    ASSERT_EQ(mesh->BlendShapeCount(), 3);
    EXPECT_EQ(mesh->GetBlendShapeName(RunnerBody::kBuns), "Buns");
    EXPECT_EQ(mesh->GetBlendShapeName(RunnerBody::kBosom), "Bosom");
    EXPECT_EQ(mesh->GetBlendShapeName(RunnerBody::kBody), "Body");
    ASSERT_EQ(mesh->SubMeshCount(), 4);
    for (int s = 0; s < 4; ++s) {
        EXPECT_GT(mesh->GetTriangles(s).size(), 300u) << "slot " << s;
    }
    EXPECT_EQ(mesh->Bindposes().size(), RunnerRig::Get().bones.size());
    EXPECT_NEAR(mesh->GetBounds().Max().y, 1.75f, 0.05f);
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
        Vec3 where(0.0f);
        for (size_t i = 0; i < v.size(); ++i) {
            float d = glm::dot(shape.deltaVertices[i], r.direction);
            if (glm::length(v[i] - r.centre) < r.radius) {
                grow += d;
                ++inRegion;
            }
            // The head keeps its shape (the face and hair sit on it); only Body may touch the legs.
            if (v[i].y > 1.62f || (r.shape != RunnerBody::kBody && v[i].y < 0.15f)) {
                if (glm::length(shape.deltaVertices[i]) > elsewhere) {
                    elsewhere = glm::length(shape.deltaVertices[i]);
                    where = v[i];
                }
            }
        }
        ASSERT_GT(inRegion, 0) << mesh->GetBlendShapeName(r.shape);
        EXPECT_GT(grow / inRegion, 0.015f) << mesh->GetBlendShapeName(r.shape);
        EXPECT_LT(elsewhere, 2e-3f) << mesh->GetBlendShapeName(r.shape) << " moves " << where.x << ", " << where.y
                                    << ", " << where.z;
    }
}

TEST(RunnerBodyTest, UnderwearSlotsStayOnTheTorsoWithEdgesOffTheGrid) {
    const auto& m = *Body();
    // Every underwear triangle lies where the underwear's field says, none on the arms or legs.
    for (int slot : {RunnerBody::kTopSlot, RunnerBody::kBottomSlot}) {
        const auto& tris = m.GetTriangles(slot);
        for (size_t i = 0; i < tris.size(); i += 3) {
            Vec3 c = Centre(m, tris, i);
            float field = slot == RunnerBody::kTopSlot ? RunnerBody::TopField(c) : RunnerBody::BottomField(c);
            ASSERT_GT(field, -1e-4f) << "slot " << slot << " at " << c.x << ", " << c.y << ", " << c.z;
            ASSERT_LT(std::fabs(c.x), 0.25f) << "slot " << slot << " at " << c.x << ", " << c.y << ", " << c.z;
        }
    }
    // The briefs' waistband is cut along the field's line: the vertices on the underwear's top edge
    // lie on y = 0.978 to within a millimetre instead of on the sampling grid's steps.
    const auto& bottom = m.GetTriangles(RunnerBody::kBottomSlot);
    int onEdge = 0;
    for (std::uint32_t i : bottom) {
        Vec3 p = m.Vertices()[i];
        if (p.y > 0.97f && std::fabs(p.y - 0.978f) < 1e-3f) {
            ++onEdge;
        }
        EXPECT_LT(p.y, 0.979f);
    }
    EXPECT_GT(onEdge, 20);
}

TEST(RunnerBodyTest, FigureBonesDriveTheirOwnSide) {
    World world;
    GameObject* runner = world.CreateGameObject("Runner");
    auto skin = std::make_shared<Material>(ShaderKind::Lit, Color(1, 0.8f, 0.7f));
    auto* smr = RunnerBody::CreateFigure(*runner, Body(), {skin, skin, skin, skin});
    Transform* arm = runner->transform()->Find(RunnerRig::Get().PathOf("LeftUpperArm"));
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

TEST(RunnerPiecesTest, EveryPieceIsAValidSkinnedMeshThatFollowsTheBody) {
    for (const PieceInfo& info : RunnerPieces()) {
        SCOPED_TRACE(info.name);
        auto mesh = BuildRunnerPiece(info.piece);
        ASSERT_TRUE(mesh->Validate().empty()) << mesh->Validate();
        EXPECT_EQ(mesh->SubMeshCount(), info.slotCount);
        EXPECT_EQ(mesh->Bindposes().size(), RunnerRig::Get().bones.size());
        ASSERT_EQ(mesh->BlendShapeCount(), static_cast<int>(info.followsBody.size()));
        // The piece's generator is registered under its name, for mesh files that name it (the
        // package holds the baked meshes; the figure's tools and tests can still build them).
        EXPECT_NE(MeshGenerators::Find(info.generator), nullptr);
    }
}

TEST(RunnerPiecesTest, BodyOutfitsCoverTheBodyAtEveryMixOfShapes) {
    // The body drawn at a mix of shapes is its mesh plus the weighted offsets; an outfit point must
    // stay on the outer side of the body's surface nearest to it, or the skin shows through.
    const Mesh& body = *Body();
    const Vec3 mixes[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {0.5f, 0.2f, 0.8f}};
    auto blended = [](const Mesh& m, size_t i, Vec3 mix, bool normal) {
        Vec3 p = normal ? m.Normals()[i] : m.Vertices()[i];
        for (int s = 0; s < 3; ++s) {
            const BlendShape& shape = m.GetBlendShape(s);
            const auto& d = normal ? shape.deltaNormals : shape.deltaVertices;
            if (!d.empty()) {
                p += d[i] * mix[s];
            }
        }
        return normal ? glm::normalize(p) : p;
    };
    for (RunnerPiece piece : {RunnerPiece::SportTop, RunnerPiece::SportShorts, RunnerPiece::Swimsuit,
                              RunnerPiece::TrackJacket, RunnerPiece::TrackPants, RunnerPiece::Dress}) {
        SCOPED_TRACE(InfoOf(piece).name);
        auto mesh = BuildRunnerPiece(piece);
        for (Vec3 mix : mixes) {
            std::vector<Vec3> skin(body.Vertices().size());
            for (size_t i = 0; i < skin.size(); ++i) {
                skin[i] = blended(body, i, mix, false);
            }
            int checked = 0;
            int under = 0;
            for (size_t i = 0; i < mesh->Vertices().size(); i += 5) {
                Vec3 p = blended(*mesh, i, mix, false);
                size_t nearest = 0;
                float best = 1e9f;
                for (size_t k = 0; k < skin.size(); ++k) {
                    float d = glm::length(skin[k] - p);
                    if (d < best) {
                        best = d;
                        nearest = k;
                    }
                }
                ++checked;
                if (glm::dot(p - skin[nearest], blended(body, nearest, mix, true)) < -0.003f) {
                    ++under;
                }
            }
            // Where two parts of a full body press together (the armpits, the inner thighs) the cloth
            // meets itself inside the crease; anywhere else it stays out.
            EXPECT_LE(under, checked / 25) << "shapes " << mix.x << " " << mix.y << " " << mix.z;
        }
    }
}

TEST(RunnerPiecesTest, HairSitsOnTheHeadAndLeavesTheFaceFree) {
    for (RunnerPiece piece : {RunnerPiece::BaseHair, RunnerPiece::HairPonytail, RunnerPiece::HairBob,
                              RunnerPiece::HairLong, RunnerPiece::HairBuns}) {
        SCOPED_TRACE(InfoOf(piece).name);
        auto mesh = BuildRunnerPiece(piece);
        EXPECT_GT(mesh->GetBounds().Max().y, 1.74f);
        for (const Vec3& v : mesh->Vertices()) {
            // Nothing over the eyes, nose or mouth.
            bool onFace = std::fabs(v.x) < 0.055f && v.y > 1.55f && v.y < 1.655f && v.z > 0.06f;
            ASSERT_FALSE(onFace) << v.x << ", " << v.y << ", " << v.z;
        }
    }
}
