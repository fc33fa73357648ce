#pragma once
/// `AnimatorController`: the state machine an `Animator` runs: parameters (float, int, bool,
/// trigger), states that play a clip or a 1D blend of clips by a float parameter, and transitions
/// from a state or from any state, with conditions on the parameters, an optional exit time and a
/// cross-fade duration. One layer.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/fields.h"

namespace engine {

class AnimationClip;

/// The kind of a parameter (numbered like the editor's).
enum class AnimatorParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

/// A parameter with its default value (the one of its kind counts).
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

/// How a condition tests its parameter.
enum class AnimatorConditionMode {
    If = 1,       ///< bool true, or trigger set
    IfNot = 2,    ///< bool false
    Greater = 3,  ///< float or int above the threshold
    Less = 4,     ///< float or int below the threshold
    Equals = 6,   ///< int equal to the threshold
    NotEqual = 7, ///< int different from the threshold
};

/// One test on a parameter.
struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
};

/// A way out of a state (or of any state).
struct AnimatorTransition {
    /// Name of the state to go to.
    std::string destination;
    /// All must hold. Triggers they test are consumed when the transition is taken.
    std::vector<AnimatorCondition> conditions;
    /// Cross-fade length in seconds (of animator time); 0 switches at once.
    float duration = 0.25f;
    /// When set, the transition may only start as the source state's normalised time passes
    /// `exitTime` (each loop when below 1, once when 1 or more).
    bool hasExitTime = false;
    float exitTime = 1.0f;
    /// Normalised time the destination starts at.
    float offset = 0.0f;
    /// For transitions from any state: whether it may restart the state it leads to.
    bool canTransitionToSelf = false;
};

/// One clip of a 1D blend: weighted by where the blend parameter lies between thresholds.
struct BlendChild {
    std::shared_ptr<AnimationClip> clip;
    float threshold = 0.0f;
};

/// A state: what it plays and where it can go.
struct AnimatorState {
    std::string name;
    /// The clip played (plain states).
    std::shared_ptr<AnimationClip> motion;
    /// 1D blend: the float parameter and the children (sorted by threshold when added).
    std::string blendParameter;
    std::vector<BlendChild> blendChildren;
    /// Playback speed of the state, multiplied by the float parameter `speedParameter` if named.
    float speed = 1.0f;
    std::string speedParameter;
    std::vector<AnimatorTransition> transitions;

    /// True for a 1D blend state.
    bool IsBlendTree() const { return !blendChildren.empty(); }
};

/// The state machine asset (see the top of this file).
class AnimatorController : public Asset {
public:
    AnimatorController() = default;

    /// Adds a parameter (a second one of the same name replaces the first).
    void AddParameter(AnimatorParameter p);
    void AddParameter(std::string name, AnimatorParameterType type) {
        AnimatorParameter p;
        p.name = std::move(name);
        p.type = type;
        AddParameter(std::move(p));
    }
    /// The parameters in the order added.
    const std::vector<AnimatorParameter>& Parameters() const { return parameters_; }
    /// Index of the named parameter, -1 when there is none.
    int FindParameter(std::string_view name) const;

    /// Adds a state playing `clip` (null: an empty state) and returns it for further set-up.
    /// The first state added is the default one.
    AnimatorState& AddState(std::string name, std::shared_ptr<AnimationClip> clip = nullptr);
    /// Adds a 1D blend state driven by the float parameter `parameter`.
    AnimatorState& AddBlendState(std::string name, std::string parameter, std::vector<BlendChild> children);
    /// The states in the order added.
    std::vector<AnimatorState>& States() { return states_; }
    const std::vector<AnimatorState>& States() const { return states_; }
    /// Index of the named state, -1 when there is none.
    int FindState(std::string_view name) const;
    AnimatorState* GetState(std::string_view name);

    /// Adds a transition from state `from` (by name; it must exist).
    AnimatorTransition& AddTransition(std::string_view from, AnimatorTransition t);
    /// Adds a transition from any state; checked before the current state's own transitions.
    AnimatorTransition& AddAnyStateTransition(AnimatorTransition t);
    /// Transitions from any state, in the order added.
    const std::vector<AnimatorTransition>& AnyStateTransitions() const { return anyState_; }

    /// The state entered first.
    const std::string& DefaultState() const { return defaultState_; }
    void SetDefaultState(std::string name) { defaultState_ = std::move(name); }

    /// Empty when consistent; otherwise a message naming the first problem (a transition to an
    /// unknown state, a condition on an unknown parameter or of the wrong kind, a blend on a
    /// non-float parameter, an unknown default state).
    std::string Validate() const;

private:
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> anyState_;
    std::string defaultState_;
};

} // namespace engine

ENGINE_ENUM_NAMES(engine::AnimatorParameterType, {"Float", 1}, {"Int", 3}, {"Bool", 4}, {"Trigger", 9});
ENGINE_ENUM_NAMES(engine::AnimatorConditionMode, {"If", 1}, {"IfNot", 2}, {"Greater", 3}, {"Less", 4}, {"Equals", 6},
                  {"NotEqual", 7});
