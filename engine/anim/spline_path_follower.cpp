/*
 * Moves its object along a spline path by keeping a distance and turning it into a pose.
 * SetSpline, called directly or from Start, picks the starting distance; Update advances it and
 * Place writes the transform. The following flag gates only Update, so SetDistance and Refresh can
 * still place a stopped object.
 */
#include "engine/anim/spline_path_follower.h"

#include <cmath>

#include "engine/anim/spline_path.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"

namespace engine {

void SplinePathFollower::SetSpline(SplinePath* path) {
    spline_ = path;
    direction_ = 1.0f;
    if (!path) {
        following_ = false;
        return;
    }
    float len = path->Length();
    // Without the closest-point option, negative speed starts at the far end, since travel runs
    // towards zero.
    distance_ = startAtClosestPoint_ ? path->GetClosestDistance(transform()->Position()) : (speed_ < 0 ? len : 0.0f);
    following_ = true;
    Place();
}

void SplinePathFollower::Refresh() {
    SplinePath* path = spline_.Get();
    if (!path) {
        following_ = false;
        return;
    }
    path->Refresh();
    // A shortened path pulls the object back: from 8 to 6 if the length is now 6.
    distance_ = std::clamp(distance_, 0.0f, path->Length());
    Place();
}

void SplinePathFollower::SetDistance(float d) {
    distance_ = d;
    Place();
}

void SplinePathFollower::Place() {
    SplinePath* path = spline_.Get();
    if (!path) {
        return;
    }
    transform()->SetPosition(path->GetPointAtDistance(distance_));
    if (followRotation_) {
        // Backward travel flips the tangent so the object faces its motion; negative speed and
        // reversed direction cancel out.
        Vec3 dir = path->GetTangentAtDistance(distance_) * (speed_ * direction_ < 0.0f ? -1.0f : 1.0f);
        transform()->SetRotation(math::LookRotation(dir, math::kUp));
    }
}

void SplinePathFollower::Start() {
    // Skips a follower already set going, which would otherwise restart.
    if (spline_ && followOnStart_ && !following_) {
        SetSpline(spline_.Get());
    }
}

void SplinePathFollower::Update() {
    SplinePath* path = spline_.Get();
    if (!following_ || !path) {
        return;
    }
    float len = path->Length();
    if (len <= 0.0f) {
        return;
    }
    distance_ += speed_ * direction_ * Time::DeltaTime();
    // Closed paths have no end: the path wraps the distance itself and no event is raised.
    if (!path->Closed()) {
        bool pastEnd = distance_ > len;
        bool pastStart = distance_ < 0.0f;
        if (pastEnd || pastStart) {
            switch (endBehaviour_) {
            case SplineEndBehaviour::Stop:
                distance_ = pastEnd ? len : 0.0f;
                following_ = false;
                break;
            case SplineEndBehaviour::Loop:
                distance_ = std::fmod(distance_ + len, len);
                break;
            case SplineEndBehaviour::PingPong:
                // Reflects the overshoot: on a length of 10, 10.5 becomes 9.5 and -0.5 becomes
                // 0.5.
                distance_ = pastEnd ? 2.0f * len - distance_ : -distance_;
                direction_ = -direction_;
                break;
            }
            // Placing comes before the event, so handlers see the final pose.
            Place();
            onEndReached.Raise();
            return;
        }
    }
    Place();
}

void SplinePathFollower::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    Field(v, "spline", spline_);
    Field(v, "speed", speed_);
    Field(v, "followRotation", followRotation_);
    Field(v, "endBehaviour", endBehaviour_);
    Field(v, "startAtClosestPoint", startAtClosestPoint_);
    Field(v, "followOnStart", followOnStart_);
}

} // namespace engine
