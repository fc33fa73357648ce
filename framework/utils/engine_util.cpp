/*
 * Computes points on Bezier curves, samples whole curves into lists, and turns positions into
 * aiming angles or rotations. The sampled forms share one walk over t and differ only in the
 * function that yields a point; each then appends the exact end point. Aiming comes in pairs: one
 * form starts from a node and takes its present turn into account, the other works from two bare
 * positions. Of these methods only the node form of LookAt changes a transform.
 */
#include "framework/utils/engine_util.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"

namespace TorvaneFramework::Runtime::Utils {

using engine::Vec3;

namespace {

Vec3 LerpClamped(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * engine::math::Clamp01(t);
}

void CheckVertexCount(const char* operation, int vertexCount) {
    // A negative step would walk t away from 1 forever.
    if (vertexCount < 0) {
        throw std::invalid_argument(std::string(operation) + ": vertexCount must not be negative, got " +
                                    std::to_string(vertexCount));
    }
}

// The sampling walk shared by both curve forms. step and t are floats on purpose: the number of
// points depends on how 1 / vertexCount accumulates in single precision (50 gives 51 passes).
template <class PointAt> std::vector<Vec3> Walk(int vertexCount, PointAt pointAt) {
    // A vertexCount of 0 makes the step infinite, so the loop runs once at t = 0 and ends.
    std::vector<Vec3> points;
    float step = 1.0f / static_cast<float>(vertexCount);
    for (float t = 0.0f; t <= 1.0f; t += step) {
        points.push_back(pointAt(t));
    }
    return points;
}

// Folds once, which suits angles from 0 up to 360: 350 becomes -10, while 180 stays 180.
float Fold180(float degrees) {
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}

} // namespace

// Blends the two legs first and then the results: for x values 0, 10, 0 at t = 0.5, both legs give
// 5 and so does the curve.
Vec3 EngineUtil::Bezier_2(Vec3 p0, Vec3 p1, Vec3 p2, float t) {
    float u = 1.0f - t;
    Vec3 a = u * p0 + t * p1;
    Vec3 b = u * p1 + t * p2;
    return u * a + t * b;
}

Vec3 EngineUtil::Bezier_3(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    float u = 1.0f - t;
    Vec3 ab = u * (u * p0 + t * p1) + t * (u * p1 + t * p2);
    Vec3 bc = u * (u * p1 + t * p2) + t * (u * p2 + t * p3);
    return u * ab + t * bc;
}

std::vector<Vec3> EngineUtil::BezierCurveWithThree(const std::vector<Vec3>& handles, int vertexCount) {
    if (handles.size() < 3) {
        throw std::invalid_argument("BezierCurveWithThree: needs three handles, got " + std::to_string(handles.size()));
    }
    CheckVertexCount("BezierCurveWithThree", vertexCount);
    // Handles past the third are ignored.
    Vec3 h0 = handles[0], h1 = handles[1], h2 = handles[2];
    std::vector<Vec3> points = Walk(vertexCount, [&](float t) {
        Vec3 q0 = LerpClamped(h0, h1, t);
        Vec3 q1 = LerpClamped(h1, h2, t);
        return LerpClamped(q0, q1, t);
    });
    // Rounding can end the walk short of t = 1: with 10 steps the last sample is near 0.9.
    // Appending the handle makes the list end exactly on it.
    points.push_back(h2);
    return points;
}

Vec3 EngineUtil::UnlimitBezierCurve(std::span<engine::Transform* const> trans, float t) {
    if (trans.empty()) {
        throw std::invalid_argument("UnlimitBezierCurve: needs at least one node");
    }
    // Positions are copied first, so the passes below overwrite the copy and leave the nodes
    // alone.
    t = engine::math::Clamp01(t);
    std::vector<Vec3> p(trans.size());
    for (size_t i = 0; i < trans.size(); ++i) {
        if (!trans[i]) {
            throw std::invalid_argument("UnlimitBezierCurve: node " + std::to_string(i) + " is null");
        }
        p[i] = trans[i]->Position();
    }
    size_t n = p.size();
    // De Casteljau: each pass replaces p[i] by the point at t between p[i] and p[i + 1].
    for (size_t k = 0; k + 1 < n; ++k) {
        // Going upward allows work in place: p[i + 1] still holds the previous pass's value when
        // p[i] is replaced. The x values 0, 10, 0 at t = 0.5 become 5, 5 and then 5.
        for (size_t i = 0; i + k + 1 < n; ++i) {
            p[i] = p[i] + t * (p[i + 1] - p[i]);
        }
    }
    return p[0];
}

std::vector<Vec3> EngineUtil::BezierCurveWithUnlimitPoints(std::span<engine::Transform* const> handlesPositions,
                                                           int vertexCount) {
    CheckVertexCount("BezierCurveWithUnlimitPoints", vertexCount);
    std::vector<Vec3> points = Walk(vertexCount, [&](float t) { return UnlimitBezierCurve(handlesPositions, t); });
    // back() is never reached with an empty span, because the walk's first sample at t = 0 has
    // already thrown.
    points.push_back(handlesPositions.back()->Position());
    return points;
}

Vec3 EngineUtil::LookAt2D(const engine::Transform& from, Vec3 to) {
    Vec3 origin = from.Position();
    float e = from.EulerAngles().z;
    float heading =
        static_cast<float>(std::atan2(static_cast<double>(to.y - origin.y), static_cast<double>(to.x - origin.x)));
    // `a` is the turn still missing from the present angle, and adding `e` back cancels that
    // angle. With the target along +x and e = 30, a is -120 and the result -90.
    float a = heading * 180.0f / 3.1415927f - 90.0f - e;
    if (a > 180.0f) {
        a -= 360.0f;
    }
    return {0.0f, 0.0f, e + a};
}

engine::Quat EngineUtil::LookAt2D(Vec3 from, Vec3 to) {
    return engine::math::FromToRotation(engine::math::kUp, to - from);
}

void EngineUtil::LookAt(engine::Transform& from, Vec3 to) {
    // In the node's own space the present turn is already accounted for, so the angle from local z
    // toward x is the turn to add. A target at local (1, 0, 0) gives 90; one straight above gives
    // 0 and no turn.
    Vec3 local = from.InverseTransformPoint(to);
    float degrees =
        static_cast<float>(std::atan2(static_cast<double>(local.x), static_cast<double>(local.z))) * 57.29578f;
    from.Rotate(engine::math::kUp, degrees, engine::Space::Self);
}

engine::Quat EngineUtil::LookAt(Vec3 from, Vec3 to) {
    return engine::math::LookRotation({to.x - from.x, 0.0f, to.z - from.z});
}

Vec3 EngineUtil::GetInspectorRotationValue(const engine::Transform& transform) {
    Vec3 e = transform.LocalEulerAngles();
    return {Fold180(e.x), Fold180(e.y), Fold180(e.z)};
}

} // namespace TorvaneFramework::Runtime::Utils
