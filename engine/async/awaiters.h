#pragma once
/// Awaitable waits. All resume in step 4 of the frame on the main thread. Each answers true when
/// the wait ran to its end and false when its cancellation token ended it early.
///
///     co_await Delay(500);                 // 0.5 s of scaled game time
///     if (!co_await Delay(1000, token)) {} // cancelled
///     co_await WaitUntil([this] { return ready; });

#include <functional>

#include "engine/async/scheduler.h"
#include "engine/async/task.h"

namespace engine {

namespace detail {
class WaitBase {
public:
    explicit WaitBase(CancellationToken token) : token_(std::move(token)) {}
    bool await_resume() const noexcept { return !canceled_; }

protected:
    /// True (and the wait counts as cancelled) when the token is already cancelled.
    bool CanceledAlready() {
        canceled_ = token_.IsCancellationRequested();
        return canceled_;
    }
    template <class P> TaskScheduler::Wait MakeWait(std::coroutine_handle<P> h) {
        return TaskScheduler::Wait{h, &h.promise(), token_, &canceled_};
    }
    CancellationToken token_;
    bool canceled_ = false;
};
} // namespace detail

/// Waits `milliseconds` of scaled game time (frozen while the time scale is 0).
class Delay : public detail::WaitBase {
public:
    explicit Delay(int milliseconds, CancellationToken token = {});
    bool await_ready() noexcept { return CanceledAlready(); }
    template <class P> void await_suspend(std::coroutine_handle<P> h) {
        TaskScheduler::Current().AddTimed(TaskScheduler::Clock::Scaled, due_, MakeWait(h));
    }

private:
    double due_;
};

/// Waits `milliseconds` of unscaled (real) game time.
class DelayUnscaled : public detail::WaitBase {
public:
    explicit DelayUnscaled(int milliseconds, CancellationToken token = {});
    bool await_ready() noexcept { return CanceledAlready(); }
    template <class P> void await_suspend(std::coroutine_handle<P> h) {
        TaskScheduler::Current().AddTimed(TaskScheduler::Clock::Unscaled, due_, MakeWait(h));
    }

private:
    double due_;
};

/// Waits `frames` frames (1 = the next frame's timing step).
class DelayFrames : public detail::WaitBase {
public:
    /// Zero or fewer frames do not wait at all.
    explicit DelayFrames(int frames, CancellationToken token = {});
    bool await_ready() noexcept { return CanceledAlready() || frames_ <= 0; }
    template <class P> void await_suspend(std::coroutine_handle<P> h) {
        TaskScheduler::Current().AddFrame(frame_, MakeWait(h));
    }

private:
    int frames_;
    int frame_;
};

/// Waits for the next frame.
class NextFrame : public DelayFrames {
public:
    explicit NextFrame(CancellationToken token = {}) : DelayFrames(1, std::move(token)) {}
};

/// Waits until `predicate` holds; checked now and then once per frame. Once the task's owner is
/// destroyed (or deactivated, for coroutine-style tasks) the task is dropped and the predicate is
/// never called again, so it may read the owner's members.
class WaitUntil : public detail::WaitBase {
public:
    explicit WaitUntil(std::function<bool()> predicate, CancellationToken token = {})
        : WaitBase(std::move(token)), predicate_(std::move(predicate)) {}
    bool await_ready() { return CanceledAlready() || predicate_(); }
    template <class P> void await_suspend(std::coroutine_handle<P> h) {
        TaskScheduler::Current().AddPredicate(predicate_, MakeWait(h));
    }

private:
    std::function<bool()> predicate_;
};

/// Waits while `predicate` holds.
class WaitWhile : public WaitUntil {
public:
    explicit WaitWhile(std::function<bool()> predicate, CancellationToken token = {})
        : WaitUntil([p = std::move(predicate)] { return !p(); }, std::move(token)) {}
};

/// A completion that other code triggers (a tween ending, an asset load finishing):
/// `co_await source.Wait()` resumes in the timing step after `SetDone()`.
class CompletionSource {
public:
    CompletionSource() : state_(std::make_shared<State>()) {}
    void SetDone();
    bool IsDone() const { return state_->done; }

    class Awaiter : public detail::WaitBase {
    public:
        Awaiter(std::shared_ptr<void> keep, bool* done, std::vector<std::uint64_t>* waits)
            : WaitBase({}), keep_(std::move(keep)), done_(done), waits_(waits) {}
        bool await_ready() const noexcept { return *done_; }
        template <class P> void await_suspend(std::coroutine_handle<P> h) {
            waits_->push_back(TaskScheduler::Current().AddSignalWait(MakeWait(h)));
        }

    private:
        std::shared_ptr<void> keep_;
        bool* done_;
        std::vector<std::uint64_t>* waits_;
    };
    /// Any number of tasks may wait on one source.
    Awaiter Wait() { return Awaiter(state_, &state_->done, &state_->waits); }

private:
    struct State {
        bool done = false;
        std::vector<std::uint64_t> waits;
    };
    std::shared_ptr<State> state_;
};

} // namespace engine
