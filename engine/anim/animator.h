#pragma once
/// `Animator`: runs an `AnimatorController` on its object: keeps the parameter values, moves
/// through the states by the transitions, samples the playing clips (cross-fading during a
/// transition, weighting the clips of a 1D blend) and writes the local position, rotation and
/// scale of the animated child nodes. Animation events call methods by name on the components of
/// this object (GameObject::SendMessage) when playback passes their time.
///
/// Timing: every enabled animator on an active object advances once per frame in the frame's
/// timing step (after Update, after tasks and tweens, before LateUpdate) by the scaled frame time
/// (or the unscaled one with `AnimatorUpdateMode::UnscaledTime`) times `Speed()`. The first
/// advance enters the default state. Events are called after the frame's pose is written.
/// One layer (layer 0); layer arguments exist for familiarity and are ignored.
///
/// Only the properties some clip of the controller keys are written; a node property a playing
/// clip does not key takes the pose the node had when the animator first bound to it.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"

namespace engine {

class AnimationClip;
struct AnimationEvent;

/// What a state is doing now.
struct AnimatorStateInfo {
    std::string name;
    /// Playback position in state lengths: the integer part counts loops.
    float normalizedTime = 0.0f;
    /// Length of the state in seconds at speed 1 (a blend: its clips' lengths by weight).
    float length = 0.0f;
    /// The state's speed times its speed parameter.
    float speed = 1.0f;
    bool loop = false;
    /// Whether the state has this name; `Valid()` is false for "no state".
    bool IsName(std::string_view n) const { return name == n; }
    bool Valid() const { return !name.empty(); }
};

/// A clip playing in a state and its weight.
struct AnimatorClipInfo {
    std::shared_ptr<AnimationClip> clip;
    float weight = 0.0f;
};

/// Which clock advances an animator: scaled game time, or real time unaffected by the time scale.
enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 2 };

/// The animator component (see the top of this file).
class Animator : public Behaviour {
    ENGINE_COMPONENT(Animator)

    Animator();
    ~Animator() override;

    /// The controller run (null: the animator does nothing).
    const std::shared_ptr<AnimatorController>& RuntimeAnimatorController() const { return controller_; }
    /// Sets the controller: parameters return to their defaults and the default state plays next.
    void SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> c);

    /// Playback speed multiplier (1 normal, 0 frozen).
    float Speed() const { return speed_; }
    void SetSpeed(float s) { speed_ = s; }
    AnimatorUpdateMode UpdateMode() const { return updateMode_; }
    void SetUpdateMode(AnimatorUpdateMode m) { updateMode_ = m; }

    // Parameters. Unknown names (or the wrong kind) are reported once per name and ignored.
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    /// Sets a trigger: it stays set until a transition that tests it is taken (or ResetTrigger).
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    /// Whether a trigger is set and not yet consumed.
    bool IsTriggerSet(std::string_view name) const;
    /// Whether the controller has a parameter of this name.
    bool HasParameter(std::string_view name) const;

    /// Switches to `stateName` at once (no cross-fade) at `normalizedTime`, cancelling any
    /// transition, and writes its pose now. An unknown state is reported and changes nothing.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0.0f);
    /// Starts a cross-fade of `seconds` to `stateName` from the current pose.
    void CrossFade(std::string_view stateName, float seconds, int layer = -1, float normalizedTime = 0.0f);
    /// Whether the controller has a state of this name.
    bool HasState(int layer, std::string_view stateName) const;

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    /// The destination of the transition in progress (invalid when none).
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer = 0) const;
    std::vector<AnimatorClipInfo> GetNextAnimatorClipInfo(int layer = 0) const;
    /// Whether a cross-fade is in progress.
    bool IsInTransition(int /*layer*/ = 0) const { return transitioning_; }

    /// Advances by `deltaTime` seconds (before `Speed()`): what the frame does for every animator.
    /// Call it directly to step a disabled animator by hand.
    void Advance(float deltaTime);
    /// Re-finds the animated nodes and takes their current poses as the rest pose.
    void Rebind();

    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(FieldVisitor& v) override;

private:
    struct Playback {
        int state = -1;
        float normalizedTime = 0.0f;
        bool fresh = true; // not advanced since it was entered
    };
    struct ParamValue {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct BoundNode {
        std::string path;
        Ref<Transform> node;
        Vec3 restPosition{0.0f};
        Quat restRotation{1, 0, 0, 0};
        Vec3 restScale{1.0f};
        bool position = false, rotation = false, scale = false;
    };
    struct PendingEvent {
        const AnimationEvent* event;
    };

    bool EnsureStarted();
    void ResetParameters();
    /// Builds the parameter values from the controller's defaults when they are missing.
    void EnsureParameters() const;
    void Bind();
    const std::vector<int>& ClipBinding(const AnimationClip& clip);
    const AnimatorState* State(int index) const;
    float StateLength(const AnimatorState& s) const;
    float StateSpeed(const AnimatorState& s) const;
    std::vector<float> BlendWeights(const AnimatorState& s) const;
    std::vector<AnimatorClipInfo> ClipInfo(const Playback& p) const;
    AnimatorStateInfo StateInfo(const Playback& p) const;
    void AdvancePlayback(Playback& p, float dt, std::vector<PendingEvent>& events);
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimeReached(const AnimatorTransition& t, float before, float after) const;
    bool CheckTransitions(float before);
    void StartTransition(const AnimatorTransition& t);
    void ApplyPose();
    void Dispatch(const std::vector<PendingEvent>& events);
    int Param(std::string_view name, AnimatorParameterType type, const char* op) const;

    std::shared_ptr<AnimatorController> controller_;
    float speed_ = 1.0f;
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;

    // Runtime state (not serialised).
    mutable std::vector<ParamValue> params_;
    Playback current_;
    Playback next_;
    bool transitioning_ = false;
    float transitionTime_ = 0.0f;
    float transitionDuration_ = 0.0f;
    bool started_ = false;
    bool bound_ = false;
    std::vector<BoundNode> nodes_;
    std::unordered_map<const AnimationClip*, std::vector<int>> clipBindings_;
    mutable std::unordered_set<std::string> reported_;
};

} // namespace engine

ENGINE_ENUM_NAMES(engine::AnimatorUpdateMode, {"Normal", 0}, {"UnscaledTime", 2});
