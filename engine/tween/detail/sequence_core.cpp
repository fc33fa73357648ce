/*
 * Plays child tweens and callbacks along one timeline, as a tween that can itself be nested. The
 * insert methods fill items_ and grow duration until the first move; Startup then derives marks_
 * from items_, and Locked refuses changes from there on, so the two stay in agreement. For each
 * move the base class calls Seek, which splits the way into rounds; Move splits a round at the
 * marks, and Step hands each child its local position through Goto. A callback may end the
 * sequence, so these loops test state again. OnEnded settles the children, and Release belongs
 * after it.
 */
#include "engine/tween/detail/sequence_core.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine::detail {

// Children are shared, so a handle elsewhere can outlive the sequence. Their raw parent pointer
// has to be cleared here or it would dangle.
SequenceCore::~SequenceCore() {
    for (auto& item : items_) {
        if (item.tween && item.tween->parent == this) {
            item.tween->parent = nullptr;
        }
    }
}

bool SequenceCore::Locked(const char* what) const {
    if (state != TweenState::Active) {
        return true; // an ended sequence ignores changes, as every ended tween does
    }
    if (started || parent) {
        Log::Error("{0}: the sequence has already started or sits in another sequence; it cannot change", what);
        return true;
    }
    return false;
}

bool SequenceCore::Insert(double at, std::shared_ptr<TweenCore> child, const char* what) {
    if (Locked(what)) {
        return false;
    }
    if (!child) {
        Log::Error("{0}: the tween is empty (it was never started)", what);
        return false;
    }
    if (child.get() == this) {
        Log::Error("{0}: a sequence cannot contain itself", what);
        return false;
    }
    if (child->state != TweenState::Active) {
        Log::Error("{0}: the tween has already ended", what);
        return false;
    }
    if (child->parent) {
        Log::Error("{0}: the tween already belongs to a sequence", what);
        return false;
    }
    if (child->started) {
        Log::Error("{0}: the tween has already started; add tweens right after making them", what);
        return false;
    }
    // This has to come before FullDuration below: an endless child would give an infinite length,
    // and with it an infinite sequence.
    if (child->Infinite()) {
        Log::Warning("{0}: a tween inside a sequence cannot loop for ever; it plays once", what);
        child->loops = 1;
    }
    at = std::max(at, 0.0);
    child->parent = this;
    child->elapsed = 0.0;
    Item item;
    item.start = at;
    // Read once, before child is moved from. A child with delay 0.5, duration 1 and 2 loops has
    // length 2.5; placed at 1.0 it stretches the sequence to at least 3.5.
    item.length = child->FullDuration();
    item.tween = std::move(child);
    duration = std::max(duration, at + item.length);
    lastInsert = at;
    items_.push_back(std::move(item));
    return true;
}

void SequenceCore::InsertCallback(double at, std::function<void()> fn) {
    if (Locked("InsertCallback")) {
        return;
    }
    at = std::max(at, 0.0);
    Item item;
    item.start = at;
    item.callback = std::move(fn);
    duration = std::max(duration, at);
    lastInsert = at;
    items_.push_back(std::move(item));
}

// The interval leaves no item, only a longer duration. lastInsert becomes the old end, so with
// duration 2 and an interval of 1, a following Join lands at 2 and a following Append at 3.
void SequenceCore::AppendInterval(double seconds) {
    if (Locked("AppendInterval")) {
        return;
    }
    lastInsert = duration;
    duration += std::max(seconds, 0.0);
}

void SequenceCore::PrependInterval(double seconds) {
    if (Locked("PrependInterval")) {
        return;
    }
    seconds = std::max(seconds, 0.0);
    for (auto& item : items_) {
        item.start += seconds;
    }
    duration += seconds;
    // The new interval is now the element added last, and it begins at 0, so a Join plays
    // alongside it.
    lastInsert = 0.0;
}

