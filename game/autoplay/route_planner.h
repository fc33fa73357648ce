#pragma once
/// The bot's route: where across the track the runner should be at each metre ahead. A dynamic
/// programme over a grid (one slice a metre, 0.1 across) that carries her energy along each path:
/// every cell is priced by what stands there — obstacles and enemies to keep off, water to stay
/// out of, bridges to stay on, gates taken for the look — and changes her energy by the pick-ups
/// and treadmills a path crosses, and the features that judge her size (a hole, a break wall, a
/// slideway) price a path by the energy it brings them. So the route through the pick-ups is the
/// one that meets each of them at an energy it lets through. Paths can shift only as far sideways
/// per metre as she can steer at her speed.

#include <vector>

#include "game/autoplay/sight.h"

namespace autoplay {

/// The planned route: target x for each slice, from the runner's z on, and the price of every
/// cell of the grid it was planned on (what the runner meets there, whatever her energy).
struct Route {
    float z0 = 0.0f;
    float step = 1.0f;
    std::vector<float> x;
    /// Her energy along the route, slice by slice.
    std::vector<float> energy;
    /// The target x at world z (the last slice's beyond the end, the first's before the start).
    float At(float z) const;
    /// The planned energy at world z (as `At`).
    float EnergyAt(float z) const;

    float x0 = 0.0f;
    float cell = 0.1f;
    int cells = 0;
    std::vector<float> price;
    /// The price of being at (x, z): positive for harm, negative for a gate wanted; 0 off the grid.
    float PriceAt(float x, float z) const;
};

/// Plans from what is in sight.
Route PlanRoute(const Sight& sight);

} // namespace autoplay
