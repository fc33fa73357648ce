#pragma once
/// Helpers on transforms: copy a pose, and change single components of a position, scale or
/// rotation (the components given are replaced, the others kept). Each setter answers the same
/// transform, so calls chain.

#include <optional>

#include "engine/math/types.h"

namespace engine {
class Transform;
}

namespace TorvaneFramework::Runtime::Extensions {

/// Gives transform the world position and world rotation of source.
void CopyPositionAndRotatationFrom(engine::Transform& transform, const engine::Transform& source);

/// Replaces the given components of the world position.
engine::Transform& SetPosition(engine::Transform& transform, std::optional<float> x = std::nullopt,
                               std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt);
/// Replaces the given components of the local position.
engine::Transform& SetLocalPosition(engine::Transform& transform, std::optional<float> x = std::nullopt,
                                    std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt);
/// Replaces the given components of the local scale.
engine::Transform& SetLocalScale(engine::Transform& transform, std::optional<float> x = std::nullopt,
                                 std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt);
/// Sets the local scale so that the world (lossy) scale gets the given components and keeps the
/// others. The parents' scale must have no zero component.
engine::Transform& SetLossyScale(engine::Transform& transform, std::optional<float> x = std::nullopt,
                                 std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt);
/// Replaces the given components of the world Euler angles (degrees).
engine::Transform& SetEulerAngles(engine::Transform& transform, std::optional<float> x = std::nullopt,
                                  std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt);
/// Replaces the given components of the local Euler angles (degrees).
engine::Transform& SetLocalEulerAngles(engine::Transform& transform, std::optional<float> x = std::nullopt,
                                       std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt);

} // namespace TorvaneFramework::Runtime::Extensions
