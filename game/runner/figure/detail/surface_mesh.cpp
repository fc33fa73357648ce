/*
 * Turns a signed-distance function into a triangle mesh and reworks it until it can go to the
 * engine. Extract samples the function on a grid and gives positions, normals and triangles;
 * weights are filled in from outside, and AddShape adds offsets toward changed functions.
 * SplitAlong, KeepTriangles and Append edit the result and carry the shape offsets along, and
 * ToMesh copies it into an engine mesh. The per-vertex arrays run in parallel, as do triangles and
 * slots, so an edit that grows or reorders one must do the same to the others.
 */
#include "game/runner/figure/detail/surface_mesh.h"

#include <cmath>
#include <map>
#include <unordered_map>

namespace figure_detail {

using engine::BoneWeight;

namespace {

BoneWeight MixWeights(const BoneWeight& a, const BoneWeight& b, float t) {
    std::map<int, float> sum;
    for (size_t k = 0; k < 4; ++k) {
        if (a.weight[k] > 0.0f) {
            sum[a.boneIndex[k]] += a.weight[k] * (1.0f - t);
        }
        if (b.weight[k] > 0.0f) {
            sum[b.boneIndex[k]] += b.weight[k] * t;
        }
    }
    std::vector<std::pair<float, int>> order;
    for (auto [bone, w] : sum) {
        order.push_back({w, bone});
    }
    std::sort(order.begin(), order.end(), [](auto& x, auto& y) { return x.first > y.first; });
    BoneWeight out{};
    float total = 0.0f;
    for (size_t k = 0; k < 4 && k < order.size(); ++k) {
        out.boneIndex[k] = order[k].second;
        out.weight[k] = order[k].first;
        total += order[k].first;
    }
    // No positive weight came in, so the division below would give NaN.
    if (total <= 0.0f) {
        return a;
    }
    for (float& w : out.weight) {
        w /= total;
    }
    return out;
}

// Moves `p` onto the zero set of `f`: along the normal `n` where the new surface lies across that
// line, and along the new surface's gradient where it does not (a growing torso swallowing the
// inner side of an arm).
Vec3 MoveOntoSurface(const Sdf& f, Vec3 p, Vec3 n, bool& straight) {
    // Newton's method: a point 0.02 inside the new surface has v = -0.02, and with slope 1 the
    // step is -0.02 * n, so subtracting it moves q 0.02 outward.
    Vec3 q = p;
    bool alongNormal = true;
    for (int it = 0; it < 12; ++it) {
        float v = f(q);
        if (std::fabs(v) < 1e-6f) {
            break;
        }
        Vec3 g = Gradient(f, q);
        float slope = glm::dot(g, n);
        // Below a slope of 0.3 the normal runs nearly along the new surface, and v / slope would
        // overshoot or change sign. The switch to the gradient is for good, so q does not swing
        // between two directions.
        if (alongNormal && slope < 0.3f) {
            alongNormal = false;
        }
        Vec3 step = alongNormal ? n * (v / slope) : g * (v / std::max(glm::dot(g, g), 1e-6f));
        float len = glm::length(step);
        // Far from the surface a full step could land on another part of the body.
        if (len > 0.04f) {
            step *= 0.04f / len;
        }
        q -= step;
    }
    Vec3 d = q - p;
    float len = glm::length(d);
    // True only if q stayed on the normal and arrived at the surface; AddShape replaces the
    // offsets of vertices that fail this.
    straight = alongNormal && std::fabs(f(q)) < 1e-3f;
    return len > 0.15f ? p + d * (0.15f / len) : q;
}

} // namespace

std::uint32_t SurfaceMesh::Append(const SurfaceMesh& o) {
    // Taken before the insert, so it is the index of the first appended vertex: with 100 vertices
    // present, o's triangle {0, 1, 2} becomes {100, 101, 102}.
    const auto base = static_cast<std::uint32_t>(positions.size());
    positions.insert(positions.end(), o.positions.begin(), o.positions.end());
    normals.insert(normals.end(), o.normals.begin(), o.normals.end());
    weights.insert(weights.end(), o.weights.begin(), o.weights.end());
    // A mesh without shapes takes over o's list, with zero offsets for the vertices it already
    // had, so the shape arrays start level with the positions.
    if (shapeNames.empty()) {
        shapeNames = o.shapeNames;
        shapePositions.assign(o.shapeNames.size(), std::vector<Vec3>(base, Vec3(0.0f)));
        shapeNormals.assign(o.shapeNames.size(), std::vector<Vec3>(base, Vec3(0.0f)));
    }
    for (size_t s = 0; s < shapeNames.size(); ++s) {
        // Shapes are matched by index, not by name. Where o has fewer shapes, its vertices get
        // zero offsets.
        if (s < o.shapePositions.size()) {
            shapePositions[s].insert(shapePositions[s].end(), o.shapePositions[s].begin(), o.shapePositions[s].end());
            shapeNormals[s].insert(shapeNormals[s].end(), o.shapeNormals[s].begin(), o.shapeNormals[s].end());
        } else {
            shapePositions[s].resize(positions.size(), Vec3(0.0f));
            shapeNormals[s].resize(positions.size(), Vec3(0.0f));
        }
    }
    for (size_t t = 0; t < o.triangles.size(); ++t) {
        const auto& tri = o.triangles[t];
        triangles.push_back({tri[0] + base, tri[1] + base, tri[2] + base});
        slots.push_back(t < o.slots.size() ? o.slots[t] : 0);
    }
    return base;
}

// Numbers the kept vertices in the order the kept triangles first use them. The mesh's own arrays
// are replaced only after the last call to keep, so keep can look up triangles by their old index
// throughout.
void SurfaceMesh::KeepTriangles(const std::function<bool(size_t)>& keep) {
    std::vector<std::array<std::uint32_t, 3>> tris;
    std::vector<int> keptSlots;
    std::vector<int> remap(positions.size(), -1);
    SurfaceMesh out;
    for (size_t t = 0; t < triangles.size(); ++t) {
        if (!keep(t)) {
            continue;
        }
        std::array<std::uint32_t, 3> tri{};
        for (size_t k = 0; k < 3; ++k) {
            std::uint32_t v = triangles[t][k];
            if (remap[v] < 0) {
                remap[v] = static_cast<int>(out.positions.size());
                out.positions.push_back(positions[v]);
                out.normals.push_back(normals[v]);
                if (!weights.empty()) {
                    out.weights.push_back(weights[v]);
                }
            }
            tri[k] = static_cast<std::uint32_t>(remap[v]);
        }
        tris.push_back(tri);
        keptSlots.push_back(slots[t]);
    }
    // Shape offsets are per vertex too, so they go through the same remap.
    for (size_t s = 0; s < shapeNames.size(); ++s) {
        std::vector<Vec3> dp(out.positions.size()), dn(out.positions.size());
        for (size_t v = 0; v < remap.size(); ++v) {
            if (remap[v] >= 0) {
                dp[static_cast<size_t>(remap[v])] = shapePositions[s][v];
                dn[static_cast<size_t>(remap[v])] = shapeNormals[s][v];
            }
        }
        shapePositions[s] = std::move(dp);
        shapeNormals[s] = std::move(dn);
    }
    positions = std::move(out.positions);
    normals = std::move(out.normals);
    weights = std::move(out.weights);
    triangles = std::move(tris);
    slots = std::move(keptSlots);
}

// Each grid cell the surface passes through gets one vertex, and each crossed grid edge gets a
// quad joining the vertices of the four cells around it. h must be positive, and the box has to
// enclose the surface with some room: a crossed edge on the grid's outer faces lacks some of its
// four cells and leaves a hole.
SurfaceMesh Extract(const Sdf& sdf, Vec3 lo, Vec3 hi, float h) {
    // Rounded up, so the grid covers the whole box: a width of 1.12 with h = 0.018 gives 62.2,
    // hence 63 cells and 64 samples.
    const int nx = static_cast<int>(std::ceil((hi.x - lo.x) / h));
    const int ny = static_cast<int>(std::ceil((hi.y - lo.y) / h));
    const int nz = static_cast<int>(std::ceil((hi.z - lo.z) / h));
    auto pidx = [&](int i, int j, int k) { return (static_cast<size_t>(k) * (ny + 1) + j) * (nx + 1) + i; };
    auto cidx = [&](int i, int j, int k) { return (static_cast<size_t>(k) * ny + j) * nx + i; };
    auto pos = [&](int i, int j, int k) { return lo + Vec3(i, j, k) * h; };

    std::vector<float> f(static_cast<size_t>(nx + 1) * (ny + 1) * (nz + 1));
    for (int k = 0; k <= nz; ++k) {
        for (int j = 0; j <= ny; ++j) {
            for (int i = 0; i <= nx; ++i) {
                f[pidx(i, j, k)] = sdf(pos(i, j, k));
            }
        }
    }
    SurfaceMesh out;
    std::vector<Vec3>& vertices = out.positions;
    std::vector<int> cellVertex(static_cast<size_t>(nx) * ny * nz, -1);
    static const int corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                     {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    static const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                     {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (int k = 0; k < nz; ++k) {
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i) {
                float v[8];
                int mask = 0;
                for (int c = 0; c < 8; ++c) {
                    v[c] = f[pidx(i + corner[c][0], j + corner[c][1], k + corner[c][2])];
                    mask |= (v[c] < 0.0f ? 1 : 0) << c;
                }
                if (mask == 0 || mask == 255) {
                    continue;
                }
                Vec3 sum(0.0f);
                int n = 0;
                for (auto& e : edges) {
                    float a = v[e[0]], b = v[e[1]];
                    if ((a < 0.0f) == (b < 0.0f)) {
                        continue;
                    }
                    // The signs differ, so a - b is not zero. With a = -0.01 and b = 0.03, t is
                    // 0.25, a quarter of the way from a to b. The cell's vertex is the mean of
                    // these crossings.
                    float t = a / (a - b);
                    Vec3 pa(corner[e[0]][0], corner[e[0]][1], corner[e[0]][2]);
                    Vec3 pb(corner[e[1]][0], corner[e[1]][1], corner[e[1]][2]);
                    sum += pa + (pb - pa) * t;
                    ++n;
                }
                cellVertex[cidx(i, j, k)] = static_cast<int>(vertices.size());
                vertices.push_back(pos(i, j, k) + sum / static_cast<float>(n) * h);
            }
        }
    }
    out.normals.resize(vertices.size());
    for (size_t v = 0; v < vertices.size(); ++v) {
        Vec3 p = vertices[v];
        // That mean lies only near the surface, so up to three Newton steps pull it on. Each is at
        // most one cell long, which limits the jump where the gradient is weak.
        for (int it = 0; it < 3; ++it) {
            Vec3 g = Gradient(sdf, p);
            float gg = glm::dot(g, g);
            if (gg < 1e-8f) {
                break;
            }
            Vec3 step = g * (sdf(p) / gg);
            if (glm::length(step) > h) {
                step = glm::normalize(step) * h;
            }
            p -= step;
        }
        vertices[v] = p;
        Vec3 g = Gradient(sdf, p);
        out.normals[v] = glm::length(g) > 1e-8f ? glm::normalize(g) : Vec3(0, 1, 0);
    }
    const auto& normals = out.normals;
    // The cells come in ring order around the grid edge, with no regard to which end is inside, so
    // the winding is settled per triangle from the vertex normals. A -1 comes from a cell outside
    // the grid.
    auto emit = [&](int a, int b, int c, int d) {
        if (a < 0 || b < 0 || c < 0 || d < 0) {
            return;
        }
        std::uint32_t q[4] = {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b),
                              static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(d)};
        // Split along the shorter diagonal.
        bool alt = glm::length(vertices[q[1]] - vertices[q[3]]) < glm::length(vertices[q[0]] - vertices[q[2]]);
        std::array<std::uint32_t, 3> t1 =
            alt ? std::array<std::uint32_t, 3>{q[0], q[1], q[3]} : std::array<std::uint32_t, 3>{q[0], q[1], q[2]};
        std::array<std::uint32_t, 3> t2 =
            alt ? std::array<std::uint32_t, 3>{q[1], q[2], q[3]} : std::array<std::uint32_t, 3>{q[0], q[2], q[3]};
        for (auto t : {t1, t2}) {
            Vec3 face = glm::cross(vertices[t[1]] - vertices[t[0]], vertices[t[2]] - vertices[t[0]]);
            // Vertices pulled onto nearly the same point leave a triangle with no usable face
            // direction.
            if (glm::dot(face, face) < 1e-16f) {
                continue;
            }
            if (glm::dot(face, normals[t[0]] + normals[t[1]] + normals[t[2]]) < 0.0f) {
                std::swap(t[1], t[2]);
            }
            out.triangles.push_back(t);
            out.slots.push_back(0);
        }
    };
    auto cell = [&](int i, int j, int k) {
        if (i < 0 || j < 0 || k < 0 || i >= nx || j >= ny || k >= nz) {
            return -1;
        }
        return cellVertex[cidx(i, j, k)];
    };
    for (int k = 0; k <= nz; ++k) {
        for (int j = 0; j <= ny; ++j) {
            for (int i = 0; i <= nx; ++i) {
                bool in = f[pidx(i, j, k)] < 0.0f;
                if (i < nx && in != (f[pidx(i + 1, j, k)] < 0.0f)) {
                    emit(cell(i, j - 1, k - 1), cell(i, j, k - 1), cell(i, j, k), cell(i, j - 1, k));
                }
                if (j < ny && in != (f[pidx(i, j + 1, k)] < 0.0f)) {
                    emit(cell(i - 1, j, k - 1), cell(i, j, k - 1), cell(i, j, k), cell(i - 1, j, k));
                }
                if (k < nz && in != (f[pidx(i, j, k + 1)] < 0.0f)) {
                    emit(cell(i - 1, j - 1, k), cell(i, j - 1, k), cell(i, j, k), cell(i - 1, j, k));
                }
            }
        }
    }
    return out;
}

