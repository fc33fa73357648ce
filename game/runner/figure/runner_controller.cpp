/*
 * Assembles the runner's animator controller: parameters, states with their clips, and the
 * transitions between them. One ordered table of modes drives most of it, and its order is also
 * the priority by which one mode may interrupt another. Idle is the default state and the hub that
 * modes return to, while Move covers walking. Building goes in a fixed sequence, with clips
 * indexed by name first, then parameters and states, and last the transitions that refer to them.
 */
#include "game/runner/figure/runner_controller.h"

#include <map>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "game/runner/figure/runner_clips.h"

using engine::AnimatorCondition;
using engine::AnimatorConditionMode;
using engine::AnimatorController;
using engine::AnimatorParameter;
using engine::AnimatorParameterType;
using engine::AnimatorTransition;

namespace {

// A state driven by game flags: its name, the clip it plays and the conditions that hold while the
// flags ask for it (enter when all hold; leave when `exitWhen` holds).
struct Mode {
    std::string state;
    std::string clip;
    std::vector<AnimatorCondition> enterWhen;
    std::vector<std::vector<AnimatorCondition>> exitWhen; // any of these
};

AnimatorCondition If(const char* p) {
    return {AnimatorConditionMode::If, p, 0.0f};
}
AnimatorCondition IfNot(const char* p) {
    return {AnimatorConditionMode::IfNot, p, 0.0f};
}
AnimatorCondition Cmp(AnimatorConditionMode m, const char* p, float v) {
    return {m, p, v};
}

// Row order is priority: a state can be interrupted directly only by the rows above it, so moving
// a row changes behaviour. Each exit is the exact opposite of its entry. Spone serves two rows:
// going from -1 to 1 passes straight from SponeStuck to SponeDive, while going from 1 to -1 leads
// through Idle.
const std::vector<Mode>& ModeTable() {
    using M = AnimatorConditionMode;
    static const std::vector<Mode> modes = {
        {"Hit", "Hit", {If("Hit")}, {{IfNot("Hit")}}},
        {"Slideway", "Slide", {If("Slideway")}, {{IfNot("Slideway")}}},
        {"UAV", "Hang", {If("UAV")}, {{IfNot("UAV")}}},
        {"Swim", "Swim", {If("Swim")}, {{IfNot("Swim")}}},
        {"SponeDive", "Dive", {Cmp(M::Equals, "Spone", 1)}, {{Cmp(M::NotEqual, "Spone", 1)}}},
        {"SponeStuck", "Stuck", {Cmp(M::Equals, "Spone", -1)}, {{Cmp(M::NotEqual, "Spone", -1)}}},
        {"Trampoline", "Jump", {If("Trampoline")}, {{IfNot("Trampoline")}}},
        {"BalanceWalk", "BalanceWalk", {If("BalanceWalk")}, {{IfNot("BalanceWalk")}}},
        {"Treadmill", "Treadmill", {If("Treadmill")}, {{IfNot("Treadmill")}}},
        {"Walk_back", "WalkBack", {If("Walk_back")}, {{IfNot("Walk_back")}}},
        {"GlassBridgeWalk", "GlassBridgeWalk", {If("GlassBridgeWalk")}, {{IfNot("GlassBridgeWalk")}}},
    };
    return modes;
}

AnimatorTransition To(const std::string& destination, std::vector<AnimatorCondition> conditions,
                      float duration = 0.15f) {
    AnimatorTransition t;
    t.destination = destination;
    t.conditions = std::move(conditions);
    t.duration = duration;
    return t;
}

} // namespace

// Built once from the table, so it follows any change there. PunchAss is added by hand because it
// is a blend state with two ways in, which a table row cannot express.
const std::vector<std::string>& RunnerController::Modes() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Mode& m : ModeTable()) {
            n.push_back(m.state);
        }
        n.push_back("PunchAss");
        return n;
    }();
    return names;
}

std::shared_ptr<AnimatorController> RunnerController::Build() {
    auto clips = RunnerClips::All();
    for (auto& clip : clips) {
        // The location is the clip name with a prefix, for example "RunnerIdleSlim".
        clip->SetLocation("Runner" + clip->Name());
    }
    return Build(clips);
}

