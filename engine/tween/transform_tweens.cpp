/*
 * Builds tweens that write a transform's position, rotation or scale. Each Do function picks a
 * property and a name for error messages, and a helper fills a driver and passes it to MakeTween,
 * which binds the transform. The driver's Start runs on the tween's first move, not at creation,
 * so it begins from wherever the transform is by then. Apply then receives the eased progress,
 * which can leave the range 0 to 1 with overshooting curves.
 */
#include "engine/tween/transform_tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/tween/detail/tween_core.h"

namespace engine {

namespace {

enum class Property { Position, LocalPosition, LocalScale };

Vec3 Read(const Transform* t, Property p) {
    switch (p) {
    case Property::Position:
        return t->Position();
    case Property::LocalPosition:
        return t->LocalPosition();
    case Property::LocalScale:
        return t->LocalScale();
    }
    return {};
}

void Write(Transform* t, Property p, Vec3 v) {
    switch (p) {
    case Property::Position:
        t->SetPosition(v);
        break;
    case Property::LocalPosition:
        t->SetLocalPosition(v);
        break;
    case Property::LocalScale:
        t->SetLocalScale(v);
        break;
    }
}

// A vector property, whole or one axis. The transform is the tween's bound object, so it is alive
// whenever the driver runs.
struct VectorDriver {
    Transform* t = nullptr;
    Property property = Property::Position;
    int axis = -1; // -1: all three
    // The end value, or an offset from the start when the tween is relative; Start resolves which.
    Vec3 to{0.0f};
    Vec3 start{0.0f};
    Vec3 end{0.0f};

    void Start(bool relative) {
        start = Read(t, property);
        end = relative ? start + to : to;
    }
    void Apply(float e) {
        if (axis < 0) {
            // Progress is not clamped: from 0 to 10, an eased value of 1.1 writes 11.
            Write(t, property, start + (end - start) * e);
            return;
        }
        // One axis: the others keep what other code (or other tweens) gave them.
        Vec3 v = Read(t, property);
        // The axis is still computed from its recorded start, so the value read back does not
        // accumulate. This lets tweens on different axes of one transform run side by side.
        v[axis] = start[axis] + (end[axis] - start[axis]) * e;
        Write(t, property, v);
    }
};

// Interpolates three angles rather than a quaternion, so the turn follows each axis separately.
struct EulerDriver {
    Transform* t = nullptr;
    bool local = false;
    Vec3 to{0.0f};
    Vec3 start{0.0f};
    Vec3 change{0.0f};

    void Start(bool relative) {
        start = local ? t->LocalEulerAngles() : t->EulerAngles();
        if (relative) {
            // An offset is used as given, however large: from 10 with an offset of 400, half
            // progress is the angle 210.
            change = to;
        } else {
            for (int i = 0; i < 3; ++i) {
                // For an absolute target, change holds the difference to cover, not the target,
                // since Apply adds it to start.
                change[i] = math::DeltaAngle(start[i], to[i]);
            }
        }
    }
    void Apply(float e) {
        Quat q = math::Euler(start + change * e);
        if (local) {
            t->SetLocalRotation(q);
        } else {
            t->SetRotation(q);
        }
    }
};

// Turns directly from one orientation to another. glm::slerp takes the shorter arc, so a relative
// turn of 270 degrees plays as 90 degrees the other way; EulerDriver keeps large offsets whole.
struct QuaternionDriver {
    Transform* t = nullptr;
    bool local = false;
    Quat to{1.0f, 0.0f, 0.0f, 0.0f};
    Quat start{1.0f, 0.0f, 0.0f, 0.0f};
    Quat end{1.0f, 0.0f, 0.0f, 0.0f};

    void Start(bool relative) {
        start = local ? t->LocalRotation() : t->Rotation();
        // The order matters: with start on the left, the offset turns about the transform's own
        // axes.
        end = relative ? start * to : to;
    }
    void Apply(float e) {
        // Not clamped, so overshooting eases overshoot the turn too.
        Quat q = glm::normalize(glm::slerp(start, end, e));
        if (local) {
            t->SetLocalRotation(q);
        } else {
            t->SetRotation(q);
        }
    }
};

// Travels straight segments at a pace set by distance, not by point count, so unevenly spaced
// points do not change the speed.
struct PathDriver {
    Transform* t = nullptr;
    bool local = false;
    std::vector<Vec3> points;
    std::vector<Vec3> path;     // start position, then the points
    std::vector<float> lengths; // path length up to each point