// Evaluates the field once per vertex, then replaces each crossed triangle by three. Only the
// triangles present at the start are visited, so pieces made here are not cut again by the same
// call.
void SplitAlong(SurfaceMesh& s, const std::function<float(Vec3)>& field, const std::function<bool(Vec3)>& where) {
    std::vector<float> value(s.positions.size());
    for (size_t v = 0; v < s.positions.size(); ++v) {
        value[v] = field(s.positions[v]);
        // Keep vertices off the zero line, so every cut makes triangles of some size.
        if (std::fabs(value[v]) < 1e-5f) {
            value[v] = 1e-5f;
        }
    }
    std::unordered_map<std::uint64_t, std::uint32_t> cut;
    auto edgeVertex = [&](std::uint32_t a, std::uint32_t b) {
        // The smaller index goes in the upper 32 bits, so (a, b) and (b, a) give the same key
        // whichever triangle asks first.
        std::uint64_t key = a < b ? (std::uint64_t(a) << 32 | b) : (std::uint64_t(b) << 32 | a);
        if (auto it = cut.find(key); it != cut.end()) {
            return it->second;
        }
        // The ends have opposite signs and neither is zero, so t lies between them: values 0.02
        // and -0.06 give 0.25.
        float t = value[a] / (value[a] - value[b]);
        auto n = static_cast<std::uint32_t>(s.positions.size());
        s.positions.push_back(glm::mix(s.positions[a], s.positions[b], t));
        Vec3 nrm = glm::mix(s.normals[a], s.normals[b], t);
        s.normals.push_back(glm::length(nrm) > 1e-8f ? glm::normalize(nrm) : s.normals[a]);
        if (!s.weights.empty()) {
            s.weights.push_back(MixWeights(s.weights[a], s.weights[b], t));
        }
        for (size_t k = 0; k < s.shapeNames.size(); ++k) {
            s.shapePositions[k].push_back(glm::mix(s.shapePositions[k][a], s.shapePositions[k][b], t));
            s.shapeNormals[k].push_back(glm::mix(s.shapeNormals[k][a], s.shapeNormals[k][b], t));
        }
        value.push_back(0.0f);
        cut.emplace(key, n);
        return n;
    };
    const size_t count = s.triangles.size();
    for (size_t t = 0; t < count; ++t) {
        auto tri = s.triangles[t];
        bool in[3] = {value[tri[0]] > 0.0f, value[tri[1]] > 0.0f, value[tri[2]] > 0.0f};
        if (in[0] == in[1] && in[1] == in[2]) {
            continue;
        }
        if (where && !where((s.positions[tri[0]] + s.positions[tri[1]] + s.positions[tri[2]]) / 3.0f)) {
            continue;
        }
        // Rotate so that vertex 0 is the one alone on its side.
        int lone = in[0] == in[1] ? 2 : (in[0] == in[2] ? 1 : 0);
        std::uint32_t a = tri[static_cast<size_t>(lone)];
        std::uint32_t b = tri[static_cast<size_t>((lone + 1) % 3)];
        std::uint32_t c = tri[static_cast<size_t>((lone + 2) % 3)];
        std::uint32_t ab = edgeVertex(a, b);
        std::uint32_t ac = edgeVertex(a, c);
        int slot = s.slots[t];
        // The lone corner keeps entry t and its slot; the remaining quad becomes two new triangles
        // with the same slot. As b and c follow a in the old order, all three keep the old
        // winding.
        s.triangles[t] = {a, ab, ac};
        s.triangles.push_back({ab, b, c});
        s.slots.push_back(slot);
        s.triangles.push_back({ab, c, ac});
        s.slots.push_back(slot);
    }
}

