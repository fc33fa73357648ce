/*
 * Draws every random value from one shared four-word state that NextUInt advances. The other
 * methods shape its raw 32 bits into ranges and points, so any draw shifts all later results.
 */
#include "engine/core/random.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
struct State {
    std::uint32_t x = 123456789u, y = 362436069u, z = 521288629u, w = 88675123u;
};
State g_state;
} // namespace

void Random::InitState(std::uint32_t seed) {
    // Spread the seed over the four words (the same mixing a Mersenne-twister seeding uses).
    g_state.x = seed;
    // The added 1 keeps the state from being all zero, which xorshift could never leave: seed 0
    // gives y = 1.
    g_state.y = g_state.x * 1812433253u + 1u;
    g_state.z = g_state.y * 1812433253u + 1u;
    g_state.w = g_state.z * 1812433253u + 1u;
}

std::uint32_t Random::NextUInt() {
    State& s = g_state;
    std::uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return s.w;
}

float Random::Value() {
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f;
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

int Random::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    // Widened so that the subtraction cannot overflow. For -3 and 4 the span is 7, giving -3 to 3.
    auto span = static_cast<std::uint32_t>(static_cast<long long>(max) - min);
    return static_cast<int>(min + static_cast<long long>(NextUInt() % span));
}

Vec2 Random::InsideUnitCircle() {
    float a = Range(0.0f, 6.2831855f);
    // The square root spreads points evenly by area instead of crowding the centre.
    float r = std::sqrt(Value());
    return {std::cos(a) * r, std::sin(a) * r};
}

Vec3 Random::OnUnitSphere() {
    float z = Range(-1.0f, 1.0f);
    float a = Range(0.0f, 6.2831855f);
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

Vec3 Random::InsideUnitSphere() {
    return OnUnitSphere() * std::cbrt(Value());
}

} // namespace engine
