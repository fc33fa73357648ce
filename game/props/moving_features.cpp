// The moving features: slideways with their exits, swim paths and drone flights. Each takes over
// how the runner travels for a stretch of the track; the runner's side is in player_moving.cpp.

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/camera/game_camera.h"
#include "game/props/move_path.h"
#include "game/props/move_path_enter.h"
#include "game/props/move_path_exit.h"
#include "game/props/slideway.h"
#include "game/props/slideway_exit.h"
#include "game/props/uav.h"
#include "game/props/uav_end_point.h"
#include "game/runner/player.h"

// ---- Slideway ----

void Slideway::Start() {
    if (!slidewayExit) {
        engine::Log::Error("Slideway {0}: no slidewayExit; the slideway will not carry the runner",
                           gameObject()->Name());
    }
}

void Slideway::OnTriggerEnterPlayerAsync(Player& p) {
    // Runs ahead of the `isEnter` guard, so the energy change applies on every entry, while the
    // ride below is started only once.
    Prop::OnTriggerEnterPlayerAsync(p);
    if (isEnter) {
        return;
    }
    engine::Transform* lane = ChooseLane(p);
    if (!lane) {
        engine::Log::Error("Slideway {0}: no lane points (or a lane point is missing); the runner is not taken",
                           gameObject()->Name());
        return;
    }
    // Set only after a lane is found: an entry that fails above leaves the slideway free to take
    // her on a later one. Nothing here clears it again.
    isEnter = true;
    player = &p;
    moveTarget = lane;
    // The first lane switch waits out the cool-down too.
    isSwitchedTargert = true;
    p.EnterSlideway(*lane);
    // The lambda holds a bare `this`, so the id is kept for `OnDestroy` to end the subscription
    // with the slideway.
    swipSubscription_ = p.onSwipDirChanged.Subscribe(this, [this](engine::Vec3 dir) { UpdateTarget(dir); });
}

// Picks the lane point that lies most nearly straight ahead of the runner, not the nearest one.
// One empty reference in `points` rejects the whole list, which is why the loop can dereference
// each point unchecked.
engine::Transform* Slideway::ChooseLane(const Player& p) const {
    if (points.empty() || std::any_of(points.begin(), points.end(), [](const auto& point) { return !point; })) {
        return nullptr;
    }
    const engine::Vec3 from = p.transform()->Position();
    const engine::Vec3 forward = p.transform()->Forward();
    engine::Transform* best = points.front().Get();
    // Points level with her or behind score zero or less and cannot win; if none is ahead, the
    // first point stays chosen. A point dead ahead scores 1, one 45 degrees off about 0.71,
    // whatever their distances.
    float bestScore = 0.0f;
    for (const auto& point : points) {
        const engine::Vec3 offset = point->Position() - from;
        const float distance = glm::length(offset);
        // A point at her own position has no direction; the zero vector scores 0 and avoids a
        // division by zero.
        const engine::Vec3 d = distance > 0.00001f ? offset / distance : engine::Vec3(0.0f);
        const float s = glm::dot(forward, d);
        if (s > bestScore) {
            best = point.Get();
            bestScore = s;
        }
    }
    return best;
}

// Handles one swipe: either it feeds the cool-down or it moves the target by one lane, never both.
// `Update` picks up the new target on its next run.
void Slideway::UpdateTarget(engine::Vec3 dir) {
    if (isSwitchedTargert) {
        // The cool-down only advances while swipes keep coming.
        switchedTargertTimer += engine::Time::DeltaTime();
        if (switchedTargertTimer >= switchedTargertTime) {
            switchedTargertTimer = 0.0f;
            isSwitchedTargert = false;
        }
        // Also taken by the swipe that completes the cool-down, so the one after it is the first
        // that can switch lanes.
        return;
    }
    auto it = std::find_if(points.begin(), points.end(),
                           [this](const auto& point) { return point.Get() == moveTarget.Get(); });
    if (it != points.end()) {
        const auto index = static_cast<std::ptrdiff_t>(it - points.begin());
        const auto last = static_cast<std::ptrdiff_t>(points.size()) - 1;
        if (dir.x > 0.0f) {
            // Clamped at the outer lanes: with three points, a swipe to positive x at index 2
            // gives min(3, 2) = 2 and she stays. The clamp is done on signed values, since -1 cast
            // to `size_t` would be a huge index.
            moveTarget = points[static_cast<size_t>(std::min(index + 1, last))].Get();
        } else if (dir.x < 0.0f) {
            moveTarget = points[static_cast<size_t>(std::max<std::ptrdiff_t>(index - 1, 0))].Get();
        }
    }
    // The cool-down restarts whether or not the lane changed.
    isSwitchedTargert = true;
}

