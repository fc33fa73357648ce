#pragma once
/// `GameCamera`: drives the main camera. Late in every frame it places the camera at an offset
/// from its target (optionally easing toward it, optionally looking at it); short tweens of the
/// offsets and rotation make the slideway and drone shots.

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/math/types.h"
#include "engine/tween/tween.h"
#include "framework/core/controller.h"

class GameCamera : public TorvaneFramework::Runtime::Core::Controller<GameCamera> {
    ENGINE_COMPONENT(GameCamera)

    /// The node followed; null stops following.
    engine::Ref<engine::Transform> target;
    /// Height of the camera above the base height.
    float up = 0.0f;
    /// Offset along world z from the target (negative is behind).
    float forward = 0.0f;
    bool isLookAtY = false;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    float originForward = 0.0f;
    engine::Vec3 velocity{0, 0, 0};
    bool isSmooth = false;
    bool isLookAt = false;
    bool isUpdateZ = true;

    bool IsLookAt() const { return isLookAt; }
    void SetIsLookAt(bool v) { isLookAt = v; }
    bool IsUpdateZ() const { return isUpdateZ; }
    void SetIsUpdateZ(bool v) { isUpdateZ = v; }

    void Start() override;
    void Init() override;
    /// The placement step.
    void LateUpdate() override;

    /// Back to the run shot, following `newTarget`.
    void Clear(engine::Transform* newTarget);
    void OnPlayerEnterSlideway(engine::Transform* newTarget);
    void OnPlayerExitSlideway(engine::Transform* newTarget);
    void OnPlayerEnterUAV(engine::Transform* newTarget);
    void OnPlayerExitUAV(engine::Transform* newTarget);
    /// Any non-zero value makes the camera follow the target's height.
    void SetYOffset(float v);
    void SetTarget(engine::Transform* newTarget);
    void Smooth(bool isS);
    void LookAtY(bool look);

    void VisitFields(engine::FieldVisitor& v) override;

private:
    /// Sets the target and turns the camera to world Euler angles over `seconds` (default ease,
    /// scaled time).
    void Shot(engine::Transform* newTarget, engine::Vec3 euler, float seconds);
    /// Tweens one offset field (InQuad, real time).
    engine::Tween TweenField(float GameCamera::*field, float to, float seconds);
};