// Sampled at the centre because corners made by a cut lie on the zero line, where the sign does
// not tell the side.
float CentreValue(const SurfaceMesh& s, size_t t, const std::function<float(Vec3)>& field) {
    const auto& tri = s.triangles[t];
    return field((s.positions[tri[0]] + s.positions[tri[1]] + s.positions[tri[2]]) / 3.0f);
}

// The offsets are measured from the current positions and normals, so these must still be the
// unchanged surface's when this runs.
void AddShape(SurfaceMesh& s, const std::string& name, const Sdf& changed) {
    const size_t n = s.positions.size();
    std::vector<Vec3> dPos(n, Vec3(0.0f));
    std::vector<Vec3> dNrm(n, Vec3(0.0f));
    std::vector<char> unsure(n, 0);
    for (size_t v = 0; v < n; ++v) {
        if (std::fabs(changed(s.positions[v])) < 1e-5f) {
            continue; // untouched by this shape
        }
        bool straight = true;
        Vec3 moved = MoveOntoSurface(changed, s.positions[v], s.normals[v], straight);
        dPos[v] = moved - s.positions[v];
        Vec3 g = Gradient(changed, moved);
        if (glm::length(g) > 1e-8f) {
            dNrm[v] = glm::normalize(g) - s.normals[v];
        }
        unsure[v] = straight ? 0 : 1;
    }
    // Where the changed surface swallows the vertex's own normal line (thighs that grow into each
    // other, an arm sinking into a fuller torso) the move above can land anywhere; such vertices
    // take the mean offset of their neighbours instead, filled in from the sure ones around them.
    std::vector<std::vector<std::uint32_t>> around(n);
    for (const auto& t : s.triangles) {
        for (size_t k = 0; k < 3; ++k) {
            around[t[k]].push_back(t[(k + 1) % 3]);
            around[t[k]].push_back(t[(k + 2) % 3]);
        }
    }
    // Vertices are updated in place, so a new value already feeds its neighbours later in the same
    // pass, while the sure vertices stay fixed. The unsure set does not shrink: the loop stops in
    // the first pass or runs all 40.
    for (int pass = 0; pass < 40; ++pass) {
        bool any = false;
        for (size_t v = 0; v < n; ++v) {
            if (!unsure[v] || around[v].empty()) {
                continue;
            }
            Vec3 sp(0.0f), sn(0.0f);
            for (std::uint32_t w : around[v]) {
                sp += dPos[w];
                sn += dNrm[w];
            }
            float count = static_cast<float>(around[v].size());
            dPos[v] = sp / count;
            dNrm[v] = sn / count;
            any = true;
        }
        if (!any) {
            break;
        }
    }
    s.shapeNames.push_back(name);
    s.shapePositions.push_back(std::move(dPos));
    s.shapeNormals.push_back(std::move(dNrm));
}

