#pragma once
/// `TaskScheduler`: the world system that resumes waiting tasks in step 4 of the frame
/// ("timing"). Timed waits resume in due order; waits started while the scheduler runs wait for
/// the next frame at the earliest, so a loop of zero-length waits cannot stall a frame.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/detail/promise_base.h"
#include "engine/core/world.h"

namespace engine {

class TaskScheduler : public WorldSystem {
public:
    /// The scheduler of the current world (created on first use).
    static TaskScheduler& Current();

    enum class Clock { Scaled, Unscaled };
    struct Wait {
        std::coroutine_handle<> handle;
        detail::PromiseBase* promise = nullptr;
        CancellationToken token;
        bool* canceledOut = nullptr; // set when the wait ended by cancellation
    };

    /// Resume after the given clock reaches `due` seconds.
    void AddTimed(Clock clock, double due, Wait w);
    /// Resume in the timing step of frame `frame` (the world's frame counter) or later.
    void AddFrame(int frame, Wait w);
    /// Resume once `predicate` holds (checked once per frame).
    void AddPredicate(std::function<bool()> predicate, Wait w);
    /// A wait ended by `Signal(id)`.
    std::uint64_t AddSignalWait(Wait w);
    /// Resumes the wait of `id` in the current (or next) timing step.
    void Signal(std::uint64_t id);

    /// Number of suspended waits (for tests and diagnostics).
    size_t PendingCount() const;

    SystemSlot Slot() const override { return SystemSlot::Tasks; }
    void OnTiming(World& world) override;
    void OnShutdown(World& world) override;

private:
    struct Timed {
        double due;
        std::uint64_t seq;
        Wait w;
    };
    struct Later {
        bool operator()(const Timed& a, const Timed& b) const { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
    };
    struct FrameWait {
        int frame;
        std::uint64_t seq;
        Wait w;
    };
    struct PredicateWait {
        std::function<bool()> predicate;
        std::uint64_t seq;
        Wait w;
    };
    struct SignalWait {
        std::uint64_t id;
        bool signaled;
        Wait w;
    };

    void Run(Wait& w, bool canceled);
    bool CheckCancel(Wait& w);

    // Binary heaps (std::push_heap with Later): the earliest wait is at the front, and the vector
    // can still be scanned for cancelled tokens.
    void DrainTimed(std::vector<Timed>& heap, double now, std::uint64_t passStart);
    std::vector<Timed> scaled_;
    std::vector<Timed> unscaled_;
    std::vector<FrameWait> frames_;
    std::vector<PredicateWait> predicates_;
    std::vector<SignalWait> signals_;
    std::uint64_t seq_ = 0;
    std::uint64_t nextSignal_ = 1;
    bool shutdown_ = false;
};

} // namespace engine
