#pragma once
/// `AnimationClip`: keyframed local position, rotation and scale of named nodes, plus animation
/// events. Node paths are relative to the animator's object ("Hips/Spine/Chest"; empty for the
/// object itself). Keys are interpolated linearly (rotations by spherical interpolation; Euler
/// curves interpolate the angles, so they can spin more than half a turn between keys).
/// A looping clip wraps time into [0, length); a clip that does not loop holds its last pose.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/behaviour.h"
#include "engine/math/types.h"

namespace engine {

template <class T> struct Keyframe {
    float time = 0.0f; ///< seconds
    T value{};
};

/// The curves of one node.
struct NodeCurves {
    std::string path;
    std::vector<Keyframe<Vec3>> position;
    std::vector<Keyframe<Quat>> rotation;
    std::vector<Keyframe<Vec3>> eulerAngles; ///< degrees; used instead of `rotation` when present
    std::vector<Keyframe<Vec3>> scale;

    /// Which properties this node's curves key.
    bool HasPosition() const { return !position.empty(); }
    bool HasRotation() const { return !rotation.empty() || !eulerAngles.empty(); }
    bool HasScale() const { return !scale.empty(); }
};

/// A method to call by name on the animator's object when playback passes `time`.
struct AnimationEvent {
    float time = 0.0f; ///< seconds into the clip
    std::string functionName;
    MethodArg parameter;
};

/// A clip: curves of named nodes and events (see the top of this file).
class AnimationClip : public Asset {
public:
    AnimationClip() = default;

    /// Length in seconds: set explicitly, or else the time of the last key or event.
    float Length() const;
    void SetLength(float seconds) { length_ = seconds; }
    bool IsLooping() const { return looping_; }
    void SetLooping(bool loop) { looping_ = loop; }
    /// Informational sampling rate of the source (keys are in seconds regardless).
    float FrameRate() const { return frameRate_; }
    void SetFrameRate(float fps) { frameRate_ = fps; }

    /// Adds or replaces one curve of a node. Keys are sorted by time here.
    void SetPositionCurve(std::string_view path, std::vector<Keyframe<Vec3>> keys);
    void SetRotationCurve(std::string_view path, std::vector<Keyframe<Quat>> keys);
    void SetEulerCurve(std::string_view path, std::vector<Keyframe<Vec3>> keysInDegrees);
    void SetScaleCurve(std::string_view path, std::vector<Keyframe<Vec3>> keys);
    /// Every node's curves, in the order first set.
    const std::vector<NodeCurves>& Curves() const { return curves_; }
    /// The curves of `path`, or null.
    const NodeCurves* FindCurves(std::string_view path) const;

    /// Adds an event (kept sorted by time).
    void AddEvent(AnimationEvent e);
    /// Events sorted by time.
    const std::vector<AnimationEvent>& Events() const { return events_; }

    /// The clip time for a playback time (wrapped when looping, clamped otherwise).
    float WrapTime(float seconds) const;
    /// Samples a node's curves at clip time `t` (not wrapped); absent curves leave the outputs alone.
    static void Sample(const NodeCurves& c, float t, Vec3* position, Quat* rotation, Vec3* scale);

    /// Empty when consistent; else a message naming the first problem (negative times, NaN values).
    std::string Validate() const;

private:
    NodeCurves& Curves(std::string_view path);

    std::vector<NodeCurves> curves_;
    std::vector<AnimationEvent> events_;
    std::optional<float> length_;
    bool looping_ = true;
    float frameRate_ = 30.0f;
};

} // namespace engine
