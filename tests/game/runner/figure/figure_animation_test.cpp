// The runner's animator controller: every parameter and state the game names, the flags leading
// into their states, and clips that move her the way they are named for.
#include <cmath>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "game/runner/figure/runner_body.h"
#include "game/runner/figure/runner_clips.h"
#include "game/runner/figure/runner_controller.h"
#include "game/runner/figure/runner_rig.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

// Runs the runner's animator on a real figure in a stepped world and checks where parameter
// changes take her. SetUp builds the skinned body, adds the animator, gives it a freshly built
// controller and steps twice, so each test starts from a figure that is already running. Tests
// then set parameters or play a state, let time pass, and read the result through State, the name
// on layer 0, or Bone, the posed transform found by its rig path. Nothing changes until the world
// is stepped, so a step always stands between a change and its check. The clip tests at the end
// need no world and read the curves directly.
class RunnerAnimatorTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        figure = Create("Figure");
        auto m = std::make_shared<Material>();
        RunnerBody::CreateFigure(*figure, RunnerBody::BuildMesh(), {m, m, m, m});
        animator = figure->AddComponent<Animator>();
        animator->SetRuntimeAnimatorController(RunnerController::Build());
        Step(2);
    }
    std::string State() { return animator->GetCurrentAnimatorStateInfo(0).name; }
    Transform* Bone(const char* name) { return figure->transform()->Find(RunnerRig::Get().PathOf(name)); }

    GameObject* figure = nullptr;
    Animator* animator = nullptr;
};

} // namespace

TEST_F(RunnerAnimatorTest, ControllerHasEveryParameterAndStateTheGameNames) {
    auto controller = RunnerController::Build();
    EXPECT_EQ(controller->Validate(), "");
    using T = AnimatorParameterType;
    const std::pair<const char*, T> parameters[] = {
        {"Blend", T::Float},        {"IdleBlend", T::Float}, {"PunchAss", T::Float},
        {"BattleResult", T::Float}, {"Hit", T::Bool},        {"GlassBridgeWalk", T::Bool},
        {"BalanceWalk", T::Bool},   {"Trampoline", T::Bool}, {"Treadmill", T::Bool},
        {"Walk_back", T::Bool},     {"Slideway", T::Bool},   {"Swim", T::Bool},
        {"UAV", T::Bool},           {"Spone", T::Int},       {"Die", T::Trigger}};
    for (const auto& [name, type] : parameters) {
        // The index must be checked with an ASSERT before it is used: a negative one cast to
        // size_t would wrap to a huge index and read outside the list.
        int i = controller->FindParameter(name);
        ASSERT_GE(i, 0) << name;
        EXPECT_EQ(controller->Parameters()[static_cast<size_t>(i)].type, type) << name;
    }
    // Blend rests at -1, not 0. The walk case below switches walking off with the same -1, so a
    // default of 0 would not match the value that means standing.
    EXPECT_FLOAT_EQ(controller->Parameters()[static_cast<size_t>(controller->FindParameter("Blend"))].defaultFloat,
                    -1.0f);
    for (const char* state :
         {"Idle", "Move", "Hit", "Die", "PunchinWall", "Dance", "Swim", "Slideway", "UAV", "Trampoline", "Treadmill",
          "BalanceWalk", "GlassBridgeWalk", "Walk_back", "PunchAss", "SponeDive", "SponeStuck"}) {
        EXPECT_GE(controller->FindState(state), 0) << state;
    }
    EXPECT_EQ(controller->DefaultState(), "Idle");
}

