#pragma once
/// `MeshCollider`: a collision shape from triangle data in local space. A static or kinematic
/// collider uses the exact triangles; a convex collider (or any mesh collider on a dynamic body,
/// which needs one) uses the convex hull of the vertices. Triangle meshes are one-sided only in the
/// sense Bullet gives them: thin, so keep dynamic objects from tunnelling through with thickness.

#include <vector>

#include "engine/physics/collider.h"

namespace engine {

class MeshCollider : public Collider {
    ENGINE_COMPONENT(MeshCollider)

    /// Replaces the mesh: vertex positions in local space and three vertex indices per triangle.
    /// Invalid data (an index out of range, a count not divisible by 3) is reported with an error
    /// line and leaves the collider without a shape.
    void SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles);
    const std::vector<Vec3>& Vertices() const { return vertices_; }
    const std::vector<int>& Triangles() const { return triangles_; }
    /// Use the convex hull of the vertices instead of the triangles.
    bool Convex() const { return convex_; }
    void SetConvex(bool convex);

    void VisitFields(FieldVisitor& v) override;
    detail::ShapeDesc Describe() const override;

protected:
    engine::Bounds LocalBounds() const override;

private:
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
    bool convex_ = false;
};

} // namespace engine
