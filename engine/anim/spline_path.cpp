/*
 * Evaluates the curve in world space and converts distances along it to points through a table of
 * running lengths. Setters only mark the cache dirty; the distance queries call Rebuild first,
 * which refreshes the world points and the table if needed. Locate then turns a distance into a
 * segment and a local parameter for EvalSegment, and both rely on that cache being current. An
 * empty table means fewer than two points, which callers handle before Locate. Const queries can
 * write the cache, so concurrent calls need outside locking.
 */
#include "engine/anim/spline_path.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace engine {

namespace {
// Table index i belongs to segment i / 24, a layout shared by Rebuild, Locate and
// GetClosestDistance. An open path of four points has three segments and 73 entries.
constexpr int kSamplesPerSegment = 24;
}

void SplinePath::SetPoints(std::vector<Vec3> localPoints) {
    points_ = std::move(localPoints);
    dirty_ = true;
}

// Takes a copy of the positions, so children moved later have no effect until this is called
// again.
void SplinePath::SetPointsFromChildren() {
    std::vector<Vec3> p;
    for (Transform* c : transform()->Children()) {
        p.push_back(c->LocalPosition());
    }
    SetPoints(std::move(p));
}

void SplinePath::SetClosed(bool c) {
    closed_ = c;
    dirty_ = true;
}

Vec3 SplinePath::GetControlPoint(int index) const {
    if (points_.empty()) {
        return transform()->Position();
    }
    // Out-of-range indices go to the nearest end: with four points, -1 gives the first and 9 the
    // last.
    index = std::clamp(index, 0, PointCount() - 1);
    return transform()->TransformPoint(points_[static_cast<size_t>(index)]);
}

Vec3 SplinePath::EvalSegment(int i, float t) const {
    // Centripetal Catmull-Rom (Barry-Goldman pyramid) on world points; the ends of an open path
    // get mirrored neighbours so the curve starts and ends along its first and last chords.
    const int n = static_cast<int>(world_.size());
    auto at = [&](int k) -> Vec3 {
        if (closed_) {
            // Adding n before the second remainder handles negative indices, as C++ keeps the
            // sign: with n = 4, -1 becomes 3.
            return world_[static_cast<size_t>(((k % n) + n) % n)];
        }
        if (k < 0) {
            return world_[0] * 2.0f - world_[1];
        }
        if (k >= n) {
            return world_[static_cast<size_t>(n - 1)] * 2.0f - world_[static_cast<size_t>(n - 2)];
        }
        return world_[static_cast<size_t>(k)];
    };
    Vec3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    auto knot = [](Vec3 a, Vec3 b, float tPrev) {
        // The square root of the chord length is what makes the spline centripetal. The small
        // minimum keeps coinciding points from giving equal knots, which would divide by zero
        // below.
        float d = std::sqrt(glm::length(b - a));
        return tPrev + std::max(d, 1e-4f);
    };
    float t0 = 0.0f;
    float t1 = knot(p0, p1, t0);
    float t2 = knot(p1, p2, t1);
    float t3 = knot(p2, p3, t2);
    // Only the span between the middle knots is drawn, so t = 0 gives p1 and t = 1 gives p2; p0
    // and p3 merely shape the curve.
    float u = t1 + (t2 - t1) * t;
    Vec3 a1 = p0 * ((t1 - u) / (t1 - t0)) + p1 * ((u - t0) / (t1 - t0));
    Vec3 a2 = p1 * ((t2 - u) / (t2 - t1)) + p2 * ((u - t1) / (t2 - t1));
    Vec3 a3 = p2 * ((t3 - u) / (t3 - t2)) + p3 * ((u - t2) / (t3 - t2));
    Vec3 b1 = a1 * ((t2 - u) / (t2 - t0)) + a2 * ((u - t0) / (t2 - t0));
    Vec3 b2 = a2 * ((t3 - u) / (t3 - t1)) + a3 * ((u - t1) / (t3 - t1));
    return b1 * ((t2 - u) / (t2 - t1)) + b2 * ((u - t1) / (t2 - t1));
}

void SplinePath::Rebuild() const {
    const Mat4& m = transform()->LocalToWorldMatrix();
    // The matrix is compared as well because nothing reports a moved object; any change of pose or
    // scale changes world lengths.
    if (!dirty_ && m == builtFor_) {
        return;
    }
    builtFor_ = m;
    dirty_ = false;
    world_.clear();
    for (const Vec3& p : points_) {
        world_.push_back(Vec3(m * Vec4(p, 1.0f)));
    }
    cumulative_.clear();
    if (world_.size() < 2) {
        return;
    }
    // A closed path has one more segment, from the last point back to the first.
    int segments = static_cast<int>(world_.size()) - (closed_ ? 0 : 1);
    Vec3 prev = EvalSegment(0, 0.0f);
    cumulative_.push_back(0.0f);
    for (int s = 0; s < segments; ++s) {
        for (int k = 1; k <= kSamplesPerSegment; ++k) {
            Vec3 p = EvalSegment(s, static_cast<float>(k) / kSamplesPerSegment);
            // Adds straight chords between samples, so the total is a close approximation of the
            // curve's length.
            cumulative_.push_back(cumulative_.back() + glm::length(p - prev));
            prev = p;
        }
    }
}

