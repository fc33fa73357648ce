#pragma once
/// `EngineUtil`: Bezier curves sampled into point lists that objects follow point by point, and
/// aiming helpers (2D look-at angles for on-screen arrows, horizontal look-at for scene nodes).
/// Angles in degrees. Main thread only (the node forms read and write scene transforms).

#include <span>
#include <vector>

#include "engine/math/types.h"

namespace engine {
class Transform;
class Canvas;
class Animator;
} // namespace engine

namespace TorvaneFramework::Runtime::Utils {

class EngineUtil {
public:
    EngineUtil() = delete;

    /// The point at t on the quadratic Bezier curve p0, p1, p2 (t is not clamped).
    static engine::Vec3 Bezier_2(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2, float t);
    /// The point at t on the cubic Bezier curve p0 .. p3 (t is not clamped).
    static engine::Vec3 Bezier_3(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2, engine::Vec3 p3, float t);

    /// Samples the quadratic curve through the first three handles: t runs from 0 in steps of
    /// 1 / vertexCount (added in single precision) while t <= 1, then the last handle is appended
    /// once more. So 50 gives 52 points (the last two almost equal) and 10 gives 11. Throws
    /// std::invalid_argument for fewer than three handles or a negative vertexCount (which
    /// would never end the walk).
    static std::vector<engine::Vec3> BezierCurveWithThree(const std::vector<engine::Vec3>& handles, int vertexCount);

    /// The point at t (clamped to [0, 1]) on the Bezier curve whose control points are the world
    /// positions of the nodes, of any degree. Throws std::invalid_argument for no nodes or a null one.
    static engine::Vec3 UnlimitBezierCurve(std::span<engine::Transform* const> trans, float t);
    /// Samples UnlimitBezierCurve with the walk of BezierCurveWithThree, then appends the last
    /// node's world position. Throws as UnlimitBezierCurve, and for a negative vertexCount.
    static std::vector<engine::Vec3> BezierCurveWithUnlimitPoints(std::span<engine::Transform* const> handlesPositions,
                                                                  int vertexCount);

    /// The Euler angles (0, 0, z) that, set on the node, turn its local up axis toward `to` in the
    /// x-y plane: z is the direction's angle from +x less 90, in (-270, 90]. Aiming along +x gives
    /// -90, along +y gives 0, whatever the node's current turn.
    static engine::Vec3 LookAt2D(const engine::Transform& from, engine::Vec3 to);
    /// The rotation that turns the world up axis onto to - from.
    static engine::Quat LookAt2D(engine::Vec3 from, engine::Vec3 to);

    /// Turns the node about its own vertical axis so that its forward axis faces `to` horizontally.
    static void LookAt(engine::Transform& from, engine::Vec3 to);
    /// The rotation looking from `from` toward `to` horizontally (the height difference ignored).
    static engine::Quat LookAt(engine::Vec3 from, engine::Vec3 to);

    /// The node's local rotation as an inspector shows it: local Euler angles (x, y, z, applied
    /// z, x, y) in degrees, each in (-180, 180] so that a small turn reads -10 rather than 350.
    static engine::Vec3 GetInspectorRotationValue(const engine::Transform& transform);

    /// Whether the primary pointer is over a UI raycast target: on the phone build the first
    /// touch (false when there is none), elsewhere the mouse.
    static bool IsPointerOverUIElement();
    /// True when the internet is reachable through a carrier data network or a local network.
    static bool IsNetworkReachability();
    /// The area (canvas units) in which the centre of an element of size `uiSizeDelta` keeps the
    /// whole element on the canvas.
    static engine::Rect CalRectByCanvas(const engine::Canvas& c, engine::Vec2 uiSizeDelta);
    /// `pos` clamped into `area`.
    static engine::Vec2 ClampRectPos(engine::Vec2 pos, const engine::Rect& area);
    /// The device's default vibration.
    static void Vibrate();
    /// The world point under the mouse pointer at `selfPos`'s depth along the main camera's
    /// forward axis (for dragging a 3D object); `selfPos` unchanged when there is no main camera.
    static engine::Vec3 Drag3DObject(engine::Vec3 selfPos);
    /// Total length in seconds of the clips playing in the animator's current state (layer 0);
    /// logs "<object name> , anim length:<sum>".
    static float GetAnimatorAllClipLength(const engine::Animator& anim);
};

} // namespace TorvaneFramework::Runtime::Utils
