/*
 * Keeps suspended coroutines in two time heaps and three lists, and resumes the ready ones once
 * per frame in OnTiming. Ready waits are first moved out of their container and only then run,
 * because a resumed task may add new waits to it. Run hands each one to ResumeOrDrop, which asks
 * the owner first and destroys the frame if the owner is gone. A shared counter, seq_, numbers
 * timed, frame and predicate waits, so those added during a pass are left for the next one.
 * OnShutdown frees what is still suspended, after which OnTiming does nothing.
 */
#include "engine/async/scheduler.h"

#include <algorithm>

#include "engine/async/awaiters.h"
#include "engine/async/task.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

namespace detail {

// hasOwner separates a task that never had an owner, which may run freely, from one whose
// reference no longer resolves. Passing null makes the task ownerless again.
void PromiseBase::SetOwner(Component* c) {
    owner.Reset(c);
    hasOwner = c != nullptr;
}

bool PromiseBase::OwnerAllows() const {
    if (!hasOwner) {
        return true;
    }
    Object* o = owner.GetObject();
    if (!o) {
        return false;
    }
    if (dropOnDeactivate) {
        // The cast relies on SetOwner, which accepts only a Component.
        auto* c = static_cast<Component*>(o);
        return c->gameObject()->ActiveInHierarchy();
    }
    return true;
}

void ReportUnhandled(TaskStateBase& state) {
    if (state.errorReported || !state.error) {
        return;
    }
    // Set before the rethrow, so a second call for the same state logs nothing.
    state.errorReported = true;
    try {
        // Rethrowing lets the catch clauses sort the stored exception by type.
        std::rethrow_exception(state.error);
    } catch (const TaskCanceled&) {
        // A cancelled wait ending a task is not an error.
    } catch (const std::exception& e) {
        Log::Error("Unhandled exception in a task: {0}", e.what());
    } catch (...) {
        Log::Error("Unhandled exception in a task: (not a std::exception)");
    }
}

// The frame must be suspended, since destroying a running coroutine is undefined. Dropping can
// climb the await chain: an awaiting task whose owner is also gone is dropped in turn through
// ResumeOrDrop.
void DropFrame(PromiseBase* promise) {
    // The promise lives inside the frame, so this copy keeps the state alive past destroy().
    std::shared_ptr<TaskStateBase> state = promise->state;
    std::coroutine_handle<> cont = state->continuation;
    PromiseBase* contP = state->continuationPromise;
    state->continuation = {};
    state->continuationPromise = nullptr;
    // Set before the awaiting task resumes, because its await_resume reads this flag to throw
    // TaskCanceled.
    state->canceled = true;
    state->done = true;
    state->promise = nullptr;
    promise->handle.destroy();
    if (cont) {
        // The awaiting task hears TaskCanceled from its co_await, unless its owner is gone too.
        ResumeOrDrop(cont, contP);
    }
}

// A null `p` skips the owner check. The frame may already be destroyed when this returns, so
// callers must not touch `h` or `p` afterwards.
void ResumeOrDrop(std::coroutine_handle<> h, PromiseBase* p) {
    if (p && !p->OwnerAllows()) {
        DropFrame(p);
        return;
    }
    h.resume();
}

} // namespace detail

TaskScheduler& TaskScheduler::Current() {
    return World::Current().GetOrAddSystem<TaskScheduler>();
}

void TaskScheduler::AddTimed(Clock clock, double due, Wait w) {
    auto& heap = clock == Clock::Scaled ? scaled_ : unscaled_;
    // seq_ also breaks ties: of two waits due at 2.0 with numbers 5 and 6, number 5 resumes first.
    heap.push_back(Timed{due, seq_++, std::move(w)});
    std::push_heap(heap.begin(), heap.end(), Later{});
}