float SplinePath::Length() const {
    Rebuild();
    return cumulative_.empty() ? 0.0f : cumulative_.back();
}

void SplinePath::Locate(float distance, int& segment, float& t) const {
    float len = cumulative_.back();
    if (closed_ && len > 0.0f) {
        // The remainder keeps the sign of the distance, so negative values are lifted by one
        // length: on a path of 10, -3 becomes 7.
        distance = std::fmod(distance, len);
        if (distance < 0.0f) {
            distance += len;
        }
    }
    distance = std::clamp(distance, 0.0f, len);
    auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), distance);
    size_t hi = std::min(static_cast<size_t>(it - cumulative_.begin()), cumulative_.size() - 1);
    size_t lo = hi == 0 ? 0 : hi - 1;
    float span = cumulative_[hi] - cumulative_[lo];
    float f = span > 0.0f ? (distance - cumulative_[lo]) / span : 0.0f;
    // Interpolates between the two table entries around the distance. Sample 30.5, for example, is
    // segment 1 at t of about 0.27.
    float sample = static_cast<float>(lo) + f; // in samples from the start
    int segments = static_cast<int>(world_.size()) - (closed_ ? 0 : 1);
    // The very end would give one segment too many: sample 72 of three segments yields 3, which is
    // cut to 2 with t = 1.
    segment = std::min(static_cast<int>(sample / kSamplesPerSegment), segments - 1);
    t = std::clamp(sample / kSamplesPerSegment - static_cast<float>(segment), 0.0f, 1.0f);
}

Vec3 SplinePath::GetPointAtDistance(float distance) const {
    Rebuild();
    if (world_.empty()) {
        return transform()->Position();
    }
    if (cumulative_.empty()) {
        return world_[0];
    }
    int s = 0;
    float t = 0.0f;
    Locate(distance, s, t);
    return EvalSegment(s, t);
}

Vec3 SplinePath::GetTangentAtDistance(float distance) const {
    Rebuild();
    if (cumulative_.empty()) {
        return transform()->Forward();
    }
    float len = cumulative_.back();
    // Uses a central difference with a step of 0.1% of the length, at least 0.001. On an open path
    // the clamping below makes it one-sided at the ends.
    const float h = std::max(len * 1e-3f, 1e-3f);
    float a = distance - h;
    float b = distance + h;
    if (!closed_) {
        a = std::clamp(a, 0.0f, len);
        b = std::clamp(b, 0.0f, len);
    }
    Vec3 d = GetPointAtDistance(b) - GetPointAtDistance(a);
    float l = glm::length(d);
    return l > 1e-9f ? d / l : transform()->Forward();
}

float SplinePath::GetClosestDistance(Vec3 p) const {
    Rebuild();
    if (cumulative_.size() < 2) {
        return 0.0f;
    }
    // Nearest sample, then refine within its neighbours.
    int segments = static_cast<int>(world_.size()) - (closed_ ? 0 : 1);
    float best = 1e30f;
    size_t bestIndex = 0;
    for (size_t i = 0; i < cumulative_.size(); ++i) {
        int s = std::min(static_cast<int>(i / kSamplesPerSegment), segments - 1);
        float t = static_cast<float>(i) / kSamplesPerSegment - static_cast<float>(s);
        float d = glm::length(EvalSegment(s, t) - p);
        if (d < best) {
            best = d;
            bestIndex = i;
        }
    }
    float lo = cumulative_[bestIndex == 0 ? 0 : bestIndex - 1];
    float hi = cumulative_[std::min(bestIndex + 1, cumulative_.size() - 1)];
    // Ternary search between the neighbouring samples: each round drops the third beside the
    // farther probe, and 24 rounds shrink the range to about 0.00006 of its width. It presumes a
    // single minimum in that range.
    for (int it = 0; it < 24; ++it) {
        float m1 = lo + (hi - lo) / 3.0f;
        float m2 = hi - (hi - lo) / 3.0f;
        if (glm::length(GetPointAtDistance(m1) - p) < glm::length(GetPointAtDistance(m2) - p)) {
            hi = m2;
        } else {
            lo = m1;
        }
    }
    return (lo + hi) * 0.5f;
}

void SplinePath::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    Field(v, "points", points_);
    Field(v, "closed", closed_);
    // The visitor may have written new points or a new closed flag, so the cache is dropped after
    // each visit.
    dirty_ = true;
}

} // namespace engine
