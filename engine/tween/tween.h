#pragma once
/// `Tween`: the handle of a running tween (or sequence). Handles are cheap to copy and stay safe
/// after the tween ends: every call on an ended tween does nothing and `IsActive()` reads false.
///
///     DoMove(transform(), target, 0.8f).SetEase(Ease::Linear).OnComplete([this] { Arrive(); });
///     bool finished = co_await DoScale(transform(), 1.2f, 0.5f).AwaitCompletion();
///
/// Timing: tweens advance in the frame's timing step (after Update, before LateUpdate), scaled
/// tweens by the scaled delta, `SetUpdate(true)` ones by the real delta. A tween created before
/// that step advances in the same frame; one created during it (from a tween callback) starts
/// in the next frame. Start values are read when the tween starts, that is at its first update
/// after its delay. Settings (`SetEase`, `SetLoops`, ...) belong right after creation.
///
/// A tween whose target (the transform of a transform tween, or what `SetTarget` names) or link
/// (`SetLink`) is destroyed ends silently: no callback runs and awaiters answer false.

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

#include "engine/async/awaiters.h"
#include "engine/tween/ease.h"

namespace engine {

class Object;

/// How a looping tween starts its next round: from the start again, or by playing backwards.
enum class LoopType { Restart, Yoyo };

namespace detail {
class TweenCore;
}

/// `co_await tween.AwaitCompletion()`: resumes in the timing step of the frame the tween ends in
/// (tweens advance just before waiting tasks resume). Answers true when the tween ran to its end,
/// false when it was killed or its target was destroyed. An ended tween answers at once.
class TweenAwaiter {
public:
    explicit TweenAwaiter(std::shared_ptr<detail::TweenCore> core);
    bool await_ready() const noexcept;
    template <class P> void await_suspend(std::coroutine_handle<P> h) { wait_->await_suspend(h); }
    bool await_resume() const noexcept;

private:
    std::shared_ptr<detail::TweenCore> core_;
    std::optional<CompletionSource::Awaiter> wait_;
};

namespace detail {

/// The operations shared by tween and sequence handles; the settings are in `TweenHandle`.
class HandleBase {
public:
    /// True until the tween completes or is killed (also while paused or waiting out its delay).
    bool IsActive() const;
    /// Active and not paused.
    bool IsPlaying() const;
    /// True once the tween has run to its end (never for a killed one).
    bool IsComplete() const;
    /// Seconds of one round (without delay or loops).
    float Duration() const;
    /// Seconds the tween has advanced so far, its delay included.
    float Elapsed() const;

    /// Ends the tween. With `complete` it first jumps to its end as `Complete` does (so its
    /// OnComplete runs); a tween that loops for ever is then just killed. A tween inside a
    /// sequence is only stopped there; the sequence runs on.
    void Kill(bool complete = false);
    /// Jumps to the end at once: values reach their targets, callbacks due on the way run in time
    /// order, then OnComplete. No effect on a tween that loops for ever or sits in a sequence.
    void Complete();
    /// Stops advancing the tween until `Play`.
    void Pause();
    void Play();

    /// Awaits the end of the tween (see `TweenAwaiter`).
    TweenAwaiter AwaitCompletion() const { return TweenAwaiter(core_); }

    /// The tween behind the handle, for the engine's own modules.
    const std::shared_ptr<TweenCore>& Core() const { return core_; }
    bool IsValid() const { return core_ != nullptr; }

protected:
    HandleBase() = default;
    explicit HandleBase(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

    void ApplyEase(Ease ease);
    void ApplyLoops(int count, LoopType type);
    void ApplyDelay(float seconds);
    void ApplyUpdate(bool unscaled);
    void ApplyRelative(bool relative);
    void ApplyTarget(const Object* target);
    void ApplyLink(const Object* owner);
    void ApplyOnStart(std::function<void()> fn);
    void ApplyOnUpdate(std::function<void()> fn);
    void ApplyOnComplete(std::function<void()> fn);

    std::shared_ptr<TweenCore> core_;
};

} // namespace detail

/// Settings that return the handle, so that they chain after the call that made the tween.
template <class Self> class TweenHandle : public detail::HandleBase {
public:
    /// The ease curve (default OutQuad for value tweens, Linear for sequences).
    Self SetEase(Ease ease) {
        ApplyEase(ease);
        return Self(*this);
    }
    /// Plays `count` rounds (-1, or any negative count, for ever; 0 counts as 1). Inside a
    /// sequence a tween cannot loop for ever: it plays once there.
    Self SetLoops(int count, LoopType type = LoopType::Restart) {
        ApplyLoops(count, type);
        return Self(*this);
    }
    /// Waits `seconds` before starting (before its start values are read). No effect once started.
    Self SetDelay(float seconds) {
        ApplyDelay(seconds);
        return Self(*this);
    }
    /// true: advances on real time, unaffected by the time scale. Inside a sequence the
    /// sequence's own setting counts.
    Self SetUpdate(bool unscaled) {
        ApplyUpdate(unscaled);
        return Self(*this);
    }
    /// The target value is taken as an offset from the start value (for rotations given as Euler
    /// angles: turn by these angles; for paths: points relative to the start).
    Self SetRelative(bool relative = true) {
        ApplyRelative(relative);
        return Self(*this);
    }
    /// Names the object the tween works on: `Tweens::Kill(target)` finds it and it ends silently
    /// when that object is destroyed. Transform tweens have their transform as target already.
    Self SetTarget(const Object* target) {
        ApplyTarget(target);
        return Self(*this);
    }
    /// Binds the tween to an owner (a component or game object): it ends silently when the owner is
    /// destroyed.
    Self SetLink(const Object* owner) {
        ApplyLink(owner);
        return Self(*this);
    }
    /// Runs when the tween starts (after its delay, once).
    Self OnStart(std::function<void()> fn) {
        ApplyOnStart(std::move(fn));
        return Self(*this);
    }
    /// Runs after every update that moved the tween.
    Self OnUpdate(std::function<void()> fn) {
        ApplyOnUpdate(std::move(fn));
        return Self(*this);
    }
    /// Runs once the tween has reached its end, after its last update of that frame.
    Self OnComplete(std::function<void()> fn) {
        ApplyOnComplete(std::move(fn));
        return Self(*this);
    }

protected:
    using HandleBase::HandleBase;
};

/// Handle of a tween. A default-constructed handle refers to nothing and reads inactive.
class Tween : public TweenHandle<Tween> {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : TweenHandle(std::move(core)) {}
    Tween(const TweenHandle<Tween>& other) : TweenHandle(other) {}
};

} // namespace engine
