/*
 * Steps a small animated scene frame by frame and checks the resulting pose, the reported state,
 * the fired events and the logged messages. Slide and Hold build clips that place a child called
 * Arm along x, so the arm's x shows which state, or which mix of states, is playing. A test fills
 * the shared controller with parameters, states and transitions, hands it to the animator through
 * Use(), then alternates between setting parameters and stepping time. Expected values are worked
 * out from elapsed time, so changing a clip length or a step shifts the assertions that follow it.
 */
#include <cmath>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

// A clip moving "Arm" along x from `from` to `to` over `seconds`.
std::shared_ptr<AnimationClip> Slide(float from, float to, float seconds, bool loop) {
    auto c = std::make_shared<AnimationClip>();
    c->SetName("slide");
    // Two keys give a straight line between them: from 0 to 2 over 1 s, x is 0.5 at 0.25 s.
    c->SetPositionCurve("Arm", {{0.0f, Vec3(from, 0, 0)}, {seconds, Vec3(to, 0, 0)}});
    c->SetLooping(loop);
    return c;
}

// A clip holding "Arm" at x for `seconds`.
std::shared_ptr<AnimationClip> Hold(float x, float seconds = 1.0f, bool loop = true) {
    // Equal end keys keep the pose constant, while the clip still has a length that exit times,
    // events and blended lengths depend on.
    return Slide(x, x, seconds, loop);
}

// Counts the animation events it receives.
class EventProbe : public Behaviour {
    ENGINE_COMPONENT(EventProbe)
public:
    // Filled in step with args: entry i of both lists belongs to the same call.
    std::vector<std::pair<std::string, float>> calls; // name, game time
    std::vector<MethodArg> args;
    void Awake() override {
        for (const char* name : {"Step", "Start", "Land"}) {
            // The lambda outlives this loop, so it captures its own copy of the name.
            std::string n = name;
            RegisterMethod(n, [this, n](const MethodArg& a) {
                calls.emplace_back(n, Time::GetTime());
                args.push_back(a);
            });
        }
    }
};

class AnimatorTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        character = Create("Character");
        // Arm has to sit under Character, because the clips find their target by this name below
        // the object that holds the animator.
        arm = Create("Arm", character->transform())->transform();
        animator = character->AddComponent<Animator>();
        controller = std::make_shared<AnimatorController>();
        controller->SetName("test controller");
    }
    // Call this after the states are in place; until then the animator has no controller from this
    // fixture.
    void Use() { animator->SetRuntimeAnimatorController(controller); }
    float ArmX() const { return arm->LocalPosition().x; }
    // During a cross-fade this is still the state being left; the one being entered comes from
    // GetNextAnimatorStateInfo.
    std::string StateName() const { return animator->GetCurrentAnimatorStateInfo(0).name; }

    GameObject* character = nullptr;
    Transform* arm = nullptr;
    Animator* animator = nullptr;
    std::shared_ptr<AnimatorController> controller;
};

} // namespace

TEST_F(AnimatorTest, ClipsKeyLocalPoseLoopingOrHolding) {
    struct Case {
        bool loop;
        float seconds;
        float expectedX;
    };
    // 60 fps frames; the clip slides 0 -> 2 over 1 s.
    const Case cases[] = {{false, 0.5f, 1.0f}, {false, 1.5f, 2.0f}, {true, 0.5f, 1.0f}, {true, 1.25f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " at " << c.seconds << " s");
        // A new controller for each case makes playback start again from time 0; otherwise the
        // seconds of earlier cases would add up.
        controller = std::make_shared<AnimatorController>();
        controller->AddState("Move", Slide(0, 2, 1.0f, c.loop));
        Use();
        StepSeconds(c.seconds);
        EXPECT_NEAR(ArmX(), c.expectedX, 1e-3f);
        EXPECT_EQ(StateName(), "Move");
        // Normalized time keeps counting past 1 whether the clip loops or holds: at 1.25 s the
        // looping pose has wrapped to 0.25 s (x 0.5), yet 1.25 is reported. It equals the seconds
        // here because the clip lasts 1 s.
        EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, c.seconds, 1e-3f);
    }
    // Rotation by Euler keys can spin past half a turn; scale keys scale.
    auto spin = std::make_shared<AnimationClip>();
    // 0 and 360 degrees are the same orientation, so blending the end rotations would not move at
    // all. Interpolating the angles gives 0.75 * 360 = 270, and the scale reaches 1 + 0.75 * 2 =
    // 2.5.
    spin->SetEulerCurve("Arm", {{0.0f, Vec3(0, 0, 0)}, {1.0f, Vec3(0, 360, 0)}});
    spin->SetScaleCurve("Arm", {{0.0f, Vec3(1)}, {1.0f, Vec3(3)}});
    controller = std::make_shared<AnimatorController>();
    controller->AddState("Spin", spin);
    Use();
    StepSeconds(0.75f);
    EXPECT_NEAR(arm->LocalEulerAngles().y, 270.0f, 0.1f);
    EXPECT_NEAR(arm->LocalScale().x, 2.5f, 1e-3f);
}

