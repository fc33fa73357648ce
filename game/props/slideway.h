#pragma once
/// `Slideway`: the entry of a slideway with several lanes. The runner's first entry picks the lane
/// most straight ahead of her and sends her jumping onto it (a runner below 30 energy falls off
/// at the end of the jump). While she rides, her swipes move her one lane left or right, each
/// switch after a cool-down of 0.25 s of further swiping, and every frame until the slideway's
/// exit reports her gone the slideway carries her along the current lane. It acts once.

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/types.h"
#include "game/props/prop.h"
#include "game/props/slideway_exit.h"

class Slideway : public Prop {
    ENGINE_COMPONENT(Slideway)

    /// The lane targets, in lane order from left to right.
    std::vector<engine::Ref<engine::Transform>> points;
    /// The exit prop of this slideway.
    engine::Ref<SlidewayExit> slidewayExit;
    /// The lane the runner follows now.
    engine::Ref<engine::Transform> moveTarget;
    /// The runner on the slideway.
    engine::Ref<Player> player;
    /// The slideway has been entered (it acts once).
    bool isEnter = false;
    /// A lane switch is cooling down.
    bool isSwitchedTargert = false;
    /// Cool-down time accumulated so far, seconds.
    float switchedTargertTimer = 0.0f;
    /// Cool-down length, seconds (fixed by code).
    float switchedTargertTime = 0.25f;

    void Start() override;
    /// Carries the runner along the current lane until the exit reports her gone.
    void Update() override;
    void OnDestroy() override;
    /// Lane switching, called with the runner's swipe vector each time it changes: after the
    /// cool-down, a swipe right (dir.x > 0) moves one lane on, a swipe left one lane back.
    void UpdateTarget(engine::Vec3 dir);

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnTriggerEnterPlayerAsync(Player& player) override;

private:
    /// The lane most straight ahead of the runner; the first on equal scores or when none lies
    /// ahead.
    engine::Transform* ChooseLane(const Player& player) const;
    int swipSubscription_ = -1;
};
