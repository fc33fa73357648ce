/*
 * Turns a plain collider description into a Bullet collision shape with the object's scale baked
 * in. Boxes, spheres and capsules are computed directly and clamped to the minimum size. A mesh is
 * validated as a whole first, then becomes either a convex hull of its vertices or a triangle tree
 * that points into a MeshStore handed back through `store`. The caller must keep that store alive
 * as long as the shape, and must expect null when nothing can be built.
 */
#include "engine/physics/detail/shape_builder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/detail/bullet_convert.h"

namespace engine::detail {

namespace {

// Bullet misbehaves on zero or negative dimensions; the smallest shape it is given is 0.1 mm.
constexpr float kMinDimension = 1.0e-4f;

// The convex-hull margin pads every surface; a small one keeps hulls close to the mesh.
constexpr float kHullMargin = 0.005f;

bool ValidMesh(const ShapeDesc& d, const std::string& owner) {
    const auto& v = *d.vertices;
    const auto& t = *d.triangles;
    if (v.empty()) {
        Log::Error("MeshCollider on {0}: the mesh has no vertices", owner);
        return false;
    }
    // A hull needs vertices only, so a convex mesh may have an empty or uneven triangle list.
    // Indices that are present are still range-checked below.
    if (!d.convex && (t.empty() || t.size() % 3 != 0)) {
        Log::Error("MeshCollider on {0}: the triangle list has {1} indices, expected a positive multiple of 3", owner,
                   t.size());
        return false;
    }
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] < 0 || static_cast<size_t>(t[i]) >= v.size()) {
            Log::Error("MeshCollider on {0}: triangle index {1} at position {2} is outside the {3} vertices", owner,
                       t[i], i, v.size());
            return false;
        }
    }
    for (const Vec3& p : v) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            Log::Error("MeshCollider on {0}: the mesh has a vertex that is not a finite number", owner);
            return false;
        }
    }
    return true;
}

} // namespace

std::unique_ptr<btCollisionShape> BuildShape(const ShapeDesc& d, Vec3 scale, bool convexOnly,
                                             std::unique_ptr<MeshStore>& store, const std::string& owner) {
    scale = glm::abs(scale);
    switch (d.kind) {
    case ShapeDesc::Kind::Box: {
        // btBoxShape takes half extents, hence the 0.5: size (2, 1, 4) under scale (1, 3, 1) gives
        // (1, 1.5, 2).
        Vec3 half = glm::max(glm::abs(d.size) * scale * 0.5f, Vec3(kMinDimension));
        return std::make_unique<btBoxShape>(ToBt(half));
    }
    case ShapeDesc::Kind::Sphere: {
        // A Bullet sphere cannot become an ellipsoid, so the largest scale axis decides the
        // radius.
        float s = std::max({scale.x, scale.y, scale.z});
        return std::make_unique<btSphereShape>(std::max(std::abs(d.radius) * s, kMinDimension));
    }
    case ShapeDesc::Kind::Capsule: {
        int axis = std::clamp(d.direction, 0, 2);
        float axisScale = scale[axis];
        // The modulo picks the two axes across the capsule: for axis 1 they are 2 and 0.
        float radialScale = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        // With radius 0.5, height 2 and unit scale the cylinder below is 2 - 2 * 0.5 = 1. A height
        // of 0.8 would give -0.2, which is clamped to 0 and leaves a plain sphere.
        float radius = std::max(std::abs(d.radius) * radialScale, kMinDimension);
        // Bullet's capsule takes the length of the cylinder between the two caps.
        float cylinder = std::max(std::abs(d.height) * axisScale - 2.0f * radius, 0.0f);
        if (axis == 0) {
            return std::make_unique<btCapsuleShapeX>(radius, cylinder);
        }
        if (axis == 2) {
            return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        }
        return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
    case ShapeDesc::Kind::Mesh: {
        if (!d.vertices || !d.triangles) {
            return nullptr;
        }
        // The copy carries the effective convex flag, so a mesh that `convexOnly` forces into a
        // hull is also validated by the hull rules. Only the pointers to the mesh data are copied.
        ShapeDesc check = d;
        check.convex = d.convex || convexOnly;
        if (!ValidMesh(check, owner)) {
            return nullptr;
        }
        if (check.convex) {
            auto hull = std::make_unique<btConvexHullShape>();
            for (const Vec3& p : *d.vertices) {
                // Passing false skips the bounding box update per point; recalcLocalAabb does it
                // once after the loop.
                hull->addPoint(ToBt(p * scale), false);
            }
            hull->recalcLocalAabb();
            hull->setMargin(kHullMargin);
            return hull;
        }
        store = std::make_unique<MeshStore>();
        store->vertices.reserve(d.vertices->size() * 3);
        for (const Vec3& p : *d.vertices) {
            store->vertices.insert(store->vertices.end(), {p.x, p.y, p.z});
        }
        store->indices = *d.triangles;
        // Bullet keeps these raw pointers and strides instead of copying the data, so neither
        // vector may be resized after this line.
        store->array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(store->indices.size() / 3), store->indices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(d.vertices->size()), store->vertices.data(), static_cast<int>(3 * sizeof(float)));
        auto mesh = std::make_unique<btBvhTriangleMeshShape>(store->array.get(), true, true);
        // The stored vertices are unscaled, unlike the hull points, so the scale is applied here.
        // The lower limit keeps an axis with zero scale from flattening the mesh completely.
        mesh->setLocalScaling(ToBt(glm::max(scale, Vec3(kMinDimension))));
        return mesh;
    }
    case ShapeDesc::Kind::None:
        break;
    }
    return nullptr;
}

} // namespace engine::detail