TEST_F(AnimatorTest, TransitionWaitsForItsConditionsAndCrossFades) {
    controller->AddParameter("Running", AnimatorParameterType::Bool);
    controller->AddParameter("Speed", AnimatorParameterType::Float);
    controller->AddState("Idle", Hold(0));
    controller->AddState("Run", Hold(4));
    AnimatorTransition toRun;
    toRun.destination = "Run";
    toRun.duration = 0.5f;
    // Both conditions must hold together; Speed has to exceed 1.
    toRun.conditions = {{AnimatorConditionMode::If, "Running", 0}, {AnimatorConditionMode::Greater, "Speed", 1.0f}};
    controller->AddTransition("Idle", toRun);
    ASSERT_EQ(controller->Validate(), "");
    Use();

    animator->SetBool("Running", true);
    StepSeconds(1.0f); // Speed still 0: the second condition keeps it in Idle
    EXPECT_EQ(StateName(), "Idle");
    EXPECT_FALSE(animator->IsInTransition());

    animator->SetFloat("Speed", 2.0f);
    Step(1); // the transition starts this frame
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_EQ(animator->GetNextAnimatorStateInfo().name, "Run");
    // The fade begins with weight 0 on Run, so the pose has not moved yet on this frame.
    EXPECT_NEAR(ArmX(), 0.0f, 1e-4f);
    StepSeconds(0.25f); // half way through the fade
    // 0.25 s of the 0.5 s fade gives both states half the weight: 0.5 * 0 + 0.5 * 4 = 2.
    EXPECT_NEAR(ArmX(), 2.0f, 0.01f);
    EXPECT_EQ(StateName(), "Idle");
    StepSeconds(0.25f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_EQ(StateName(), "Run");
    EXPECT_NEAR(ArmX(), 4.0f, 1e-4f);
}

TEST_F(AnimatorTest, TriggersAreConsumedOnceAndWaitUntilUsed) {
    controller->AddParameter("Die", AnimatorParameterType::Trigger);
    controller->AddParameter("Jump", AnimatorParameterType::Trigger);
    controller->AddParameter("Moving", AnimatorParameterType::Bool);
    controller->AddState("Idle", Hold(0));
    // A half-second clip that does not loop, so the exit transition below has an end to wait for.
    controller->AddState("Die", Hold(-1, 0.5f, false));
    controller->AddState("Run", Hold(4));
    controller->AddState("Jump", Hold(9));
    AnimatorTransition die;
    die.destination = "Die";
    die.duration = 0.0f;
    die.conditions = {{AnimatorConditionMode::If, "Die", 0}};
    // Belongs to no single state, so a trigger left set would pull the animator back into Die
    // straight after its return to Idle.
    controller->AddAnyStateTransition(die);
    AnimatorTransition back; // leaves Die when its clip ends
    back.destination = "Idle";
    back.duration = 0.0f;
    back.hasExitTime = true;
    // Measured in clip lengths, not seconds: 1.0 is the end of the 0.5 s clip.
    back.exitTime = 1.0f;
    controller->AddTransition("Die", back);
    // The positional form takes destination, conditions and duration in that order.
    AnimatorTransition run{"Run", {{AnimatorConditionMode::If, "Moving", 0}}, 0.0f};
    controller->AddTransition("Idle", run);
    AnimatorTransition jump{"Jump", {{AnimatorConditionMode::If, "Jump", 0}}, 0.0f};
    controller->AddTransition("Run", jump);
    ASSERT_EQ(controller->Validate(), "");
    Use();

    Step(1);
    animator->SetTrigger("Die");
    EXPECT_TRUE(animator->IsTriggerSet("Die"));
    Step(1);
    EXPECT_EQ(StateName(), "Die");
    EXPECT_FALSE(animator->IsTriggerSet("Die"));
    StepSeconds(0.6f); // the clip ends, back to Idle, and the spent trigger does not fire again
    EXPECT_EQ(StateName(), "Idle");
    StepSeconds(0.5f);
    EXPECT_EQ(StateName(), "Idle");

    // A trigger no transition of the current state tests stays set until one does.
    animator->SetTrigger("Jump");
    StepSeconds(0.5f);
    EXPECT_EQ(StateName(), "Idle");
    EXPECT_TRUE(animator->IsTriggerSet("Jump"));
    // Opens the way to Run, where a transition does test Jump. The change takes two frames, one
    // per transition, even though both have zero duration.
    animator->SetBool("Moving", true);
    Step(1);
    EXPECT_EQ(StateName(), "Run");
    Step(1);
    EXPECT_EQ(StateName(), "Jump");
    EXPECT_FALSE(animator->IsTriggerSet("Jump"));
    animator->ResetTrigger("Jump");
}

TEST_F(AnimatorTest, BlendStateWeightsClipsByItsParameter) {
    controller->AddParameter("Blend", AnimatorParameterType::Float);
    auto slim = Hold(0, 1.0f);
    auto mid = Hold(10, 2.0f);
    auto full = Hold(30, 3.0f);
    // Given out of order: the controller sorts by threshold.
    controller->AddBlendState("Walk", "Blend", {{full, 1.0f}, {slim, 0.0f}, {mid, 0.5f}});
    Use();
    struct Case {
        float blend;
        float x;
        float wSlim, wMid, wFull;
    };
    // Thresholds are 0, 0.5 and 1. At 0.75 the value lies midway between mid and full, so x is 0.5
    // * 10 + 0.5 * 30 = 20 and the length 0.5 * 2 + 0.5 * 3 = 2.5 s. Values outside the range, -1
    // and 2, use the nearest end clip alone.
    const Case cases[] = {
        {-1.0f, 0.0f, 1, 0, 0},        {0.25f, 5.0f, 0.5f, 0.5f, 0}, {0.5f, 10.0f, 0, 1, 0},
        {0.75f, 20.0f, 0, 0.5f, 0.5f}, {2.0f, 30.0f, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Blend " << c.blend);
        animator->SetFloat("Blend", c.blend);
        Step(1);
        EXPECT_NEAR(ArmX(), c.x, 1e-3f);
        // Starts at zero so that a clip absent from the returned list counts as weight 0.
        float w[3] = {0, 0, 0};
        for (const AnimatorClipInfo& ci : animator->GetCurrentAnimatorClipInfo()) {
            // Clips are told apart by pointer, since Slide gives them all the same name.
            w[ci.clip == slim ? 0 : ci.clip == mid ? 1 : 2] = ci.weight;
        }
        EXPECT_NEAR(w[0], c.wSlim, 1e-5f);
        EXPECT_NEAR(w[1], c.wMid, 1e-5f);
        EXPECT_NEAR(w[2], c.wFull, 1e-5f);
        // The state's length is its clips' lengths by weight.
        EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().length, c.wSlim * 1 + c.wMid * 2 + c.wFull * 3, 1e-4f);
    }
}

TEST_F(AnimatorTest, EventsCallMethodsByNameAtTheirTime) {
    auto* probe = character->AddComponent<EventProbe>();
    auto clip = Hold(0, 1.0f, true);
    AnimationEvent start{0.0f, "Start", {}};
    AnimationEvent step{0.5f, "Step", MethodArg(3.0f)};
    // EventProbe registers no method of this name. Playback passes this event at 0.75 s and 1.75
    // s, which is what makes the single log message below meaningful.
    AnimationEvent nobody{0.75f, "Nobody", {}};
    // Added before the earlier event, so firing cannot simply follow the order of insertion.
    clip->AddEvent(step);
    clip->AddEvent(start);
    clip->AddEvent(nobody);
    controller->AddState("Walk", clip);
    Use();

    Step(1);
    ASSERT_EQ(probe->calls.size(), 1u); // the event at time 0 fires as the state starts
    EXPECT_EQ(probe->calls[0].first, "Start");
    Step(28); // 29 frames = 0.483 s
    EXPECT_EQ(probe->calls.size(), 1u);
    Step(1); // 0.5 s
    ASSERT_EQ(probe->calls.size(), 2u);
    EXPECT_EQ(probe->calls[1].first, "Step");
    EXPECT_NEAR(probe->calls[1].second, 0.5f, 1e-4f);
    EXPECT_EQ(std::get<float>(probe->args[1]), 3.0f);
    StepSeconds(1.7f); // to 2.2 s: the loop comes round twice more
    int steps = 0, starts = 0;
    for (auto& c : probe->calls) {
        steps += c.first == "Step";
        starts += c.first == "Start";
    }
    // Step falls at 0.5 s and 1.5 s; the next one, at 2.5 s, lies beyond the 2.2 s played.
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(starts, 3); // 0, 1 and 2 s
    // An event nobody answers is reported once, not every loop.
    EXPECT_EQ(log.CountContaining("AnimationEvent 'Nobody'"), 1);
}

TEST_F(AnimatorTest, PlaySwitchesAtOnceAndUnknownStatesChangeNothing) {
    controller->AddParameter("Go", AnimatorParameterType::Bool);
    controller->AddState("Idle", Hold(0));
    controller->AddState("Run", Hold(4));
    controller->AddState("Dance", Slide(0, 10, 1.0f, false));
    AnimatorTransition toRun{"Run", {{AnimatorConditionMode::If, "Go", 0}}, 1.0f};
    controller->AddTransition("Idle", toRun);
    Use();
    animator->SetBool("Go", true);
    StepSeconds(0.2f);
    // Makes sure Play below interrupts a running fade: 0.2 s of its 1 s has passed.
    ASSERT_TRUE(animator->IsInTransition());

    // The start time is normalized: 0.5 of the 0 to 10 slide puts the arm at 5. No step follows,
    // so Play itself has to apply the pose and drop the fade.
    animator->Play("Dance", -1, 0.5f);
    // Before any further frame: the state, its time and its pose.
    EXPECT_EQ(StateName(), "Dance");
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-6f);
    EXPECT_NEAR(ArmX(), 5.0f, 1e-4f);

    animator->Play("Nowhere");
    EXPECT_EQ(StateName(), "Dance");
    EXPECT_EQ(log.CountContaining("no state 'Nowhere'"), 1);
}

