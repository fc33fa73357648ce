#pragma once
/// The bot's route: where across the track the runner should be at each metre ahead. A dynamic
/// programme over a grid (one slice a metre, 0.1 across) prices every cell by what stands there —
/// obstacles and water to keep off, pick-ups to take or leave according to the energy the next
/// hole, break wall or slideway wants, bridges to stay on — and finds the cheapest path the runner
/// can steer (a bounded sideways shift per metre).

#include <vector>

#include "game/autoplay/sight.h"

namespace autoplay {

/// The planned route: target x for each slice, from the runner's z on, and the price of every
/// cell of the grid it was planned on (what the runner meets there).
struct Route {
    float z0 = 0.0f;
    float step = 1.0f;
    std::vector<float> x;
    /// The target x at world z (the last slice's beyond the end, the first's before the start).
    float At(float z) const;

    float x0 = 0.0f;
    float cell = 0.1f;
    int cells = 0;
    std::vector<float> price;
    /// The price of being at (x, z): positive for harm, negative for a pick-up wanted; 0 off the grid.
    float PriceAt(float x, float z) const;
};

/// Which way the runner's energy should go for what lies ahead of `z`: +1 bigger (a break wall
/// or a slideway next), -1 slimmer (a hole next), 0 nothing gated in sight.
int EnergyWanted(const Sight& sight, float z);

/// Plans from what is in sight.
Route PlanRoute(const Sight& sight);

} // namespace autoplay
