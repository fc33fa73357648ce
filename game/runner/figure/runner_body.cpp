/*
 * Builds the body mesh and sets up the scene nodes that wear it. BodySurface extracts, skins and
 * shapes the rest surface once per cell size; BuildMesh copies it, cuts it along the underwear
 * fields and gives each triangle a slot by the signs of those fields. CreateFigure makes the bone
 * nodes first and then mounts the mesh through AddPiece, which finds the bones by path and so
 * works only once they exist.
 */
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

// The lock is held for the whole build, so a second caller waits and then finds the finished
// entry. Entries are not erased and a std::map does not move them, so the returned reference stays
// valid after the lock is released.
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
    // One shape at full weight at a time; the order of the names must match kBuns, kBosom and
    // kBody.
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

// Rests on the rig's bone order: a torso or head bone numbered after kLeftUpperArm would count as
// a limb.
bool IsLimb(int bone) {
    return bone >= kLeftUpperArm;
}

} // namespace

namespace {

// The underwear top: two cups over the bust, a band under them round the rib cage, and straps over
// the shoulders to the back of the band, kept off the arms. Each term is a smooth field (positive
// on the piece), so its edge can be cut through the triangles exactly.
constexpr float kStrapHalfWidth = 0.0085f;

// An ellipse in x and y, 0.03 at its centre and 0 on its edge, such as x = 0.132, y = 1.248 for s
// = 1. It ignores z, so TopField confines it to the front.
float Cup(Vec3 p, float s) {
    float dx = (p.x - 0.064f * s) / 0.068f;
    float dy = (p.y - 1.248f) / 0.066f;
    return 0.03f * (1.0f - dx * dx - dy * dy);
}

// Signed distance across a strap's centre line in the x-y plane (front straps for z > 0, back
// straps for z < 0), and how far along it a point lies (0..1 inside).
struct StrapLine {
    engine::Vec2 a, b;
    float Across(Vec3 p) const {
        engine::Vec2 d = glm::normalize(b - a);
        engine::Vec2 q = engine::Vec2(p.x, p.y) - a;
        return q.x * d.y - q.y * d.x;
    }
    float Along(Vec3 p) const {
        engine::Vec2 d = b - a;
        return glm::dot(engine::Vec2(p.x, p.y) - a, d) / glm::dot(d, d);
    }
};

StrapLine Strap(float s, bool front) {
    return front ? StrapLine{{0.08f * s, 1.27f}, {0.10f * s, 1.45f}}
                 : StrapLine{{0.10f * s, 1.45f}, {0.09f * s, 1.19f}};
}

// The planes and ellipses used for the top run on without end, so their cuts are confined to this
// box, which is a little larger than the piece.
bool NearChest(Vec3 p) {
    return p.y > 1.12f && p.y < 1.50f && std::fabs(p.x) < 0.2f;
}

} // namespace

// Joins the parts with max and trims them with min. At (0, 1.195, 0.1) the cups and straps are
// negative, but the band gives min(0.017, 0.017), so the point is on the piece.
float RunnerBody::TopField(Vec3 p) {
    float f = -1.0f;
    for (float s : {-1.0f, 1.0f}) {
        f = std::max(f, std::min(Cup(p, s), p.z - 0.01f));
        StrapLine line = Strap(s, p.z > 0.0f);
        float along = line.Along(p);
        if (along > -0.05f && along < 1.05f) {
            f = std::max(f, kStrapHalfWidth - std::fabs(line.Across(p)));
        }
    }
    f = std::max(f, std::min(p.y - 1.178f, 1.212f - p.y));
    return std::min(f, 0.168f - std::fabs(p.x));
}

float RunnerBody::BottomField(Vec3 p) {
    float top = 0.978f - p.y;
    // The leg openings sit a little lower at the back, turning smoothly round the hip.
    float back = std::clamp(0.5f - p.z / 0.08f, 0.0f, 1.0f);
    // SoftAbs rounds the lowest point at x = 0. At x = 0.1 the edge is at about 0.85 in front (z
    // of 0.04 or more) and 0.03 lower from z = -0.04 backward.
    float legs = p.y - (0.80f + 0.55f * SoftAbs(p.x, 0.01f) - 0.03f * back * back * (3.0f - 2.0f * back));
    return std::min({top, legs, 0.24f - std::fabs(p.x)}); // the hands hang beside the hips
}

float RunnerBody::Distance(Vec3 p, Vec3 shapes) {
    return BodyModel(shapes).Eval(p);
}

std::shared_ptr<engine::Mesh> RunnerBody::BuildMesh(const RunnerBodyOptions& options) {
    // A copy, so the cuts below leave the cached surface as it was.
    SurfaceMesh s = BodySurface(ClampCell(options.cellSize, 0.008f, 0.05f));
    // Cut along every edge of the underwear, one smooth term at a time, then sort the triangles.
    for (float side : {-1.0f, 1.0f}) {
        SplitAlong(
            s, [side](Vec3 p) { return Cup(p, side); }, NearChest);
        for (bool front : {true, false}) {
            StrapLine line = Strap(side, front);
            auto onIt = [line, front](Vec3 p) {
                float along = line.Along(p);
                return NearChest(p) && (p.z > 0.0f) == front && along > -0.05f && along < 1.05f;
            };
            // A strap has two edges, at Across = 0.0085 and -0.0085, and each needs its own cut.
            SplitAlong(
                s, [line](Vec3 p) { return kStrapHalfWidth - line.Across(p); }, onIt);
            SplitAlong(
                s, [line](Vec3 p) { return kStrapHalfWidth + line.Across(p); }, onIt);
        }
        SplitAlong(
            s, [side](Vec3 p) { return 0.168f - side * p.x; }, NearChest);
    }
    SplitAlong(
        s, [](Vec3 p) { return p.z - 0.01f; }, NearChest);
    SplitAlong(
        s, [](Vec3 p) { return p.y - 1.178f; }, NearChest);
    SplitAlong(
        s, [](Vec3 p) { return 1.212f - p.y; }, NearChest);
    SplitAlong(s, BottomField);
    // The bottom is tested first, then the top; what is left is skin. No cut was made between limb
    // and body skin, so that border follows triangle edges, decided by the first corner's
    // strongest bone.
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
    // Bones go in rig order, the same order the mesh's bone indices and bind poses use.
    for (const auto& b : rig.bones) {
        bones.emplace_back(root.transform()->Find(rig.PathOf(b.name)));
    }
    auto* smr = go.AddComponent<engine::SkinnedMeshRenderer>();
    smr->SetSharedMesh(std::move(mesh));
    // Has to come before SetBones, which moves the list away.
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
    // Parents must come before their children in rig.bones, since a parent is looked up among the
    // nodes already made.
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