TEST_F(AnimatorTest, SpeedScalesPlaybackAndUnscaledModeIgnoresTimeScale) {
    controller->AddParameter("Mul", AnimatorParameterType::Float);
    AnimatorParameter mul;
    // Moves one unit per second at normal speed, so x reads directly as the seconds played.
    controller->AddState("Move", Slide(0, 10, 10.0f, false)).speedParameter = "Mul";
    Use();
    animator->SetFloat("Mul", 1.0f);
    animator->SetSpeed(2.0f);
    StepSeconds(1.0f);
    // Animator speed 2 times Mul 1 over 1 s gives 2.
    EXPECT_NEAR(ArmX(), 2.0f, 1e-3f);
    animator->SetSpeed(0.0f);
    StepSeconds(1.0f);
    EXPECT_NEAR(ArmX(), 2.0f, 1e-3f);
    animator->SetSpeed(1.0f);
    animator->SetFloat("Mul", 3.0f); // the state's speed parameter multiplies too
    StepSeconds(1.0f);
    // Speed 1 times Mul 3 adds 3 to the 2 already reached.
    EXPECT_NEAR(ArmX(), 5.0f, 1e-3f);

    Time::SetTimeScale(0.0f);
    StepSeconds(1.0f);
    EXPECT_NEAR(ArmX(), 5.0f, 1e-3f);
    animator->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    animator->SetFloat("Mul", 1.0f);
    StepSeconds(1.0f);
    // One unscaled second at speed 1 adds 1, although the time scale is still 0.
    EXPECT_NEAR(ArmX(), 6.0f, 1e-3f);
    // The scale is set through a static call and not through the animator, so it is put back here.
    Time::SetTimeScale(1.0f);

    // A disabled animator does not advance.
    animator->SetEnabled(false);
    StepSeconds(1.0f);
    EXPECT_NEAR(ArmX(), 6.0f, 1e-3f);
}

