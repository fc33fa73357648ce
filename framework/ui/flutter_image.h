#pragma once
/// `FlutterImage`: a burst of icons that fly from a point of the 3D scene (seen by the main
/// camera) to a point on the screen, launched one after another, each fading out (or hiding)
/// when it arrives.

#include <functional>
#include <memory>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "engine/math/types.h"

namespace engine {
class Image;
class Sprite;
class Transform;
} // namespace engine

class FlutterImage : public engine::Behaviour {
    ENGINE_COMPONENT(FlutterImage)

    /// One flying icon, copied per icon (kept hidden).
    engine::Ref<engine::Image> imageTemplate;
    /// The icons of the current flight.
    std::vector<engine::Ref<engine::Image>> images;

    /// Clears an earlier flight, makes `totalSpriteCount` icons showing `sprite` at the screen
    /// point of `worldPos` (the origin when null) and flies them to `targetWorldPos` over
    /// `moveTime` s each, launched `millisecondsIntervel` ms apart. `onEveryReachedCallback` runs
    /// when an icon arrives (after its fade starts), `onCompleted` after the wait that follows
    /// the last launch.
    void DoFlutter(std::shared_ptr<engine::Sprite> sprite, engine::Transform* worldPos, engine::Vec3 targetWorldPos,
                   int totalSpriteCount = 1, float moveTime = 0.5f, int millisecondsIntervel = 300,
                   std::function<void()> onEveryReachedCallback = {}, std::function<void()> onCompleted = {},
                   bool fadeOut = true, float fadeOutTime = 0.2f);

    void VisitFields(engine::FieldVisitor& v) override;

private:
    engine::Task<> Launch(engine::Vec3 target, float moveTime, int millisecondsIntervel,
                          std::function<void()> onEveryReachedCallback, std::function<void()> onCompleted, bool fadeOut,
                          float fadeOutTime);
};
