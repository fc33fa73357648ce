#include "game/autoplay/perception.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/anim/spline_path_follower.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "game/props/enemy_female.h"
#include "game/props/prop.h"
#include "game/props/slideway.h"
#include "game/props/slideway_exit.h"
#include "game/runner/player.h"

namespace autoplay {

namespace {

/// How far ahead of the runner the bot cares to look (metres): about three seconds of running.
constexpr float kLookAhead = 60.0f;
/// How far behind her a prop still matters (its far end): her own length and a knock-back.
constexpr float kLookBehind = 4.0f;
/// The energy a runner needs to stay on a slideway.
constexpr float kSlidewayEnergy = 30.0f;
/// How far past a slideway's entry its jump puts her on a lane.
constexpr float kJumpLength = 3.0f;
/// The share of her speed a treadmill pushes her back by.
constexpr float kTreadmillPush = 0.4f;

/// Reads one number field of a component by its serialised name, the way an inspector shows it:
/// a hole's size or a wall's strength is what the player sees of it.
class NumberField : public engine::FieldVisitor {
public:
    explicit NumberField(const char* name) : name_(name) {}
    bool found = false;
    float value = 0.0f;

    void Visit(const char* n, float& v) override { Take(n, v); }
    void Visit(const char* n, double& v) override { Take(n, static_cast<float>(v)); }
    void Visit(const char* n, int& v) override { Take(n, static_cast<float>(v)); }
    void Visit(const char*, bool&) override {}
    void Visit(const char*, long long&) override {}
    void Visit(const char*, std::string&) override {}
    void Visit(const char*, engine::Vec2&) override {}
    void Visit(const char*, engine::Vec3&) override {}
    void Visit(const char*, engine::Vec4&) override {}
    void Visit(const char*, engine::Quat&) override {}
    void Visit(const char*, engine::Color&) override {}
    void Visit(const char*, engine::Rect&) override {}
    void VisitEnum(const char*, engine::EnumAccess&) override {}
    void VisitRef(const char*, engine::RefBase&, const engine::RefTypeInfo&) override {}
    void VisitAsset(const char*, engine::AssetAccess&) override {}
    void VisitList(const char*, engine::ListAccess&) override {}
    void VisitStruct(const char*, engine::StructAccess&) override {}

private:
    void Take(const char* n, float v) {
        if (!found && std::strcmp(n, name_) == 0) {
            found = true;
            value = v;
        }
    }
    const char* name_;
};

float ReadNumber(Prop& prop, const char* field, float fallback) {
    NumberField reader(field);
    prop.VisitFields(reader);
    return reader.found ? reader.value : fallback;
}

/// The world box of the prop's own colliders, or of its children's when it has none of its own.
bool PropBounds(Prop& prop, engine::Vec3& lo, engine::Vec3& hi) {
    std::vector<engine::Collider*> colliders = prop.gameObject()->GetComponents<engine::Collider>();
    if (colliders.empty()) {
        colliders = prop.gameObject()->GetComponentsInChildren<engine::Collider>(false);
    }
    bool any = false;
    for (engine::Collider* c : colliders) {
        if (!c->Enabled()) {
            continue;
        }
        const engine::Bounds b = c->GetBounds();
        lo = any ? glm::min(lo, b.Min()) : b.Min();
        hi = any ? glm::max(hi, b.Max()) : b.Max();
        any = true;
    }
    return any;
}

/// Some corner of the box is in front of the camera and inside its picture.
bool InView(const engine::Camera& camera, engine::Vec3 lo, engine::Vec3 hi) {
    for (int i = 0; i < 8; ++i) {
        const engine::Vec3 p((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        const engine::Vec3 v = camera.WorldToViewportPoint(p);
        if (v.z > 0.0f && v.z < camera.FarClipPlane() && v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f) {
            return true;
        }
    }
    return false;
}

RunnerMode ModeOf(const Player& p) {
    if (p.isSlide) {
        return RunnerMode::Swim;
    }
    if (!p.isCanMove || p.isEnterTrampoline) {
        return RunnerMode::Carried;
    }
    if (p.isSlideway) {
        return RunnerMode::Slideway;
    }
    return p.isFlying ? RunnerMode::Fly : RunnerMode::Run;
}

SeenRunner SeeRunner(const Player& p) {
    SeenRunner r;
    r.present = true;
    r.mode = ModeOf(p);
    const engine::Transform* t = p.transform();
    r.position = t->Position();
    const engine::Vec3 f = t->Forward();
    r.yaw = glm::degrees(std::atan2(f.x, f.z));
    r.energy = p.GetEnergy();
    r.canMove = p.isCanMove;
    r.onLogBridge = p.isEnterSingleLogBridge;
    r.bridgeAngle = p.currentBridgeAngle;
    r.xMin = p.xLimitMin;
    r.xMax = p.xLimitMax;
    r.moveSpeed = p.moveSpeed;
    r.swipeSpeed = p.swipeSpeed;
    r.turnYaw = p.newRotationY;
    if (r.mode == RunnerMode::Swim) {
        // The path carries her node; what the drag moves, and what a player watches, is her model.
        if (const engine::Transform* model = p.child.Get()) {
            r.position.x = model->Position().x;
        }
        r.yaw = 0.0f;
        if (const engine::SplinePathFollower* follower = p.splineController.Get()) {
            r.moveSpeed = follower->Speed();
        }
    }
    return r;
}

/// What a prop's class and fields say beyond its box: a hole's size, a wall's strength, a
/// slideway's lanes, the boxer's patrol, a treadmill's drain.
void ReadDetails(Prop& prop, const SeenRunner& runner, SeenProp& seen) {
    switch (seen.kind) {
    case SightKind::Hole:
        seen.threshold = ReadNumber(prop, "HoleEnergy", 0.0f);
        break;
    case SightKind::Wall:
        seen.threshold = ReadNumber(prop, "energy", 100.0f);
        break;
    case SightKind::Slideway:
        seen.threshold = kSlidewayEnergy;
        if (auto* slideway = dynamic_cast<Slideway*>(&prop)) {
            for (const auto& lane : slideway->points) {
                if (lane) {
                    seen.lanes.push_back(lane->Position().x);
                }
            }
            const SlidewayExit* exit = slideway->slidewayExit.Get();
            // The lanes begin where the jump from the entry lands; the prop is seen as far as its
            // chutes reach, so it stays in sight while she rides.
            seen.rideStart = seen.max.z + kJumpLength;
            seen.rideEnd = exit ? exit->transform()->Position().z : seen.max.z;
            seen.max.z = std::max(seen.max.z, seen.rideEnd);
        }
        break;
    case SightKind::Hurt:
        if (auto* boxer = dynamic_cast<Enemy_Female*>(&prop)) {
            // Her reach sweeps the whole patrol, as a player sees after watching her a moment.
            const float half = 0.5f * (seen.max.x - seen.min.x);
            seen.min.x = std::min(boxer->firstX, boxer->secondX) - half;
            seen.max.x = std::max(boxer->firstX, boxer->secondX) + half;
        }
        break;
    case SightKind::Drain: {
        // Her time on the belt at the speed it leaves her, in ticks of its drain.
        const float tick = std::max(0.05f, ReadNumber(prop, "DotTime", 0.25f));
        const float seconds = (seen.max.z - seen.min.z) / std::max(1.0f, (1.0f - kTreadmillPush) * runner.moveSpeed);
        seen.energy = ReadNumber(prop, "AddEnergyNum", 0.0f) * (std::ceil(seconds / tick) + 1.0f);
        break;
    }
    case SightKind::Deadly:
        if (seen.min.x <= runner.xMin && seen.max.x >= runner.xMax) {
            // Water across the whole track lies under a ride or a bridge: nothing to steer by.
            seen.kind = SightKind::Neutral;
        }
        break;
    default:
        break;
    }
}

} // namespace

SightKind KindOf(const std::string& type, float energy) {
    if (type == "Consumables") {
        return energy < 0.0f ? SightKind::Loss : SightKind::Gain;
    }
    if (type == "Obstacle" || type == "CollisionProp" || type == "Enemy_Female") {
        return SightKind::Hurt;
    }
    if (type == "Enemy_Girl") {
        // Bumped aside with a hip check, she gives what she carries.
        return energy < 0.0f ? SightKind::Loss : SightKind::Gain;
    }
    if (type == "Treadmill") {
        return SightKind::Drain;
    }
    if (type == "Water") {
        return SightKind::Deadly;
    }
    if (type == "Spone") {
        return SightKind::Hole;
    }
    if (type == "BreakWall") {
        return SightKind::Wall;
    }
    if (type == "Slideway") {
        return SightKind::Slideway;
    }
    if (type == "ClothingProp" || type == "SkinPeeler") {
        return SightKind::Gate;
    }
    if (type == "GlassBridge" || type == "SingleLogBridge") {
        return SightKind::Narrow;
    }
    if (type == "Trampoline") {
        return SightKind::Jump;
    }
    if (type == "LevelEnd") {
        return SightKind::Finish;
    }
    return SightKind::Neutral;
}

Sight Look() {
    Sight sight;
    Player* player = engine::FindFirstObjectOfType<Player>();
    if (!player) {
        return sight;
    }
    sight.runner = SeeRunner(*player);
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        return sight;
    }
    const float z = sight.runner.position.z;
    for (Prop* prop : engine::FindObjectsOfType<Prop>()) {
        if (!prop->Enabled()) {
            continue;
        }
        SeenProp seen;
        if (!PropBounds(*prop, seen.min, seen.max) || seen.min.z > z + kLookAhead) {
            continue;
        }
        seen.type = prop->TypeName();
        seen.energy = prop->blendShapeValue;
        seen.kind = KindOf(seen.type, seen.energy);
        ReadDetails(*prop, sight.runner, seen);
        if (seen.max.z < z - kLookBehind || !InView(*camera, seen.min, seen.max)) {
            continue;
        }
        sight.props.push_back(std::move(seen));
    }
    std::stable_sort(sight.props.begin(), sight.props.end(),
                     [](const SeenProp& a, const SeenProp& b) { return a.min.z < b.min.z; });
    return sight;
}

} // namespace autoplay