std::shared_ptr<AnimatorController>
RunnerController::Build(const std::vector<std::shared_ptr<engine::AnimationClip>>& clips) {
    std::map<std::string, std::shared_ptr<engine::AnimationClip>> byName;
    for (const auto& c : clips) {
        byName[c->Name()] = c;
    }
    // Throws std::out_of_range when a name is missing, so the list passed in must hold every clip
    // used below. If two clips share a name, the later one wins.
    auto clip = [&](const std::string& name) { return byName.at(name); };

    auto ctl = std::make_shared<AnimatorController>();
    ctl->SetName("RunnerAnimator");
    auto param = [&](const char* name, AnimatorParameterType type, float def = 0.0f) {
        AnimatorParameter p;
        p.name = name;
        p.type = type;
        p.defaultFloat = def;
        ctl->AddParameter(p);
    };
    using T = AnimatorParameterType;
    // Starting at -1 keeps the figure in Idle, because Move is entered only above -0.5.
    param("Blend", T::Float, -1.0f);
    param("IdleBlend", T::Float);
    param("PunchAss", T::Float);
    param("BattleResult", T::Float);
    for (const char* b :
         {"Hit", "GlassBridgeWalk", "BalanceWalk", "Trampoline", "Treadmill", "Walk_back", "Slideway", "Swim", "UAV"}) {
        param(b, T::Bool);
    }
    param("Spone", T::Int);
    param("Die", T::Trigger);

    ctl->AddBlendState("Idle", "IdleBlend", {{clip("IdleSlim"), 0.0f}, {clip("IdleFull"), 1.0f}});
    // The slim idle at -1 lets the walk fade in from standing as Blend rises; from 0.1 to 1 it
    // shifts from the slim to the full gait.
    ctl->AddBlendState("Move", "Blend",
                       {{clip("IdleSlim"), -1.0f}, {clip("WalkSlim"), 0.1f}, {clip("WalkFull"), 1.0f}});
    for (const Mode& m : ModeTable()) {
        ctl->AddState(m.state, clip(m.clip));
    }
    ctl->AddBlendState("PunchAss", "PunchAss", {{clip("HipBumpLeft"), -0.01f}, {clip("HipBumpRight"), 0.01f}});
    ctl->AddState("Die", clip("Die"));
    ctl->AddState("PunchinWall", clip("Punch"));
    ctl->AddState("Dance", clip("Dance"));
    ctl->SetDefaultState("Idle");

    using M = AnimatorConditionMode;
    // These limits match the blend positions of the two hip bump clips. Left and right need
    // separate transitions, since the conditions within one must all hold.
    const std::vector<AnimatorCondition> punchLeft = {Cmp(M::Less, "PunchAss", -0.01f)};
    const std::vector<AnimatorCondition> punchRight = {Cmp(M::Greater, "PunchAss", 0.01f)};
    // Idle and Move can go into every mode; a mode only into the modes above it, so two flags that
    // are on at once never make the animator flip between their states.
    auto enterModes = [&](const std::string& from, size_t above) {
        const auto& modes = ModeTable();
        for (size_t i = 0; i < std::min(above, modes.size()); ++i) {
            ctl->AddTransition(from, To(modes[i].state, modes[i].enterWhen));
        }
        if (above > modes.size()) {
            ctl->AddTransition(from, To("PunchAss", punchLeft, 0.05f));
            ctl->AddTransition(from, To("PunchAss", punchRight, 0.05f));
        }
    };
    enterModes("Idle", ModeTable().size() + 1);
    ctl->AddTransition("Idle", To("Move", {Cmp(M::Greater, "Blend", -0.5f)}));
    enterModes("Move", ModeTable().size() + 1);
    // Shares its limit with the way into Move. Both comparisons are strict, so at exactly -0.5
    // neither fires and the current state stays.
    ctl->AddTransition("Move", To("Idle", {Cmp(M::Less, "Blend", -0.5f)}, 0.2f));
    for (size_t i = 0; i < ModeTable().size(); ++i) {
        const Mode& m = ModeTable()[i];
        // Row 0, Hit, gets no mode transitions, row 1 can go only to Hit, and so on down the
        // table.
        enterModes(m.state, i);
        for (const auto& exit : m.exitWhen) {
            ctl->AddTransition(m.state, To("Idle", exit, 0.2f));
        }
    }
    // Without the extra one, the hip bump yields to every mode but does not lead back into itself.
    enterModes("PunchAss", ModeTable().size());
    ctl->AddTransition("PunchAss",
                       To("Idle", {Cmp(M::Greater, "PunchAss", -0.01f), Cmp(M::Less, "PunchAss", 0.01f)}, 0.15f));
    // Has no conditions, so the exit time alone decides when the punch gives way to Idle.
    AnimatorTransition punchDone = To("Idle", {}, 0.2f);
    punchDone.hasExitTime = true;
    punchDone.exitTime = 1.0f;
    ctl->AddTransition("PunchinWall", punchDone);
    AnimatorTransition die = To("Die", {If("Die")}, 0.1f);
    // Reaches Die from whatever state is active. Die itself is given no transition out.
    ctl->AddAnyStateTransition(die);
    return ctl;
}
