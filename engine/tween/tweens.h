#pragma once
/// `Tweens`: operations on all tweens of the current world.

#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"

namespace engine {

class Tweens {
public:
    /// A new, empty sequence, started with the next update of the tweens.
    static Sequence CreateSequence();
    /// Kills every tween whose target or link is `target` (for transform tweens: the transform),
    /// completing it first when `complete`; tweens aimed at it inside sequences are stopped there.
    /// Returns how many were ended.
    static int Kill(const Object* target, bool complete = false);
    /// Kills every tween of the current world.
    static int KillAll(bool complete = false);
    /// Number of active top-level tweens and sequences.
    static int ActiveCount();
    /// True when an active tween has `target` as its target or link.
    static bool IsTweening(const Object* target);
};

} // namespace engine