TEST_F(AnimatorTest, ExitTimeBelowOneComesRoundEveryLoop) {
    controller->AddParameter("Stop", AnimatorParameterType::Bool);
    // The clip loops every second, so exit time 0.5 comes up at 0.5 s, 1.5 s and so on. The
    // condition is false at the first chance and true at the second.
    controller->AddState("Walk", Hold(1, 1.0f));
    controller->AddState("Stand", Hold(2));
    AnimatorTransition t{"Stand", {{AnimatorConditionMode::If, "Stop", 0}}, 0.0f};
    t.hasExitTime = true;
    t.exitTime = 0.5f;
    controller->AddTransition("Walk", t);
    Use();
    StepSeconds(0.7f); // past 0.5 with the condition false
    animator->SetBool("Stop", true);
    StepSeconds(0.5f); // 1.2 s: not yet at 1.5
    EXPECT_EQ(StateName(), "Walk");
    StepSeconds(0.35f); // 1.55 s
    EXPECT_EQ(StateName(), "Stand");
}

TEST_F(AnimatorTest, ControllerValidationNamesTheProblem) {
    controller->AddParameter("Flag", AnimatorParameterType::Bool);
    controller->AddState("A");
    controller->AddTransition("A", {"Missing", {{AnimatorConditionMode::If, "Flag", 0}}, 0.0f});
    EXPECT_NE(controller->Validate().find("unknown state 'Missing'"), std::string::npos);

    auto c2 = std::make_shared<AnimatorController>();
    c2->AddParameter("Flag", AnimatorParameterType::Bool);
    c2->AddState("A");
    c2->AddState("B");
    // Greater compares numbers and cannot apply to a Bool; both states exist, so the mismatch is
    // the problem left to report.
    c2->AddTransition("A", {"B", {{AnimatorConditionMode::Greater, "Flag", 1}}, 0.0f});
    EXPECT_NE(c2->Validate().find("does not fit parameter 'Flag'"), std::string::npos);

    // Setting a parameter the controller lacks is reported once and ignored.
    Use();
    animator->SetFloat("Nope", 1.0f);
    // A second write to the same missing name, to show that the message is not repeated.
    animator->SetFloat("Nope", 2.0f);
    animator->SetFloat("Flag", 1.0f); // wrong kind
    EXPECT_EQ(log.CountContaining("parameter 'Nope' does not exist"), 1);
    EXPECT_EQ(log.CountContaining("parameter 'Flag' is of another kind"), 1);
    EXPECT_FALSE(animator->GetBool("Flag"));
}

