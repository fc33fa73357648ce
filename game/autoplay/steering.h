#pragma once
/// The bot's hands on the steering: picks this frame's sideways drag (in pixels, the step the
/// runner's steering reads) that keeps her on the planned route. It predicts her path a little
/// under a second ahead with the steering's own rules — the drag's sideways step eased half way
/// each frame, her heading turning toward the drag, the forward step along her heading, the
/// lateral band — for a set of drag plans (a drag for some frames, then a hold or a counter-drag)
/// and starts the one that stays closest to the route.

#include "game/autoplay/route_planner.h"
#include "game/autoplay/sight.h"

namespace autoplay {

/// What the steering remembers between frames: the sideways step it last produced (the runner
/// does not show it, but it follows from the drags the bot made).
struct SteeringState {
    engine::Vec3 swipe{0.0f};
};

/// One frame of the runner's steering under a drag `d` in [-1, 1] (exposed for tests).
struct SteeringModel {
    float moveSpeed = 15.0f;
    float swipeSpeed = 6.0f;
    float turnYaw = 40.0f;
    float xMin = -1.5f;
    float xMax = 1.5f;
    float dt = 1.0f / 60.0f;
    /// On a swim path: the path carries her straight on at `moveSpeed` and the drag shifts her
    /// model sideways; her heading stays as it is.
    bool swim = false;
    /// Advances position, yaw (degrees) and the sideways step by one held frame.
    void Step(engine::Vec3& position, float& yaw, engine::Vec3& swipe, float d) const;
};

/// The drag for the next frame (pixels, clamped to [-1, 1]). Updates `state` as the runner will.
float ChooseDrag(const SeenRunner& runner, const Route& route, SteeringState& state, float dt);

/// The drag that keeps her balanced on the single-log bridge: against her roll.
float BalanceDrag(const SeenRunner& runner);

/// On a slideway: the swipe (-1, 0 or 1 pixels) that moves her toward the lane of `lanes` (x, left
/// to right) nearest the route a little ahead, and none once she is on it. The slideway takes a
/// swipe as a switch only after a quarter of a second of swiping, so the bot keeps swiping until
/// she is there.
float LaneDrag(const SeenRunner& runner, const Route& route, const std::vector<float>& lanes);

} // namespace autoplay
