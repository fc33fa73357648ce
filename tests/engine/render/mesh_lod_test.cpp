// Coarse triangles for dense meshes small on screen: what vertex clustering keeps, and the skinned
// renderer's choice of level by the height the mesh covers on screen.

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/render/geometry_utility.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_lod.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

// A sphere of radius 1 from a latitude-longitude grid (2 * n * n triangles); with `twoBones` the
// upper half follows bone 0 and the lower half bone 1, and a second copy of every vertex lies on
// the same spot for bone 1 as well, so that clusters would mix bones if they were allowed to.
std::shared_ptr<Mesh> Sphere(int n, bool twoBones = false) {
    auto m = std::make_shared<Mesh>();
    std::vector<Vec3> v;
    std::vector<std::uint32_t> tris;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            const float lat = 3.14159265f * static_cast<float>(i) / static_cast<float>(n);
            const float lon = 6.2831853f * static_cast<float>(j) / static_cast<float>(n);
            v.push_back({std::sin(lat) * std::cos(lon), std::cos(lat), std::sin(lat) * std::sin(lon)});
        }
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const auto a = static_cast<std::uint32_t>(i * (n + 1) + j);
            const auto b = a + 1;
            const auto c = a + static_cast<std::uint32_t>(n + 1);
            const auto d = c + 1;
            tris.insert(tris.end(), {a, c, b, b, c, d});
        }
    }
    m->SetVertices(v);
    m->SetNormals(v);
    m->SetTriangles(tris);
    if (twoBones) {
        std::vector<BoneWeight> w(v.size());
        for (size_t k = 0; k < v.size(); ++k) {
            w[k].weight = {1, 0, 0, 0};
            w[k].boneIndex = {v[k].y < 0.0f ? 1 : 0, 0, 0, 0};
        }
        m->SetBoneWeights(w);
        m->SetBindposes({Mat4(1.0f), Mat4(1.0f)});
    }
    return m;
}

size_t Triangles(const std::vector<std::vector<std::uint32_t>>& lists) {
    size_t n = 0;
    for (const auto& l : lists) {
        n += l.size() / 3;
    }
    return n;
}

TEST(MeshLodTest, ClusteringKeepsFewWholeTrianglesOfTheMeshAndNeverJoinsTwoBones) {
    for (bool twoBones : {false, true}) {
        SCOPED_TRACE(twoBones ? "two bones" : "no bones");
        std::shared_ptr<Mesh> sphere = Sphere(64, twoBones);
        const size_t full = sphere->TriangleCount();
        size_t previous = 0;
        for (int cells : {4, 8, 16}) {
            SCOPED_TRACE(cells);
            const auto coarse = CoarseTriangles(*sphere, cells);
            ASSERT_EQ(coarse.size(), 1u);
            const size_t kept = Triangles(coarse);
            EXPECT_GT(kept, previous); // finer grids keep more
            EXPECT_LT(kept * 3, full);
            previous = kept;
            std::set<std::array<std::uint32_t, 3>> seen;
            const auto& list = coarse[0];
            for (size_t t = 0; t + 2 < list.size(); t += 3) {
                std::array<std::uint32_t, 3> k{list[t], list[t + 1], list[t + 2]};
                for (std::uint32_t i : k) {
                    ASSERT_LT(i, static_cast<std::uint32_t>(sphere->VertexCount()));
                }
                EXPECT_TRUE(k[0] != k[1] && k[1] != k[2] && k[0] != k[2]) << "a collapsed triangle";
                if (twoBones) {
                    const auto& w = sphere->BoneWeights();
                    EXPECT_TRUE(w[k[0]].boneIndex[0] == w[k[1]].boneIndex[0] ||
                                w[k[1]].boneIndex[0] == w[k[2]].boneIndex[0] ||
                                w[k[0]].boneIndex[0] == w[k[2]].boneIndex[0]);
                }
                std::sort(k.begin(), k.end());
                EXPECT_TRUE(seen.insert(k).second) << "a triangle kept twice";
            }
        }
    }
}

TEST(MeshLodTest, ClustersKeepToTheirSubMeshAndToTheWayTheyFace) {
    // Two sheets on one spot in two sub-meshes (bricks over mortar), the second turned the other
    // way: no coarse triangle of one takes a vertex of the other.
    std::shared_ptr<Mesh> front = Sphere(32);
    auto m = std::make_shared<Mesh>();
    std::vector<Vec3> v = front->Vertices();
    std::vector<Vec3> n = front->Normals();
    const auto half = static_cast<std::uint32_t>(v.size());
    for (std::uint32_t i = 0; i < half; ++i) {
        v.push_back(v[i]);
        n.push_back(-n[i]);
    }
    m->SetVertices(v);
    m->SetNormals(n);
    m->SetTriangles(front->GetTriangles(0), 0);
    std::vector<std::uint32_t> back = front->GetTriangles(0);
    for (std::uint32_t& i : back) {
        i += half;
    }
    m->SetTriangles(back, 1);
    const auto coarse = CoarseTriangles(*m, 8);
    ASSERT_EQ(coarse.size(), 2u);
    EXPECT_FALSE(coarse[0].empty());
    EXPECT_FALSE(coarse[1].empty());
    for (std::uint32_t i : coarse[0]) {
        EXPECT_LT(i, half);
    }
    for (std::uint32_t i : coarse[1]) {
        EXPECT_GE(i, half);
    }
}

