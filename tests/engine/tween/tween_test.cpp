/*
 * Exercises single tweens through the handles returned by the Do functions. Each test makes
 * tweens, steps the world in frames of 1/60 s and then checks the target's value, the callback
 * counts and the state of the handle. Two kinds of end are kept apart throughout: a completed
 * tween reaches its end value, runs OnComplete and reports IsComplete, while a killed or orphaned
 * one only becomes inactive. Coroutines awaiting a tween get that same difference as a bool.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/value_tweens.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

class TweenTest : public testing_support::WorldFixture {
protected:
    Transform* Node(const std::string& name = "node") { return Create(name)->transform(); }
};

// A component without behaviour of its own, used where a test needs a tween target or link that is
// not a transform.
class Gauge : public Behaviour {
    ENGINE_COMPONENT(Gauge)
};

TEST_F(TweenTest, MovesWithTheDefaultEaseAndCompletesOnItsLastFrame) {
    Transform* t = Node();
    int completes = 0;
    Tween move = DoMoveX(t, 1.0f, 0.5f).OnComplete([&] { ++completes; });
    Step(15);
    // OutQuad gives 1 - (1 - 0.5)^2 = 0.75, so this also fixes which ease applies when none is
    // set.
    EXPECT_NEAR(t->Position().x, 0.75f, 1e-4f); // OutQuad at half time
    // One-axis moves leave the other axes to other code.
    t->SetPosition(Vec3(t->Position().x, 3.0f, 0.0f));
    // Frame 29 of 30: still short of the end, so completion one frame early would show here.
    Step(14);
    EXPECT_FLOAT_EQ(t->Position().y, 3.0f);
    EXPECT_LT(t->Position().x, 1.0f);
    EXPECT_TRUE(move.IsActive());
    EXPECT_EQ(completes, 0);
    Step(1);
    EXPECT_FLOAT_EQ(t->Position().x, 1.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(move.IsActive());
    EXPECT_TRUE(move.IsComplete());
    // Further frames must not run the callback a second time.
    Step(5);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, StartValuesAreReadWhenTheDelayEnds) {
    Transform* t = Node();
    int starts = 0;
    DoMoveX(t, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { ++starts; });
    Step(15);
    EXPECT_EQ(starts, 0);
    EXPECT_FLOAT_EQ(t->Position().x, 0.0f);
    // Moved during the delay, so a start value of 0 captured at creation would differ from the 4
    // expected below.
    t->SetPosition(Vec3(4.0f, 0.0f, 0.0f));
    Step(15);
    EXPECT_EQ(starts, 1);
    EXPECT_NEAR(t->Position().x, 4.0f, 1e-4f);
    Step(30);
    // Half of the 1 s duration has passed since the delay ended: 4 + (10 - 4) * 0.5 = 7.
    EXPECT_NEAR(t->Position().x, 7.0f, 1e-3f);
    EXPECT_EQ(starts, 1);
}

TEST_F(TweenTest, LoopsRestartOrPlayBackAndMinusOneRepeatsForEver) {
    // Laps last 0.5 s. Yoyo at 0.6 s is 0.1 s into its backward lap, so x is 1 - 0.2 = 0.8. At
    // 10.6 s, 21 laps (10.5 s) are over: restart is at 0.2, while yoyo is on a backward lap at
    // 0.8. A yoyo with an even number of laps ends at its start value, one with an odd number at
    // the target.
    struct Case {
        int loops;
        LoopType type;
        float seconds;
        float x;
        bool active;
    } cases[] = {
        {2, LoopType::Restart, 0.25f, 0.5f, true},  {2, LoopType::Restart, 0.75f, 0.5f, true},
        {2, LoopType::Restart, 1.0f, 1.0f, false},  {2, LoopType::Yoyo, 0.6f, 0.8f, true},
        {2, LoopType::Yoyo, 1.0f, 0.0f, false},     {3, LoopType::Yoyo, 1.5f, 1.0f, false},
        {-1, LoopType::Restart, 10.6f, 0.2f, true}, {-1, LoopType::Yoyo, 10.6f, 0.8f, true},
    };
    for (const auto& c : cases) {
        World w;
        Transform* t = w.CreateGameObject("n")->transform();
        int completes = 0;
        Tween tw =
            DoMoveX(t, 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] { ++completes; });
        w.Step(static_cast<int>(c.seconds * 60.0f + 0.5f), kFrame);
        const std::string what = std::to_string(c.loops) + (c.type == LoopType::Yoyo ? " yoyo at " : " restart at ") +
                                 std::to_string(c.seconds);
        EXPECT_NEAR(t->Position().x, c.x, 1e-3f) << what;
        EXPECT_EQ(tw.IsActive(), c.active) << what;
        // OnComplete belongs to the whole tween and not to each lap: one call after the last lap,
        // none while it still runs.
        EXPECT_EQ(completes, c.active ? 0 : 1) << what;
    }
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensOnly) {
    Transform* a = Node("a");
    Transform* b = Node("b");
    DoMoveX(a, 1.0f, 0.5f).SetEase(Ease::Linear);
    // SetUpdate(true) puts this tween on unscaled time, so it keeps moving while the time scale is
    // zero.
    Tween real = DoMoveX(b, 1.0f, 0.5f).SetEase(Ease::Linear).SetUpdate(true);
    world.Clock().timeScale = 0.0f;
    Step(15);
    EXPECT_FLOAT_EQ(a->Position().x, 0.0f);
    EXPECT_NEAR(b->Position().x, 0.5f, 1e-4f);
    Step(15);
    EXPECT_FALSE(real.IsActive());
    world.Clock().timeScale = 1.0f;
    Step(15);
    // Only the 15 frames since the time scale returned to 1 count; the frozen 30 are not caught
    // up.
    EXPECT_NEAR(a->Position().x, 0.5f, 1e-4f);
}

TEST_F(TweenTest, DestroyedTargetOrLinkStopsTheTweenSilently) {
    GameObject* moved = Create("moved");
    auto* gauge = Create("gauge")->AddComponent<Gauge>();
    auto* owner = Create("owner")->AddComponent<Gauge>();
    int completes = 0;
    int fieldWrites = 0;
    int linkedWrites = 0;
    // The three tweens are tied to an object in different ways: through the transform they move,
    // through a component passed as the target, and through SetLink on a tween that has no target
    // of its own.
    Tween move = DoMoveX(moved->transform(), 1.0f, 0.5f).OnComplete([&] { ++completes; });
    Tween field = DoFloat(
                      gauge, [] { return 0.0f; }, [&](float) { ++fieldWrites; }, 1.0f, 0.5f)
                      .OnComplete([&] { ++completes; });
    Tween linked =
        DoFloat([] { return 0.0f; }, [&](float) { ++linkedWrites; }, 1.0f, 0.5f).SetLink(owner).OnComplete([&] {
            ++completes;
        });
    // Both defaults are the opposite of what is expected, so a coroutine that never resumes fails
    // the checks too.
    struct Result {
        bool resumed = false;
        bool completed = true;
    } awaited;
    // The lambda captures nothing and takes its data as parameters, because parameters are copied
    // into the coroutine frame while the temporary lambda is gone after this statement. The result
    // struct is reached by pointer and must outlive the coroutine.
    [](Tween t, Result* out) -> Task<> {
        out->completed = co_await t.AwaitCompletion();
        out->resumed = true;
    }(move, &awaited)
                                    .Forget();
    Step(10);
    const int fieldBefore = fieldWrites;
    const int linkedBefore = linkedWrites;
    EXPECT_GT(fieldBefore, 0);
    Destroy(moved);
    Destroy(gauge->gameObject());
    // Destroys just the component and not its object, which is enough to end the linked tween.
    Destroy(owner);
    // 40 frames in all, beyond the 30 each tween needed, so a survivor would have completed by
    // now.
    Step(30);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(fieldWrites, fieldBefore);
    EXPECT_EQ(linkedWrites, linkedBefore);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(field.IsActive());
    EXPECT_FALSE(linked.IsActive());
    EXPECT_FALSE(move.IsComplete());
    // An await must not hang when the target goes: the coroutine resumes and receives false.
    EXPECT_TRUE(awaited.resumed);
    EXPECT_FALSE(awaited.completed);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << log.Text();
}

TEST_F(TweenTest, KillStopsWhereItIsKillWithCompleteJumpsToTheEnd) {
    Transform* a = Node("a");
    Transform* b = Node("b");
    int completesA = 0;
    int completesB = 0;
    Tween ta = DoMoveX(a, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completesA; });
    Tween tb = DoMoveX(b, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completesB; });
    Step(30);
    // Both are half way at this point. A plain Kill leaves a at 0.5 without OnComplete, while
    // Kill(true) takes b to 1 and runs it once.
    ta.Kill();
    tb.Kill(true);
    EXPECT_NEAR(a->Position().x, 0.5f, 1e-3f);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_FALSE(ta.IsComplete());
    EXPECT_EQ(completesA, 0);
    EXPECT_FLOAT_EQ(b->Position().x, 1.0f);
    EXPECT_TRUE(tb.IsComplete());
    EXPECT_EQ(completesB, 1);
    Step(30);
    EXPECT_NEAR(a->Position().x, 0.5f, 1e-3f);
    EXPECT_EQ(completesA, 0);

    // Kill(true) of an endless tween cannot complete it: it is only killed.
    int endless = 0;
    Tween forever = DoScale(a, 2.0f, 0.5f).SetLoops(-1).OnComplete([&] { ++endless; });
    Step(1);
    forever.Kill(true);
    EXPECT_FALSE(forever.IsActive());
    EXPECT_EQ(endless, 0);
}

TEST_F(TweenTest, KillByTargetEndsEveryTweenOfThatTarget) {
    Transform* a = Node("a");
    Transform* b = Node("b");
    float v = 0.0f;
    Tween move = DoMove(a, Vec3(1.0f), 1.0f);
    Tween scale = DoScale(a, 2.0f, 1.0f);
    // SetTarget registers a tween with a, although its getter and setter know nothing of that
    // transform, so the kill by target finds it as well.
    Tween named = DoFloat([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f).SetTarget(a);
    Tween other = DoMove(b, Vec3(1.0f), 1.0f);
    Step(1);
    EXPECT_TRUE(Tweens::IsTweening(a));
    // The result is the number of tweens ended: move, scale and named, but not the one on b.
    EXPECT_EQ(Tweens::Kill(a), 3);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(scale.IsActive());
    EXPECT_FALSE(named.IsActive());
    EXPECT_TRUE(other.IsActive());
    EXPECT_FALSE(Tweens::IsTweening(a));
}

TEST_F(TweenTest, PathIsFollowedAtConstantSpeedOverItsLength) {
    Transform* t = Node();
    // Length 4: one unit along x, then three up.
    Tween path = DoPath(t, {Vec3(1, 0, 0), Vec3(1, 3, 0)}, 1.0f).SetEase(Ease::Linear);
    for (int frame = 1; frame <= 60; ++frame) {
        Step(1);
        Vec3 p = t->Position();
        // Turns the position back into distance travelled: on the flat leg it is x, on the upright
        // leg 1 for the first leg plus y. Frame 30 should give 4 * 30 / 60 = 2, which is the point
        // (1, 1, 0). Equal time per segment would instead reach the corner at frame 30.
        float along = p.y == 0.0f ? p.x : 1.0f + p.y;
        ASSERT_NEAR(along, 4.0f * frame / 60.0f, 1e-3f) << "frame " << frame;
        ASSERT_NEAR(p.y == 0.0f ? 0.0f : p.x, p.y == 0.0f ? 0.0f : 1.0f, 1e-4f) << "off the path at frame " << frame;
    }
    EXPECT_FALSE(path.IsActive());
    EXPECT_NEAR(glm::length(t->Position() - Vec3(1, 3, 0)), 0.0f, 1e-5f);

    // The ease shapes progress along the length: OutQuad is 3/4 of the way at half time.
    t->SetPosition(Vec3(0.0f));
    DoPath(t, {Vec3(1, 0, 0), Vec3(1, 3, 0)}, 1.0f);
    Step(30);
    // 3/4 of length 4 is 3: one unit along x and two up.
    EXPECT_NEAR(glm::length(t->Position() - Vec3(1, 2, 0)), 0.0f, 1e-3f);
}

TEST_F(TweenTest, RotationsTakeTheShortWay) {
    Transform* t = Node();
    t->SetRotation(math::Euler(0.0f, 350.0f, 0.0f));
    // From 350 to 10 degrees is 20 degrees through 0, so half way the rotation is the identity.
    // Interpolating the plain numbers would pass 180.
    DoRotate(t, Vec3(0.0f, 10.0f, 0.0f), 1.0f).SetEase(Ease::Linear);
    Step(30);
    EXPECT_LT(math::Angle(t->Rotation(), Quat(1, 0, 0, 0)), 0.05f); // through 0, not through 180
    Step(30);
    EXPECT_LT(math::Angle(t->Rotation(), math::Euler(0.0f, 10.0f, 0.0f)), 0.05f);

    Transform* q = Node("q");
    DoRotateQuaternion(q, math::Euler(0.0f, 90.0f, 0.0f), 1.0f).SetEase(Ease::Linear);
    Step(30);
    EXPECT_LT(math::Angle(q->Rotation(), math::Euler(0.0f, 45.0f, 0.0f)), 0.05f);

    // Relative Euler turns go the long way when asked to: a full turn passes 180 halfway.
    Transform* r = Node("r");
    // Start and end are the same orientation here, so a shortest-way blend would not move at all;
    // the half-way check at 180 tells the two apart.
    DoLocalRotate(r, Vec3(0.0f, 360.0f, 0.0f), 1.0f).SetEase(Ease::Linear).SetRelative();
    Step(30);
    EXPECT_LT(math::Angle(r->LocalRotation(), math::Euler(0.0f, 180.0f, 0.0f)), 0.05f);
}

TEST_F(TweenTest, ZeroDurationCompletesOnItsFirstUpdateAfterItsUpdate) {
    std::vector<std::string> events;
    float v = 0.0f;
    DoFloat([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.0f)
        .OnUpdate([&] { events.push_back("a update"); })
        .OnComplete([&] {
            events.push_back("a complete");
            // Made during the tweens' step: it first advances in the next frame.
            DoFloat([] { return 0.0f; }, [](float) {}, 1.0f, 0.0f).OnComplete([&] { events.push_back("c complete"); });
        });
    DoFloat([] { return 0.0f; }, [](float) {}, 1.0f, 0.0f).OnComplete([&] { events.push_back("b complete"); });
    // Creating a tween runs nothing, even with zero duration; the first callbacks come with the
    // next step.
    EXPECT_TRUE(events.empty());
    Step(1);
    EXPECT_FLOAT_EQ(v, 1.0f);
    // The tweens advance in the order they were made, and a's update comes before its completion.
    // The tween made inside a's callback is absent from this frame.
    EXPECT_EQ(events, (std::vector<std::string>{"a update", "a complete", "b complete"}));
    Step(1);
    EXPECT_EQ(events.back(), "c complete");
}

TEST_F(TweenTest, AwaitingCompletionResumesInTheFrameTheTweenEnds) {
    Transform* t = Node();
    struct Result {
        int frame = -1;
        bool completed = false;
        float x = -1.0f;
    } done, killed, ended;
    // Kept free of captures so that the coroutine depends on its parameters alone. It records the
    // frame and position at the moment it resumes.
    auto wait = [](Tween tw, Transform* node, Result* out) -> Task<> {
        out->completed = co_await tw.AwaitCompletion();
        out->frame = Time::FrameCount();
        out->x = node->Position().x;
    };
    Tween move = DoMoveX(t, 1.0f, 0.5f);
    Tween doomed = DoScale(Node("s"), 2.0f, 5.0f);
    wait(move, t, &done).Forget();
    wait(doomed, t, &killed).Forget();
    Step(29);
    EXPECT_EQ(done.frame, -1);
    // Killed between frames 29 and 30. The waiting coroutine resumes in the next step, not inside
    // Kill, so it records frame 30.
    doomed.Kill();
    Step(1);
    EXPECT_EQ(done.frame, 30);
    EXPECT_TRUE(done.completed);
    // The end value is already written when the awaiting code runs, so it can read the final
    // position.
    EXPECT_FLOAT_EQ(done.x, 1.0f);
    EXPECT_EQ(killed.frame, 30);
    EXPECT_FALSE(killed.completed);
    // Awaiting a tween that has already ended answers at once.
    wait(move, t, &ended).Forget();
    EXPECT_EQ(ended.frame, 30);
    EXPECT_TRUE(ended.completed);
}

TEST_F(TweenTest, HandlesOfEndedTweensAreSafeAndInert) {
    Transform* t = Node();
    int completes = 0;
    Tween move = DoMoveX(t, 1.0f, 0.1f).OnComplete([&] { ++completes; });
    Step(10);
    ASSERT_FALSE(move.IsActive());
    // Were this callback accepted or run, completes would jump by 10; the final count of 1 rules
    // out both that and a second run of the first callback.
    move.SetLoops(3).SetDelay(1.0f).OnComplete([&] { completes += 10; });
    move.Play();
    move.Complete();
    move.Kill(true);
    Step(10);
    EXPECT_EQ(completes, 1);
    EXPECT_FLOAT_EQ(t->Position().x, 1.0f);

    // A default-made handle refers to no tween, yet its calls can still be chained, and awaiting
    // it is ready at once and does not suspend.
    Tween none;
    none.SetEase(Ease::Linear).Kill(true);
    EXPECT_FALSE(none.IsActive());
    EXPECT_FALSE(none.IsPlaying());
    EXPECT_TRUE(none.AwaitCompletion().await_ready());
}

TEST_F(TweenTest, PauseHoldsATweenUntilPlay) {
    Transform* t = Node();
    Tween move = DoMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear);
    Step(15);
    move.Pause();
    // Paused still counts as active: the tween has not ended, it just is not playing.
    EXPECT_TRUE(move.IsActive());
    EXPECT_FALSE(move.IsPlaying());
    Step(30);
    EXPECT_NEAR(t->Position().x, 0.25f, 1e-3f);
    move.Play();
    Step(15);
    // 15 frames before the pause and 15 after make 0.5 s of the 1 s; the 30 paused frames add
    // nothing.
    EXPECT_NEAR(t->Position().x, 0.5f, 1e-3f);
}

TEST_F(TweenTest, BadArgumentsAreReported) {
    // A missing target yields an invalid handle and a logged message that names the function
    // called.
    EXPECT_FALSE(DoMove(nullptr, Vec3(1.0f), 1.0f).IsValid());
    EXPECT_TRUE(log.Contains("DoMove: the target transform is null"));
    EXPECT_FALSE(DoFloat(
                     nullptr, [](float) {}, 1.0f, 1.0f)
                     .IsValid());
    EXPECT_TRUE(log.Contains("DoFloat: the getter is missing"));

    // A negative duration is reported and counts as zero.
    Transform* t = Node();
    Tween quick = DoScale(t, 3.0f, -1.0f);
    EXPECT_TRUE(log.Contains("DoScale: the duration must be zero or more seconds"));
    // Zero duration still needs one step to write the end value and complete.
    Step(1);
    EXPECT_TRUE(quick.IsComplete());
    EXPECT_FLOAT_EQ(t->LocalScale().x, 3.0f);
}

TEST_F(TweenTest, CallbacksMayEndTheirOwnTween) {
    Transform* a = Node("a");
    Transform* b = Node("b");
    int completesA = 0;
    int completesB = 0;
    // Declared before it is assigned because the callback captures the handle by reference. That
    // works since no update runs before the first step, by which time the assignment is done.
    Tween completing;
    completing = DoMoveX(a, 1.0f, 1.0f).OnUpdate([&] { completing.Complete(); }).OnComplete([&] { ++completesA; });
    Tween killing;
    killing = DoMoveX(b, 1.0f, 1.0f).OnUpdate([&] { killing.Kill(); }).OnComplete([&] { ++completesB; });
    float v = 0;
    int after = 0;
    Sequence seq = Tweens::CreateSequence();
    // The first callback kills the sequence that is playing it. The second sits at the same time,
    // 0, and would run in the same frame, so its count of 0 shows that the rest is dropped at
    // once.
    seq.AppendCallback([&] { seq.Kill(); })
        .AppendCallback([&] { ++after; })
        .Append(DoFloat([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f));
    // The second frame shows that nothing resumes or completes again after the tweens ended within
    // their own callbacks.
    Step(2);
    EXPECT_FLOAT_EQ(a->Position().x, 1.0f);
    EXPECT_EQ(completesA, 1);
    EXPECT_FALSE(completing.IsActive());
    EXPECT_FALSE(killing.IsActive());
    EXPECT_EQ(completesB, 0);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(after, 0);
    EXPECT_FLOAT_EQ(v, 0.0f);
}

TEST_F(TweenTest, AThrowingCallbackEndsOnlyItsOwnTween) {
    Transform* a = Node("a");
    Transform* b = Node("b");
    Tween bad = DoMoveX(a, 1.0f, 0.5f).OnUpdate([] { throw std::runtime_error("broken"); });
    Tween good = DoMoveX(b, 1.0f, 0.5f);
    Step(30);
    // Exactly one message over 30 frames: the tween ends at its first throw, so its update is not
    // called again.
    EXPECT_EQ(log.Count("Unhandled exception in a tween callback: broken"), 1);
    EXPECT_FALSE(bad.IsActive());
    // The tween on b advances after the failing one in the same frames and must still finish on
    // time.
    EXPECT_TRUE(good.IsComplete());
}

} // namespace
