/*
 * Holds the curves of a clip's nodes and its events, and works out lengths, wrapped times and
 * sampled values from them. The setters sort keys by time and AddEvent inserts in time order; the
 * key search and LastTime rely on that order instead of checking it. For playback, WrapTime first
 * maps a running time into the clip, then Sample evaluates one node's curves at the result, since
 * Sample itself does not wrap.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/format.h"
#include "engine/math/mathf.h"

namespace engine {

namespace {

// The sort is stable, so keys sharing a time keep the order they were given in. With keys at 0, 1,
// 1, 2, sampling at 1 lands on the later of the pair, which makes a jump in the curve possible.
template <class T> void SortKeys(std::vector<Keyframe<T>>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
}

// Index i such that keys[i].time <= t < keys[i + 1].time (clamped to the ends), and the fraction.
template <class T> std::pair<size_t, float> Locate(const std::vector<Keyframe<T>>& keys, float t) {
    // The keys must not be empty: front() is read here, and the callers test for that first.
    if (keys.size() == 1 || t <= keys.front().time) {
        return {0, 0.0f};
    }
    if (t >= keys.back().time) {
        return {keys.size() - 1, 0.0f};
    }
    // The early returns leave t strictly inside the key range, so the search ends neither at the
    // first key nor past the last. For keys at 0, 1, 3 and t = 2 it stops at the key at 3, giving
    // index 1 and fraction (2 - 1) / 2 = 0.5.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const auto& k) { return v < k.time; });
    size_t i = static_cast<size_t>(it - keys.begin()) - 1;
    float span = keys[i + 1].time - keys[i].time;
    return {i, span > 0.0f ? (t - keys[i].time) / span : 0.0f};
}

Vec3 SampleVec3(const std::vector<Keyframe<Vec3>>& keys, float t) {
    auto [i, f] = Locate(keys, t);
    // A zero fraction must return here, because at the last key there is no keys[i + 1] to read.
    if (f == 0.0f) {
        return keys[i].value;
    }
    return keys[i].value + (keys[i + 1].value - keys[i].value) * f;
}

Quat SampleQuat(const std::vector<Keyframe<Quat>>& keys, float t) {
    auto [i, f] = Locate(keys, t);
    if (f == 0.0f) {
        return keys[i].value;
    }
    return glm::slerp(keys[i].value, keys[i + 1].value, f);
}

template <class T> float LastTime(const std::vector<Keyframe<T>>& keys) {
    return keys.empty() ? 0.0f : keys.back().time;
}

} // namespace

// An explicit length wins even when keys or events lie beyond it. Otherwise the result is computed
// on each call: a last key at 1.2 and an event at 1.5 give 1.5.
float AnimationClip::Length() const {
    if (length_) {
        return *length_;
    }
    float t = 0.0f;
    for (const NodeCurves& c : curves_) {
        t = std::max({t, LastTime(c.position), LastTime(c.rotation), LastTime(c.eulerAngles), LastTime(c.scale)});
    }
    for (const AnimationEvent& e : events_) {
        t = std::max(t, e.time);
    }
    return t;
}

// Adding a node can move the vector's storage, so the returned reference must not be held across
// another call.
NodeCurves& AnimationClip::Curves(std::string_view path) {
    for (NodeCurves& c : curves_) {
        if (c.path == path) {
            return c;
        }
    }
    curves_.push_back(NodeCurves{std::string(path), {}, {}, {}, {}});
    return curves_.back();
}

const NodeCurves* AnimationClip::FindCurves(std::string_view path) const {
    for (const NodeCurves& c : curves_) {
        if (c.path == path) {
            return &c;
        }
    }
    return nullptr;
}

void AnimationClip::SetPositionCurve(std::string_view path, std::vector<Keyframe<Vec3>> keys) {
    SortKeys(keys);
    Curves(path).position = std::move(keys);
}

void AnimationClip::SetRotationCurve(std::string_view path, std::vector<Keyframe<Quat>> keys) {
    SortKeys(keys);
    // Keep neighbouring keys in the same hemisphere so interpolation takes the short way.
    for (size_t i = 1; i < keys.size(); ++i) {
        // q and -q are the same rotation. Going front to back matters, as each key is compared
        // with a neighbour that may itself have just been negated.
        if (glm::dot(keys[i - 1].value, keys[i].value) < 0.0f) {
            keys[i].value = -keys[i].value;
        }
    }
    NodeCurves& c = Curves(path);
    c.rotation = std::move(keys);
    // A node has either quaternion or Euler keys. Sample prefers Euler keys, so old ones left here
    // would hide the new curve.
    c.eulerAngles.clear();
}

void AnimationClip::SetEulerCurve(std::string_view path, std::vector<Keyframe<Vec3>> keys) {
    SortKeys(keys);
    NodeCurves& c = Curves(path);
    c.eulerAngles = std::move(keys);
    c.rotation.clear();
}

void AnimationClip::SetScaleCurve(std::string_view path, std::vector<Keyframe<Vec3>> keys) {
    SortKeys(keys);
    Curves(path).scale = std::move(keys);
}

// Events with equal times stay in the order they were added.
void AnimationClip::AddEvent(AnimationEvent e) {
    auto at = std::upper_bound(events_.begin(), events_.end(), e.time,
                               [](float t, const AnimationEvent& x) { return t < x.time; });
    events_.insert(at, std::move(e));
}

float AnimationClip::WrapTime(float seconds) const {
    float len = Length();
    if (len <= 0.0f) {
        return 0.0f;
    }
    if (looping_) {
        // fmod keeps the sign of its first argument: -0.25 in a clip of length 1 gives -0.25,
        // moved up to 0.75.
        float t = std::fmod(seconds, len);
        return t < 0.0f ? t + len : t;
    }
    return std::clamp(seconds, 0.0f, len);
}

// A null output is skipped. Outputs without a curve keep the caller's value, so the caller can
// fill in a fallback pose beforehand.
void AnimationClip::Sample(const NodeCurves& c, float t, Vec3* position, Quat* rotation, Vec3* scale) {
    if (position && !c.position.empty()) {
        *position = SampleVec3(c.position, t);
    }
    if (rotation) {
        if (!c.eulerAngles.empty()) {
            *rotation = math::Euler(SampleVec3(c.eulerAngles, t));
        } else if (!c.rotation.empty()) {
            *rotation = SampleQuat(c.rotation, t);
        }
    }
    if (scale && !c.scale.empty()) {
        *scale = SampleVec3(c.scale, t);
    }
}

std::string AnimationClip::Validate() const {
    auto bad = [](float v) { return !std::isfinite(v); };
    for (const NodeCurves& c : curves_) {
        auto check = [&](const char* what, const auto& keys) -> std::string {
            for (size_t i = 0; i < keys.size(); ++i) {
                // NaN compares false with everything, so the sign test alone would let it through.
                if (keys[i].time < 0.0f || bad(keys[i].time)) {
                    return Format("curve '{0}' {1}: key {2} has time {3}", c.path, what, i, keys[i].time);
                }
            }
            return {};
        };
        for (auto msg : {check("position", c.position), check("rotation", c.rotation),
                         check("eulerAngles", c.eulerAngles), check("scale", c.scale)}) {
            if (!msg.empty()) {
                return msg;
            }
        }
    }
    for (size_t i = 0; i < events_.size(); ++i) {
        if (events_[i].time < 0.0f || bad(events_[i].time)) {
            return Format("event {0} '{1}' has time {2}", i, events_[i].functionName, events_[i].time);
        }
        if (events_[i].functionName.empty()) {
            return Format("event {0} has no function name", i);
        }
    }
    return {};
}

} // namespace engine
