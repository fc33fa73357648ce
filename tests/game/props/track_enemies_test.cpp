// The track enemies through real trigger crossings, their reactions finished by animation events
// of their own animators' clips.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "game/props/enemy_female.h"
#include "game/props/enemy_girl.h"
#include "tests/game/props/feature_fixture.h"

namespace props_test {
namespace {

using engine::AnimationClip;
using engine::AnimatorController;
using engine::AnimatorParameterType;
using engine::AnimatorTransition;
using engine::Vec3;

/// A clip of `seconds` that calls `function` (with `arg`) at `at`.
std::shared_ptr<AnimationClip> EventClip(float seconds, const std::string& function, float at,
                                         engine::MethodArg arg = {}) {
    auto clip = std::make_shared<AnimationClip>();
    clip->SetLength(seconds);
    clip->AddEvent({at, function, arg});
    return clip;
}

AnimatorTransition On(const std::string& trigger, const std::string& to) {
    AnimatorTransition t;
    t.destination = to;
    t.duration = 0.0f;
    t.conditions = {{engine::AnimatorConditionMode::If, trigger, 0}};
    return t;
}

AnimatorTransition AtEnd(const std::string& to) {
    AnimatorTransition t;
    t.destination = to;
    t.duration = 0.0f;
    t.hasExitTime = true;
    t.exitTime = 1.0f;
    return t;
}

// ---- Enemy_Female ----

class EnemyFemaleTest : public FeatureFixture {
protected:
    /// A patrolling enemy at (0, 1, 10) with a controller like her package's: "Move", and
    /// "Attack" leading to a punch (its blow at 0.2 s) and a recovery that lets her move again at
    /// its end.
    Enemy_Female* Make(float firstX, float secondX, float recovery = 0.3f) {
        auto controller = std::make_shared<AnimatorController>();
        controller->AddParameter("Move", AnimatorParameterType::Float);
        controller->AddParameter("Attack", AnimatorParameterType::Trigger);
        controller->AddState("Patrol", EventClip(1.0f, "Nothing", 2.0f));
        controller->AddState("Punch", EventClip(0.4f, "AttackCompleted", 0.2f));
        controller->AddState("Recover", EventClip(recovery, "IdleCompleted", recovery));
        controller->AddAnyStateTransition(On("Attack", "Punch"));
        controller->AddTransition("Punch", AtEnd("Recover"));
        controller->AddTransition("Recover", AtEnd("Patrol"));
        EXPECT_EQ(controller->Validate(), "");
        enemy = MakeProp<Enemy_Female>({0.0f, 1.0f, 10.0f}, {0.8f, 2.0f, 0.8f}, "Enemy");
        enemyAnimator = enemy->gameObject()->AddComponent<engine::Animator>();
        enemyAnimator->SetRuntimeAnimatorController(controller);
        enemy->firstX = firstX;
        enemy->secondX = secondX;
        enemy->blendShape = BlendShape::Body;
        enemy->blendShapeValue = -10.0f;
        return enemy;
    }
    float X() const { return enemy->transform()->Position().x; }