// Runs once, on the first move. A tween adds two marks and a callback one; exact duplicates are
// dropped because one stop serves all items at that time.
void SequenceCore::Startup() {
    marks_.clear();
    for (const auto& item : items_) {
        marks_.push_back(item.start);
        if (item.tween) {
            marks_.push_back(item.start + item.length);
        }
    }
    std::sort(marks_.begin(), marks_.end());
    marks_.erase(std::unique(marks_.begin(), marks_.end()), marks_.end());
}

// Maps a time within a round to a point on the children's timeline, easing the round as a whole.
// With duration 4, Linear ease and Yoyo, local time 1 of round 1 gives 0.25, mirrored to 0.75, so
// point 3. The duration must be above zero; Seek returns early otherwise.
double SequenceCore::RoundPoint(long long round, double local) const {
    double n = std::clamp(local / duration, 0.0, 1.0);
    if (loopType == LoopType::Yoyo && (round & 1) != 0) {
        n = 1.0 - n;
    }
    return EvaluateEase(ease, static_cast<float>(n)) * duration;
}

void SequenceCore::Seek(double from, double to, bool silent) {
    if (duration <= 0.0) {
        // A timeline without length has no rounds to divide by. Its items all sit at 0 and are
        // played once, on the move that comes from before the start.
        if (from < 0.0) {
            Move(-1.0, 0.0, silent);
        }
        return;
    }
    const long long lastRound = loops > 0 ? loops - 1 : -1;
    auto roundOf = [&](double t) {
        // The epsilon makes a time just short of a boundary count as the next round. The cap keeps
        // the very end in the last round: with duration 2 and 3 loops, time 6 would be round 3 but
        // becomes round 2 with local time 2, its end.
        long long r = static_cast<long long>(std::floor((t + kTweenEpsilon) / duration));
        if (lastRound >= 0) {
            r = std::min(r, lastRound);
        }
        return std::max(r, 0LL);
    };
    const bool yoyo = loopType == LoopType::Yoyo;
    long long round = 0;
    double point = -1.0; // where the children are on the timeline of one round
    if (from >= 0.0) {
        round = roundOf(from);
        point = RoundPoint(round, from - static_cast<double>(round) * duration);
    }
    const long long targetRound = roundOf(to);
    const double targetPoint = RoundPoint(targetRound, to - static_cast<double>(targetRound) * duration);

    // A long step plays each round it crosses. With duration 2, Linear ease and Restart, going
    // from 1.5 to 4.5 moves 1.5 to 2, rewinds, moves -1 to 2, rewinds, and the last Move goes from
    // -1 to 0.5. Restarting from -1 rather than 0 lets callbacks at 0 run again.
    while (round < targetRound && state == TweenState::Active) {
        // Finish this round, then begin the next: a restart rewinds the children, a yoyo turns.
        const double endPoint = RoundPoint(round, duration);
        Move(point, endPoint, silent);
        ++round;
        if (!yoyo) {
            Rewind();
            point = -1.0;
        } else {
            point = endPoint;
        }
    }
    while (round > targetRound && state == TweenState::Active) {
        // Played backwards (inside a parent's yoyo): the mirror image of the loop above.
        const double startPoint = RoundPoint(round, 0.0);
        Move(point, startPoint, silent);
        --round;
        if (!yoyo) {
            // The earlier round has to be unwound from its end, so the children are first put
            // there, silently because this jump is not part of the playback.
            Move(-1.0, duration, true);
            point = duration;
        } else {
            point = startPoint;
        }
    }
    if (state == TweenState::Active) {
        Move(point, targetPoint, silent);
    }
}

// With marks 0, 1, 2 and 4, a move from 0.5 to 3 takes the steps 0.5 to 1, 1 to 2 and 2 to 3.
// Marks equal to either end are left out; the final Step covers b itself.
void SequenceCore::Move(double a, double b, bool silent) {
    if (a == b) {
        return;
    }
    const bool forward = b > a;
    double from = a;
    if (forward) {
        for (double m : marks_) {
            if (m > from && m < b) {
                Step(from, m, true, silent);
                from = m;
                if (state != TweenState::Active) {
                    return;
                }
            }
        }
    } else {
        for (auto it = marks_.rbegin(); it != marks_.rend(); ++it) {
            if (*it<from&& * it> b) {
                Step(from, *it, false, silent);
                from = *it;
                if (state != TweenState::Active) {
                    return;
                }
            }
        }
    }
    Step(from, b, forward, silent);
}