    void Start(bool relative) {
        const Vec3 origin = local ? t->LocalPosition() : t->Position();
        path.clear();
        path.reserve(points.size() + 1);
        path.push_back(origin);
        for (const Vec3& p : points) {
            // Relative points are each measured from the origin, not from the point before.
            path.push_back(relative ? origin + p : p);
        }
        lengths.assign(path.size(), 0.0f);
        for (size_t i = 1; i < path.size(); ++i) {
            // A running total. Origin (0,0,0) with points (3,0,0) and (3,4,0) gives 0, 3 and 7.
            lengths[i] = lengths[i - 1] + glm::length(path[i] - path[i - 1]);
        }
    }
    void Apply(float e) {
        // The clamp is needed because there is no path beyond its ends: a negative distance would
        // make At read before the first entry. Start must have run, since lengths is empty until
        // then.
        Vec3 p = At(std::clamp(e, 0.0f, 1.0f) * lengths.back());
        if (local) {
            t->SetLocalPosition(p);
        } else {
            t->SetPosition(p);
        }
    }
    Vec3 At(float distance) const {
        // Covers a path without points, where only the origin is present, and guarantees that the
        // search below finds an entry. As lengths begins with 0 and distance is not negative, the
        // index found is at least 1.
        if (path.size() == 1 || distance >= lengths.back()) {
            return path.back();
        }
        // The first point whose length along the path is beyond `distance` ends the segment.
        auto it = std::upper_bound(lengths.begin(), lengths.end(), distance);
        const size_t i = static_cast<size_t>(it - lengths.begin());
        const float segment = lengths[i] - lengths[i - 1];
        // With lengths 0, 3 and 7, distance 3.5 falls in the segment ending at index 2: (3.5 - 3)
        // / 4 = 0.125, which gives (3, 0.5, 0). Repeated points have equal lengths, and the search
        // steps past them.
        const float f = segment > 0.0f ? (distance - lengths[i - 1]) / segment : 1.0f;
        return path[i - 1] + (path[i] - path[i - 1]) * f;
    }
};

bool Check(Transform* target, const char* what) {
    if (!target) {
        Log::Error("{0}: the target transform is null; no tween is made", what);
        return false;
    }
    return true;
}

Tween Vector(Transform* target, Property property, int axis, Vec3 to, float seconds, const char* what) {
    if (!Check(target, what)) {
        return {};
    }
    VectorDriver d;
    d.t = target;
    d.property = property;
    d.axis = axis;
    d.to = to;
    // Passing target binds the transform to the tween, so the tween is killed once the transform
    // is gone, before the driver's raw pointer is used again.
    return detail::MakeTween(d, seconds, target, what);
}

// The zeros on the other axes are never written, because Apply touches only the chosen one.
Vec3 OnAxis(int axis, float v) {
    Vec3 r{0.0f};
    r[axis] = v;
    return r;
}

Tween Euler(Transform* target, bool local, Vec3 to, float seconds, const char* what) {
    if (!Check(target, what)) {
        return {};
    }
    EulerDriver d;
    d.t = target;
    d.local = local;
    d.to = to;
    return detail::MakeTween(d, seconds, target, what);
}

Tween Quaternion(Transform* target, bool local, Quat to, float seconds, const char* what) {
    if (!Check(target, what)) {
        return {};
    }
    QuaternionDriver d;
    d.t = target;
    d.local = local;
    // Slerp and the relative product both expect unit quaternions, so a caller's unnormalized
    // value is corrected once here.
    d.to = glm::normalize(to);
    return detail::MakeTween(d, seconds, target, what);
}

Tween Path(Transform* target, bool local, std::vector<Vec3> points, float seconds, const char* what) {
    if (!Check(target, what)) {
        return {};
    }
    if (points.empty()) {
        // Still a tween, so that what waits for its end goes on; it just stands still.
        Log::Error("{0}: the path has no points; the tween stands still", what);
    }
    PathDriver d;
    d.t = target;
    d.local = local;
    d.points = std::move(points);
    return detail::MakeTween(std::move(d), seconds, target, what);
}

} // namespace

// Axis -1 writes all three components on every update, so it overrides whatever else moves the
// transform; the single-axis versions below leave the other two free.
Tween DoMove(Transform* t, Vec3 to, float s) {
    return Vector(t, Property::Position, -1, to, s, "DoMove");
}
Tween DoMoveX(Transform* t, float to, float s) {
    return Vector(t, Property::Position, 0, OnAxis(0, to), s, "DoMoveX");
}
Tween DoMoveY(Transform* t, float to, float s) {
    return Vector(t, Property::Position, 1, OnAxis(1, to), s, "DoMoveY");
}
Tween DoMoveZ(Transform* t, float to, float s) {
    return Vector(t, Property::Position, 2, OnAxis(2, to), s, "DoMoveZ");
}

Tween DoLocalMove(Transform* t, Vec3 to, float s) {
    return Vector(t, Property::LocalPosition, -1, to, s, "DoLocalMove");
}
Tween DoLocalMoveX(Transform* t, float to, float s) {
    return Vector(t, Property::LocalPosition, 0, OnAxis(0, to), s, "DoLocalMoveX");
}
Tween DoLocalMoveY(Transform* t, float to, float s) {
    return Vector(t, Property::LocalPosition, 1, OnAxis(1, to), s, "DoLocalMoveY");
}
Tween DoLocalMoveZ(Transform* t, float to, float s) {
    return Vector(t, Property::LocalPosition, 2, OnAxis(2, to), s, "DoLocalMoveZ");
}

// The angles are absolute unless the tween is relative by the time it starts.
Tween DoRotate(Transform* t, Vec3 euler, float s) {
    return Euler(t, false, euler, s, "DoRotate");
}
Tween DoRotateQuaternion(Transform* t, Quat to, float s) {
    return Quaternion(t, false, to, s, "DoRotateQuaternion");
}
Tween DoLocalRotate(Transform* t, Vec3 euler, float s) {
    return Euler(t, true, euler, s, "DoLocalRotate");
}
Tween DoLocalRotateQuaternion(Transform* t, Quat to, float s) {
    return Quaternion(t, true, to, s, "DoLocalRotateQuaternion");
}

Tween DoScale(Transform* t, Vec3 to, float s) {
    return Vector(t, Property::LocalScale, -1, to, s, "DoScale");
}
// One number scales all three axes alike: 2 becomes (2, 2, 2), replacing the old proportions.
Tween DoScale(Transform* t, float to, float s) {
    return Vector(t, Property::LocalScale, -1, Vec3(to), s, "DoScale");
}

Tween DoPath(Transform* t, std::vector<Vec3> points, float s) {
    return Path(t, false, std::move(points), s, "DoPath");
}
// Points are in the parent's space, and the origin is read from the local position to match.
Tween DoLocalPath(Transform* t, std::vector<Vec3> points, float s) {
    return Path(t, true, std::move(points), s, "DoLocalPath");
}

} // namespace engine
