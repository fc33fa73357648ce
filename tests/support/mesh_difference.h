#pragma once
// The first difference between two meshes, for tests that check that two ways of getting a mesh
// (written and read back, loaded in two package modes, baked and generated) give the same one.
// Link engine_render.

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/mesh.h"

namespace testing_support {

namespace mesh_difference_detail {

// Compares `count` floats; tolerance 0 compares the bits (so -0 and 0 differ).
inline std::string Floats(const char* what, const float* a, const float* b, size_t count, float tolerance) {
    for (size_t i = 0; i < count; ++i) {
        bool same = tolerance == 0.0f ? std::bit_cast<std::uint32_t>(a[i]) == std::bit_cast<std::uint32_t>(b[i])
                                      : std::fabs(a[i] - b[i]) <= tolerance;
        if (!same) {
            return std::string(what) + ": number " + std::to_string(i) + " is " + std::to_string(a[i]) + " and " +
                   std::to_string(b[i]);
        }
    }
    return {};
}

template <class T>
std::string Stream(const char* what, const std::vector<T>& a, const std::vector<T>& b, float tolerance) {
    if (a.size() != b.size()) {
        return std::string(what) + ": " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + " entries";
    }
    static_assert(sizeof(T) % sizeof(float) == 0);
    return Floats(what, reinterpret_cast<const float*>(a.data()), reinterpret_cast<const float*>(b.data()),
                  a.size() * sizeof(T) / sizeof(float), tolerance);
}

} // namespace mesh_difference_detail

/// "" when `a` and `b` hold the same mesh data; otherwise what differs first. Index lists and bone
/// indices must be equal; numbers may differ by `tolerance` (0: bit for bit).
inline std::string MeshDifference(const engine::Mesh& a, const engine::Mesh& b, float tolerance = 0.0f) {
    using mesh_difference_detail::Stream;
    std::string d;
    if (!(d = Stream("vertices", a.Vertices(), b.Vertices(), tolerance)).empty() ||
        !(d = Stream("normals", a.Normals(), b.Normals(), tolerance)).empty() ||
        !(d = Stream("uv", a.UV(), b.UV(), tolerance)).empty() ||
        !(d = Stream("colors", a.Colors(), b.Colors(), tolerance)).empty() ||
        !(d = Stream("bindposes", a.Bindposes(), b.Bindposes(), tolerance)).empty()) {
        return d;
    }
    if (a.SubMeshCount() != b.SubMeshCount()) {
        return "sub-meshes: " + std::to_string(a.SubMeshCount()) + " and " + std::to_string(b.SubMeshCount());
    }
    for (int s = 0; s < a.SubMeshCount(); ++s) {
        if (a.GetTriangles(s) != b.GetTriangles(s)) {
            return "sub-mesh " + std::to_string(s) + ": the triangles differ";
        }
    }
    if (a.BoneWeights().size() != b.BoneWeights().size()) {
        return "boneWeights: " + std::to_string(a.BoneWeights().size()) + " and " +
               std::to_string(b.BoneWeights().size()) + " entries";
    }
    for (size_t v = 0; v < a.BoneWeights().size(); ++v) {
        const engine::BoneWeight& wa = a.BoneWeights()[v];
        const engine::BoneWeight& wb = b.BoneWeights()[v];
        if (wa.boneIndex != wb.boneIndex) {
            return "boneWeights[" + std::to_string(v) + "]: the bones differ";
        }
        std::string what = "boneWeights[" + std::to_string(v) + "]";
        if (!(d = mesh_difference_detail::Floats(what.c_str(), wa.weight.data(), wb.weight.data(), 4, tolerance))
                 .empty()) {
            return d;
        }
    }
    if (a.BlendShapeCount() != b.BlendShapeCount()) {
        return "blend shapes: " + std::to_string(a.BlendShapeCount()) + " and " + std::to_string(b.BlendShapeCount());
    }
    for (int i = 0; i < a.BlendShapeCount(); ++i) {
        const engine::BlendShape& sa = a.GetBlendShape(i);
        const engine::BlendShape& sb = b.GetBlendShape(i);
        std::string what = "blend shape " + std::to_string(i) + " '" + sa.name + "'";
        if (sa.name != sb.name) {
            return what + ": named '" + sb.name + "' in the other";
        }
        if (!(d = Stream((what + " offsets").c_str(), sa.deltaVertices, sb.deltaVertices, tolerance)).empty() ||
            !(d = Stream((what + " normal offsets").c_str(), sa.deltaNormals, sb.deltaNormals, tolerance)).empty()) {
            return d;
        }
    }
    return {};
}

} // namespace testing_support
