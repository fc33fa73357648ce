#pragma once
/// Procedural primitive meshes, centred on the origin, with normals and texture coordinates and
/// clockwise (front) faces seen from outside. Sizes are world units; the defaults match the usual
/// editor primitives (1 m cube, 1 m sphere, 2 m capsule and cylinder, 10 m plane).

#include <memory>

#include "engine/math/types.h"

namespace engine {

class Mesh;

/// Makers of the primitive meshes.
class Primitives {
public:
    /// An axis-aligned box of `size`.
    static std::shared_ptr<Mesh> Box(Vec3 size = Vec3(1.0f));
    /// A horizontal plane in x and z facing +y, divided into `segments` x `segments` squares.
    static std::shared_ptr<Mesh> Plane(Vec2 size = Vec2(10.0f), int segments = 1);
    /// A vertical quad in x and y facing -z (toward a camera that looks along +z).
    static std::shared_ptr<Mesh> Quad(Vec2 size = Vec2(1.0f));
    /// A sphere of `radius` with `segments` around and `rings` from pole to pole.
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    /// A capsule along y, `height` tall in all (including the two half-spheres).
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 8);
    /// A capped cylinder along y.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    /// A box of `size` whose edges and corners are rounded with `radius` (clamped to half the
    /// smallest side), with `segments` steps per rounded edge.
    static std::shared_ptr<Mesh> RoundedBox(Vec3 size = Vec3(1.0f), float radius = 0.1f, int segments = 4);
};

} // namespace engine
