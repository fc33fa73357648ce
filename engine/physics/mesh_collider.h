#pragma once
/// `MeshCollider`: a collision shape from triangle data in local space. A static collider uses the
/// exact triangles; a convex collider, and any mesh collider on a rigid body (Bullet collides bodies
/// only as convex shapes), uses the convex hull of the vertices. Triangles have no thickness, so a
/// fast body can pass through a thin triangle floor; prefer boxes for the ground.

#include <vector>

#include "engine/physics/collider.h"

namespace engine {

class MeshCollider : public Collider {
    ENGINE_COMPONENT(MeshCollider)

    /// Replaces the mesh: vertex positions in local space and three vertex indices per triangle
    /// (a convex mesh needs only the vertices). Invalid data (an index out of range, a count not
    /// divisible by 3, no vertices) is reported with an error line naming the object when the
    /// shape is built, and leaves the collider without a shape.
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
