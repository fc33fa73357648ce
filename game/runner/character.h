#pragma once
/// `Character`: base of the runner. Holds the forward speed, the lateral band and the animator.

#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"

class Character : public engine::Behaviour {
    ENGINE_COMPONENT(Character)

    /// Forward speed, world units per second.
    float moveSpeed = 15.0f;
    /// The lateral band (world x).
    float xLimitMin = -1.5f;
    float xLimitMax = 1.5f;
    engine::Ref<engine::Animator> animator;

    /// Calls Init.
    void Start() override;
    virtual void Init() {}
    void Update() override {}

    void VisitFields(engine::FieldVisitor& v) override;
};
