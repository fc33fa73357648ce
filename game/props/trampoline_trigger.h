#pragma once
/// `TrampolineTrigger`: plays the trampoline's own bounce animation when the runner arrives.

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/ref.h"
#include "game/props/prop.h"

class TrampolineTrigger : public Prop {
    ENGINE_COMPONENT(TrampolineTrigger)

    /// The trampoline's animator (may be empty).
    engine::Ref<engine::Animator> animator;
    /// State played when the runner arrives.
    std::string animName = "Active";

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnTriggerEnterPlayerAsync(Player& player) override;
};
