/*
 * Holds mesh data for a collider and lends it to the shape builder by pointer. Changes are
 * announced through ShapeChanged and not validated here, since the checks belong to shape
 * building.
 */
#include "engine/physics/mesh_collider.h"

namespace engine {

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
    if (convex != convex_) {
        convex_ = convex;
        ShapeChanged();
    }
}

void MeshCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    bool convex = convex_;
    Field(v, "convex", convex);
    SetConvex(convex);
    // The arrays are visited in place, without a copy to compare against, which is why the shape
    // is reported as changed unconditionally afterwards.
    Field(v, "vertices", vertices_);
    Field(v, "triangles", triangles_);
    // A visitor that writes (loading, instantiating) may have replaced the data.
    ShapeChanged();
}

detail::ShapeDesc MeshCollider::Describe() const {
    detail::ShapeDesc d;
    d.kind = detail::ShapeDesc::Kind::Mesh;
    // These point at the collider's own members, so the description must not outlive it.
    d.vertices = &vertices_;
    d.triangles = &triangles_;
    d.convex = convex_;
    return d;
}

Bounds MeshCollider::LocalBounds() const {
    // Without vertices, front() below would be undefined, so the bounds collapse to a point at the
    // centre.
    if (vertices_.empty()) {
        return Bounds(Center(), Vec3(0.0f));
    }
    Vec3 mn = vertices_.front();
    Vec3 mx = mn;
    for (const Vec3& p : vertices_) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    return Bounds::FromMinMax(mn + Center(), mx + Center());
}

} // namespace engine
