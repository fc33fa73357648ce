#include "game/autoplay/route_planner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace autoplay {

namespace {

constexpr float kHorizon = 50.0f;      // metres planned ahead
constexpr float kSlice = 1.0f;         // metres between slices
constexpr float kCell = 0.1f;          // across the track
constexpr float kShiftPerSlice = 0.3f; // the sideways move she makes safely in a metre
constexpr float kBodyRadius = 0.3f;    // half the runner's width
constexpr float kSafety = 0.15f;       // room kept from things to keep off

constexpr float kDeadly = 1.0e6f;
constexpr float kHurt = 2000.0f;
constexpr float kPickupWeight = 60.0f; // per 10 energy
constexpr float kGate = 15.0f;
constexpr float kPickupReach = 0.1f; // overlap aimed for with a pick-up

/// Cost grid: slices along z, cells across x.
struct Grid {
    int slices = 0;
    int cells = 0;
    float x0 = 0.0f;
    std::vector<float> cost;
    float& At(int s, int c) { return cost[static_cast<size_t>(s) * cells + c]; }
    float X(int c) const { return x0 + c * kCell; }
};

/// Adds `value` to the cells of slices [za, zb] whose runner would overlap [xa, xb].
void Mark(Grid& g, float z0, float za, float zb, float xa, float xb, float value, float reach) {
    const int s0 = std::max(0, static_cast<int>(std::floor((za - z0) / kSlice)));
    const int s1 = std::min(g.slices - 1, static_cast<int>(std::ceil((zb - z0) / kSlice)));
    for (int s = s0; s <= s1; ++s) {
        for (int c = 0; c < g.cells; ++c) {
            const float x = g.X(c);
            if (x + reach >= xa && x - reach <= xb) {
                g.At(s, c) += value;
            }
        }
    }
}

/// Adds `value` to the cells of slices [za, zb] that lie OUTSIDE [xa, xb] (off a bridge).
void MarkOutside(Grid& g, float z0, float za, float zb, float xa, float xb, float value) {
    const int s0 = std::max(0, static_cast<int>(std::floor((za - z0) / kSlice)));
    const int s1 = std::min(g.slices - 1, static_cast<int>(std::ceil((zb - z0) / kSlice)));
    for (int s = s0; s <= s1; ++s) {
        for (int c = 0; c < g.cells; ++c) {
            const float x = g.X(c);
            if (x < xa || x > xb) {
                g.At(s, c) += value;
            }
        }
    }
}

bool Gated(SightKind k) {
    return k == SightKind::Wall || k == SightKind::Slideway || k == SightKind::Hole;
}

} // namespace

float Route::At(float z) const {
    if (x.empty()) {
        return 0.0f;
    }
    const float f = (z - z0) / step;
    if (f <= 0.0f) {
        return x.front();
    }
    const size_t i = static_cast<size_t>(f);
    if (i + 1 >= x.size()) {
        return x.back();
    }
    const float t = f - static_cast<float>(i);
    return x[i] + (x[i + 1] - x[i]) * t;
}

float Route::PriceAt(float x, float z) const {
    if (cells <= 0) {
        return 0.0f;
    }
    const int s = static_cast<int>(std::round((z - z0) / step));
    const int c = static_cast<int>(std::round((x - x0) / cell));
    if (s < 0 || c < 0 || c >= cells || static_cast<size_t>(s) * cells + c >= price.size()) {
        return 0.0f;
    }
    return price[static_cast<size_t>(s) * cells + c];
}

int EnergyWanted(const Sight& sight, float z) {
    for (const SeenProp& p : sight.props) {
        if (p.max.z < z || !Gated(p.kind)) {
            continue;
        }
        if (p.kind == SightKind::Hole) {
            return -1;
        }
        // A break wall or a slideway: bigger is better, however big she is already.
        return +1;
    }
    return 0;
}