TEST(MeshLodTest, CoarseMeshesAreMadeOnceSharedAndGoWithTheirMesh) {
    std::shared_ptr<Mesh> sphere = Sphere(64);
    std::shared_ptr<const Mesh> coarse = CoarseMesh(*sphere, 1);
    ASSERT_NE(coarse, nullptr);
    EXPECT_EQ(CoarseMesh(*sphere, 1), coarse);                   // made once
    EXPECT_LT(coarse->VertexCount(), sphere->VertexCount() / 4); // only the vertices it uses
    EXPECT_TRUE(coarse->Validate().empty()) << coarse->Validate();
    EXPECT_EQ(coarse->TriangleCount(), Triangles(CoarseTriangles(*sphere, 8)));
    EXPECT_EQ(CoarseMesh(*Primitives::Box(), 0), nullptr) << "a box is as coarse as it gets";
    EXPECT_EQ(CoarseMesh(*sphere, -1), nullptr);

    std::weak_ptr<const Mesh> made = coarse;
    coarse.reset();
    sphere.reset();
    std::shared_ptr<Mesh> other = Sphere(48);
    CoarseMesh(*other, 0); // the next entry clears the entries of meshes that are gone
    EXPECT_TRUE(made.expired());
}

class SkinnedLodTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        GameObject* cam = Create("camera");
        camera = cam->AddComponent<Camera>();
        smr = Create("figure")->AddComponent<SkinnedMeshRenderer>();
        smr->SetSharedMesh(Sphere(128));
        Step();
    }
    /// The triangles `renderer` queues with the camera `distance` in front of the origin
    /// (a 720 x 1280 picture, 60 degrees of view).
    size_t QueuedTriangles(RendererComponent& renderer, float distance) {
        camera->transform()->SetPosition({0, 0, -distance});
        CameraView view;
        view.view = camera->WorldToCameraMatrix();
        view.projection = camera->ProjectionMatrix();
        view.position = camera->transform()->Position();
        view.viewport = Rect(0, 0, 720, 1280);
        RenderQueue queue(*camera, view, GeometryUtility::CalculateFrustumPlanes(view.projection * view.view), true);
        renderer.CollectDraws(queue);
        size_t n = 0;
        for (const RenderQueue::Item& item : queue.Items()) {
            n += item.mesh->GetTriangles(item.subMesh).size() / 3;
        }
        return n;
    }
    size_t QueuedTriangles(float distance) { return QueuedTriangles(*smr, distance); }
    Camera* camera = nullptr;
    SkinnedMeshRenderer* smr = nullptr;
};

TEST_F(SkinnedLodTest, AMeshSmallOnScreenIsDrawnCoarseAndInFullCloseUp) {
    const size_t full = smr->SharedMesh()->TriangleCount();
    EXPECT_EQ(QueuedTriangles(5.0f), full); // about 440 pixels tall: every triangle
    EXPECT_EQ(smr->CoarseLevel(), -1);
    const size_t far = QueuedTriangles(200.0f); // about 11 pixels: the coarsest levels
    EXPECT_GE(smr->CoarseLevel(), 0);
    EXPECT_LT(far * 10, full);
    const size_t middle = QueuedTriangles(40.0f); // about 55 pixels
    EXPECT_GT(middle, far);
    EXPECT_LT(middle, full);
    EXPECT_EQ(QueuedTriangles(5.0f), full); // back close: every triangle again
    EXPECT_EQ(smr->CoarseLevel(), -1);
}

TEST_F(SkinnedLodTest, AMeshRendererFarAwayDrawsItsMeshsCoarseCopy) {
    smr->gameObject()->SetActive(false);
    GameObject* ball = Create("ball");
    ball->AddComponent<MeshFilter>()->SetSharedMesh(Sphere(64));
    auto* renderer = ball->AddComponent<MeshRenderer>();
    const size_t full = ball->GetComponent<MeshFilter>()->SharedMesh()->TriangleCount();
    EXPECT_EQ(QueuedTriangles(*renderer, 5.0f), full);
    EXPECT_LT(QueuedTriangles(*renderer, 200.0f) * 10, full);
}

} // namespace
