#include "game/autoplay/steering.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace autoplay {

namespace {

constexpr int kHorizonFrames = 45;
constexpr std::array<float, 9> kDrags{-1.0f, -0.6f, -0.3f, -0.1f, 0.0f, 0.1f, 0.3f, 0.6f, 1.0f};
constexpr std::array<int, 4> kFirstFrames{2, 6, 14, kHorizonFrames};
constexpr float kPriceWeight = 0.01f;
constexpr std::array<float, 3> kThen{0.0f, -0.5f, -1.0f}; // times the first drag's sign
constexpr float kLaneLead = 5.0f;                         // metres: a lane switch on a slideway

float Predict(const SteeringModel& m, const SeenRunner& r, const Route& route, engine::Vec3 swipe, float first,
              int frames, float then) {
    engine::Vec3 p = r.position;
    float yaw = r.yaw;
    float cost = 0.0f;
    for (int i = 0; i < kHorizonFrames; ++i) {
        const float d = i < frames ? first : then;
        m.Step(p, yaw, swipe, d);
        const float e = p.x - route.At(p.z);
        // Later frames matter a little less: they will be planned again. What stands where she
        // would be counts beside the distance from the route, so a late swerve still clears it.
        cost +=
            (e * e + kPriceWeight * route.PriceAt(p.x, p.z)) * (1.0f - 0.5f * static_cast<float>(i) / kHorizonFrames);
    }
    // Ending the plan turned away from the route's heading costs too.
    const float ahead = route.At(p.z + 3.0f) - route.At(p.z);
    const float wantYaw = glm::degrees(std::atan2(ahead, 3.0f));
    cost += 0.002f * (yaw - wantYaw) * (yaw - wantYaw);
    return cost;
}

} // namespace

void SteeringModel::Step(engine::Vec3& position, float& yaw, engine::Vec3& swipe, float d) const {
    const float rad = swim ? 0.0f : glm::radians(yaw);
    const engine::Vec3 forward(std::sin(rad), 0.0f, std::cos(rad));
    const engine::Vec3 right(std::cos(rad), 0.0f, -std::sin(rad));
    if (d == 0.0f) {
        swipe = engine::Vec3(0.0f);
    } else {
        const engine::Vec3 target = right * d * swipeSpeed * dt;
        swipe = swipe + (target - swipe) * 0.5f;
    }
    position += forward * moveSpeed * dt + swipe;
    position.x = std::clamp(position.x, xMin, xMax);
    if (!swim) {
        // The heading eases toward the drag's yaw by the frame time, as a slerp of small angles does.
        yaw += (d * turnYaw - yaw) * dt;
    }
}

float ChooseDrag(const SeenRunner& r, const Route& route, SteeringState& state, float dt) {
    SteeringModel m;
    m.moveSpeed = r.moveSpeed;
    m.swipeSpeed = r.swipeSpeed;
    m.turnYaw = r.turnYaw;
    m.xMin = r.xMin;
    m.xMax = r.xMax;
    m.dt = dt;
    m.swim = r.mode == RunnerMode::Swim;
    float bestCost = std::numeric_limits<float>::infinity();
    float best = 0.0f;
    for (float first : kDrags) {
        for (int frames : kFirstFrames) {
            for (float then : kThen) {
                const float t = first == 0.0f ? 0.0f : then * (first > 0.0f ? 1.0f : -1.0f);
                // A tiny price on dragging at all keeps her from fidgeting on a straight route.
                const float c = Predict(m, r, route, state.swipe, first, frames, t) + 0.01f * std::abs(first);
                if (c < bestCost) {
                    bestCost = c;
                    best = first;
                }
            }
        }
    }
    engine::Vec3 p = r.position;
    float yaw = r.yaw;
    m.Step(p, yaw, state.swipe, best);
    return best;
}

float BalanceDrag(const SeenRunner& r) {
    // A drag to the right rolls her back from a lean to the left (a positive angle), and the
    // other way round; a still finger leaves the roll as it is.
    if (r.bridgeAngle > 2.0f) {
        return 0.5f;
    }
    if (r.bridgeAngle < -2.0f) {
        return -0.5f;
    }
    return 0.0f;
}

float LaneDrag(const SeenRunner& r, const Route& route, const std::vector<float>& lanes) {
    if (lanes.empty()) {
        return 0.0f;
    }
    auto nearest = [&](float x) {
        size_t best = 0;
        for (size_t i = 1; i < lanes.size(); ++i) {
            if (std::abs(lanes[i] - x) < std::abs(lanes[best] - x)) {
                best = i;
            }
        }
        return best;
    };
    // A switch takes a quarter of a second of swiping: aim at where she will be by then.
    const size_t want = nearest(route.At(r.position.z + kLaneLead));
    const size_t now = nearest(r.position.x);
    return want > now ? 1.0f : want < now ? -1.0f : 0.0f;
}

} // namespace autoplay