    Enemy_Female* enemy = nullptr;
    engine::Animator* enemyAnimator = nullptr;
};

TEST_F(EnemyFemaleTest, EachPatrolLegTakesMoveSpeedSecondsWhateverItsLengthAndMoveSaysWhereItGoes) {
    Make(0.1f, 3.1f);
    Step(1); // she starts: the first leg, 0.1 long
    EXPECT_NEAR(enemyAnimator->GetFloat("Move"), 0.1f, 1e-4f);
    StepSeconds(0.5f);
    EXPECT_NEAR(X(), 0.1f, 0.01f);
    EXPECT_NEAR(enemyAnimator->GetFloat("Move"), 3.0f, 0.01f) << "the second leg, 3 long";
    StepSeconds(0.5f);
    EXPECT_NEAR(X(), 3.1f, 0.01f);
    EXPECT_NEAR(enemyAnimator->GetFloat("Move"), -3.0f, 0.01f) << "the next loop heads back";
}

TEST_F(EnemyFemaleTest, TheTouchTakesEnergyAtOnceTheBlowKnocksBackAndTakesItAgain) {
    Make(0.0f, 0.0f);
    player->InitEnergy(50.0f);
    Step(2);
    Put({0.0f, 0.0f, 7.0f});
    Put({0.0f, 0.0f, 10.0f});
    EXPECT_FLOAT_EQ(player->GetEnergy(), 40.0f) << "the touch";
    EXPECT_FALSE(enemy->isCanMove);
    EXPECT_EQ(enemy->player.Get(), player);
    const float z = Pos().z;
    StepSeconds(0.15f);
    EXPECT_FLOAT_EQ(player->GetEnergy(), 40.0f);
    EXPECT_TRUE(player->IsCanMove());
    StepSeconds(0.2f); // the punch clip's AttackCompleted
    EXPECT_FLOAT_EQ(player->GetEnergy(), 30.0f);
    EXPECT_FALSE(player->IsCanMove());
    StepSeconds(0.1f);
    EXPECT_NEAR(Pos().z, z - 3.0f, 0.05f);
    StepSeconds(0.5f); // the recovery clip's IdleCompleted
    EXPECT_TRUE(enemy->isCanMove);
}

TEST_F(EnemyFemaleTest, ARecoveryAfterThePatrolHasEndedDoesNotRestartIt) {
    Make(-1.0f, 1.0f, 1.5f);
    Step(1);
    StepSeconds(0.2f); // in the first leg
    Put({X(), 0.0f, 10.0f});
    ASSERT_FALSE(enemy->isCanMove);
    // The leg under way and the next one finish; at the end of the loop the patrol stops.
    StepSeconds(1.0f);
    EXPECT_NEAR(X(), 1.0f, 0.01f);
    Put({0.0f, 0.0f, 30.0f}); // away from her
    StepSeconds(1.2f);
    ASSERT_TRUE(enemy->isCanMove) << "recovered";
    StepSeconds(1.5f);
    EXPECT_NEAR(X(), 1.0f, 0.01f) << "she stays";
}

// ---- Enemy_Girl ----

struct GirlCase {
    const char* what;
    float girlX;
    float girlZ;
    float runnerX;
    const char* fall; // the trigger set, or "" for none
};

void PrintTo(const GirlCase& c, std::ostream* os) {
    *os << c.what;
}

class EnemyGirlTest : public FeatureFixture, public testing::WithParamInterface<GirlCase> {
protected:
    /// A girl at (x, 1, z) whose fall clips remove her at 0.3 s.
    Enemy_Girl* Make(float x, float z) {
        auto controller = std::make_shared<AnimatorController>();
        controller->AddParameter("FallLeft", AnimatorParameterType::Trigger);
        controller->AddParameter("FallRight", AnimatorParameterType::Trigger);
        controller->AddState("Idle", EventClip(1.0f, "Nothing", 2.0f));
        controller->AddState("FallLeft", EventClip(0.3f, "FallCompleted", 0.3f, -1));
        controller->AddState("FallRight", EventClip(0.3f, "FallCompleted", 0.3f, 1));
        controller->AddTransition("Idle", On("FallLeft", "FallLeft"));
        controller->AddTransition("Idle", On("FallRight", "FallRight"));
        girl = MakeProp<Enemy_Girl>({x, 1.0f, z}, {2.4f, 2.0f, 0.6f}, "Girl");
        girlAnimator = girl->gameObject()->AddComponent<engine::Animator>();
        girlAnimator->SetRuntimeAnimatorController(controller);
        girl->blendShape = BlendShape::Buns;
        girl->blendShapeValue = 10.0f;
        girlObject = engine::Ref<engine::GameObject>(girl->gameObject());
        return girl;
    }
    // Through a Ref: once she is gone her object is freed at the end of the frame.
    bool Gone() { return !girlObject; }

    Enemy_Girl* girl = nullptr;
    engine::Ref<engine::GameObject> girlObject;
    engine::Animator* girlAnimator = nullptr;
};

TEST_P(EnemyGirlTest, SheFallsToHerSideOfTheLineThroughTheOriginAndTheRunnerAndIsGone) {
    const GirlCase& c = GetParam();
    Make(c.girlX, c.girlZ);
    Step(2);
    Put({c.runnerX, 0.0f, c.girlZ - 3.6f});
    player->InitEnergy(20.0f);
    Put({c.runnerX, 0.0f, c.girlZ - 0.4f});
    EXPECT_FLOAT_EQ(player->GetEnergy(), 30.0f);
    const float side = (c.girlZ - 0.4f) * c.girlX - c.runnerX * c.girlZ;
    EXPECT_NEAR(animator->GetFloat("PunchAss"), side, 0.05f) << "the runner's hip check carries the side";
    StepSeconds(0.15f);
    EXPECT_EQ(girlAnimator->GetCurrentAnimatorStateInfo(0).name, "Idle") << "not before the 200 ms punch";
    StepSeconds(0.1f);
    if (std::string(c.fall).empty()) {
        StepSeconds(1.0f);
        EXPECT_EQ(girlAnimator->GetCurrentAnimatorStateInfo(0).name, "Idle");
        EXPECT_FALSE(Gone()) << "she stays";
        return;
    }
    EXPECT_EQ(girlAnimator->GetCurrentAnimatorStateInfo(0).name, c.fall);
    StepSeconds(0.4f);
    EXPECT_TRUE(Gone()) << "the fall clip's FallCompleted";
}

INSTANTIATE_TEST_SUITE_P(Sides, EnemyGirlTest,
                         testing::Values(GirlCase{"girl right of the runner's line", 1.0f, 10.0f, 0.0f, "FallRight"},
                                         GirlCase{"girl left of it", -1.0f, 10.0f, 0.0f, "FallLeft"},
                                         // At the world origin she is on the line whatever the
                                         // runner's position.
                                         GirlCase{"girl on it", 0.0f, 0.0f, 0.3f, ""}));

} // namespace
} // namespace props_test