std::shared_ptr<engine::Mesh> ToMesh(const SurfaceMesh& s, const std::string& name, int slotCount,
                                     std::vector<engine::Mat4> bindposes) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetName(name);
    mesh->SetVertices(s.positions);
    mesh->SetNormals(s.normals);
    std::vector<engine::Vec2> uvs(s.positions.size());
    for (size_t v = 0; v < s.positions.size(); ++v) {
        const Vec3& p = s.positions[v];
        // Wraps a cylinder around the y axis: u is 0.5 toward +z and 0.75 toward +x, and v is 0.5
        // at a height of 0.9.
        uvs[v] = {std::atan2(p.x, p.z) / (2.0f * 3.14159265f) + 0.5f, p.y / 1.8f};
    }
    mesh->SetUV(std::move(uvs));
    std::vector<std::vector<std::uint32_t>> lists(static_cast<size_t>(slotCount));
    for (size_t t = 0; t < s.triangles.size(); ++t) {
        // A slot out of range goes to the nearest valid one instead of past the end of lists; this
        // needs slotCount to be at least 1.
        auto slot = static_cast<size_t>(std::clamp(s.slots[t], 0, slotCount - 1));
        lists[slot].insert(lists[slot].end(), s.triangles[t].begin(), s.triangles[t].end());
    }
    // A slot without triangles still gets its empty list, so sub-mesh numbers stay equal to slot
    // numbers.
    for (int k = 0; k < slotCount; ++k) {
        mesh->SetTriangles(std::move(lists[static_cast<size_t>(k)]), k);
    }
    mesh->SetBoneWeights(s.weights);
    mesh->SetBindposes(std::move(bindposes));
    for (size_t k = 0; k < s.shapeNames.size(); ++k) {
        mesh->AddBlendShape(s.shapeNames[k], s.shapePositions[k], s.shapeNormals[k]);
    }
    return mesh;
}

} // namespace figure_detail
