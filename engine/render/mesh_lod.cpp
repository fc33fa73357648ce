#include "engine/render/mesh_lod.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/object.h"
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

int CoarseLevelFor(float pixels) {
    for (int k = 0; k < kCoarseLevels; ++k) {
        if (pixels <= static_cast<float>(kCoarsestCells << k) * kCoarseCellPixels) {
            return k;
        }
    }
    return -1;
}

bool WorthDrawingCoarse(const std::vector<std::vector<std::uint32_t>>& coarse, const Mesh& mesh) {
    size_t kept = 0;
    for (const auto& list : coarse) {
        kept += list.size() / 3;
    }
    return kept * 2 <= mesh.TriangleCount();
}

std::vector<std::vector<std::uint32_t>> CoarseTriangles(const Mesh& mesh, int cells) {
    const std::vector<Vec3>& positions = mesh.Vertices();
    const Bounds& bounds = mesh.GetBounds();
    const Vec3 size = bounds.Size();
    const float extent = std::max(size.x, std::max(size.y, size.z));
    const float step = extent > 0.0f ? extent / static_cast<float>(std::max(cells, 1)) : 1.0f;
    const Vec3 origin = bounds.Min();
    const std::vector<BoneWeight>& weights = mesh.BoneWeights();

    // The first sub-mesh that uses each vertex: a cluster keeps to one sub-mesh (one material), so
    // that a far wall of red bricks over white mortar does not turn into a speckle of both.
    std::vector<std::uint8_t> subMeshOf(positions.size(), 0);
    for (int s = mesh.SubMeshCount() - 1; s >= 0; --s) {
        for (std::uint32_t v : mesh.GetTriangles(s)) {
            if (v < subMeshOf.size()) {
                subMeshOf[v] = static_cast<std::uint8_t>(std::min(s, 63));
            }
        }
    }
    const std::vector<Vec3>& normals = mesh.Normals();
    // The axis a vertex's normal points along most, with its sign (0 to 5; 6 without normals):
    // the faces of a box cluster with faces turned the same way only.
    auto facing = [&](size_t v) -> std::uint64_t {
        if (v >= normals.size()) {
            return 6;
        }
        const Vec3 n = normals[v];
        const Vec3 a = glm::abs(n);
        const int axis = a.x >= a.y && a.x >= a.z ? 0 : (a.y >= a.z ? 1 : 2);
        return static_cast<std::uint64_t>(axis * 2 + (n[axis] < 0.0f ? 1 : 0));
    };

    // Cluster key: grid cell (11 bits an axis), main bone (12 bits), sub-mesh (6 bits) and facing
    // (3 bits); value: the first vertex.
    std::unordered_map<std::uint64_t, std::uint32_t> firstInCell;
    firstInCell.reserve(positions.size() / 4 + 1);
    std::vector<std::uint32_t> cluster(positions.size());
    for (size_t v = 0; v < positions.size(); ++v) {
        const Vec3 g = glm::floor((positions[v] - origin) / step);
        auto axis = [](float c) { return static_cast<std::uint64_t>(std::clamp(c, 0.0f, 2047.0f)); };
        const std::uint64_t bone = static_cast<std::uint64_t>(MainBone(weights, v) + 1) & 0xFFFu;
        const std::uint64_t key = axis(g.x) | axis(g.y) << 11 | axis(g.z) << 22 | bone << 33 |
                                  static_cast<std::uint64_t>(subMeshOf[v]) << 45 | facing(v) << 51;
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

namespace {

struct CoarseEntry {
    std::weak_ptr<LifeToken> life; // the source mesh's
    std::uint64_t version = 0;
    bool made[kCoarseLevels] = {};
    std::shared_ptr<const Mesh> levels[kCoarseLevels];
};

std::unordered_map<const Mesh*, CoarseEntry>& CoarseCache() {
    static std::unordered_map<const Mesh*, CoarseEntry> cache;
    return cache;
}

// The vertices the coarse triangles use, renumbered, with their streams.
std::shared_ptr<const Mesh> Compact(const Mesh& mesh, const std::vector<std::vector<std::uint32_t>>& coarse) {
    std::vector<std::int64_t> index(static_cast<size_t>(mesh.VertexCount()), -1);
    std::vector<std::uint32_t> used;
    for (const auto& list : coarse) {
        for (std::uint32_t v : list) {
            if (index[v] < 0) {
                index[v] = static_cast<std::int64_t>(used.size());
                used.push_back(v);
            }
        }
    }
    auto pick = [&](const auto& stream) {
        std::decay_t<decltype(stream)> out;
        if (!stream.empty()) {
            out.reserve(used.size());
            for (std::uint32_t v : used) {
                out.push_back(stream[v]);
            }
        }
        return out;
    };
    auto out = std::make_shared<Mesh>();
    out->SetName(mesh.Name() + " (coarse)");
    out->SetVertices(pick(mesh.Vertices()));
    out->SetNormals(pick(mesh.Normals()));
    out->SetUV(pick(mesh.UV()));
    out->SetColors(pick(mesh.Colors()));
    out->SetSubMeshCount(mesh.SubMeshCount());
    for (size_t s = 0; s < coarse.size(); ++s) {
        std::vector<std::uint32_t> list;
        list.reserve(coarse[s].size());
        for (std::uint32_t v : coarse[s]) {
            list.push_back(static_cast<std::uint32_t>(index[v]));
        }
        out->SetTriangles(std::move(list), static_cast<int>(s));
    }
    return out;
}

} // namespace

std::shared_ptr<const Mesh> CoarseMesh(const Mesh& mesh, int level) {
    if (level < 0 || level >= kCoarseLevels) {
        return nullptr;
    }
    auto& cache = CoarseCache();
    auto it = cache.find(&mesh);
    if (it != cache.end() && (it->second.life.expired() || it->second.version != mesh.Version())) {
        cache.erase(it); // a mesh gone (and another at its address) or edited since
        it = cache.end();
    }
    if (it == cache.end()) {
        // Entries of meshes that are gone go now, with the coarse meshes made for them.
        std::erase_if(cache, [](const auto& e) { return e.second.life.expired(); });
        CoarseEntry entry;
        entry.life = mesh.Life();
        entry.version = mesh.Version();
        it = cache.emplace(&mesh, std::move(entry)).first;
    }
    CoarseEntry& e = it->second;
    if (!e.made[level]) {
        e.made[level] = true;
        std::vector<std::vector<std::uint32_t>> coarse = CoarseTriangles(mesh, kCoarsestCells << level);
        if (WorthDrawingCoarse(coarse, mesh)) {
            e.levels[level] = Compact(mesh, coarse);
        }
    }
    return e.levels[level];
}

} // namespace engine
