#pragma once
// The state behind a tween handle, and how a tween moves to a point of its timeline. Engine
// internal: game code holds `Tween` and `Sequence` handles.

#include <functional>
#include <memory>
#include <optional>

#include "engine/async/awaiters.h"
#include "engine/core/ref.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine::detail {

enum class TweenState { Active, Completed, Killed };

// Positions within a frame's arithmetic: a tween that lands within this of an end has reached it,
// so 30 frames of 1/60 s complete a 0.5 s tween despite rounding.
inline constexpr double kTweenEpsilon = 1e-6;

class TweenCore {
public:
    virtual ~TweenCore() = default;
    TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    // Settings.
    double duration = 0.0; // one round, seconds
    double delay = 0.0;
    int loops = 1; // < 0: for ever
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    bool unscaled = false;
    bool relative = false;
    bool paused = false;
    // The object a value tween writes into (its transform); fixed at creation.
    bool hasBound = false;
    RefBase bound;
    // The object `SetTarget` names (the bound object unless changed).
    bool hasTarget = false;
    RefBase target;
    bool hasLink = false;
    RefBase link;
    // Shared so that a callback replaced from inside itself stays alive until it returns.
    std::shared_ptr<std::function<void()>> onStart;
    std::shared_ptr<std::function<void()>> onUpdate;
    std::shared_ptr<std::function<void()>> onComplete;
    // The sequence this tween plays in (null at the top level). Cleared when the sequence ends.
    TweenCore* parent = nullptr;

    // State.
    TweenState state = TweenState::Active;
    bool started = false;
    bool atEnd = false;       // the last move left it at its end
    bool reachedEnd = false;  // it has reached its end at least once
    double elapsed = 0.0;     // top level: time advanced so far, delay included
    double lastT = -1.0;      // last position after the delay; -1 before the start
    double invDuration = 0.0; // 1 / duration, set at the start (the duration is fixed by then)
    std::optional<CompletionSource> completion;

    /// Delay plus all rounds (infinite for endless loops).
    double FullDuration() const;
    /// All rounds without the delay.
    double LoopsDuration() const;
    bool Infinite() const { return loops < 0 && duration > 0.0; }
    bool TargetsAlive() const {
        return (!hasBound || bound.GetObject() != nullptr) && (!hasTarget || target.GetObject() != nullptr) &&
               (!hasLink || link.GetObject() != nullptr);
    }
    bool Targets(const Object* o) const {
        return (hasBound && bound.GetObject() == o) || (hasTarget && target.GetObject() == o) ||
               (hasLink && link.GetObject() == o);
    }
    /// Makes `o` the object the tween writes into, and its target.
    void Bind(Object* o) {
        bound.Reset(o);
        target.Reset(o);
        hasBound = hasTarget = true;
    }

    /// Moves to timeline position `pos` (delay included). Silent moves run no callbacks (used to
    /// rewind sequences). Returns true when this move reached the end.
    bool Goto(double pos, bool silent);
    /// True while a `Complete` asked for from one of its own callbacks waits for the move to end.
    bool CompletePending() const { return completeRequested_; }
    /// Ends the tween without callbacks (killed, or its target went).
    void KillSilently();
    /// Jumps to the end (see HandleBase::Complete).
    void Complete();
    /// Ends an active tween with `s`, settling children and waking awaiters.
    void End(TweenState s);
    /// Progress of the ease curve at position `t` (after the delay), loops and yoyo applied.
    float EasedAt(double t) const;

    /// Reads the start values.
    virtual void Startup() = 0;
    /// Applies timeline position `to` (after the delay, within [0, LoopsDuration]), coming from
    /// `from` (-1 before the start).
    virtual void Seek(double from, double to, bool silent) = 0;
    /// Puts the tween back to its start values for a sequence's next round.
    virtual void Rewind() = 0;
    /// Frees callbacks and bound functions once the tween has ended.
    virtual void Release();
    /// Stops nested tweens aimed at `o` (sequences); returns how many.
    virtual int KillNested(const Object*) { return 0; }

protected:
    virtual void OnEnded() {}
    void Signal();

private:
    bool Move(double pos, bool silent);
    int depth_ = 0; // Goto calls in progress on this tween
    bool completeRequested_ = false;
};

/// Calls a shared callback, keeping it alive while it runs.
inline void Invoke(const std::shared_ptr<std::function<void()>>& fn) {
    if (fn && *fn) {
        auto keep = fn;
        (*keep)();
    }
}

/// A value tween: `Driver` reads the start values and applies eased progress.
///   void Start(bool relative);  void Apply(float eased);
template <class Driver> class Tweener final : public TweenCore {
public:
    explicit Tweener(Driver d) : driver(std::move(d)) {}
    void Startup() override { driver.Start(relative); }
    void Seek(double, double to, bool) override { driver.Apply(EasedAt(to)); }
    void Rewind() override {
        if (started && TargetsAlive()) {
            driver.Apply(0.0f);
        }
        atEnd = false;
        lastT = -1.0;
    }
    void Release() override {
        TweenCore::Release();
        driver = Driver{};
    }
    Driver driver;
};

/// Registers a new tween with the current world's tween system and returns its handle (an empty
/// handle, with an error logged, when there is no world).
std::shared_ptr<TweenCore> Register(std::shared_ptr<TweenCore> core, const char* what);

} // namespace engine::detail

namespace engine::detail {

/// Checks a duration given by a caller: negative or not-a-number is an error and counts as 0.
double CheckSeconds(float seconds, const char* what);

/// Makes and registers a value tween of `seconds` driven by `driver`, writing into `bound`
/// (may be null for tweens over getter and setter).
template <class Driver> Tween MakeTween(Driver driver, float seconds, Object* bound, const char* what) {
    auto core = std::make_shared<Tweener<Driver>>(std::move(driver));
    core->duration = CheckSeconds(seconds, what);
    if (bound) {
        core->Bind(bound);
    }
    return Tween(Register(std::move(core), what));
}

} // namespace engine::detail
