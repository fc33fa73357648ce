#pragma once
// What a collider asks the physics world to build: a plain description with no Bullet types, so
// the collider headers stay free of Bullet.

#include <vector>

#include "engine/math/types.h"

namespace engine::detail {

struct ShapeDesc {
    enum class Kind { None, Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::None;
    Vec3 size{1.0f};                             // box: full size
    float radius = 0.5f;                         // sphere, capsule
    float height = 2.0f;                         // capsule: total height including both caps
    int direction = 1;                           // capsule axis: 0 x, 1 y, 2 z
    const std::vector<Vec3>* vertices = nullptr; // mesh
    const std::vector<int>* triangles = nullptr; // mesh: three indices per triangle
    bool convex = false;                         // mesh
};

} // namespace engine::detail
