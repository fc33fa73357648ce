#pragma once
/// `Sequence`: a timeline of tweens, intervals and callbacks that plays as one tween. The
/// sequence owns what is added to it: those tweens stop being advanced on their own and play at
/// their place on the timeline, reading their start values when the timeline reaches them.
///
///     Sequence seq = Tweens::CreateSequence();
///     seq.Append(DoAnchorPos(...)).Append(DoColor(...)).AppendCallback([this] { done = true; });
///
/// Build the sequence right after making it and its tweens: once it has started (its first update)
/// or sits in another sequence it cannot change. A tween's delay counts as part of its place on the
/// timeline. Children complete in time order (ties in the order they were added), callbacks run when
/// the timeline passes them, and the sequence's own OnComplete runs after all of them.

#include <functional>

#include "engine/tween/tween.h"

namespace engine {

class Sequence : public TweenHandle<Sequence> {
public:
    /// An empty handle (refers to no sequence). Use `Tweens::CreateSequence()` to make one.
    Sequence() = default;
    explicit Sequence(std::shared_ptr<detail::TweenCore> core) : TweenHandle(std::move(core)) {}
    Sequence(const TweenHandle<Sequence>& other) : TweenHandle(other) {}

    /// The sequence as a plain tween handle (to nest it in another sequence).
    operator Tween() const { return Tween(core_); }

    /// Adds `tween` at the end of the timeline.
    Sequence Append(const Tween& tween);
    /// Adds `tween` at the same time as the element added last (tween, callback or interval).
    Sequence Join(const Tween& tween);
    /// Adds `tween` at `seconds` from the start of the timeline.
    Sequence Insert(float seconds, const Tween& tween);
    /// Adds `seconds` of waiting at the end.
    Sequence AppendInterval(float seconds);
    /// Adds `seconds` of waiting at the start, moving everything already added later.
    Sequence PrependInterval(float seconds);
    /// Runs `fn` when the timeline reaches its current end.
    Sequence AppendCallback(std::function<void()> fn);
    /// Runs `fn` when the timeline reaches `seconds`.
    Sequence InsertCallback(float seconds, std::function<void()> fn);
};

} // namespace engine
