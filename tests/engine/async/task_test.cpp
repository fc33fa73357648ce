/*
 * Checks how coroutine tasks are driven by a world's frames. A test starts a task with Forget or
 * StartCoroutine, which runs it up to its first wait, and then calls Step to advance the clock and
 * let due waits resume. Results come back through pointers to locals of the test, so those must
 * outlive the task's last resume. The tests cover when waits end, how values and exceptions pass
 * between tasks, and what ends a task early: cancellation, a destroyed or inactive owner, or the
 * end of the world.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/awaiters.h"
#include "engine/core/type_registry.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

class TaskTest : public testing_support::WorldFixture {};

// Writes the game time of its resume. The callers preset the target to -1, so a negative value
// means it is still waiting.
Task<> WaitMs(int ms, float* resumedAt) {
    co_await Delay(ms);
    *resumedAt = static_cast<float>(World::Current().Clock().time);
}

// At 60 frames a second, 59 frames make about 0.983 s and the 60th reaches 1 s. The wait must end
// on exactly that frame, even though the frame time is not exact in binary and is added up many
// times.
TEST_F(TaskTest, DelayResumesOnTheFirstFrameAtOrAfterItsTime) {
    struct Case {
        float frame;
        int framesUntilResume;
    } cases[] = {{1.0f / 60.0f, 60}, {1.0f / 30.0f, 30}, {1.0f / 24.0f, 24}};
    for (const auto& c : cases) {
        // A new world for each case, so the clock starts from zero again.
        World w;
        float at = -1;
        WaitMs(1000, &at).Forget();
        w.Step(c.framesUntilResume - 1, c.frame);
        EXPECT_LT(at, 0.0f) << "resumed early at frame time " << c.frame;
        w.Step(1, c.frame);
        EXPECT_NEAR(at, 1.0f, 1e-4f) << "frame time " << c.frame;
    }
}

TEST_F(TaskTest, TimeScaleZeroFreezesScaledWaitsOnly) {
    float scaled = -1;
    float unscaled = -1;
    WaitMs(500, &scaled).Forget();
    // The lambda object is gone at the end of this statement while the coroutine lives on. The
    // pointer is therefore a parameter, which is kept in the coroutine frame, and not a capture.
    [](float* out) -> Task<> {
        co_await DelayUnscaled(500);
        *out = World::Current().Clock().unscaledTime;
    }(&unscaled)
                          .Forget();
    world.Clock().timeScale = 0.0f;
    StepSeconds(2.0f);
    EXPECT_LT(scaled, 0.0f);
    // The wait ends on the first frame at or after 0.5 s, so it may be late by up to one frame.
    EXPECT_NEAR(unscaled, 0.5f, 1.0f / 60.0f);
    world.Clock().timeScale = 1.0f;
    // Slightly more than the 0.5 s wait, so rounding in the frame count does not matter.
    StepSeconds(0.52f);
    EXPECT_GT(scaled, 0.0f);
}

Task<int> Answer(int frames) {
    co_await DelayFrames(frames);
    co_return 42;
}

Task<> AwaitAnswer(std::vector<int>* out) {
    int a = co_await Answer(3);
    out->push_back(a);
    int b = co_await Answer(0); // completes without waiting
    out->push_back(b + World::Current().Clock().frameCount);
}

// The first answer arrives on frame 3 and gives 42. The second await needs no frame, so frameCount
// is still 3 and the sum is 42 + 3 = 45; a lost frame would show as 46.
TEST_F(TaskTest, AwaitingAnotherTaskGetsItsResultInTheSameFrame) {
    std::vector<int> got;
    AwaitAnswer(&got).Forget();
    Step(2);
    EXPECT_TRUE(got.empty());
    Step(1);
    EXPECT_EQ(got, (std::vector<int>{42, 45}));
}

// The two loops are the same and have no end of their own. They differ only in how the tests start
// them: Tick with Forget, TickCoroutine with StartCoroutine.
class Owner : public Behaviour {
    ENGINE_COMPONENT(Owner)
    int ticks = 0;
    // A member coroutine: the component owns it.
    Task<> Tick() {
        while (true) {
            co_await NextFrame();
            ++ticks;
        }
    }
    Task<> TickCoroutine() {
        while (true) {
            co_await NextFrame();
            ++ticks;
        }
    }
};

TEST_F(TaskTest, OwnerDestroyDropsTheTaskAtItsNextWait) {
    GameObject* go = Create("o");
    auto* o = go->AddComponent<Owner>();
    o->Tick().Forget();
    Step(3);
    EXPECT_EQ(o->ticks, 3);
    auto& sched = TaskScheduler::Current();
    EXPECT_EQ(sched.PendingCount(), 1u);
    Destroy(go);
    Step(3); // must not touch the freed component
    EXPECT_EQ(sched.PendingCount(), 0u);
}

class Waiter : public Behaviour {
    ENGINE_COMPONENT(Waiter)

public:
    bool ready = false;
    // Points at a counter in the test, which can still be read once the component is gone.
    int* checks = nullptr;
    // The predicates read the owner, as member tasks do.
    Task<> Until() {
        // The comma operator counts the call first and then yields ready, so the result of the
        // predicate is ready alone.
        co_await WaitUntil([this] { return ++*checks, ready; });
    }
    Task<> While() {
        co_await WaitWhile([this] { return ++*checks, !ready; });
    }
};

TEST_F(TaskTest, PredicatesAreNeverCalledOnceTheOwnerIsDestroyed) {
    // Runs the same steps for both kinds of wait. ready stays false, so neither ends by its
    // condition.
    for (auto wait : {&Waiter::Until, &Waiter::While}) {
        GameObject* go = Create("waiter");
        auto* w = go->AddComponent<Waiter>();
        int checks = 0;
        w->checks = &checks;
        (w->*wait)().Forget();
        Step(2);
        const int before = checks;
        EXPECT_GE(before, 2);
        Destroy(go);
        Step(3); // under ASan a predicate reading the freed owner is a heap-use-after-free
        EXPECT_EQ(checks, before);
        EXPECT_EQ(TaskScheduler::Current().PendingCount(), 0u);
    }
}

// Both owners tick twice while active. After deactivation the coroutine stays at 2, while the
// plain task goes on for three more frames to 2 + 3 = 5.
TEST_F(TaskTest, CoroutinesStopOnDeactivationPlainTasksDoNot) {
    GameObject* a = Create("a");
    auto* coroutineOwner = a->AddComponent<Owner>();
    StartCoroutine(coroutineOwner, coroutineOwner->TickCoroutine());
    GameObject* b = Create("b");
    auto* taskOwner = b->AddComponent<Owner>();
    taskOwner->Tick().Forget();
    Step(2);
    a->SetActive(false);
    b->SetActive(false);
    Step(3);
    EXPECT_EQ(coroutineOwner->ticks, 2);
    EXPECT_EQ(taskOwner->ticks, 5);
}

TEST_F(TaskTest, CancellationEndsWaitsWithoutError) {
    CancellationTokenSource cts;
    std::vector<std::string> events;
    [](CancellationToken token, std::vector<std::string>* ev) -> Task<> {
        bool completed = co_await Delay(10000, token);
        ev->push_back(completed ? "delay done" : "delay cancelled");
        // The predicate is never true, so only the token can end this wait. It is already
        // cancelled when the wait begins, which is why both events appear after a single Step.
        completed = co_await WaitUntil([] { return false; }, token);
        ev->push_back(completed ? "until done" : "until cancelled");
    }(cts.Token(), &events)
                                                                     .Forget();
    Step(5);
    EXPECT_TRUE(events.empty());
    cts.Cancel();
    Step(1);
    EXPECT_EQ(events, (std::vector<std::string>{"delay cancelled", "until cancelled"}));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST_F(TaskTest, EscapedExceptionIsLoggedAndEndsOnlyThatTask) {
    int survivor = 0;
    []() -> Task<> {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }()
                .Forget();
    [](int* out) -> Task<> {
        // Resumes a frame after the other task has thrown, so it proves that the scheduler carried
        // on.
        co_await DelayFrames(2);
        *out = 1;
    }(&survivor)
                        .Forget();
    Step(3);
    EXPECT_EQ(log.Count("Unhandled exception in a task: boom"), 1);
    EXPECT_EQ(survivor, 1);
}

// The exception leaves the inner task at the co_await of the outer one and can be caught there.
// Having been handled, it is not logged, unlike the escaped one above.
TEST_F(TaskTest, AwaitedExceptionReachesTheAwaiter) {
    std::string caught;
    [](std::string* out) -> Task<> {
        try {
            co_await []() -> Task<int> {
                co_await NextFrame();
                throw std::runtime_error("inner");
            }();
        } catch (const std::exception& e) {
            *out = e.what();
        }
    }(&caught)
                                .Forget();
    Step(2);
    EXPECT_EQ(caught, "inner");
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

// A delay of zero still waits for the next frame, so three steps give three turns and the endless
// loop returns control each time.
TEST_F(TaskTest, ZeroDelayLoopsCannotStallAFrame) {
    int spins = 0;
    [](int* n) -> Task<> {
        while (true) {
            co_await Delay(0);
            ++*n;
        }
    }(&spins)
                      .Forget();
    Step(3);
    EXPECT_EQ(spins, 3);
}

TEST_F(TaskTest, CompletionSourceWakesEveryWaiter) {
    CompletionSource done;
    int woke = 0;
    auto waiter = [](CompletionSource* src, int* n) -> Task<> {
        co_await src->Wait();
        ++*n;
    };
    waiter(&done, &woke).Forget();
    waiter(&done, &woke).Forget();
    Step(2);
    EXPECT_EQ(woke, 0);
    done.SetDone();
    Step(1);
    EXPECT_EQ(woke, 2);
}

// The deleter writes -1 instead of freeing, so the test can see when the last reference went and
// still read the value. That is why probe is deleted by hand at the end.
TEST_F(TaskTest, WorldShutdownFreesSuspendedFrames) {
    auto* probe = new int(0);
    {
        World inner;
        [](std::shared_ptr<int> keep) -> Task<> {
            co_await Delay(100000);
            ++*keep;
        }(std::shared_ptr<int>(probe, [](int* p) {
                                             *p = -1;
                                         })).Forget();
        // The frame holds the only reference to the deleter's pointer.
        EXPECT_EQ(*probe, 0);
    }
    EXPECT_EQ(*probe, -1); // the frame (and its parameter) was destroyed without resuming
    delete probe;
}

} // namespace
