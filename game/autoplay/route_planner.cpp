#include "game/autoplay/route_planner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace autoplay {

namespace {

constexpr float kHorizon = 50.0f;      // metres planned ahead
constexpr float kSlice = 1.0f;         // metres between slices
constexpr float kCell = 0.1f;          // across the track
constexpr float kShiftPerSlice = 0.3f; // the sideways move she makes safely in a metre at 15 m/s
constexpr float kRunSpeed = 15.0f;
constexpr float kBodyRadius = 0.3f; // half the runner's width
constexpr float kSafety = 0.15f;    // room kept from things to keep off

constexpr float kDeadly = 1.0e6f;
constexpr float kHurt = 2000.0f;
constexpr float kGate = 15.0f;
/// A pick-up is surely taken when she runs this far into its box, and maybe touched as far out as
/// her half width and a margin: paths through the band between pay for not knowing.
constexpr float kSureReach = 0.15f;
constexpr float kMaybeReach = kBodyRadius + 0.1f;
constexpr float kUnsure = 150.0f;
/// Off a slideway's lanes, between two of them: a lane switch on its way.
constexpr float kOffLane = 30.0f;
constexpr float kLaneWidth = 0.2f;
/// Past everything in sight she likes to be well fed (the game's fun), but not so full that a hole
/// coming into sight finds her too big to slim down in time: a price a unit of energy below and
/// above this.
constexpr float kEnergyLiked = 70.0f;
constexpr float kBelowLiked = 3.0f;
constexpr float kAboveLiked = 0.05f;
/// Energies are told apart to this step (pick-ups come in tens).
constexpr float kEnergyStep = 5.0f;
constexpr int kEnergyBuckets = static_cast<int>(100.0f / kEnergyStep) + 1;

/// A feature that judges her energy where she reaches it, across [xa, xb] of the track.
struct Judge {
    SightKind kind;
    float threshold;
    float xa;
    float xb;
};

/// Prices, energy changes and judges over slices along z and cells across x.
struct Grid {
    int slices = 0;
    int cells = 0;
    float x0 = 0.0f;
    float z0 = 0.0f;
    std::vector<float> cost;
    std::vector<float> delta;
    std::vector<std::vector<Judge>> judges;