// The cases share one animator, so each must bring her back to Idle before the next begins; a flag
// left on would disturb the cases after it.
TEST_F(RunnerAnimatorTest, FlagsLeadIntoTheirStatesAndBack) {
    EXPECT_EQ(State(), "Idle");
    struct Case {
        const char* what;
        std::function<void(Animator&)> on, off;
        const char* state;
    };
    // Each off value is that parameter's own rest value: -1 for Blend, 0 for Spone and PunchAss,
    // false for the flags. Spone is signed: 1 leads to SponeDive, -1 to SponeStuck and 0 back to
    // Idle.
    const Case cases[] = {
        {"walk", [](Animator& a) { a.SetFloat("Blend", 0.4f); }, [](Animator& a) { a.SetFloat("Blend", -1); }, "Move"},
        {"hit", [](Animator& a) { a.SetBool("Hit", true); }, [](Animator& a) { a.SetBool("Hit", false); }, "Hit"},
        {"glass", [](Animator& a) { a.SetBool("GlassBridgeWalk", true); },
         [](Animator& a) { a.SetBool("GlassBridgeWalk", false); }, "GlassBridgeWalk"},
        {"drone", [](Animator& a) { a.SetBool("UAV", true); }, [](Animator& a) { a.SetBool("UAV", false); }, "UAV"},
        {"dive", [](Animator& a) { a.SetInteger("Spone", 1); }, [](Animator& a) { a.SetInteger("Spone", 0); },
         "SponeDive"},
        {"stuck", [](Animator& a) { a.SetInteger("Spone", -1); }, [](Animator& a) { a.SetInteger("Spone", 0); },
         "SponeStuck"},
        {"bump", [](Animator& a) { a.SetFloat("PunchAss", -1); }, [](Animator& a) { a.SetFloat("PunchAss", 0); },
         "PunchAss"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.on(*animator);
        StepSeconds(0.5f);
        EXPECT_EQ(State(), c.state);
        c.off(*animator);
        StepSeconds(0.5f);
        EXPECT_EQ(State(), "Idle");
    }
}

TEST_F(RunnerAnimatorTest, AHigherFlagWinsAndTwoFlagsDoNotFlipBetweenStates) {
    animator->SetBool("Treadmill", true);
    animator->SetBool("Walk_back", true);
    StepSeconds(0.5f);
    EXPECT_EQ(State(), "Treadmill");
    // Ten single steps, each checked, catch a state that flips from frame to frame; one look after
    // a longer wait could land on the right frame by luck.
    for (int i = 0; i < 10; ++i) {
        Step(1);
        ASSERT_EQ(State(), "Treadmill");
    }
    animator->SetBool("Hit", true); // the knock-back interrupts the treadmill
    StepSeconds(0.4f);
    EXPECT_EQ(State(), "Hit");
}

TEST_F(RunnerAnimatorTest, DieHoldsTheFallUntilAnotherStateIsPlayed) {
    animator->SetBool("Slideway", true);
    StepSeconds(0.4f);
    ASSERT_EQ(State(), "Slideway");
    // The slideway flag stays on deliberately: a transition that tests it from any state would
    // pull her out of the fall within the 1.5 seconds.
    animator->SetTrigger("Die"); // a fall off the slideway: "Slideway" is still on
    StepSeconds(1.5f);
    EXPECT_EQ(State(), "Die");
    EXPECT_LT(Bone("Hips")->LocalPosition().y, 0.4f); // she lies on the ground
    // Die has no way back by itself here, so the state is played directly. It is read after a
    // single step because Slideway is still set and could lead out of Idle again.
    animator->Play("Idle");
    Step(1);
    EXPECT_EQ(State(), "Idle");
}

TEST_F(RunnerAnimatorTest, PunchinWallPlaysOnceAndReturnsToIdle) {
    animator->Play("PunchinWall");
    StepSeconds(0.35f);
    // Mid-punch the right fist is well in front of her chest, the left one is not.
    float chest = Bone("Chest")->Position().z;
    // Depth is measured from the chest, so a lean or step of the whole body does not count as a
    // punch. Forward is +z.
    EXPECT_GT(Bone("RightHand")->Position().z - chest, 0.3f);
    EXPECT_LT(Bone("LeftHand")->Position().z - chest, 0.2f);
    StepSeconds(1.0f);
    EXPECT_EQ(State(), "Idle");
}

TEST(RunnerClipsTest, TheFullWalkIsHeavierThanTheSlimOne) {
    auto slim = RunnerClips::Walk(0.0f);
    auto full = RunnerClips::Walk(1.0f);
    EXPECT_GT(full->Length(), slim->Length()); // a slower cadence
    // A wider side-to-side roll of the hips over the cycle.
    auto roll = [](const AnimationClip& c) {
        // Takes the largest absolute z angle among the hip keys, so a lean to either side counts.
        // It looks at keys only, not at values between them.
        const NodeCurves* hips = c.FindCurves("Hips");
        float most = 0.0f;
        for (const auto& k : hips->eulerAngles) {
            most = std::max(most, std::fabs(k.value.z));
        }
        return most;
    };
    EXPECT_GT(roll(*full), 2.0f * roll(*slim));
    // Every clip is named, keys only bones of the rig and has a length.
    for (const auto& clip : RunnerClips::All()) {
        EXPECT_FALSE(clip->Name().empty());
        EXPECT_GT(clip->Length(), 0.1f) << clip->Name();
        EXPECT_EQ(clip->Validate(), "") << clip->Name();
        for (const NodeCurves& c : clip->Curves()) {
            // The bone name is the last part of the curve's path, so "A/B/C" gives "C" and a path
            // without a slash is used whole.
            std::string bone = c.path.substr(c.path.rfind('/') == std::string::npos ? 0 : c.path.rfind('/') + 1);
            // Looking the name up again must return the very same path, which also catches a known
            // bone keyed under the wrong parent.
            EXPECT_EQ(RunnerRig::Get().PathOf(bone), c.path) << clip->Name();
        }
    }
}
