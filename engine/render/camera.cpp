/*
 * Converts points between world, viewport and screen space for a camera and finds the cameras of
 * the current world. Enabled cameras are kept by the world's render system, and the static lookups
 * read that list. The conversions are chained through viewport space: the screen versions only add
 * or remove the pixel rectangle, which is computed from the current screen size on each call.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {
RenderSystem* CurrentRenderSystem() {
    World* w = World::CurrentOrNull();
    return w ? w->GetSystem<RenderSystem>() : nullptr;
}
} // namespace

void Camera::OnEnable() {
    if (World* w = GetWorld()) {
        w->GetOrAddSystem<RenderSystem>().AddCamera(*this);
    }
}

// Uses GetSystem rather than GetOrAddSystem, so disabling a camera never creates a render system.
void Camera::OnDisable() {
    if (World* w = GetWorld()) {
        if (auto* sys = w->GetSystem<RenderSystem>()) {
            sys->RemoveCamera(*this);
        }
    }
}

Camera* Camera::Main() {
    RenderSystem* sys = CurrentRenderSystem();
    if (!sys) {
        return nullptr;
    }
    for (Camera* c : sys->Cameras()) {
        if (c->CompareTag("MainCamera")) {
            return c;
        }
    }
    return sys->Cameras().empty() ? nullptr : sys->Cameras().front();
}

std::vector<Camera*> Camera::AllCameras() {
    RenderSystem* sys = CurrentRenderSystem();
    if (!sys) {
        return {};
    }
    // Sorts a copy, because Main depends on the order of the system's own list. The stable sort
    // keeps cameras of equal depth in that order.
    std::vector<Camera*> out = sys->Cameras();
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->Depth() < b->Depth(); });
    return out;
}

// On a 1080 x 1920 screen, a rect of (0, 0.5, 1, 0.5) gives (0, 960, 1080, 960).
Rect Camera::PixelRect() const {
    float w = static_cast<float>(Screen::Width());
    float h = static_cast<float>(Screen::Height());
    return Rect(rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h);
}

int Camera::PixelWidth() const {
    return static_cast<int>(std::lround(PixelRect().width));
}
int Camera::PixelHeight() const {
    return static_cast<int>(std::lround(PixelRect().height));
}

float Camera::Aspect() const {
    Rect r = PixelRect();
    // A viewport without height answers 1, which keeps the projection free of a division by zero.
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Mat4 Camera::CameraToWorldMatrix() const {
    const Transform* t = transform();
    // Scale never affects a view.
    return math::TRS(t->Position(), t->Rotation(), Vec3(1.0f));
}

Mat4 Camera::WorldToCameraMatrix() const {
    return glm::inverse(CameraToWorldMatrix());
}

Mat4 Camera::ProjectionMatrix() const {
    if (orthographic_) {
        // The size is half the height, so size 5 at aspect 0.5625 spans 2.8125 units to each side.
        float h = orthoSize_;
        float w = h * Aspect();
        return glm::orthoLH_NO(-w, w, -h, h, near_, far_);
    }
    return glm::perspectiveLH_NO(fieldOfView_ * math::kDeg2Rad, Aspect(), near_, far_);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec3 local = Vec3(WorldToCameraMatrix() * Vec4(world, 1.0f));
    Vec4 clip = ProjectionMatrix() * Vec4(local, 1.0f);
    float w = clip.w;
    // In perspective, w is zero for points in the camera's own plane; the tiny substitute keeps
    // the division finite, though x and y become huge.
    if (std::fabs(w) < 1e-20f) {
        w = 1e-20f;
    }
    Vec2 ndc(clip.x / w, clip.y / w);
    // Returns the camera-space distance instead of clip depth, since ViewportToWorldPoint needs it
    // to undo the projection.
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, local.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 vp) const {
    Vec2 ndc(vp.x * 2.0f - 1.0f, vp.y * 2.0f - 1.0f);
    float z = vp.z;
    Vec3 local;
    if (orthographic_) {
        local = {ndc.x * orthoSize_ * Aspect(), ndc.y * orthoSize_, z};
    } else {
        // Half the view height at distance z is z * t: with a 60 degree field of view, about 5.77
        // at z = 10. At z = 0 every perspective point collapses to the camera's position.
        float t = std::tan(fieldOfView_ * 0.5f * math::kDeg2Rad);
        local = {ndc.x * z * t * Aspect(), ndc.y * z * t, z};
    }
    return Vec3(CameraToWorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
    Rect r = PixelRect();
    return {(s.x - r.x) / std::max(r.width, 1e-6f), (s.y - r.y) / std::max(r.height, 1e-6f), s.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
    Rect r = PixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

// Unprojecting on both clip planes serves both projections: perspective rays spread out,
// orthographic ones stay parallel. The planes must differ, or the direction has no length to
// normalise.
Ray Camera::ScreenPointToRay(Vec3 screen) const {
    Vec3 a = ScreenToWorldPoint(Vec3(screen.x, screen.y, near_));
    Vec3 b = ScreenToWorldPoint(Vec3(screen.x, screen.y, far_));
    return Ray{a, glm::normalize(b - a)};
}

void Camera::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    Field(v, "fieldOfView", fieldOfView_);
    Field(v, "nearClipPlane", near_);
    Field(v, "farClipPlane", far_);
    Field(v, "orthographic", orthographic_);
    Field(v, "orthographicSize", orthoSize_);
    Field(v, "clearFlags", clearFlags_);
    Field(v, "backgroundColor", background_);
    Field(v, "depth", depth_);
    Field(v, "cullingMask", cullingMask_);
    Field(v, "rect", rect_);
}

} // namespace engine
