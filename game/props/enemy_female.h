#pragma once
/// `Enemy_Female`: a figure that patrols sideways across the track between two world x values,
/// each leg lasting `moveSpeed` seconds whatever its length. When the runner reaches her she stops
/// patrolling and attacks: her animator's attack clip calls `AttackCompleted` at the blow, which
/// knocks the runner back 3 units and makes the prop's energy change a second time; its idle clip
/// calls `IdleCompleted`, which lets a patrol leg that is still running go on.
///
/// Animator parameters: the trigger "Attack" and the float "Move" (the signed length of the leg
/// just started, positive towards +x).

#include "engine/anim/animator.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "game/props/prop.h"

class Enemy_Female : public Prop {
    ENGINE_COMPONENT(Enemy_Female)

    /// First turning point of the patrol (world x).
    float firstX = 0.0f;
    /// Second turning point (world x).
    float secondX = 0.0f;
    /// Duration of each leg of the patrol, seconds (not a speed).
    float moveSpeed = 0.5f;
    /// Her own animator, fetched when she starts.
    engine::Ref<engine::Animator> animator;
    /// The patrol may go on (tested at the start of each loop).
    bool isCanMove = true;
    /// The runner she attacks.
    engine::Ref<Player> player;

    /// Registers the animation events.
    void Awake() override;
    /// Fetches her animator and starts the patrol.
    void Start() override;
    /// One patrol loop: to `firstX`, then to `secondX`, then the next loop.
    void MoveControl();
    /// Animator trigger "Attack".
    void Attack();
    /// Animation event of the attack clip: the blow lands.
    void AttackCompleted();
    /// Animation event: the patrol may go on.
    void IdleCompleted();

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnTriggerEnterPlayerAsync(Player& player) override;

private:
    /// Starts a leg towards `x` and says so to the animator.
    engine::Tween Leg(float x);
};