Route PlanRoute(const Sight& sight) {
    Route route;
    const SeenRunner& r = sight.runner;
    route.z0 = r.position.z;
    route.step = kSlice;
    Grid g;
    g.slices = static_cast<int>(kHorizon / kSlice) + 1;
    g.x0 = r.xMin;
    g.cells = static_cast<int>(std::round((r.xMax - r.xMin) / kCell)) + 1;
    g.cost.assign(static_cast<size_t>(g.slices) * g.cells, 0.0f);
    const float z0 = route.z0;
    const float reach = kBodyRadius + kSafety;

    for (const SeenProp& p : sight.props) {
        const float zc = 0.5f * (p.min.z + p.max.z);
        switch (p.kind) {
        case SightKind::Hurt:
            Mark(g, z0, p.min.z - kBodyRadius, p.max.z + kBodyRadius, p.min.x, p.max.x, kHurt, reach);
            break;
        case SightKind::Deadly:
            Mark(g, z0, p.min.z - kBodyRadius, p.max.z + kBodyRadius, p.min.x, p.max.x, kDeadly, reach);
            break;
        case SightKind::Hole:
            if (r.energy >= p.threshold) {
                Mark(g, z0, p.min.z, p.max.z, p.min.x, p.max.x, kDeadly, reach);
            }
            break;
        case SightKind::Wall:
            if (r.energy < p.threshold) {
                Mark(g, z0, p.min.z, p.max.z, p.min.x, p.max.x, kHurt, reach);
            }
            break;
        case SightKind::Gain:
        case SightKind::Loss: {
            // Take or leave it for what comes after it.
            const int want = EnergyWanted(sight, p.max.z);
            float sign = static_cast<float>(want);
            if (want == 0) {
                // Nothing gated ahead in sight: drift toward the middle of the range.
                sign = r.energy < 50.0f ? 0.5f : -0.5f;
            }
            const float value = -sign * p.energy / 10.0f * kPickupWeight;
            // Aimed at well inside its reach, so a small miss still touches it.
            Mark(g, z0, zc, zc, p.min.x, p.max.x, value, kPickupReach);
            break;
        }
        case SightKind::Gate:
            Mark(g, z0, zc, zc, p.min.x, p.max.x, -kGate, 0.0f);
            break;
        case SightKind::Narrow:
            // Stay on the bridge: its width less her own, entered straight.
            MarkOutside(g, z0, p.min.z - 2.0f, p.max.z, p.min.x + kBodyRadius, p.max.x - kBodyRadius, kDeadly);
            break;
        case SightKind::Jump:
            MarkOutside(g, z0, p.min.z - 3.0f, p.max.z, -0.4f, 0.4f, kHurt);
            break;
        default:
            break;
        }
    }

    // Cheapest path from her cell, each slice reached from the cells within a safe shift.
    const int shift = static_cast<int>(std::round(kShiftPerSlice / kCell));
    const int startCell = std::clamp(static_cast<int>(std::round((r.position.x - g.x0) / kCell)), 0, g.cells - 1);
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> best(static_cast<size_t>(g.slices) * g.cells, inf);
    std::vector<int> from(best.size(), -1);
    auto idx = [&](int s, int c) { return static_cast<size_t>(s) * g.cells + c; };
    best[idx(0, startCell)] = g.At(0, startCell);
    for (int s = 1; s < g.slices; ++s) {
        for (int c = 0; c < g.cells; ++c) {
            float b = inf;
            int bc = -1;
            for (int pc = std::max(0, c - shift); pc <= std::min(g.cells - 1, c + shift); ++pc) {
                const float v = best[idx(s - 1, pc)];
                if (v == inf) {
                    continue;
                }
                // A small price on moving (and on leaving the middle) keeps the route calm.
                const float move = 0.5f * static_cast<float>(std::abs(c - pc)) + 0.02f * std::abs(g.X(c));
                if (v + move < b) {
                    b = v + move;
                    bc = pc;
                }
            }
            if (bc >= 0) {
                best[idx(s, c)] = b + g.At(s, c);
                from[idx(s, c)] = bc;
            }
        }
    }
    int c = 0;
    for (int k = 1; k < g.cells; ++k) {
        if (best[idx(g.slices - 1, k)] < best[idx(g.slices - 1, c)]) {
            c = k;
        }
    }
    route.x.assign(g.slices, 0.0f);
    route.x0 = g.x0;
    route.cell = kCell;
    route.cells = g.cells;
    for (int s = g.slices - 1; s >= 0; --s) {
        route.x[s] = g.X(c);
        if (s > 0) {
            c = from[idx(s, c)];
        }
    }
    route.price = std::move(g.cost);
    return route;
}

} // namespace autoplay