// Carries her towards the current lane every frame, from her entry until the exit reports her
// gone.
void Slideway::Update() {
    engine::Transform* lane = moveTarget.Get();
    SlidewayExit* exit = slidewayExit.Get();
    Player* p = player.Get();
    if (lane && exit && !exit->IsExit() && p) {
        p->StaySlideway(*lane);
    }
}

// The runner can outlive the slideway, so its callback is taken off her event here. A negative id
// means there is no subscription.
void Slideway::OnDestroy() {
    if (Player* p = player.Get(); p && swipSubscription_ >= 0) {
        p->onSwipDirChanged.Unsubscribe(swipSubscription_);
    }
    swipSubscription_ = -1;
}

void Slideway::VisitFields(engine::FieldVisitor& v) {
    Prop::VisitFields(v);
    engine::Field(v, "points", points);
    engine::Field(v, "slidewayExit", slidewayExit);
}

// Acts when she leaves the exit's volume, not when she reaches it, so she is still carried while
// crossing it.
void SlidewayExit::OnTriggerExitPlayer(Player& p) {
    p.ExitSlideway();
    isExit = true;
}

// ---- Swim path ----

void MovePath::Start() {
    MovePathEnter* enter = movePathEnter.Get();
    if (!enter) {
        engine::Log::Error("MovePath {0}: no movePathEnter; the path takes no runner", gameObject()->Name());
        return;
    }
    enter->onEnter.Subscribe(this, [this](Player& p, engine::Transform* model) { OnEnter(p, model); });
}

// The model node is not needed here; the parameter only matches the event's signature.
void MovePath::OnEnter(Player& p, engine::Transform*) {
    player = &p;
    p.SetSpline(spline.Get());
}

void MovePath::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    engine::Field(v, "movePathEnter", movePathEnter);
    engine::Field(v, "spline", spline);
    engine::Field(v, "points", points);
    engine::Field(v, "movePathExit", movePathExit);
}

void MovePathEnter::OnTriggerEnterPlayerAsync(Player& p) {
    Prop::OnTriggerEnterPlayerAsync(p);
    engine::Transform* model = nullptr;
    // Comes before the raise, so listeners such as `MovePath` get a runner already told to swim
    // when they hand over the spline.
    p.StartSlide(animName, model);
    onEnter.Raise(p, model);
}

void MovePathEnter::VisitFields(engine::FieldVisitor& v) {
    Prop::VisitFields(v);
    engine::Field(v, "animName", animName);
}

void MovePathExit::OnTriggerEnterPlayerAsync(Player& p) {
    Prop::OnTriggerEnterPlayerAsync(p);
    p.EixtSlide(animName);
}

void MovePathExit::VisitFields(engine::FieldVisitor& v) {
    Prop::VisitFields(v);
    engine::Field(v, "animName", animName);
}

// ---- Drone flight ----

void UAV::Start() {
    if (!end || !uavModel) {
        engine::Log::Error("UAV {0}: no end point or no drone model; the drone will not follow the runner",
                           gameObject()->Name());
    }
}

void UAV::OnTriggerEnterPlayerAsync(Player& p) {
    Prop::OnTriggerEnterPlayerAsync(p);
    p.StartFly();
    GameCamera::Instance().OnPlayerEnterUAV(p.transform());
    // Gives `LateUpdate` its runner; until then the drone model stays where it was placed.
    player = &p;
}

// Keeps the drone over the runner until the end point reports the flight over. With her at (2, 1,
// 30) and the model at height 6, it goes to (2, 6, 30): her jumps and dips do not move it
// vertically.
void UAV::LateUpdate() {
    Player* p = player.Get();
    UAVEndPoint* landing = end.Get();
    engine::Transform* model = uavModel.Get();
    if (!p || !landing || !model || landing->End()) {
        return;
    }
    const engine::Vec3 runner = p->transform()->Position();
    // Above her at the drone's own height, turned as she is.
    model->SetPositionAndRotation({runner.x, model->Position().y, runner.z}, p->transform()->Rotation());
}

void UAV::VisitFields(engine::FieldVisitor& v) {
    Prop::VisitFields(v);
    engine::Field(v, "end", end);
    engine::Field(v, "uavModel", uavModel);
}

void UAVEndPoint::OnTriggerEnterPlayerAsync(Player& p) {
    Prop::OnTriggerEnterPlayerAsync(p);
    p.EndFly();
    GameCamera::Instance().OnPlayerExitUAV(p.transform());
    // Stops the follow in `UAV::LateUpdate`, leaving the drone model at its last place.
    isEnd = true;
}

void UAVEndPoint::VisitFields(engine::FieldVisitor& v) {
    Prop::VisitFields(v);
    engine::Field(v, "up", up);
}
