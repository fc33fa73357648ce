/*
 * Plays a controller's states on a hierarchy of transforms. Each Advance moves the current state,
 * and the incoming one during a fade, collects the events passed, looks for a transition when no
 * fade is running, writes the blended pose and finally calls the event handlers. EnsureStarted
 * must come before playback, as it fills the parameters, binds node paths to transforms and enters
 * the default state. Times are normalised to the state's length and keep growing past 1, so the
 * whole part counts finished loops; exit times and looping events depend on that.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {
// A clip or state without length still advances, as if one second long.
float SafeLength(float len) {
    // The result is used as a divisor, so it must stay above zero: a length of 0 becomes 1.
    return len > 1e-6f ? len : 1.0f;
}
} // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

// Drops everything that refers to the old controller: state indexes, the running fade, bindings
// keyed by clip address and parameter values. Clearing started_ makes the next EnsureStarted enter
// the new default state.
void Animator::SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> c) {
    controller_ = std::move(c);
    started_ = false;
    bound_ = false;
    transitioning_ = false;
    current_ = {};
    next_ = {};
    clipBindings_.clear();
    ResetParameters();
}

void Animator::ResetParameters() {
    // EnsureParameters does nothing while the counts match, so the values must be emptied first to
    // get the defaults back.
    params_.clear();
    EnsureParameters();
}

void Animator::EnsureParameters() const {
    // A controller set through the serialised field (a loaded or instantiated animator) comes
    // without its values: they start from the controller's defaults at the first use.
    if (!controller_ || params_.size() == controller_->Parameters().size()) {
        return;
    }
    params_.clear();
    for (const AnimatorParameter& p : controller_->Parameters()) {
        ParamValue v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        params_.push_back(v);
    }
}

// Returns the parameter's index, or -1 when it is missing or its type differs; there is no
// conversion, so SetFloat on an Int parameter is refused. The setters then change nothing and the
// getters return zero or false.
int Animator::Param(std::string_view name, AnimatorParameterType type, const char* op) const {
    EnsureParameters();
    int i = controller_ ? controller_->FindParameter(name) : -1;
    bool ok = i >= 0 && static_cast<size_t>(i) < params_.size() &&
              controller_->Parameters()[static_cast<size_t>(i)].type == type;
    if (!ok) {
        std::string key = std::string(op) + ":" + std::string(name);
        // The key joins operation and name, such as "SetFloat:Speed", so a call repeated every
        // frame logs its warning once.
        if (reported_.insert(key).second) {
            const char* who = gameObject() ? gameObject()->Name().c_str() : "?";
            if (i < 0) {
                Log::Warning("Animator on {0}: {1}: parameter '{2}' does not exist", who, op, name);
            } else {
                Log::Warning("Animator on {0}: {1}: parameter '{2}' is of another kind", who, op, name);
            }
        }
        return -1;
    }
    return i;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (int i = Param(name, AnimatorParameterType::Float, "SetFloat"); i >= 0) {
        params_[static_cast<size_t>(i)].f = value;
    }
}

float Animator::GetFloat(std::string_view name) const {
    int i = Param(name, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? params_[static_cast<size_t>(i)].f : 0.0f;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Param(name, AnimatorParameterType::Bool, "SetBool"); i >= 0) {
        params_[static_cast<size_t>(i)].b = value;
    }
}

bool Animator::GetBool(std::string_view name) const {
    int i = Param(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && params_[static_cast<size_t>(i)].b;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (int i = Param(name, AnimatorParameterType::Int, "SetInteger"); i >= 0) {
        params_[static_cast<size_t>(i)].i = value;
    }
}

int Animator::GetInteger(std::string_view name) const {
    int i = Param(name, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? params_[static_cast<size_t>(i)].i : 0;
}

// A trigger shares the bool slot. It stays set across frames until a transition that tests it
// starts or ResetTrigger clears it.
void Animator::SetTrigger(std::string_view name) {
    if (int i = Param(name, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0) {
        params_[static_cast<size_t>(i)].b = true;
    }
}

void Animator::ResetTrigger(std::string_view name) {
    if (int i = Param(name, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0) {
        params_[static_cast<size_t>(i)].b = false;
    }
}

bool Animator::IsTriggerSet(std::string_view name) const {
    int i = Param(name, AnimatorParameterType::Trigger, "IsTriggerSet");
    return i >= 0 && params_[static_cast<size_t>(i)].b;
}

// Looks up the name without logging, so it suits testing for an optional parameter.
bool Animator::HasParameter(std::string_view name) const {
    return controller_ && controller_->FindParameter(name) >= 0;
}

const AnimatorState* Animator::State(int index) const {
    if (!controller_ || index < 0 || static_cast<size_t>(index) >= controller_->States().size()) {
        return nullptr;
    }
    return &controller_->States()[static_cast<size_t>(index)];
}

bool Animator::HasState(int, std::string_view stateName) const {
    return controller_ && controller_->FindState(stateName) >= 0;
}

// Spreads a weight of 1 over the two children whose thresholds enclose the parameter; outside the
// range the end child gets it all. The children must be in ascending threshold order. With
// thresholds 0, 2, 6 and a value of 3, the fraction is (3 - 2) / (6 - 2) = 0.25 and the weights
// are 0, 0.75, 0.25.
std::vector<float> Animator::BlendWeights(const AnimatorState& s) const {
    const auto& ch = s.blendChildren;
    std::vector<float> w(ch.size(), 0.0f);
    if (ch.empty()) {
        return w;
    }
    int pi = controller_->FindParameter(s.blendParameter);
    // A blend parameter that cannot be found counts as 0.
    float v = (pi >= 0 && static_cast<size_t>(pi) < params_.size()) ? params_[static_cast<size_t>(pi)].f : 0.0f;
    if (v <= ch.front().threshold) {
        w.front() = 1.0f;
        return w;
    }
    if (v >= ch.back().threshold) {
        w.back() = 1.0f;
        return w;
    }
    for (size_t i = 0; i + 1 < ch.size(); ++i) {
        float a = ch[i].threshold;
        float b = ch[i + 1].threshold;
        if (v >= a && v <= b) {
            // Two children may share a threshold; the test avoids dividing by zero and gives the
            // first of them the weight.
            float t = b > a ? (v - a) / (b - a) : 0.0f;
            w[i] = 1.0f - t;
            w[i + 1] = t;
            break;
        }
    }
    return w;
}

// A blend's length is the weighted mean of its clips' lengths. Clips of 1 and 2 seconds at weights
// 0.75 and 0.25 give 1.25. All clips of the blend share one normalised time, so they stay in step
// while the weights change.
float Animator::StateLength(const AnimatorState& s) const {
    if (s.IsBlendTree()) {
        std::vector<float> w = BlendWeights(s);
        float len = 0.0f;
        for (size_t i = 0; i < w.size(); ++i) {
            const auto& clip = s.blendChildren[i].clip;
            len += w[i] * SafeLength(clip ? clip->Length() : 0.0f);
        }
        return SafeLength(len);
    }
    return SafeLength(s.motion ? s.motion->Length() : 0.0f);
}

// The speed parameter multiplies the state's own speed: 2 with a parameter of 0.5 gives 1. If the
// parameter is not found, the state's speed is used unchanged.
float Animator::StateSpeed(const AnimatorState& s) const {
    float sp = s.speed;
    if (!s.speedParameter.empty()) {
        int pi = controller_->FindParameter(s.speedParameter);
        if (pi >= 0 && static_cast<size_t>(pi) < params_.size()) {
            sp *= params_[static_cast<size_t>(pi)].f;
        }
    }
    return sp;
}

std::vector<AnimatorClipInfo> Animator::ClipInfo(const Playback& p) const {
    std::vector<AnimatorClipInfo> out;
    const AnimatorState* s = State(p.state);
    if (!s) {
        return out;
    }
    if (s->IsBlendTree()) {
        std::vector<float> w = BlendWeights(*s);
        for (size_t i = 0; i < w.size(); ++i) {
            // Children without a clip are left out, which lets ApplyPose dereference each returned
            // clip without a test. The remaining weights can therefore sum to less than 1.
            if (w[i] > 0.0f && s->blendChildren[i].clip) {
                out.push_back({s->blendChildren[i].clip, w[i]});
            }
        }
    } else if (s->motion) {
        out.push_back({s->motion, 1.0f});
    }
    return out;
}

AnimatorStateInfo Animator::StateInfo(const Playback& p) const {
    AnimatorStateInfo info;
    const AnimatorState* s = State(p.state);
    if (!s) {
        return info;
    }
    info.name = s->name;
    info.normalizedTime = p.normalizedTime;
    info.length = StateLength(*s);
    info.speed = StateSpeed(*s);
    if (s->IsBlendTree()) {
        // A blend reports the loop flag of its first child on behalf of the whole.
        info.loop =
            !s->blendChildren.empty() && s->blendChildren.front().clip && s->blendChildren.front().clip->IsLooping();
    } else {
        info.loop = s->motion && s->motion->IsLooping();
    }
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    return StateInfo(current_);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int) const {
    // next_ keeps its old contents after a fade ends, so transitioning_ decides whether it means
    // anything.
    return transitioning_ ? StateInfo(next_) : AnimatorStateInfo{};
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int) const {
    return ClipInfo(current_);
}

std::vector<AnimatorClipInfo> Animator::GetNextAnimatorClipInfo(int) const {
    return transitioning_ ? ClipInfo(next_) : std::vector<AnimatorClipInfo>{};
}

// Looks the nodes up again, for use after the hierarchy changed. The rest pose is read afresh too,
// from whatever the transforms hold at this moment.
void Animator::Rebind() {
    bound_ = false;
    Bind();
}

// Builds one entry per distinct node path over all clips of all states. Having the full set up
// front lets ApplyPose blend a clip that keys a node with one that does not.
void Animator::Bind() {
    if (bound_) {
        return;
    }
    nodes_.clear();
    // The cached maps hold indexes into nodes_, so both must be cleared together.
    clipBindings_.clear();
    bound_ = true;
    if (!controller_) {
        return;
    }
    auto addClip = [&](const std::shared_ptr<AnimationClip>& clip) {
        if (!clip) {
            return;
        }
        for (const NodeCurves& c : clip->Curves()) {
            auto it = std::find_if(nodes_.begin(), nodes_.end(), [&](const BoundNode& n) { return n.path == c.path; });
            if (it == nodes_.end()) {
                BoundNode n;
                n.path = c.path;
                Transform* t = c.path.empty() ? transform() : transform()->Find(c.path);
                // A path that is not found still gets an entry, with a null node. Later clips with
                // the same path then reuse it without another search, and ApplyPose skips it.
                n.node = t;
                if (t) {
                    n.restPosition = t->LocalPosition();
                    n.restRotation = t->LocalRotation();
                    n.restScale = t->LocalScale();
                }
                nodes_.push_back(n);
                it = nodes_.end() - 1;
            }
            // The flags are joined over all clips. ApplyPose writes a property if at least one
            // clip keys it, and leaves the others to whoever else sets them.
            it->position = it->position || c.HasPosition();
            it->rotation = it->rotation || c.HasRotation();
            it->scale = it->scale || c.HasScale();
        }
    };
    for (const AnimatorState& s : controller_->States()) {
        addClip(s.motion);
        for (const BlendChild& b : s.blendChildren) {
            addClip(b.clip);
        }
    }
}

// Maps a clip's curves, by position, to indexes in nodes_, with -1 for a path that was not bound.
// The map is built once per clip and reused until the bindings are cleared, so the linear search
// is not repeated each frame.
const std::vector<int>& Animator::ClipBinding(const AnimationClip& clip) {
    auto it = clipBindings_.find(&clip);
    if (it != clipBindings_.end()) {
        return it->second;
    }
    std::vector<int> map;
    for (const NodeCurves& c : clip.Curves()) {
        int found = -1;
        for (size_t i = 0; i < nodes_.size(); ++i) {
            if (nodes_[i].path == c.path) {
                found = static_cast<int>(i);
                break;
            }
        }
        map.push_back(found);
    }
    return clipBindings_.emplace(&clip, std::move(map)).first->second;
}

// Returns false when there is nothing to play. Otherwise parameters, bindings and a current state
// exist afterwards, and repeated calls do not restart playback.
bool Animator::EnsureStarted() {
    if (!controller_ || controller_->States().empty()) {
        return false;
    }
    EnsureParameters();
    Bind();
    if (!started_) {
        started_ = true;
        int def = controller_->FindState(controller_->DefaultState());
        // An unknown default state falls back to the first one. The last member marks the playback
        // as fresh, so an event at time 0 is not missed.
        current_ = {def >= 0 ? def : 0, 0.0f, true};
        transitioning_ = false;
    }
    return true;
}

// Switches at once and drops a running fade. EnsureStarted comes first because ApplyPose needs the
// bound nodes.
void Animator::Play(std::string_view stateName, int, float normalizedTime) {
    if (!EnsureStarted()) {
        Log::Error("Animator on {0}: Play('{1}') without a controller", gameObject()->Name(), stateName);
        return;
    }
    int s = controller_->FindState(stateName);
    if (s < 0) {
        Log::Error("Animator on {0}: Play: the controller '{1}' has no state '{2}'", gameObject()->Name(),
                   controller_->Name().empty() ? controller_->Location() : controller_->Name(), stateName);
        return;
    }
    current_ = {s, std::isfinite(normalizedTime) ? normalizedTime : 0.0f, true};
    transitioning_ = false;
    // Writing the pose here makes the new state visible without waiting for the next Advance.
    ApplyPose();
}

void Animator::CrossFade(std::string_view stateName, float seconds, int layer, float normalizedTime) {
    // A fade needs a positive duration, as ApplyPose divides by it.
    if (seconds <= 0.0f) {
        Play(stateName, layer, normalizedTime);
        return;
    }
    if (!EnsureStarted()) {
        return;
    }
    int s = controller_->FindState(stateName);
    if (s < 0) {
        Log::Error("Animator on {0}: CrossFade: no state '{1}'", gameObject()->Name(), stateName);
        return;
    }
    // A call during a running fade replaces the incoming state and starts the fade again from
    // current_, which stays the outgoing state.
    next_ = {s, normalizedTime, true};
    transitioning_ = true;
    transitionTime_ = 0.0f;
    transitionDuration_ = seconds;
}

// All conditions must hold, and an empty list holds. A condition on an unknown parameter fails, so
// its transition is never taken.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        int pi = controller_->FindParameter(c.parameter);
        if (pi < 0 || static_cast<size_t>(pi) >= params_.size()) {
            return false;
        }
        const AnimatorParameter& def = controller_->Parameters()[static_cast<size_t>(pi)];
        const ParamValue& v = params_[static_cast<size_t>(pi)];
        // Greater and Less work for Int and Float parameters alike, since an Int is converted for
        // the comparison.
        float number = def.type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
        case AnimatorConditionMode::If:
            ok = v.b;
            break;
        case AnimatorConditionMode::IfNot:
            ok = !v.b;
            break;
        case AnimatorConditionMode::Greater:
            ok = number > c.threshold;
            break;
        case AnimatorConditionMode::Less:
            ok = number < c.threshold;
            break;
        case AnimatorConditionMode::Equals:
            // Equality is tested on whole numbers, with the threshold rounded to the nearest one,
            // so a stored 2.0 matches the value 2.
            ok = v.i == static_cast<int>(std::lround(c.threshold));
            break;
        case AnimatorConditionMode::NotEqual:
            ok = v.i != static_cast<int>(std::lround(c.threshold));
            break;
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Tells whether the step from before to after passed the exit time. For an exit time of 0.75 and a
// step from 1.7 to 1.8, the floors of 1.05 and 0.95 are 1 and 0, so it was passed in the second
// loop. A step from 1.8 to 1.9 gives 1 and 1, so it was not.
bool Animator::ExitTimeReached(const AnimatorTransition& t, float before, float after) const {
    if (!t.hasExitTime) {
        return !t.conditions.empty(); // a transition needs a condition or an exit time
    }
    float e = t.exitTime;
    if (after < e) {
        return false;
    }
    // From 1 upwards the exit time is an absolute point and is passed once: 2.5 means halfway
    // through the third loop.
    if (e >= 1.0f) {
        return before < e;
    }
    // Below 1 the exit time comes round every loop: passed e + k this frame for some k >= 0.
    return std::floor(after - e) > std::floor(before - e);
}

void Animator::StartTransition(const AnimatorTransition& t) {
    int dest = controller_->FindState(t.destination);
    // Returning before the loop below leaves the triggers set when the destination does not exist.
    if (dest < 0) {
        return;
    }
    // Triggers are used up by the transition that tests them.
    for (const AnimatorCondition& c : t.conditions) {
        int pi = controller_->FindParameter(c.parameter);
        if (pi >= 0 && controller_->Parameters()[static_cast<size_t>(pi)].type == AnimatorParameterType::Trigger) {
            params_[static_cast<size_t>(pi)].b = false;
        }
    }
    next_ = {dest, t.offset, true};
    // Without a duration the state changes at once; a fade of zero length would divide by zero in
    // ApplyPose.
    if (t.duration <= 0.0f) {
        current_ = next_;
        transitioning_ = false;
    } else {
        transitioning_ = true;
        transitionTime_ = 0.0f;
        transitionDuration_ = t.duration;
    }
}

// Takes the first transition that qualifies, so list order is priority, and those from any state
// come before the current state's own.
bool Animator::CheckTransitions(float before) {
    for (const AnimatorTransition& t : controller_->AnyStateTransitions()) {
        int dest = controller_->FindState(t.destination);
        // Without this test, a condition that stays true would enter the same state again and
        // again and hold it at its start.
        if (dest == current_.state && !t.canTransitionToSelf) {
            continue;
        }
        if (ConditionsHold(t) && ExitTimeReached(t, before, current_.normalizedTime)) {
            StartTransition(t);
            return true;
        }
    }
    const AnimatorState* s = State(current_.state);
    if (!s) {
        return false;
    }
    for (const AnimatorTransition& t : s->transitions) {
        if (ConditionsHold(t) && ExitTimeReached(t, before, current_.normalizedTime)) {
            StartTransition(t);
            return true;
        }
    }
    return false;
}

void Animator::AdvancePlayback(Playback& p, float dt, std::vector<PendingEvent>& events) {
    const AnimatorState* s = State(p.state);
    if (!s) {
        return;
    }
    float len = StateLength(*s);
    float before = p.normalizedTime;
    // A step of 0.5 seconds at speed 1 in a state 2 seconds long adds 0.25. The sum is not wrapped
    // here; WrapTime does that when the pose is sampled.
    float after = before + dt * StateSpeed(*s) / len;
    bool fresh = p.fresh;
    p.normalizedTime = after;
    p.fresh = false;

    // Events of the state's clip (of a blend, the clip with the most weight, so a blend does not
    // call the same moment twice).
    std::shared_ptr<AnimationClip> clip;
    if (s->IsBlendTree()) {
        std::vector<float> w = BlendWeights(*s);
        // On equal weights the earlier child is chosen.
        size_t best = std::max_element(w.begin(), w.end()) - w.begin();
        clip = s->blendChildren[best].clip;
    } else {
        clip = s->motion;
    }
    if (!clip || clip->Events().empty()) {
        return;
    }
    // In a blend the clip's length can differ from the state's, so the normalised range is scaled
    // by this clip's length to compare with its event times.
    float clipLen = SafeLength(clip->Length());
    float t0 = before * clipLen;
    float t1 = after * clipLen;
    // Negative speed runs the range backwards; swapping lets the same tests serve both directions.
    if (t1 < t0) {
        std::swap(t0, t1);
    }
    for (const AnimationEvent& e : clip->Events()) {
        if (clip->IsLooping()) {
            // Finds the first repetition of the event at or after t0, but none before the clip's
            // start. With length 2, an event at 0.5 and a range from 2.4 to 2.6, k0 is ceil(0.95)
            // = 1 and the event falls at 2.5; the next, at 4.5, ends the loop.
            float k0 = std::ceil((t0 - e.time) / clipLen);
            for (float k = std::max(k0, 0.0f);; k += 1.0f) {
                float at = e.time + k * clipLen;
                if (at > t1) {
                    break;
                }
                // The start of the range is excluded and its end included, so an event exactly on
                // a frame boundary is not called in both frames. A fresh playback includes its
                // start as well, since no earlier frame covered it.
                if (at > t0 || (fresh && at >= t0)) {
                    events.push_back({&e});
                }
            }
        } else if ((e.time > t0 || (fresh && e.time >= t0)) && e.time <= t1) {
            // Time runs on past the end of a clip that does not loop, so an event already passed
            // is not reached again in forward play.
            events.push_back({&e});
        }
    }
}

// Sums the weighted poses per node over all playing clips, then divides by the total weight and
// writes the transforms. Nothing is written until the sums are complete, so the order of clips
// does not show in between.
void Animator::ApplyPose() {
    struct Acc {
        Vec3 position{0.0f};
        Vec4 rotation{0.0f};
        Vec3 scale{0.0f};
        float weight = 0.0f;
    };
    std::vector<Acc> acc(nodes_.size());
    auto accumulate = [&](const Playback& p, float stateWeight) {
        if (stateWeight <= 0.0f) {
            return;
        }
        for (const AnimatorClipInfo& ci : ClipInfo(p)) {
            const AnimationClip& clip = *ci.clip;
            float w = ci.weight * stateWeight;
            float t = clip.WrapTime(p.normalizedTime * SafeLength(clip.Length()));
            const std::vector<int>& binding = ClipBinding(clip);
            // Start from the rest pose for nodes this clip does not key.
            std::vector<char> keyed(nodes_.size(), 0);
            for (size_t c = 0; c < clip.Curves().size(); ++c) {
                int n = binding[c];
                if (n < 0) {
                    continue;
                }
                keyed[static_cast<size_t>(n)] = 1;
                const BoundNode& node = nodes_[static_cast<size_t>(n)];
                // Starts from the rest pose because Sample leaves properties without a curve
                // untouched.
                Vec3 pos = node.restPosition;
                Quat rot = node.restRotation;
                Vec3 scl = node.restScale;
                AnimationClip::Sample(clip.Curves()[c], t, &pos, &rot, &scl);
                Acc& a = acc[static_cast<size_t>(n)];
                Vec4 q(rot.x, rot.y, rot.z, rot.w);
                // q and -q are the same rotation but would cancel in a sum, so each is turned to
                // the side of what has been added so far. The first one meets a zero sum and is
                // kept as it is.
                if (glm::dot(q, a.rotation) < 0.0f) {
                    q = -q;
                }
                a.position += pos * w;
                a.rotation += q * w;
                a.scale += scl * w;
                a.weight += w;
            }
            // Nodes that the clip does not key add their rest pose with the same weight, so a fade
            // eases towards rest instead of jumping. From a height of 2 to a rest height of 0 at a
            // fade of 0.25, the result is 2 * 0.75 + 0 * 0.25 = 1.5.
            for (size_t n = 0; n < nodes_.size(); ++n) {
                if (keyed[n]) {
                    continue;
                }
                const BoundNode& node = nodes_[n];
                Acc& a = acc[n];
                Vec4 q(node.restRotation.x, node.restRotation.y, node.restRotation.z, node.restRotation.w);
                if (glm::dot(q, a.rotation) < 0.0f) {
                    q = -q;
                }
                a.position += node.restPosition * w;
                a.rotation += q * w;
                a.scale += node.restScale * w;
                a.weight += w;
            }
        }
    };
    float fade = transitioning_ ? std::clamp(transitionTime_ / transitionDuration_, 0.0f, 1.0f) : 0.0f;
    accumulate(current_, 1.0f - fade);
    if (transitioning_) {
        accumulate(next_, fade);
    }
    for (size_t n = 0; n < nodes_.size(); ++n) {
        const BoundNode& node = nodes_[n];
        Transform* t = node.node.Get();
        const Acc& a = acc[n];
        // The weight is zero when no playing state supplied a clip; the transform then keeps its
        // last pose.
        if (!t || a.weight <= 0.0f) {
            continue;
        }
        // The weights need not sum to 1, for instance when a blend child or one side of a fade has
        // no clip.
        float inv = 1.0f / a.weight;
        if (node.position) {
            t->SetLocalPosition(a.position * inv);
        }
        if (node.rotation) {
            float len = glm::length(a.rotation);
            // Opposed rotations can sum to almost nothing, which has no usable direction; the node
            // then keeps its rotation.
            if (len > 1e-9f) {
                Vec4 q = a.rotation / len;
                // The Quat constructor takes w first, while the Vec4 holds it last.
                t->SetLocalRotation(Quat(q.w, q.x, q.y, q.z));
            }
        }
        if (node.scale) {
            t->SetLocalScale(a.scale * inv);
        }
    }
}

// Handlers are free to destroy or deactivate this object, so self is tested before each event,
// ahead of touching a member.
void Animator::Dispatch(const std::vector<PendingEvent>& events) {
    Ref<Animator> self(this);
    for (const PendingEvent& pe : events) {
        if (!self || !gameObject()->ActiveInHierarchy()) {
            return; // a handler destroyed or deactivated us
        }
        const AnimationEvent& e = *pe.event;
        if (gameObject()->SendMessage(e.functionName, e.parameter) == 0) {
            // The prefix keeps event names apart from the parameter warnings kept in the same set;
            // each missing receiver is logged once.
            if (reported_.insert("event:" + e.functionName).second) {
                Log::Error("AnimationEvent '{0}' on {1} has no receiver", e.functionName, gameObject()->Name());
            }
        }
    }
}

void Animator::Advance(float deltaTime) {
    if (!EnsureStarted()) {
        return;
    }
    // Keep the controller (and so the events' storage) alive while handlers run.
    std::shared_ptr<AnimatorController> keep = controller_;
    float dt = deltaTime * speed_;
    std::vector<PendingEvent> events;
    // Both values must be read before AdvancePlayback, which overwrites the time and clears the
    // fresh flag.
    float before = current_.normalizedTime;
    bool wasFresh = current_.fresh;
    AdvancePlayback(current_, dt, events);
    if (transitioning_) {
        AdvancePlayback(next_, dt, events);
        // The absolute value lets a fade finish when the speed is negative. At speed 0 the fade
        // stands still along with the states.
        transitionTime_ += std::fabs(dt);
        if (transitionTime_ >= transitionDuration_) {
            // The incoming state takes over with the time it has already reached. Its own
            // transitions are first looked at in the next Advance.
            current_ = next_;
            transitioning_ = false;
        }
    } else {
        // A state entered since the last frame may leave at an exit time equal to where it started.
        if (wasFresh) {
            // With a start and an exit time both 0, the floor of before - e would be 0 and a small
            // step would not count as passing it. Moving before just below 0 makes that floor -1,
            // so the transition can be taken.
            before = std::nextafter(before, -1e30f);
        }
        CheckTransitions(before);
    }
    // The pose follows the transition check, so an immediate switch shows in the same frame.
    // Handlers run last and thus see the finished pose, and whatever state they change is not
    // overwritten by this step.
    ApplyPose();
    Dispatch(events);
}

void Animator::OnEnable() {
    if (World* w = GetWorld()) {
        w->GetOrAddSystem<AnimatorSystem>().Add(this);
    }
}

void Animator::OnDisable() {
    if (World* w = GetWorld()) {
        // Unlike OnEnable, this does not create the system: if there is none, there is nothing to
        // remove from.
        if (auto* sys = w->GetSystem<AnimatorSystem>()) {
            sys->Remove(this);
        }
    }
}

// Parameter values and playback progress are not visited. After loading, EnsureParameters supplies
// the defaults and EnsureStarted enters the default state.
void Animator::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    Field(v, "controller", controller_);
    Field(v, "speed", speed_);
    Field(v, "updateMode", updateMode_);
}

} // namespace engine
