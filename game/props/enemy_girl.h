#pragma once
/// `Enemy_Girl`: a figure standing on the track. The runner bumps her aside with a hip check; she
/// falls to the side she stands on as seen from the runner (right of the line through the world
/// origin and the runner: "FallRight", left: "FallLeft", on it: no fall) and her fall clip removes
/// her with the animation event `FallCompleted`.

#include "engine/anim/animator.h"
#include "engine/async/task.h"
#include "engine/core/ref.h"
#include "game/props/prop.h"

class Enemy_Girl : public Prop {
    ENGINE_COMPONENT(Enemy_Girl)

    /// Her own animator, fetched when she starts.
    engine::Ref<engine::Animator> animator;

    /// Registers the animation event.
    void Awake() override;
    void Start() override;
    /// Animation event at the end of a fall clip; the direction is not used. Destroys her.
    void FallCompleted(int direction);

protected:
    /// Runs on over later frames: the hip check, then the fall.
    void OnTriggerEnterPlayerAsync(Player& player) override;

private:
    engine::Task<> HipCheck(engine::Ref<Player> player, float side);
};
