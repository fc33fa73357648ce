#pragma once
/// How `Rigidbody::AddForce` interprets its vector.

namespace engine {

enum class ForceMode {
    /// A force in newtons, applied over the next fixed step (mass-dependent).
    Force = 0,
    /// An impulse in newton-seconds, applied at once (mass-dependent).
    Impulse = 1,
    /// A change of velocity in metres per second, applied at once (independent of mass).
    VelocityChange = 2,
    /// An acceleration in metres per second squared, applied over the next fixed step (independent of mass).
    Acceleration = 5,
};

} // namespace engine
