#pragma once
/// `Camera`: a perspective (or orthographic) view of the scene. Its object's transform places it;
/// it looks along its forward axis (+z) with +y up. Screen points are pixels with the origin at
/// the bottom-left of the screen; their z is the distance in front of the camera along its
/// forward axis (world units). The aspect ratio follows the screen (portrait in the game).

#include <vector>

#include "engine/core/layers.h"
#include "engine/core/type_registry.h"
#include "engine/math/types.h"

namespace engine {

/// What a camera clears before drawing.
enum class CameraClearFlags {
    SolidColor = 0, ///< colour and depth (to `backgroundColor`)
    Depth = 1,      ///< depth only: draws over what earlier cameras drew
    Nothing = 2,
};

/// A ray from an origin along a (normalised) direction.
struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0, 0, 1};
    /// The point `distance` along the ray.
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// The camera component (see the top of this file).
class Camera : public Behaviour {
    ENGINE_COMPONENT(Camera)

    /// The main camera: of the enabled cameras on active objects of the current world, the first
    /// enabled (in the order they were enabled) that is tagged "MainCamera", or (when none is
    /// tagged) the first at all; null when there is none.
    static Camera* Main();
    /// Every enabled camera on an active object of the current world, in ascending depth.
    static std::vector<Camera*> AllCameras();

    /// Vertical field of view in degrees (perspective).
    float FieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    /// Near and far clipping distances (world units in front of the camera).
    float NearClipPlane() const { return near_; }
    void SetNearClipPlane(float d) { near_ = d; }
    float FarClipPlane() const { return far_; }
    void SetFarClipPlane(float d) { far_ = d; }
    /// Orthographic instead of perspective projection.
    bool Orthographic() const { return orthographic_; }
    void SetOrthographic(bool v) { orthographic_ = v; }
    /// Half the view height in world units (orthographic).
    float OrthographicSize() const { return orthoSize_; }
    void SetOrthographicSize(float s) { orthoSize_ = s; }
    /// What is cleared before the camera draws, and to which colour.
    CameraClearFlags ClearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags f) { clearFlags_ = f; }
    Color BackgroundColor() const { return background_; }
    void SetBackgroundColor(const Color& c) { background_ = c; }
    /// Cameras draw in ascending depth.
    float Depth() const { return depth_; }
    void SetDepth(float d) { depth_ = d; }
    /// Layers this camera draws.
    LayerMask CullingMask() const { return cullingMask_; }
    void SetCullingMask(LayerMask m) { cullingMask_ = m; }
    /// Part of the screen the camera draws into, in normalised coordinates ((0,0,1,1): all of it).
    Rect GetRect() const { return rect_; }
    void SetRect(const Rect& r) { rect_ = r; }

    /// The camera's viewport in screen pixels.
    Rect PixelRect() const;
    /// Viewport size in whole pixels.
    int PixelWidth() const;
    int PixelHeight() const;
    /// Viewport width / height.
    float Aspect() const;

    /// World to camera space (left-handed: +z forward).
    Mat4 WorldToCameraMatrix() const;
    /// Camera space to world (the inverse of worldToCameraMatrix).
    Mat4 CameraToWorldMatrix() const;
    /// Camera to OpenGL clip space.
    Mat4 ProjectionMatrix() const;

    /// A world point to screen pixels (origin bottom-left); z = distance in front of the camera.
    /// Points behind the camera get a negative z (and mirrored x, y).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    /// Screen pixels plus a distance in front of the camera (z) back to a world point.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    /// Like WorldToScreenPoint with x, y normalised to the viewport ((0,0) bottom-left, (1,1) top-right).
    Vec3 WorldToViewportPoint(Vec3 world) const;
    /// Viewport (0..1, z = distance) to world, and screen pixels to viewport and back.
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;
    /// The ray from the camera through a screen point (starting on the near plane).
    Ray ScreenPointToRay(Vec3 screen) const;

    void VisitFields(FieldVisitor& v) override;
    /// Registers the camera with its world's render system while it is enabled.
    void OnEnable() override;
    void OnDisable() override;

private:
    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    bool orthographic_ = false;
    float orthoSize_ = 5.0f;
    CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
    Color background_{0.19f, 0.30f, 0.47f, 1.0f};
    float depth_ = 0.0f;
    LayerMask cullingMask_ = Layers::kAll;
    Rect rect_{0, 0, 1, 1};
};

} // namespace engine

ENGINE_ENUM_NAMES(engine::CameraClearFlags, {"SolidColor", 0}, {"Depth", 1}, {"Nothing", 2});
