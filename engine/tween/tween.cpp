/*
 * Carries out the calls on a tween handle and the waiting for a tween's end. Copies of a handle
 * and its awaiters share one TweenCore, so a setting made through one copy shows in all. The
 * methods mostly read or set fields of that core, while TweenSystem::OnTiming moves the time on.
 * An empty handle is accepted throughout; loops and callbacks need an active tween, and the delay
 * also needs one that has not started.
 */
#include "engine/tween/tween.h"

#include "engine/core/log.h"
#include "engine/tween/detail/tween_core.h"

namespace engine {

using detail::TweenState;

TweenAwaiter::TweenAwaiter(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {
    // For a tween that has ended, wait_ stays empty; await_ready then answers true, so
    // await_suspend never dereferences it.
    if (core_ && core_->state == TweenState::Active && !core_->reachedEnd) {
        // Made by the first awaiter and shared by later ones.
        if (!core_->completion) {
            core_->completion.emplace();
        }
        wait_.emplace(core_->completion->Wait());
    }
}

bool TweenAwaiter::await_ready() const noexcept {
    return !wait_ || wait_->await_ready();
}

bool TweenAwaiter::await_resume() const noexcept {
    return core_ && core_->reachedEnd;
}

namespace detail {

bool HandleBase::IsActive() const {
    return core_ && core_->state == TweenState::Active;
}

bool HandleBase::IsPlaying() const {
    // Climbs through the enclosing sequences: a child of a paused sequence is not playing, even if
    // its own flag is clear.
    for (const TweenCore* c = core_.get(); c; c = c->parent) {
        if (c->state != TweenState::Active || c->paused) {
            return false;
        }
    }
    return core_ != nullptr;
}

bool HandleBase::IsComplete() const {
    return core_ && core_->reachedEnd && core_->state != TweenState::Killed;
}

float HandleBase::Duration() const {
    return core_ ? static_cast<float>(core_->duration) : 0.0f;
}

float HandleBase::Elapsed() const {
    if (!core_) {
        return 0.0f;
    }
    // A nested tween is placed by its sequence, so its time is rebuilt: delay 0.5 and lastT 0.2
    // give 0.7, and before it starts 0.
    if (core_->parent) {
        return static_cast<float>(core_->started ? core_->delay + core_->lastT : 0.0);
    }
    return static_cast<float>(core_->elapsed);
}

void HandleBase::Kill(bool complete) {
    if (!IsActive()) {
        return;
    }
    if (complete) {
        core_->Complete();
    }
    // Complete can leave the tween active. One whose completion is still pending is left alone, as
    // killing it would cancel that completion.
    if (core_->state == TweenState::Active && !core_->CompletePending()) {
        core_->KillSilently();
    }
}

void HandleBase::Complete() {
    if (core_) {
        core_->Complete();
    }
}

void HandleBase::Pause() {
    if (core_) {
        core_->paused = true;
    }
}

void HandleBase::Play() {
    if (core_) {
        core_->paused = false;
    }
}

void HandleBase::ApplyEase(Ease ease) {
    if (core_) {
        core_->ease = ease;
    }
}

void HandleBase::ApplyLoops(int count, LoopType type) {
    if (!IsActive()) {
        return;
    }
    if (core_->parent) {
        Log::Warning("SetLoops on a tween inside a sequence has no effect; set it before appending");
        return;
    }
    // Stored as -1 or a positive count: -5 becomes -1, 0 becomes 1, 3 stays 3.
    core_->loops = count == 0 ? 1 : (count < 0 ? -1 : count);
    core_->loopType = type;
}

void HandleBase::ApplyDelay(float seconds) {
    if (!IsActive() || core_->started) {
        return;
    }
    if (core_->parent) {
        Log::Warning("SetDelay on a tween inside a sequence has no effect; set it before appending");
        return;
    }
    // Written as a negation so that NaN, which fails every comparison, is rejected along with
    // negative values.
    if (!(seconds >= 0.0f)) {
        Log::Error("SetDelay: the delay must be zero or more seconds, not {0}; no delay is used", seconds);
        seconds = 0.0f;
    }
    core_->delay = seconds;
}

void HandleBase::ApplyUpdate(bool unscaled) {
    if (core_) {
        core_->unscaled = unscaled;
    }
}

void HandleBase::ApplyRelative(bool relative) {
    if (core_) {
        core_->relative = relative;
    }
}

void HandleBase::ApplyTarget(const Object* target) {
    if (core_) {
        core_->target.Reset(const_cast<Object*>(target));
        core_->hasTarget = target != nullptr;
    }
}

void HandleBase::ApplyLink(const Object* owner) {
    if (core_) {
        core_->link.Reset(const_cast<Object*>(owner));
        core_->hasLink = owner != nullptr;
    }
}

namespace {
// An empty function becomes a null pointer, so passing one clears the callback set before.
std::shared_ptr<std::function<void()>> Share(std::function<void()> fn) {
    return fn ? std::make_shared<std::function<void()>>(std::move(fn)) : nullptr;
}
} // namespace

void HandleBase::ApplyOnStart(std::function<void()> fn) {
    if (IsActive()) {
        core_->onStart = Share(std::move(fn));
    }
}

void HandleBase::ApplyOnUpdate(std::function<void()> fn) {
    if (IsActive()) {
        core_->onUpdate = Share(std::move(fn));
    }
}

void HandleBase::ApplyOnComplete(std::function<void()> fn) {
    if (IsActive()) {
        core_->onComplete = Share(std::move(fn));
    }
}

} // namespace detail

} // namespace engine
