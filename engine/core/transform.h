#pragma once
/// `Transform`: position, rotation and scale of a game object and its place in the hierarchy.
/// Always the first component of its object. World values are cached and recomputed lazily.

#include <string_view>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/math/mathf.h"

namespace engine {

enum class Space { World, Self };

class Transform : public Component {
    ENGINE_COMPONENT(Transform)

    Transform() = default;
    ~Transform() override;

    // Local pose (relative to the parent).
    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q);
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);
    /// Local Euler angles in degrees, each in [0, 360).
    Vec3 LocalEulerAngles() const { return math::EulerAngles(localRotation_); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(math::Euler(degrees)); }
    void SetLocalPositionAndRotation(Vec3 p, Quat q);

    // World pose.
    Vec3 Position() const;
    void SetPosition(Vec3 p);
    Quat Rotation() const;
    void SetRotation(Quat q);
    void SetPositionAndRotation(Vec3 p, Quat q);
    Vec3 EulerAngles() const { return math::EulerAngles(Rotation()); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(math::Euler(degrees)); }
    /// World scale as seen from the world (approximate under rotated non-uniform parents).
    Vec3 LossyScale() const;

    // World axes.
    Vec3 Right() const { return Rotation() * math::kRight; }
    Vec3 Up() const { return Rotation() * math::kUp; }
    Vec3 Forward() const { return Rotation() * math::kForward; }
    /// Turns the object so its forward axis points along `dir`.
    void SetForward(Vec3 dir) { SetRotation(math::LookRotation(dir, math::kUp)); }
    void SetUp(Vec3 dir) { SetRotation(math::FromToRotation(math::kUp, dir)); }
    void SetRight(Vec3 dir) { SetRotation(math::FromToRotation(math::kRight, dir)); }

    /// Moves by `delta`, in world axes or in the object's own axes.
    void Translate(Vec3 delta, Space space = Space::Self);
    /// Rotates by Euler angles (degrees), about the world axes or the object's own axes.
    void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void Rotate(Vec3 axis, float degrees, Space space = Space::Self);
    /// Rotates about `axis` through the world point `point`.
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    /// Turns the forward axis toward a world point.
    void LookAt(Vec3 worldPoint, Vec3 up = math::kUp);
    void LookAt(const Transform& target, Vec3 up = math::kUp) { LookAt(target.Position(), up); }

    // Space conversions.
    Vec3 TransformPoint(Vec3 p) const;
    Vec3 InverseTransformPoint(Vec3 p) const;
    /// Directions ignore scale; vectors include it.
    Vec3 TransformDirection(Vec3 d) const { return Rotation() * d; }
    Vec3 InverseTransformDirection(Vec3 d) const { return glm::inverse(Rotation()) * d; }
    Vec3 TransformVector(Vec3 v) const;
    Vec3 InverseTransformVector(Vec3 v) const;
    const Mat4& LocalToWorldMatrix() const;
    Mat4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

    // Hierarchy.
    Transform* Parent() const { return parent_; }
    /// Re-parents (null: to the scene root). With worldPositionStays the world pose is kept;
    /// otherwise the local pose is kept. Returns false (and changes nothing) for a cycle.
    bool SetParent(Transform* parent, bool worldPositionStays = true);
    /// Detaches from the parent, keeping the world pose.
    void Detach() { SetParent(nullptr, true); }
    void DetachChildren();
    int ChildCount() const { return static_cast<int>(children_.size()); }
    /// The child at `index` in child order, or null when out of range.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    /// Finds a descendant by a path of child names ("Body/Head"); null when there is none.
    Transform* Find(std::string_view path) const;
    Transform* Root();
    bool IsChildOf(const Transform& ancestor) const;

    /// Set whenever the world pose of this transform changes; cleared by whoever reads it.
    bool HasChanged() const { return hasChanged_; }
    void SetHasChanged(bool v) { hasChanged_ = v; }
    /// A watched transform is queued in its world's change list when its world pose changes
    /// (the physics module watches the transforms of colliders).
    void SetWatched(bool watched);
    bool Watched() const { return watched_; }

    void VisitFields(FieldVisitor& v) override;

protected:
    /// Called when the world pose of this transform or an ancestor changes.
    virtual void OnPoseChanged() {}
    /// Called after the parent changed (the local pose is already set as SetParent asked).
    virtual void OnParentChanged() {}
    /// Marks this transform and its subtree as changed.
    void Invalidate();

private:
    friend class GameObject;
    friend class World;
    friend class Scene;
    void UpdateCache() const;
    void RemoveChild(Transform* child);

    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable Mat4 localToWorld_{1.0f};
    mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool dirty_ = true;
    bool hasChanged_ = true;
    bool watched_ = false;
    bool queued_ = false;
};

} // namespace engine
