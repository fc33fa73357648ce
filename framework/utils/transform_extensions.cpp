/*
 * Partial setters for a transform's position, scale and rotation. Each reads the current vector,
 * has Change3 swap in the components given, and writes the whole vector back, so a call with no
 * components still writes. The world-scale setter alone needs two writes, as it must work out the
 * local scale that gives the wanted result.
 */
#include "framework/utils/transform_extensions.h"

#include "engine/core/game_object.h"
#include "framework/utils/vector_extensions.h"

namespace TorvaneFramework::Runtime::Extensions {

void CopyPositionAndRotatationFrom(engine::Transform& transform, const engine::Transform& source) {
    // Works in world space, so the two may have different parents; scale is left as it was.
    transform.SetPositionAndRotation(source.Position(), source.Rotation());
}

engine::Transform& SetPosition(engine::Transform& transform, std::optional<float> x, std::optional<float> y,
                               std::optional<float> z) {
    transform.SetPosition(Change3(transform.Position(), x, y, z));
    return transform;
}

engine::Transform& SetLocalPosition(engine::Transform& transform, std::optional<float> x, std::optional<float> y,
                                    std::optional<float> z) {
    transform.SetLocalPosition(Change3(transform.LocalPosition(), x, y, z));
    return transform;
}

engine::Transform& SetLocalScale(engine::Transform& transform, std::optional<float> x, std::optional<float> y,
                                 std::optional<float> z) {
    transform.SetLocalScale(Change3(transform.LocalScale(), x, y, z));
    return transform;
}

engine::Transform& SetLossyScale(engine::Transform& transform, std::optional<float> x, std::optional<float> y,
                                 std::optional<float> z) {
    // Read before the local scale is reset below, as the components not given must keep the world
    // scale held on entry.
    engine::Vec3 target = Change3(transform.LossyScale(), x, y, z);
    // With a unit local scale the world scale is the parents' alone; dividing by it gives the
    // local scale that yields the target.
    transform.SetLocalScale(engine::Vec3(1.0f));
    engine::Vec3 s = transform.LossyScale();
    // Example: parent scale 2 and local scale 3 give world scale 6; asking for 10 resets local to
    // 1, reads s = 2 and stores 5.
    transform.SetLocalScale({target.x / s.x, target.y / s.y, target.z / s.z});
    return transform;
}

engine::Transform& SetEulerAngles(engine::Transform& transform, std::optional<float> x, std::optional<float> y,
                                  std::optional<float> z) {
    transform.SetEulerAngles(Change3(transform.EulerAngles(), x, y, z));
    return transform;
}

engine::Transform& SetLocalEulerAngles(engine::Transform& transform, std::optional<float> x, std::optional<float> y,
                                       std::optional<float> z) {
    transform.SetLocalEulerAngles(Change3(transform.LocalEulerAngles(), x, y, z));
    return transform;
}

} // namespace TorvaneFramework::Runtime::Extensions
