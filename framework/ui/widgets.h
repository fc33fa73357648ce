#pragma once
/// Small widgets placed on scene objects by the assets: an element drifting over the screen and
/// bouncing off its edges, a constant spin, a scale pulse, and an arrow that points at a world
/// object from the screen edge.

#include "engine/core/type_registry.h"
#include "engine/math/types.h"

namespace engine {
class RectTransform;
class Canvas;
} // namespace engine

/// Drifts a UI element over the screen at `moveSpeed` canvas units per second, bouncing at the
/// limits kept `xOffset` / `yOffset` from the screen edges.
class MoveInScreen : public engine::Behaviour {
    ENGINE_COMPONENT(MoveInScreen)

    float moveSpeed = 100.0f;
    float xLimit = 0.0f;
    float yLimit = 0.0f;
    engine::Ref<engine::RectTransform> rect;
    engine::Vec2 dir{0.0f};
    float xOffset = 10.0f;
    float yOffset = 10.0f;

    void Start() override;
    void Update() override { RandomMove(); }
    void RandomMove();
    /// Moves the element to a random place inside the limits (for asset-bound events).
    void OnReset();
    void VisitFields(engine::FieldVisitor& v) override;

private:
    void ComputeLimits();
};

/// Turns the object every frame by `angle` degrees about `axis` (world space).
class AutoRotate : public engine::Behaviour {
    ENGINE_COMPONENT(AutoRotate)

    engine::Vec3 axis{0.0f, 1.0f, 0.0f};
    float angle = 0.5f;

    void Set(engine::Vec3 newAxis, float newAngle) {
        axis = newAxis;
        angle = newAngle;
    }
    void Update() override;
    void VisitFields(engine::FieldVisitor& v) override;
};

/// Pulses the object's scale to `scale` over `time` seconds with the default ease; with `loop`
/// it goes back and forth `loopCount` times (-1: for ever).
class DoScale : public engine::Behaviour {
    ENGINE_COMPONENT(DoScale)

    float scale = 1.2f;
    float time = 0.5f;
    bool loop = true;
    int loopCount = -1;

    void Start() override;
    void VisitFields(engine::FieldVisitor& v) override;
};

/// Keeps a UI element on the screen at the point where `target` is seen by the main camera
/// (clamped to the canvas), and turns `arrow` to point at the target.
class UIArrowDirection : public engine::Behaviour {
    ENGINE_COMPONENT(UIArrowDirection)

    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Transform> arrow;
    engine::Ref<engine::RectTransform> rect;

    void Start() override;
    void Update() override { Direction(); }
    void Direction();
    void VisitFields(engine::FieldVisitor& v) override;
};
