#pragma once
/// `AnimatorSystem`: advances every enabled animator of the world once per frame, in the timing
/// step (after Update, tasks and tweens; before LateUpdate), so that LateUpdate code such as a
/// follow camera sees this frame's pose. Animators register themselves when enabled.

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace engine {

class Animator;

/// Advances the world's animators (see the top of this file).
class AnimatorSystem final : public WorldSystem {
public:
    /// After the task scheduler and tweens (their orders are below 100).
    SystemSlot Slot() const override { return SystemSlot::Animation; }
    void OnTiming(World& world) override;

    /// Registers / unregisters an animator (done by its OnEnable / OnDisable).
    void Add(Animator* a);
    void Remove(Animator* a);
    /// Number of registered animators.
    size_t Count() const { return animators_.size(); }

private:
    std::vector<Ref<Animator>> animators_;
};

} // namespace engine
