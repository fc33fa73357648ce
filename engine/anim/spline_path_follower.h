#pragma once
/// `SplinePathFollower`: moves its object along a `SplinePath` at `speed` world units per second
/// (negative runs backwards), turning it to face the direction of travel when `followRotation` is
/// set. It can be handed a spline or none (`SetSpline`), paused and resumed (`Stop` / `Follow`)
/// and refreshed after its spline changed (`Refresh`). Moves in Update, by the scaled frame time.
/// At the end of an open path it stops, loops or turns back (`endBehaviour`).

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"

namespace engine {

class SplinePath;

/// What a follower does at the end of an open path.
enum class SplineEndBehaviour { Stop = 0, Loop = 1, PingPong = 2 };

/// The follower component (see the top of this file).
class SplinePathFollower : public Behaviour {
    ENGINE_COMPONENT(SplinePathFollower)

    /// The path followed, or null.
    SplinePath* Spline() const { return spline_.Get(); }
    /// Hands over a path and starts following it from the point nearest to the object (or from
    /// its start, when `startAtClosestPoint` is off), placing the object on it at once. Null
    /// stops following and leaves the object where it is.
    void SetSpline(SplinePath* path);
    /// Re-reads the spline (its points or pose may have changed) and puts the object back on it at
    /// the same distance; with no spline, stops.
    void Refresh();
    /// Resumes / pauses the motion (the spline is kept).
    void Follow() { following_ = true; }
    void Stop() { following_ = false; }
    /// Moving along a spline now.
    bool IsFollowing() const { return following_ && spline_; }

    /// Template settings: speed (world units per second), facing the way of travel, end behaviour,
    /// and whether SetSpline starts at the point nearest to the object.
    float Speed() const { return speed_; }
    void SetSpeed(float s) { speed_ = s; }
    bool FollowRotation() const { return followRotation_; }
    void SetFollowRotation(bool v) { followRotation_ = v; }
    SplineEndBehaviour EndBehaviour() const { return endBehaviour_; }
    void SetEndBehaviour(SplineEndBehaviour b) { endBehaviour_ = b; }
    bool StartAtClosestPoint() const { return startAtClosestPoint_; }
    void SetStartAtClosestPoint(bool v) { startAtClosestPoint_ = v; }

    /// Distance travelled along the spline.
    float Distance() const { return distance_; }
    void SetDistance(float d);

    /// Raised once each time an open path's end is reached (and, for Loop or PingPong, at every
    /// turn).
    Event<> onEndReached;

    void Start() override;
    void Update() override;
    void VisitFields(FieldVisitor& v) override;

private:
    void Place();

    Ref<SplinePath> spline_;
    float speed_ = 5.0f;
    bool followRotation_ = true;
    SplineEndBehaviour endBehaviour_ = SplineEndBehaviour::Stop;
    bool startAtClosestPoint_ = true;
    bool followOnStart_ = true;

    float distance_ = 0.0f;
    float direction_ = 1.0f;
    bool following_ = false;
};

} // namespace engine

ENGINE_ENUM_NAMES(engine::SplineEndBehaviour, {"Stop", 0}, {"Loop", 1}, {"PingPong", 2});
