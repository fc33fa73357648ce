#pragma once
/// `Spone`: a hole in the track. A runner below `HoleEnergy` dives into it and comes up 5 units
/// further on (1 s); a runner at or above it is pulled into the hole, gets stuck half-way (0.5 s)
/// and 1.5 s later the game is over. Leaving the volume ends the hole's animation. Each entry
/// decides afresh.

#include "engine/async/task.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "game/props/prop.h"

class Spone : public Prop {
    ENGINE_COMPONENT(Spone)

    /// Energy from which the runner is too big for the hole.
    float HoleEnergy = 0.0f;
    /// The hole's position.
    engine::Ref<engine::Transform> Hole;

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnTriggerEnterPlayerAsync(Player& player) override;
    void OnTriggerExitPlayer(Player& player) override;

private:
    /// After the stuck runner's slide into the hole: the wait, then the end of the run.
    engine::Task<> Stuck(engine::Ref<Player> player);
};