void TaskScheduler::DrainTimed(std::vector<Timed>& heap, double now, std::uint64_t passStart) {
    // Tolerates rounding in the clock sums: at time 1.0 a wait due at 1.0000005 already counts as
    // due.
    constexpr double kEps = 1e-6;
    std::vector<Timed> due;
    // Cancelled waits end now wherever they are in the heap (rare: only then is it rebuilt).
    bool anyCancelled = false;
    for (auto& t : heap) {
        anyCancelled |= t.seq < passStart && t.w.token.IsCancellationRequested();
    }
    if (anyCancelled) {
        auto mid = std::partition(heap.begin(), heap.end(), [&](const Timed& t) {
            return !(t.seq < passStart && t.w.token.IsCancellationRequested());
        });
        due.insert(due.end(), std::make_move_iterator(mid), std::make_move_iterator(heap.end()));
        heap.erase(mid, heap.end());
        // partition shuffles the kept elements, so the heap order has to be built again before
        // pop_heap.
        std::make_heap(heap.begin(), heap.end(), Later{});
    }
    // Then the due ones, earliest first; waits added during this pass wait for the next frame.
    std::vector<Timed> later;
    while (!heap.empty() && heap.front().due <= now + kEps) {
        std::pop_heap(heap.begin(), heap.end(), Later{});
        Timed t = std::move(heap.back());
        heap.pop_back();
        (t.seq < passStart ? due : later).push_back(std::move(t));
    }
    // Put back only after the loop; pushed back inside it, a due wait would return to the front
    // and the loop would never end.
    for (auto& t : later) {
        heap.push_back(std::move(t));
        std::push_heap(heap.begin(), heap.end(), Later{});
    }
    for (auto& d : due) {
        // A wait not yet due can only be here through its token. At time 3.0 a cancelled wait due
        // at 5.0 reports cancellation, while one due at 2.9 ends normally even if its token was
        // cancelled.
        Run(d.w, d.due > now + kEps);
    }
}

void TaskScheduler::AddFrame(int frame, Wait w) {
    frames_.push_back(FrameWait{frame, seq_++, std::move(w)});
}

void TaskScheduler::AddPredicate(std::function<bool()> predicate, Wait w) {
    predicates_.push_back(PredicateWait{std::move(predicate), seq_++, std::move(w)});
}

std::uint64_t TaskScheduler::AddSignalWait(Wait w) {
    std::uint64_t id = nextSignal_++;
    signals_.push_back(SignalWait{id, false, std::move(w)});
    return id;
}

// Only marks the wait, so the caller never runs the waiting task inside this call. An unknown id
// is ignored.
void TaskScheduler::Signal(std::uint64_t id) {
    for (auto& s : signals_) {
        if (s.id == id) {
            s.signaled = true;
        }
    }
}

size_t TaskScheduler::PendingCount() const {
    return scaled_.size() + unscaled_.size() + frames_.size() + predicates_.size() + signals_.size();
}

// The flag is written before the resume, since the coroutine may read it at once and may be gone
// afterwards.
void TaskScheduler::Run(Wait& w, bool canceled) {
    if (canceled && w.canceledOut) {
        *w.canceledOut = true;
    }
    detail::ResumeOrDrop(w.handle, w.promise);
}

bool TaskScheduler::CheckCancel(Wait& w) {
    return w.token.IsCancellationRequested();
}

