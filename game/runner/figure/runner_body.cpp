#include "game/runner/figure/runner_body.h"

#include <map>
#include <mutex>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/mesh.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/runner/figure/detail/body_model.h"
#include "game/runner/figure/detail/body_surface.h"
#include "game/runner/figure/runner_rig.h"

using namespace figure_detail;
using engine::Vec3;

namespace figure_detail {

float ClampCell(float cellSize, float finest, float coarsest) {
    return std::clamp(cellSize > 0.0f ? cellSize : RunnerBodyOptions{}.cellSize, finest, coarsest);
}

const SurfaceMesh& BodySurface(float cellSize) {
    static std::map<float, SurfaceMesh> cache;
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    auto it = cache.find(cellSize);
    if (it != cache.end()) {
        return it->second;
    }
    const BodyModel base(Vec3(0.0f));
    SurfaceMesh s = Extract([&](Vec3 p) { return base.Eval(p); }, Vec3(-0.56f, -0.03f, -0.26f),
                            Vec3(0.56f, 1.80f, 0.26f), cellSize);
    s.weights = SkinWeights(base, s.positions);
    const char* names[3] = {"Buns", "Bosom", "Body"};
    for (int k = 0; k < 3; ++k) {
        Vec3 shapes(0.0f);
        shapes[k] = 1.0f;
        BodyModel changed(shapes);
        AddShape(s, names[k], [&](Vec3 p) { return changed.Eval(p); });
    }
    return cache.emplace(cellSize, std::move(s)).first->second;
}

} // namespace figure_detail

namespace {

// Distance from p to the segment a-b.
float Segment(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 ab = b - a;
    float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

bool IsLimb(int bone) {
    return bone >= kLeftUpperArm;
}

} // namespace

float RunnerBody::TopField(Vec3 p) {
    // Two cups over the bust, a band under them round the rib cage, and straps over the shoulders
    // to the back of the band. Kept off the arms.
    float f = -1.0f;
    for (float s : {-1.0f, 1.0f}) {
        float dx = (p.x - 0.064f * s) / 0.068f;
        float dy = (p.y - 1.248f) / 0.066f;
        float cup = std::min(0.03f * (1.0f - dx * dx - dy * dy), p.z - 0.01f);
        f = std::max(f, cup);
        // Straps drawn in the x-y plane: up the front to the shoulder and down the back.
        Vec3 flat(p.x, p.y, 0.0f);
        float front = Segment(flat, {0.08f * s, 1.29f, 0.0f}, {0.10f * s, 1.43f, 0.0f});
        float back = Segment(flat, {0.10f * s, 1.43f, 0.0f}, {0.09f * s, 1.20f, 0.0f});
        float strap = 0.0085f - (p.z > 0.0f ? front : back);
        f = std::max(f, strap);
    }
    float band = std::min(p.y - 1.178f, 1.212f - p.y);
    f = std::max(f, band);
    return std::min(f, 0.168f - std::fabs(p.x));
}

float RunnerBody::BottomField(Vec3 p) {
    float top = 0.978f - p.y;
    float legs = p.y - (0.80f + 0.55f * SoftAbs(p.x, 0.01f) + (p.z < 0.0f ? -0.03f : 0.0f));
    return std::min(top, legs);
}

float RunnerBody::Distance(Vec3 p, Vec3 shapes) {
    return BodyModel(shapes).Eval(p);
}

std::shared_ptr<engine::Mesh> RunnerBody::BuildMesh(const RunnerBodyOptions& options) {
    SurfaceMesh s = BodySurface(ClampCell(options.cellSize, 0.008f, 0.05f));
    SplitAlong(s, TopField);
    SplitAlong(s, BottomField);
    for (size_t t = 0; t < s.triangles.size(); ++t) {
        int slot = kSkinSlot;
        if (CentreValue(s, t, BottomField) > 0.0f) {
            slot = kBottomSlot;
        } else if (CentreValue(s, t, TopField) > 0.0f) {
            slot = kTopSlot;
        } else if (IsLimb(DominantBone(s.weights[s.triangles[t][0]]))) {
            slot = kLimbSkinSlot;
        }
        s.slots[t] = slot;
    }
    return ToMesh(s, "RunnerBody", 4, RunnerRig::Get().Bindposes());
}

namespace {

// A skinned renderer on `go` that uses the figure's bones under `root`.
engine::SkinnedMeshRenderer* Mount(engine::GameObject& root, engine::GameObject& go, std::shared_ptr<engine::Mesh> mesh,
                                   std::vector<std::shared_ptr<engine::Material>> materials) {
    const RunnerRig& rig = RunnerRig::Get();
    std::vector<engine::Ref<engine::Transform>> bones;
    for (const auto& b : rig.bones) {
        bones.emplace_back(root.transform()->Find(rig.PathOf(b.name)));
    }
    auto* smr = go.AddComponent<engine::SkinnedMeshRenderer>();
    smr->SetSharedMesh(std::move(mesh));
    smr->SetRootBone(bones[0].Get());
    smr->SetBones(std::move(bones));
    smr->SetSharedMaterials(std::move(materials));
    return smr;
}

} // namespace

engine::SkinnedMeshRenderer* RunnerBody::CreateFigure(engine::GameObject& root, std::shared_ptr<engine::Mesh> mesh,
                                                      std::vector<std::shared_ptr<engine::Material>> materials) {
    engine::Scene* scene = root.GetScene();
    const RunnerRig& rig = RunnerRig::Get();
    std::vector<engine::Transform*> bones;
    for (const auto& b : rig.bones) {
        engine::Transform* parent = b.parent < 0 ? root.transform() : bones[static_cast<size_t>(b.parent)];
        engine::GameObject* go = scene->CreateGameObject(b.name, parent);
        go->transform()->SetLocalPosition(rig.LocalRest(b.name));
        bones.push_back(go->transform());
    }
    return AddPiece(root, root, "Body", std::move(mesh), std::move(materials));
}

engine::SkinnedMeshRenderer* RunnerBody::AddPiece(engine::GameObject& root, engine::GameObject& parent,
                                                  const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                                                  std::vector<std::shared_ptr<engine::Material>> materials) {
    engine::GameObject* go = root.GetScene()->CreateGameObject(name, parent.transform());
    return Mount(root, *go, std::move(mesh), std::move(materials));
}
