/*
 * Keeps a list of registered animators and advances the active ones by the clock their update mode
 * selects.
 */
#include "engine/anim/animator_system.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"

namespace engine {

void AnimatorSystem::OnTiming(World& world) {
    // Events may enable, disable or destroy animators: advance a snapshot.
    std::vector<Ref<Animator>> list = animators_;
    const TimeState& clock = world.Clock();
    for (Ref<Animator>& r : list) {
        Animator* a = r.Get();
        // Tested right before advancing, so an animator that an earlier one's event disabled or
        // destroyed is skipped in this same frame.
        if (!a || !a->IsActiveAndEnabled()) {
            continue;
        }
        a->Advance(a->UpdateMode() == AnimatorUpdateMode::UnscaledTime ? clock.unscaledDeltaTime : clock.deltaTime);
    }
    // Pruning waits until the loop is over and drops only dead references; disabled animators stay
    // until Remove.
    animators_.erase(std::remove_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& r) { return !r; }),
                     animators_.end());
}

void AnimatorSystem::Add(Animator* a) {
    // A second entry would advance the animator twice per frame.
    for (auto& r : animators_) {
        if (r.Get() == a) {
            return;
        }
    }
    animators_.emplace_back(a);
}

void AnimatorSystem::Remove(Animator* a) {
    animators_.erase(std::remove_if(animators_.begin(), animators_.end(),
                                    [a](const Ref<Animator>& r) { return !r || r.Get() == a; }),
                     animators_.end());
}

} // namespace engine
