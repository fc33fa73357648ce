#include "engine/render/mesh_lod.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/render/mesh.h"

namespace engine {

namespace {

// The bone with the largest weight (-1 for a vertex without weights).
int MainBone(const std::vector<BoneWeight>& weights, size_t v) {
    if (v >= weights.size()) {
        return -1;
    }
    const BoneWeight& w = weights[v];
    int best = 0;
    for (int k = 1; k < 4; ++k) {
        if (w.weight[static_cast<size_t>(k)] > w.weight[static_cast<size_t>(best)]) {
            best = k;
        }
    }
    return w.weight[static_cast<size_t>(best)] > 0.0f ? w.boneIndex[static_cast<size_t>(best)] : -1;
}

} // namespace

std::vector<std::vector<std::uint32_t>> CoarseTriangles(const Mesh& mesh, int cells) {
    const std::vector<Vec3>& positions = mesh.Vertices();
    const Bounds& bounds = mesh.GetBounds();
    const Vec3 size = bounds.Size();
    const float extent = std::max(size.x, std::max(size.y, size.z));
    const float step = extent > 0.0f ? extent / static_cast<float>(std::max(cells, 1)) : 1.0f;
    const Vec3 origin = bounds.Min();
    const std::vector<BoneWeight>& weights = mesh.BoneWeights();

    // Cluster key: grid cell (21 bits an axis) and main bone (the rest); value: the first vertex.
    std::unordered_map<std::uint64_t, std::uint32_t> firstInCell;
    firstInCell.reserve(positions.size() / 4 + 1);
    std::vector<std::uint32_t> cluster(positions.size());
    for (size_t v = 0; v < positions.size(); ++v) {
        const Vec3 g = glm::floor((positions[v] - origin) / step);
        auto axis = [](float c) { return static_cast<std::uint64_t>(std::clamp(c, 0.0f, 2047.0f)); };
        const std::uint64_t bone = static_cast<std::uint64_t>(MainBone(weights, v) + 1) & 0x3FFFFu;
        const std::uint64_t key = axis(g.x) | axis(g.y) << 11 | axis(g.z) << 22 | bone << 33;
        cluster[v] = firstInCell.emplace(key, static_cast<std::uint32_t>(v)).first->second;
    }

    std::vector<std::vector<std::uint32_t>> out(static_cast<size_t>(mesh.SubMeshCount()));
    std::unordered_set<std::uint64_t> seen;
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        const std::vector<std::uint32_t>& tris = mesh.GetTriangles(s);
        std::vector<std::uint32_t>& coarse = out[static_cast<size_t>(s)];
        seen.clear();
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            const std::uint32_t a = cluster[tris[t]];
            const std::uint32_t b = cluster[tris[t + 1]];
            const std::uint32_t c = cluster[tris[t + 2]];
            if (a == b || b == c || a == c) {
                continue;
            }
            // One triangle per set of three clusters, in either winding.
            std::uint32_t k[3] = {a, b, c};
            std::sort(k, k + 3);
            const std::uint64_t id = static_cast<std::uint64_t>(k[0]) * 0x9E3779B97F4A7C15ull ^
                                     static_cast<std::uint64_t>(k[1]) * 0xC2B2AE3D27D4EB4Full ^
                                     static_cast<std::uint64_t>(k[2]) * 0x165667B19E3779F9ull;
            if (seen.insert(id).second) {
                coarse.insert(coarse.end(), {a, b, c});
            }
        }
    }
    return out;
}

} // namespace engine