// An animator copied from a template (as a prefab load or Instantiate makes it) carries its
// controller but no parameter values yet: it answers the controller's defaults and keeps what is
// set before its first frame.
TEST_F(AnimatorTest, ACopiedAnimatorTakesParametersBeforeItsFirstFrame) {
    controller->AddParameter("Move", AnimatorParameterType::Float);
    AnimatorParameter blend;
    blend.name = "Blend";
    blend.type = AnimatorParameterType::Float;
    // A default other than zero tells the controller's own value apart from an unset float.
    blend.defaultFloat = -1.0f;
    controller->AddParameter(blend);
    controller->AddParameter("Attack", AnimatorParameterType::Trigger);
    controller->AddState("Idle", Hold(0));
    Use();
    character->SetActive(false); // the template stays out of the frame
    GameObject* copy = Instantiate(*character, nullptr);
    copy->SetActive(true);
    auto* a = copy->GetComponent<Animator>();
    // Read before any step, so the answer has to come from the controller's default.
    EXPECT_FLOAT_EQ(a->GetFloat("Blend"), -1.0f);
    a->SetFloat("Move", 2.5f);
    a->SetTrigger("Attack");
    Step(1);
    EXPECT_FLOAT_EQ(a->GetFloat("Move"), 2.5f);
    // No transition tests Attack, so the trigger is still set after the frame; losing it would
    // mean the first frame reset the parameters.
    EXPECT_TRUE(a->IsTriggerSet("Attack"));
    EXPECT_FLOAT_EQ(a->GetFloat("Blend"), -1.0f);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0) << log.Text();
}
