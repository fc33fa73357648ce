#pragma once
/// `TweenSystem`: the world system that advances tweens in the frame's timing step. It runs before
/// the task scheduler (Order 50 < 100), so a task awaiting a tween resumes in the frame the tween
/// ends. Tweens advance in creation order; a tween created while the system runs (from a tween
/// callback) first advances in the next frame.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/world.h"

namespace engine {

namespace detail {
class TweenCore;
}

class TweenSystem : public WorldSystem {
public:
    /// The tween system of the current world, created on first use; null when no world runs.
    static TweenSystem* Current();

    SystemSlot Slot() const override { return SystemSlot::Tweens; }
    void OnTiming(World& world) override;
    void OnShutdown(World& world) override;

    /// Adds a new top-level tween (done by the Do... functions and `Tweens::CreateSequence`).
    void Add(std::shared_ptr<detail::TweenCore> core);
    /// Kills the top-level tweens whose target or link is `target` (completing them first when
    /// `complete`), and stops tweens aimed at it inside sequences. Returns how many.
    int Kill(const Object* target, bool complete);
    /// Kills every tween.
    int KillAll(bool complete);
    /// Top-level tweens and sequences still active (sequences count once with their children).
    int ActiveCount() const;
    /// True when an active top-level tween has `target` as target or link.
    bool IsTweening(const Object* target) const;

private:
    // Drops ended tweens. Runs only after the update pass, when no tween callback is on the stack.
    void Compact();

    std::vector<std::shared_ptr<detail::TweenCore>> active_;
    bool updating_ = false;
    bool shutdown_ = false;
};

} // namespace engine
