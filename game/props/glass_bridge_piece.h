#pragma once
/// `GlassBridgePiece`: one pane of a glass bridge (its collider on the layer "Piece"). The bridge
/// calls `DoAnim` when a heavy runner stands on it: the pane sinks or lifts once by a random
/// offset of up to 0.05 within 0.1 s and stays there. Particle systems under the pane (glass
/// chips) are started at the same moment, so the jolt reads from a distance.

#include "engine/core/behaviour.h"
#include "engine/core/type_registry.h"

class GlassBridgePiece : public engine::Behaviour {
    ENGINE_COMPONENT(GlassBridgePiece)

    /// The pane's resting world height, taken when it wakes.
    float originY = 0.0f;
    /// Range of the random drop offset (fixed by code).
    float yMin = -0.05f;
    float yMax = 0.05f;
    /// The pane has already moved.
    bool isAnimed = false;

    void Awake() override;
    /// Moves the pane once; later calls do nothing.
    void DoAnim();
};
