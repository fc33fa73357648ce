#pragma once
/// Whether a ray cast reports trigger colliders.

namespace engine {

enum class QueryTriggerInteraction {
    /// Follow `Physics::QueriesHitTriggers()` (true unless changed).
    UseGlobal = 0,
    /// Never report triggers.
    Ignore = 1,
    /// Always report triggers.
    Collide = 2,
};

} // namespace engine