void SequenceCore::Step(double from, double to, bool forward, bool silent) {
    const size_t n = items_.size();
    for (size_t k = 0; k < n; ++k) {
        if (state != TweenState::Active) {
            return;
        }
        // Backward steps visit the items in reverse, so when two tweens write the same property,
        // the one added first has the last word. The reference stays valid while callbacks run
        // because Locked rejects additions to a started sequence.
        Item& item = items_[forward ? k : n - 1 - k];
        if (!item.tween) {
            const double c = item.start;
            // Within rounding of the step's end counts as reached, and then not again next step.
            constexpr double e = kTweenEpsilon;
            // The step's origin is excluded and its end included, in both directions. A callback
            // at 1 runs in the step 0 to 1 but not in 1 to 2, and one at the turn of a yoyo runs
            // once.
            const bool passed = forward ? (from + e < c && c <= to + e) : (to - e <= c && c < from - e);
            if (passed && !silent && item.callback) {
                item.callback();
            }
            continue;
        }
        TweenCore& child = *item.tween;
        if (child.state != TweenState::Active) {
            continue;
        }
        if (forward ? to < item.start - kTweenEpsilon : item.last < 0.0) {
            continue; // not reached yet (forward), or never played this round (backward)
        }
        const double local = std::clamp(to - item.start, 0.0, item.length);
        // A child already held at this position is left alone. Without this, a finished tween
        // would keep writing its end value over a later tween of the same property. A fresh child
        // has last -1, so even position 0 reaches Goto and can start it.
        if (local == item.last) {
            continue;
        }
        item.last = local;
        child.Goto(local, silent);
    }
}

void SequenceCore::Rewind() {
    // Back to front, so that the earliest tween of a property leaves its start value last.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (it->tween && it->tween->state == TweenState::Active && it->last >= 0.0) {
            it->tween->Rewind();
        }
        // Marks the child as not played this round, so backward steps skip it until a forward step
        // reaches it again.
        it->last = -1.0;
    }
    // With atEnd cleared the end can be reported again, and lastT at -1 makes the next Seek begin
    // before the start.
    atEnd = false;
    lastT = -1.0;
}

// A match ends the whole child and counts as one, even if it is a sequence with children of its
// own; only children that do not match are searched further. The timeline keeps its length, and
// Step passes over the ended child.
int SequenceCore::KillNested(const Object* o) {
    int killed = 0;
    for (auto& item : items_) {
        if (!item.tween || item.tween->state != TweenState::Active) {
            continue;
        }
        if (item.tween->Targets(o)) {
            item.tween->KillSilently();
            ++killed;
        } else {
            killed += item.tween->KillNested(o);
        }
    }
    return killed;
}

// A child that reaches its end inside a sequence stays Active, since another round may play it
// again; its final state is settled here. One that has reached its end was already signalled then,
// so End is enough, while the others are killed, which also wakes their awaiters.
void SequenceCore::OnEnded() {
    for (auto& item : items_) {
        if (!item.tween) {
            continue;
        }
        TweenCore& child = *item.tween;
        child.parent = nullptr;
        if (child.state != TweenState::Active) {
            continue;
        }
        if (child.reachedEnd) {
            child.End(TweenState::Completed);
        } else {
            child.KillSilently();
        }
    }
}

// Call this only after End. OnEnded has cleared the parent pointers by then; emptying items_
// earlier would leave children pointing here with no way for the destructor to find them. Dropping
// the callbacks also breaks the ownership cycle of one that captures a handle to its own sequence.
void SequenceCore::Release() {
    TweenCore::Release();
    for (auto& item : items_) {
        if (item.tween) {
            item.tween->Release();
        }
    }
    items_.clear();
    marks_.clear();
}

} // namespace engine::detail
