#pragma once
/// Basic value types of the engine: vectors, quaternions and matrices from GLM, and the small
/// value structs (colour, rectangle, bounds) that GLM does not have.
///
/// Conventions (left-handed): +x right, +y up, +z forward. Angles are degrees at every API.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;
using IVec2 = glm::ivec2;

/// A colour as four floats in [0, 1] (red, green, blue, alpha).
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }

    Vec4 ToVec4() const { return {r, g, b, a}; }
    static Color FromVec4(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
    bool operator==(const Color&) const = default;
};

/// An axis-aligned rectangle given by its minimum corner and size (like a screen or canvas area).
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    static Rect MinMax(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    float XMin() const { return x; }
    float YMin() const { return y; }
    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + width, y + height}; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vec2 Size() const { return {width, height}; }
    /// True when the point lies inside (minimum edges included, maximum edges excluded).
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    bool operator==(const Rect&) const = default;
};

/// An axis-aligned box given by its centre and half extents.
struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};

    Bounds() = default;
    Bounds(Vec3 c, Vec3 size) : center(c), extents(size * 0.5f) {}
    static Bounds FromMinMax(Vec3 mn, Vec3 mx) { return Bounds((mn + mx) * 0.5f, mx - mn); }

    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    Vec3 Size() const { return extents * 2.0f; }
    /// Grows the box so that it also encloses `p`.
    void Encapsulate(Vec3 p) { *this = FromMinMax(glm::min(Min(), p), glm::max(Max(), p)); }
    void Encapsulate(const Bounds& b) { *this = FromMinMax(glm::min(Min(), b.Min()), glm::max(Max(), b.Max())); }
    bool Contains(Vec3 p) const {
        Vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    bool Intersects(const Bounds& b) const {
        Vec3 d = glm::abs(b.center - center);
        Vec3 e = extents + b.extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
};

} // namespace engine
