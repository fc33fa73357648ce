/*
 * Moves a tween along its timeline and runs its life cycle from first start to end. Goto wraps
 * Move, which waits out the delay, starts the tween once, lets the virtual Seek apply the
 * position, then runs callbacks and reports the end. Each callback may end the tween, so state is
 * tested again after onStart, Seek and onUpdate. End is the one place that leaves the Active
 * state, and completion is signalled separately after it.
 */
#include "engine/tween/detail/tween_core.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/tween/tween_system.h"

namespace engine::detail {

double TweenCore::LoopsDuration() const {
    // Tested before loops, so an endless tween of zero duration counts as zero long and ends
    // instead of running for ever.
    if (duration <= 0.0) {
        return 0.0;
    }
    return loops < 0 ? std::numeric_limits<double>::infinity() : duration * loops;
}

double TweenCore::FullDuration() const {
    return delay + LoopsDuration();
}

float TweenCore::EasedAt(double t) const {
    if (duration <= 0.0) {
        return 1.0f;
    }
    double n;
    if (loops == 1) {
        n = std::clamp(t * invDuration, 0.0, 1.0);
    } else {
        // t is never negative here, so truncation is the floor (and avoids a libm call per frame).
        long long round = static_cast<long long>((t + kTweenEpsilon) * invDuration);
        // Keeps the end in the last round. With duration 2, 3 loops and Yoyo, t = 2.5 is round 1
        // at 0.25, mirrored to 0.75; t = 6 would be round 3 but is held to round 2, giving 1.
        if (loops > 0) {
            round = std::min<long long>(round, loops - 1);
        }
        round = std::max<long long>(round, 0);
        n = std::clamp((t - static_cast<double>(round) * duration) * invDuration, 0.0, 1.0);
        if (loopType == LoopType::Yoyo && (round & 1) != 0) {
            n = 1.0 - n;
        }
    }
    return EvaluateEase(ease, static_cast<float>(n));
}

bool TweenCore::Goto(double pos, bool silent) {
    bool finished;
    {
        struct Depth {
            int& d;
            explicit Depth(int& v) : d(v) { ++d; }
            ~Depth() { --d; }
        } depth(depth_);
        finished = Move(pos, silent);
    }
    // Depth's scope has closed, so zero means no outer Goto is running. The flag is cleared first
    // because Complete calls Goto, which tests it again.
    if (depth_ == 0 && completeRequested_) {
        completeRequested_ = false;
        Complete();
    }
    return finished;
}

bool TweenCore::Move(double pos, bool silent) {
    if (state != TweenState::Active) {
        return false;
    }
    // Comes before anything that touches the target, because drivers may hold raw pointers to it.
    if (!TargetsAlive()) {
        KillSilently();
        return false;
    }
    double t = pos - delay;
    if (t < -kTweenEpsilon && !started) {
        return false; // still waiting out its delay
    }
    // A sequence moving backwards past a tween's delay holds it at its start.
    t = std::max(t, 0.0);

    if (!started) {
        started = true;
        invDuration = duration > 0.0 ? 1.0 / duration : 0.0;
        Startup();
        if (!silent) {
            Invoke(onStart);
        }
        if (state != TweenState::Active) {
            return false;
        }
    }
    const double total = LoopsDuration();
    const bool end = duration <= 0.0 || t >= total - kTweenEpsilon;
    if (end) {
        // Snaps to the exact end, so the last Seek does not stop a rounding error short.
        t = total;
    }
    Seek(lastT, t, silent);
    lastT = t;
    if (state != TweenState::Active) {
        return false;
    }
    if (!silent) {
        Invoke(onUpdate);
        if (state != TweenState::Active) {
            return false;
        }
    }
    bool finished = false;
    // atEnd limits the report to one per arrival; moving away or rewinding clears it, so a child
    // in a looping sequence completes once per round. A top-level tween has already ended when
    // onComplete runs, and awaiters wake after that callback.
    if (end && !atEnd) {
        atEnd = true;
        reachedEnd = true;
        finished = true;
        if (!parent) {
            End(TweenState::Completed);
        }
        if (!silent) {
            Invoke(onComplete);
        }
        Signal();
    } else if (!end) {
        atEnd = false;
    }
    return finished;
}

// A tween still in its delay is started by this jump too, so onStart, onUpdate and onComplete all
// run.
void TweenCore::Complete() {
    if (state != TweenState::Active || parent || Infinite()) {
        return;
    }
    if (depth_ > 0) {
        // Called from one of its own callbacks: finish once the current move is done.
        completeRequested_ = true;
        return;
    }
    elapsed = FullDuration();
    Goto(elapsed, false);
}

void TweenCore::KillSilently() {
    if (state != TweenState::Active) {
        return;
    }
    End(TweenState::Killed);
    // A killed tween still signals, otherwise code awaiting it would never resume.
    Signal();
}

void TweenCore::End(TweenState s) {
    if (state != TweenState::Active) {
        return;
    }
    // Set before OnEnded, so that a nested call to End returns at once.
    state = s;
    OnEnded();
}

void TweenCore::Signal() {
    if (completion) {
        completion->SetDone();
    }
}

void TweenCore::Release() {
    onStart.reset();
    onUpdate.reset();
    onComplete.reset();
}

std::shared_ptr<TweenCore> Register(std::shared_ptr<TweenCore> core, const char* what) {
    TweenSystem* system = TweenSystem::Current();
    if (!system) {
        Log::Error("{0}: no world is running; the tween is not started", what);
        return nullptr;
    }
    system->Add(core);
    return core;
}

} // namespace engine::detail

namespace engine::detail {

double CheckSeconds(float seconds, const char* what) {
    // Written as a negated comparison because NaN fails every comparison; testing seconds < 0
    // would let it through.
    if (!(seconds >= 0.0f)) {
        Log::Error("{0}: the duration must be zero or more seconds, not {1}; the tween completes at once", what,
                   seconds);
        return 0.0;
    }
    return seconds;
}

} // namespace engine::detail