void TaskScheduler::OnTiming(World& world) {
    if (shutdown_) {
        return;
    }
    const TimeState& t = world.Clock();
    // With seq_ at 10, waits 0 to 9 may end in this pass and one added by a resumed task gets 10
    // and stays. Signal waits have no such limit: one signalled by a task resumed earlier in the
    // pass still ends here.
    const std::uint64_t passStart = seq_;

    DrainTimed(scaled_, t.time, passStart);
    DrainTimed(unscaled_, t.unscaledTime, passStart);

    if (!frames_.empty()) {
        std::vector<FrameWait> due;
        std::vector<FrameWait> keep;
        for (auto& f : frames_) {
            bool ready = f.seq < passStart && (f.frame <= t.frameCount || CheckCancel(f.w));
            (ready ? due : keep).push_back(std::move(f));
        }
        // Restored before anything runs, so that AddFrame calls from resumed tasks append to the
        // final list.
        frames_ = std::move(keep);
        for (auto& f : due) {
            Run(f.w, f.frame > t.frameCount);
        }
    }

    if (!predicates_.empty()) {
        std::vector<PredicateWait> due;
        std::vector<PredicateWait> keep;
        std::vector<bool> canceled;
        std::vector<detail::PromiseBase*> dropped;
        for (auto& p : predicates_) {
            if (p.seq >= passStart) {
                keep.push_back(std::move(p));
                continue;
            }
            if (p.w.promise && !p.w.promise->OwnerAllows()) {
                // The predicate may read its owner (the usual `[this]` capture): a task whose
                // owner is gone is dropped before its predicate can run.
                dropped.push_back(p.w.promise);
                continue;
            }
            bool cancel = CheckCancel(p.w);
            // Cancellation is tested first, so a cancelled wait ends without calling its
            // predicate.
            if (cancel || p.predicate()) {
                // Runs parallel to `due`, index for index.
                canceled.push_back(cancel);
                due.push_back(std::move(p));
            } else {
                keep.push_back(std::move(p));
            }
        }
        predicates_ = std::move(keep);
        for (detail::PromiseBase* p : dropped) {
            detail::DropFrame(p);
        }
        for (size_t i = 0; i < due.size(); ++i) {
            Run(due[i].w, canceled[i]);
        }
    }

    if (!signals_.empty()) {
        std::vector<SignalWait> due;
        for (auto it = signals_.begin(); it != signals_.end();) {
            if (it->signaled) {
                due.push_back(std::move(*it));
                it = signals_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& s : due) {
            Run(s.w, false);
        }
    }
}

void TaskScheduler::OnShutdown(World&) {
    // Free every suspended frame without resuming it. Owners are about to go, so nothing may run.
    shutdown_ = true;
    // Holds only the innermost task of each await chain, because a task awaiting another is
    // reachable just through continuationPromise.
    std::vector<detail::PromiseBase*> all;
    for (auto& t : scaled_) {
        all.push_back(t.w.promise);
    }
    for (auto& t : unscaled_) {
        all.push_back(t.w.promise);
    }
    scaled_.clear();
    unscaled_.clear();
    for (auto& f : frames_) {
        all.push_back(f.w.promise);
    }
    for (auto& p : predicates_) {
        all.push_back(p.w.promise);
    }
    for (auto& s : signals_) {
        all.push_back(s.w.promise);
    }
    frames_.clear();
    predicates_.clear();
    signals_.clear();
    for (detail::PromiseBase* p : all) {
        // Continuations are freed with their frames rather than resumed.
        while (p) {
            // If A awaits B and B waits on a delay, B is freed first and then A. The next link is
            // read before destroy(), which takes the promise with it.
            std::shared_ptr<detail::TaskStateBase> s = p->state;
            detail::PromiseBase* next = s->continuationPromise;
            s->continuation = {};
            s->continuationPromise = nullptr;
            s->canceled = true;
            s->done = true;
            s->promise = nullptr;
            p->handle.destroy();
            p = next;
        }
    }
}

Delay::Delay(int milliseconds, CancellationToken token)
    : WaitBase(std::move(token)), due_(World::Current().Clock().time + milliseconds / 1000.0) {}

DelayUnscaled::DelayUnscaled(int milliseconds, CancellationToken token)
    : WaitBase(std::move(token)), due_(World::Current().Clock().unscaledTime + milliseconds / 1000.0) {}

// A negative count is treated as 0, which targets the current frame.
DelayFrames::DelayFrames(int frames, CancellationToken token)
    : WaitBase(std::move(token)), frames_(frames), frame_(World::Current().Clock().frameCount + std::max(frames, 0)) {}

// Later calls do nothing. Waiting tasks resume in a timing step, not in here; without a world or
// scheduler there is nothing to signal.
void CompletionSource::SetDone() {
    if (state_->done) {
        return;
    }
    state_->done = true;
    if (World* w = World::CurrentOrNull()) {
        if (auto* s = w->GetSystem<TaskScheduler>()) {
            for (auto id : state_->waits) {
                s->Signal(id);
            }
        }
    }
    state_->waits.clear();
}

// The task has already run to its first wait when it arrives here, so the owner is first checked
// at its next resume. If it has already finished, setting the owner has no effect, and Forget logs
// any error it ended with.
void StartCoroutine(Behaviour* owner, Task<> task) {
    task.WithOwner(owner).DropOnDeactivate();
    task.Forget();
}

} // namespace engine
