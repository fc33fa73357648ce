#pragma once
/// `GlassBridge`: the trigger volume of a glass bridge. From the runner's first entry on it looks,
/// every physics step, at the pane under her (a ray along her down axis against the layer
/// "Piece"); a runner heavier than 30 energy makes each pane she stands on shift once.

#include "engine/core/ref.h"
#include "engine/physics/raycast_hit.h"
#include "game/props/prop.h"

class GlassBridge : public Prop {
    ENGINE_COMPONENT(GlassBridge)

    /// Energy above which the panes give way.
    static constexpr float kHeavyEnergy = 30.0f;
    /// Length of the downward ray.
    static constexpr float kRayLength = 1.0f;

    /// The runner that entered; kept after she leaves.
    engine::Ref<Player> player;
    /// The last downward ray's hit.
    engine::RaycastHit hit;
    /// Raised when a pane gives way under her (each pane once).
    engine::Event<> onPaneCracked;

    void FixedUpdate() override;

protected:
    void OnTriggerEnterPlayerAsync(Player& player) override;
    void OnTriggerExitPlayer(Player& player) override;
};