    size_t Index(int s, int c) const { return static_cast<size_t>(s) * cells + c; }
    float X(int c) const { return x0 + c * kCell; }
    int Slice(float z) const { return static_cast<int>(std::round((z - z0) / kSlice)); }
    /// Calls f(s, c) for the cells of slices [za, zb] whose runner would be within `reach` of
    /// [xa, xb] (outside it with `outside`).
    template <class F> void ForCells(float za, float zb, float xa, float xb, float reach, bool outside, F f) {
        const int s0 = std::max(0, static_cast<int>(std::floor((za - z0) / kSlice)));
        const int s1 = std::min(slices - 1, static_cast<int>(std::ceil((zb - z0) / kSlice)));
        for (int s = s0; s <= s1; ++s) {
            for (int c = 0; c < cells; ++c) {
                const float x = X(c);
                const bool in = x + reach >= xa && x - reach <= xb;
                if (in != outside) {
                    f(s, c);
                }
            }
        }
    }
    void Price(float za, float zb, float xa, float xb, float reach, float value, bool outside = false) {
        ForCells(za, zb, xa, xb, reach, outside, [&](int s, int c) { cost[Index(s, c)] += value; });
    }
};

float JudgePrice(const Judge& j, float energy) {
    switch (j.kind) {
    case SightKind::Hole: // a big runner is stuck and the run is lost
        return energy >= j.threshold ? kDeadly : 0.0f;
    case SightKind::Slideway: // a slim one falls off into the water
        return energy < j.threshold ? kDeadly : 0.0f;
    case SightKind::Wall: // a weak one is thrown back
        return energy < j.threshold ? kHurt : 0.0f;
    default:
        return 0.0f;
    }
}

/// An energy change as a pick-up makes it on one cell: sure inside, unsure (and priced) in the
/// band around it where she may or may not touch it.
void AddPickup(Grid& g, const SeenProp& p) {
    const int s = g.Slice(0.5f * (p.min.z + p.max.z));
    if (s < 0 || s >= g.slices) {
        return;
    }
    for (int c = 0; c < g.cells; ++c) {
        const float x = g.X(c);
        const float outside = std::max(p.min.x - x, x - p.max.x); // > 0: her middle is beside the box
        if (outside <= -kSureReach) {
            g.delta[g.Index(s, c)] += p.energy;
        } else if (outside < kMaybeReach) {
            g.delta[g.Index(s, c)] += p.energy;
            g.cost[g.Index(s, c)] += kUnsure;
        }
    }
}

void Describe(Grid& g, const Sight& sight) {
    const float reach = kBodyRadius + kSafety;
    for (const SeenProp& p : sight.props) {
        switch (p.kind) {
        case SightKind::Hurt:
            g.Price(p.min.z - kBodyRadius, p.max.z + kBodyRadius, p.min.x, p.max.x, reach, kHurt);
            break;
        case SightKind::Deadly:
            g.Price(p.min.z - kBodyRadius, p.max.z + kBodyRadius, p.min.x, p.max.x, reach, kDeadly);
            break;
        case SightKind::Hole:
        case SightKind::Wall:
        case SightKind::Slideway: {
            const int s = g.Slice(p.min.z);
            if (s >= 0 && s < g.slices) {
                g.judges[static_cast<size_t>(s)].push_back(
                    {p.kind, p.threshold, p.min.x - kBodyRadius - kSafety, p.max.x + kBodyRadius + kSafety});
            }
            if (p.kind == SightKind::Slideway && !p.lanes.empty()) {
                // On the chutes she is on one lane or switching to the next.
                for (float z = p.rideStart; z <= p.rideEnd; z += kSlice) {
                    const int rs = g.Slice(z);
                    if (rs < 0 || rs >= g.slices) {
                        continue;
                    }
                    for (int c = 0; c < g.cells; ++c) {
                        float nearest = 1e9f;
                        for (float lane : p.lanes) {
                            nearest = std::min(nearest, std::abs(g.X(c) - lane));
                        }
                        if (nearest > kLaneWidth) {
                            g.cost[g.Index(rs, c)] += kOffLane;
                        }
                    }
                }
            }
            break;
        }
        case SightKind::Gain:
        case SightKind::Loss:
            AddPickup(g, p);
            break;
        case SightKind::Drain: {
            const int s = g.Slice(0.5f * (p.min.z + p.max.z));
            g.ForCells(p.min.z, p.max.z, p.min.x, p.max.x, kBodyRadius, false, [&](int cs, int c) {
                if (cs == s) {
                    g.delta[g.Index(cs, c)] += p.energy;
                }
            });
            break;
        }
        case SightKind::Gate: {
            const float zc = 0.5f * (p.min.z + p.max.z);
            g.Price(zc, zc, p.min.x, p.max.x, 0.0f, -kGate);
            break;
        }
        case SightKind::Narrow:
            // Stay on the bridge: its width less her own, entered straight.
            g.Price(p.min.z - 2.0f, p.max.z, p.min.x + kBodyRadius, p.max.x - kBodyRadius, 0.0f, kDeadly, true);
            break;
        case SightKind::Jump:
            g.Price(p.min.z - 3.0f, p.max.z, -0.4f, 0.4f, 0.0f, kHurt, true);
            break;
        default:
            break;
        }
    }
}

int Bucket(float energy) {
    return std::clamp(static_cast<int>(std::round(energy / kEnergyStep)), 0, kEnergyBuckets - 1);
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

float Route::EnergyAt(float z) const {
    if (energy.empty()) {
        return 0.0f;
    }
    const int i = std::clamp(static_cast<int>(std::round((z - z0) / step)), 0, static_cast<int>(energy.size()) - 1);
    return energy[static_cast<size_t>(i)];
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

Route PlanRoute(const Sight& sight) {
    Route route;
    const SeenRunner& r = sight.runner;
    Grid g;
    g.z0 = r.position.z;
    g.slices = static_cast<int>(kHorizon / kSlice) + 1;
    g.x0 = r.xMin;
    g.cells = static_cast<int>(std::round((r.xMax - r.xMin) / kCell)) + 1;
    g.cost.assign(static_cast<size_t>(g.slices) * g.cells, 0.0f);
    g.delta.assign(g.cost.size(), 0.0f);
    g.judges.assign(static_cast<size_t>(g.slices), {});
    Describe(g, sight);

    // Slower (swimming) she has more time for each metre, so she can shift further in it.
    const float speed = std::max(1.0f, r.moveSpeed);
    const int shift = std::max(1, static_cast<int>(std::round(kShiftPerSlice * kRunSpeed / speed / kCell)));

    // best / energy / from over (slice, cell, energy bucket).
    const float inf = std::numeric_limits<float>::infinity();
    const size_t layer = static_cast<size_t>(g.cells) * kEnergyBuckets;
    std::vector<float> best(layer * g.slices, inf);
    std::vector<float> energy(best.size(), 0.0f);
    std::vector<int> from(best.size(), -1);
    auto at = [&](int s, int c, int b) {
        return static_cast<size_t>(s) * layer + static_cast<size_t>(c) * kEnergyBuckets + b;
    };
    auto judged = [&](int s, int c, float e) {
        float p = 0.0f;
        const float x = g.X(c);
        for (const Judge& j : g.judges[static_cast<size_t>(s)]) {
            if (x >= j.xa && x <= j.xb) {
                p += JudgePrice(j, e);
            }
        }
        return p;
    };

    const int startCell = std::clamp(static_cast<int>(std::round((r.position.x - g.x0) / kCell)), 0, g.cells - 1);
    {
        const float e = std::clamp(r.energy + g.delta[g.Index(0, startCell)], 0.0f, 100.0f);
        const size_t i = at(0, startCell, Bucket(e));
        best[i] = g.cost[g.Index(0, startCell)] + judged(0, startCell, e);
        energy[i] = e;
    }
    for (int s = 1; s < g.slices; ++s) {
        for (int pc = 0; pc < g.cells; ++pc) {
            for (int pb = 0; pb < kEnergyBuckets; ++pb) {
                const size_t pi = at(s - 1, pc, pb);
                const float v = best[pi];
                if (v == inf) {
                    continue;
                }
                for (int c = std::max(0, pc - shift); c <= std::min(g.cells - 1, pc + shift); ++c) {
                    const float e = std::clamp(energy[pi] + g.delta[g.Index(s, c)], 0.0f, 100.0f);
                    // A small price on moving (and on leaving the middle) keeps the route calm.
                    const float move = 0.5f * static_cast<float>(std::abs(c - pc)) + 0.02f * std::abs(g.X(c));
                    const float total = v + move + g.cost[g.Index(s, c)] + judged(s, c, e);
                    const size_t i = at(s, c, Bucket(e));
                    if (total < best[i]) {
                        best[i] = total;
                        energy[i] = e;
                        from[i] = static_cast<int>(pi - static_cast<size_t>(s - 1) * layer);
                    }
                }
            }
        }
    }
    // The cheapest end, with the energy she is left with priced.
    size_t end = 0;
    float endCost = inf;
    const int last = g.slices - 1;
    for (int c = 0; c < g.cells; ++c) {
        for (int b = 0; b < kEnergyBuckets; ++b) {
            const size_t i = at(last, c, b);
            if (best[i] == inf) {
                continue;
            }
            const float e = energy[i];
            const float total =
                best[i] + (e < kEnergyLiked ? kBelowLiked * (kEnergyLiked - e) : kAboveLiked * (e - kEnergyLiked));
            if (total < endCost) {
                endCost = total;
                end = i;
            }
        }
    }
    route.z0 = g.z0;
    route.step = kSlice;
    route.x.assign(static_cast<size_t>(g.slices), 0.0f);
    route.energy.assign(static_cast<size_t>(g.slices), r.energy);
    size_t local = end - static_cast<size_t>(last) * layer;
    for (int s = last; s >= 0; --s) {
        const size_t i = static_cast<size_t>(s) * layer + local;
        route.x[static_cast<size_t>(s)] = g.X(static_cast<int>(local / kEnergyBuckets));
        route.energy[static_cast<size_t>(s)] = energy[i];
        if (s > 0) {
            local = static_cast<size_t>(from[i]);
        }
    }
    route.x0 = g.x0;
    route.cell = kCell;
    route.cells = g.cells;
    route.price = std::move(g.cost);
    return route;
}

} // namespace autoplay
