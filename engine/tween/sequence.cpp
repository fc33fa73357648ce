/*
 * Turns the calls on a Sequence handle into operations on the shared SequenceCore, and forwards
 * the global tween operations to the current TweenSystem. The builder methods return the handle
 * whether or not the element was accepted, so a chain continues past a rejected tween. Without a
 * current system the global calls report zero or false.
 */
#include "engine/tween/sequence.h"

#include "engine/tween/detail/sequence_core.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"

namespace engine {

namespace {
// Gives null for an empty handle or a core of another kind, which turns the builder calls into
// no-ops.
detail::SequenceCore* AsSequence(const std::shared_ptr<detail::TweenCore>& core) {
    return dynamic_cast<detail::SequenceCore*>(core.get());
}
} // namespace

Sequence Sequence::Append(const Tween& tween) {
    if (auto* s = AsSequence(core_)) {
        // The place is the end of the whole timeline, not of the tween added last. After Append of
        // 2 seconds and Join of 3 seconds, both start at 0 and the next Append lands at 3.
        s->Insert(s->duration, tween.Core(), "Sequence.Append");
    }
    return *this;
}

Sequence Sequence::Join(const Tween& tween) {
    if (auto* s = AsSequence(core_)) {
        s->Insert(s->lastInsert, tween.Core(), "Sequence.Join");
    }
    return *this;
}

Sequence Sequence::Insert(float seconds, const Tween& tween) {
    if (auto* s = AsSequence(core_)) {
        s->Insert(seconds, tween.Core(), "Sequence.Insert");
    }
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) {
    if (auto* s = AsSequence(core_)) {
        s->AppendInterval(seconds);
    }
    return *this;
}

Sequence Sequence::PrependInterval(float seconds) {
    if (auto* s = AsSequence(core_)) {
        s->PrependInterval(seconds);
    }
    return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> fn) {
    if (auto* s = AsSequence(core_)) {
        s->InsertCallback(s->duration, std::move(fn));
    }
    return *this;
}

Sequence Sequence::InsertCallback(float seconds, std::function<void()> fn) {
    if (auto* s = AsSequence(core_)) {
        s->InsertCallback(seconds, std::move(fn));
    }
    return *this;
}

Sequence Tweens::CreateSequence() {
    // Without a running world Register returns null, so the handle is empty and later builder
    // calls do nothing.
    return Sequence(detail::Register(std::make_shared<detail::SequenceCore>(), "Tweens::CreateSequence"));
}

int Tweens::Kill(const Object* target, bool complete) {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->Kill(target, complete) : 0;
}

int Tweens::KillAll(bool complete) {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->KillAll(complete) : 0;
}

int Tweens::ActiveCount() {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->ActiveCount() : 0;
}

bool Tweens::IsTweening(const Object* target) {
    TweenSystem* s = TweenSystem::Current();
    return s && s->IsTweening(target);
}

} // namespace engine
