/*
 * Builds an animation state machine and checks it for consistency. States, transitions and
 * conditions refer to each other by name, so a transition may be added before its destination
 * exists; linear searches turn a name into an index, or -1 when nothing matches. Adding does not
 * check destinations or condition parameters. Validate does that over the finished machine and
 * returns a message for the first broken reference it meets.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>

#include "engine/anim/animation_clip.h"
#include "engine/core/format.h"

namespace engine {

// Replacing in place keeps the parameter order, so indices already obtained from FindParameter
// stay right. The new entry may have another type and default.
void AnimatorController::AddParameter(AnimatorParameter p) {
    int i = FindParameter(p.name);
    if (i >= 0) {
        parameters_[static_cast<size_t>(i)] = std::move(p);
    } else {
        parameters_.push_back(std::move(p));
    }
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A name already in use is not refused: both states are stored and FindState returns the first.
// The returned reference points into the state vector, so adding another state can invalidate it;
// finish setting up one state before adding the next.
AnimatorState& AnimatorController::AddState(std::string name, std::shared_ptr<AnimationClip> clip) {
    // A default named through SetDefaultState before the first state was added is kept. The name
    // is copied here because it is moved into the state below.
    if (states_.empty() && defaultState_.empty()) {
        defaultState_ = name;
    }
    AnimatorState s;
    s.name = std::move(name);
    s.motion = std::move(clip);
    states_.push_back(std::move(s));
    return states_.back();
}

AnimatorState& AnimatorController::AddBlendState(std::string name, std::string parameter,
                                                 std::vector<BlendChild> children) {
    AnimatorState& s = AddState(std::move(name));
    s.blendParameter = std::move(parameter);
    // The sort is stable, so children with equal thresholds keep the order given: thresholds 1, 0,
    // 1 become 0 followed by the two 1s in their old order. Children changed later through the
    // returned reference are not sorted again.
    std::stable_sort(children.begin(), children.end(),
                     [](const BlendChild& a, const BlendChild& b) { return a.threshold < b.threshold; });
    s.blendChildren = std::move(children);
    return s;
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The pointer goes into the state vector and can dangle once another state is added.
AnimatorState* AnimatorController::GetState(std::string_view name) {
    int i = FindState(name);
    return i < 0 ? nullptr : &states_[static_cast<size_t>(i)];
}

AnimatorTransition& AnimatorController::AddTransition(std::string_view from, AnimatorTransition t) {
    AnimatorState* s = GetState(from);
    if (!s) {
        // Keep the transition somewhere inspectable rather than lose it; Validate reports it.
        AddState(std::string(from));
        s = &states_.back();
    }
    s->transitions.push_back(std::move(t));
    return s->transitions.back();
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(AnimatorTransition t) {
    anyState_.push_back(std::move(t));
    return anyState_.back();
}

std::string AnimatorController::Validate() const {
    // A controller without states passes this test whatever its default name, but a transition
    // from any state then fails below, as no destination can be found.
    if (!states_.empty() && FindState(defaultState_) < 0) {
        return Format("default state '{0}' does not exist", defaultState_);
    }
    auto checkTransition = [&](const AnimatorTransition& t, const std::string& from) -> std::string {
        if (FindState(t.destination) < 0) {
            return Format("transition from '{0}' goes to unknown state '{1}'", from, t.destination);
        }
        for (const AnimatorCondition& c : t.conditions) {
            int p = FindParameter(c.parameter);
            if (p < 0) {
                return Format("transition from '{0}' to '{1}' tests unknown parameter '{2}'", from, t.destination,
                              c.parameter);
            }
            AnimatorParameterType type = parameters_[static_cast<size_t>(p)].type;
            bool ok = true;
            // A trigger can only be tested for being set, and a float only by Greater and Less, so
            // IfNot on a trigger or Equals on a float is reported.
            switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
                break;
            case AnimatorConditionMode::IfNot:
                ok = type == AnimatorParameterType::Bool;
                break;
            case AnimatorConditionMode::Greater:
            case AnimatorConditionMode::Less:
                ok = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
                break;
            case AnimatorConditionMode::Equals:
            case AnimatorConditionMode::NotEqual:
                ok = type == AnimatorParameterType::Int;
                break;
            }
            if (!ok) {
                return Format("transition from '{0}' to '{1}': condition mode {2} does not fit parameter '{3}'", from,
                              t.destination, static_cast<int>(c.mode), c.parameter);
            }
        }
        return {};
    };
    // Only one problem is returned, so the order counts: transitions from any state come first,
    // then each state's own transitions followed by its blend and speed parameters.
    for (const AnimatorTransition& t : anyState_) {
        if (auto m = checkTransition(t, "Any State"); !m.empty()) {
            return m;
        }
    }
    for (const AnimatorState& s : states_) {
        for (const AnimatorTransition& t : s.transitions) {
            if (auto m = checkTransition(t, s.name); !m.empty()) {
                return m;
            }
        }
        auto needFloat = [&](const std::string& name, const char* what) -> std::string {
            int p = FindParameter(name);
            // The test for -1 must come first, since the cast to size_t would make it a huge
            // index.
            if (p < 0 || parameters_[static_cast<size_t>(p)].type != AnimatorParameterType::Float) {
                return Format("state '{0}': {1} '{2}' is not a float parameter", s.name, what, name);
            }
            return {};
        };
        if (s.IsBlendTree()) {
            if (auto m = needFloat(s.blendParameter, "blend parameter"); !m.empty()) {
                return m;
            }
        }
        if (!s.speedParameter.empty()) {
            if (auto m = needFloat(s.speedParameter, "speed parameter"); !m.empty()) {
                return m;
            }
        }
    }
    return {};
}

} // namespace engine
