/*
 * Generates the vertices, normals, UVs and indices of the basic shapes from formulas. Each shape
 * function fills a local Builder, mostly through Grid, which calls a lambda once per grid point to
 * add a vertex, and then moves the arrays into a mesh with Build. The normals decide which way
 * triangles face, so a wrong normal also turns its faces around. Positions are repeated along
 * seams and hard edges, because a vertex holds just one normal and one UV.
 */
#include "engine/render/primitives.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/mathf.h"
#include "engine/render/mesh.h"

namespace engine {

namespace {

// Collects geometry; triangles are turned to face along their vertices' normals, so builders need
// not track winding.
struct Builder {
    // The three vertex arrays grow together in Vertex, so one index addresses the same vertex in
    // each of them.
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;

    std::uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv) {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<std::uint32_t>(positions.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        Vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        // The length of face is twice the triangle's area, so tiny triangles go too: a right
        // triangle with both legs below about 0.0003 units is skipped.
        if (glm::dot(face, face) < 1e-14f) {
            return; // degenerate (sphere poles)
        }
        Vec3 n = normals[a] + normals[b] + normals[c];
        if (glm::dot(face, n) < 0.0f) {
            std::swap(b, c);
        }
        indices.insert(indices.end(), {a, b, c});
    }
    // Corners must follow the outline in order, either way round, since the quad is split along
    // a-c.
    void QuadIdx(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // A grid of (nu+1) x (nv+1) vertices from `at(i, j)`; returns the first vertex index.
    template <class F> void Grid(int nu, int nv, F at) {
        // Starting from the current count lets several grids share a builder, as the six faces of
        // a box do.
        auto base = static_cast<std::uint32_t>(positions.size());
        for (int j = 0; j <= nv; ++j) {
            for (int i = 0; i <= nu; ++i) {
                // Must add exactly one vertex per call, because idx computes positions from the
                // row length: with nu = 2, point (1, 1) is base + 4.
                at(i, j);
            }
        }
        auto idx = [&](int i, int j) { return base + static_cast<std::uint32_t>(j * (nu + 1) + i); };
        for (int j = 0; j < nv; ++j) {
            for (int i = 0; i < nu; ++i) {
                QuadIdx(idx(i, j), idx(i, j + 1), idx(i + 1, j + 1), idx(i + 1, j));
            }
        }
    }
    // Moves the arrays out, so the builder is finished after this call.
    std::shared_ptr<Mesh> Build(const char* name) {
        auto m = std::make_shared<Mesh>();
        m->SetName(name);
        m->SetVertices(std::move(positions));
        m->SetNormals(std::move(normals));
        m->SetUV(std::move(uvs));
        m->SetTriangles(std::move(indices), 0);
        return m;
    }
};

// The six faces of a cube: normal, and the two in-face axes.
struct Face {
    Vec3 n, u, v;
};
// On the four side faces v is +y, so their textures stand upright.
const Face kFaces[6] = {
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
};

} // namespace

std::shared_ptr<Mesh> Primitives::Box(Vec3 size) {
    Builder b;
    Vec3 h = size * 0.5f;
    for (const Face& f : kFaces) {
        // Each face gets its own four vertices, 24 in all, because a cube corner needs three
        // different normals.
        b.Grid(1, 1, [&](int i, int j) {
            float s = static_cast<float>(i) * 2.0f - 1.0f;
            float t = static_cast<float>(j) * 2.0f - 1.0f;
            // With size (2, 4, 6), the first point of the +x face is (1, -1, 1) times (1, 2, 3),
            // which is (1, -2, 3).
            Vec3 p = (f.n + f.u * s + f.v * t) * h;
            b.Vertex(p, f.n, {static_cast<float>(i), static_cast<float>(j)});
        });
    }
    return b.Build("Box");
}

std::shared_ptr<Mesh> Primitives::Plane(Vec2 size, int segments) {
    // At least one segment, as the count is a divisor below.
    segments = std::max(1, segments);
    Builder b;
    b.Grid(segments, segments, [&](int i, int j) {
        float s = static_cast<float>(i) / static_cast<float>(segments);
        float t = static_cast<float>(j) / static_cast<float>(segments);
        b.Vertex({(s - 0.5f) * size.x, 0.0f, (t - 0.5f) * size.y}, {0, 1, 0}, {s, t});
    });
    return b.Build("Plane");
}

std::shared_ptr<Mesh> Primitives::Quad(Vec2 size) {
    Builder b;
    b.Grid(1, 1, [&](int i, int j) {
        float s = static_cast<float>(i);
        float t = static_cast<float>(j);
        // Lies in the xy plane with its front towards -z; u grows with x and v with y.
        b.Vertex({(s - 0.5f) * size.x, (t - 0.5f) * size.y, 0.0f}, {0, 0, -1}, {s, t});
    });
    return b.Build("Quad");
}

std::shared_ptr<Mesh> Primitives::Sphere(float radius, int segments, int rings) {
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    Builder b;
    // Columns 0 and segments share their positions but have u = 0 and u = 1; with a single column
    // the last strip would run the texture backwards.
    b.Grid(segments, rings, [&](int i, int j) {
        float u = static_cast<float>(i) / static_cast<float>(segments);
        float v = static_cast<float>(j) / static_cast<float>(rings);
        float theta = u * 2.0f * math::kPi;
        float phi = v * math::kPi; // 0 at the bottom pole
        Vec3 n(std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta));
        b.Vertex(n * radius, n, {u, v});
    });
    return b.Build("Sphere");
}

std::shared_ptr<Mesh> Primitives::Capsule(float radius, float height, int segments, int rings) {
    segments = std::max(3, segments);
    rings = std::max(1, rings);
    // height includes both caps: radius 0.5 and height 2 leave half = 0.5, so the ends are at -1
    // and 1. A height below twice the radius gives a plain sphere.
    float half = std::max(0.0f, height * 0.5f - radius);
    Builder b;
    // Each hemisphere has `rings` bands; the two middle rows are duplicated at +-half so the body
    // is one straight band.
    int rows = rings * 2 + 1;
    b.Grid(segments, rows, [&](int i, int j) {
        float u = static_cast<float>(i) / static_cast<float>(segments);
        float theta = u * 2.0f * math::kPi;
        // With rings = 2, j from 0 to 5 gives k = 0, 1, 2, 2, 3, 4: the equator comes twice, once
        // at each end of the body.
        int k = j <= rings ? j : j - 1; // hemisphere ring index 0..2*rings
        float phi = static_cast<float>(k) / static_cast<float>(rings * 2) * math::kPi;
        Vec3 n(std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta));
        float y = n.y * radius + (j <= rings ? -half : half);
        float total = 2.0f * (radius + half);
        // v follows the height, not the row number, so the long body band gets its fair share of
        // the texture; with radius and half both 0.5, the lower equator has v = 0.25.
        b.Vertex({n.x * radius, y, n.z * radius}, n, {u, (y + radius + half) / std::max(total, 1e-6f)});
    });
    return b.Build("Capsule");
}

std::shared_ptr<Mesh> Primitives::Cylinder(float radius, float height, int segments) {
    segments = std::max(3, segments);
    Builder b;
    float h = height * 0.5f;
    b.Grid(segments, 1, [&](int i, int j) {
        float u = static_cast<float>(i) / static_cast<float>(segments);
        float theta = u * 2.0f * math::kPi;
        Vec3 n(std::cos(theta), 0.0f, std::sin(theta));
        b.Vertex({n.x * radius, j == 0 ? -h : h, n.z * radius}, n, {u, static_cast<float>(j)});
    });
    // The caps repeat the rim positions, as their normals point along y while those of the side
    // point outwards.
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap == 0 ? -h : h;
        Vec3 n(0.0f, cap == 0 ? -1.0f : 1.0f, 0.0f);
        std::uint32_t centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
        std::uint32_t first = 0;
        for (int i = 0; i <= segments; ++i) {
            float theta = static_cast<float>(i) / static_cast<float>(segments) * 2.0f * math::kPi;
            std::uint32_t v = b.Vertex({std::cos(theta) * radius, y, std::sin(theta) * radius}, n,
                                       {0.5f + 0.5f * std::cos(theta), 0.5f + 0.5f * std::sin(theta)});
            if (i == 0) {
                first = v;
            } else {
                // Rim vertices are added one after another, so v - 1 is the previous one; the last
                // repeats the first position and closes the fan.
                b.Triangle(centre, v - 1, v);
            }
        }
        (void)first;
    }
    return b.Build("Cylinder");
}

std::shared_ptr<Mesh> Primitives::RoundedBox(Vec3 size, float radius, int segments) {
    segments = std::max(1, segments);
    Vec3 h = size * 0.5f;
    // A radius above half the shortest side would make inner negative and turn the clamp bounds
    // below around.
    float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    Vec3 inner = h - Vec3(r);
    // Coordinates along one face axis from -1 to 1 (in units of that axis' half size): the rounded
    // strips use tangent spacing so the normals turn in equal angle steps.
    auto axisCoords = [&](float halfSize, float innerHalf) {
        std::vector<float> c;
        for (int k = 0; k <= segments; ++k) {
            // The angle falls from 45 degrees to 0, from the edge to the flat part. With segments
            // 2, innerHalf 0.5 and r 0.5 the list is -1, -0.707, -0.5, 0.5, 0.707, 1.
            float angle = (1.0f - static_cast<float>(k) / static_cast<float>(segments)) * 0.25f * math::kPi;
            c.push_back(-innerHalf - r * std::tan(angle));
        }
        if (innerHalf > 1e-6f) {
            for (int k = segments; k >= 0; --k) {
                float angle = (1.0f - static_cast<float>(k) / static_cast<float>(segments)) * 0.25f * math::kPi;
                c.push_back(innerHalf + r * std::tan(angle));
            }
        } else {
            // Without a flat part both strips meet at 0, so this one starts a step later to avoid
            // a doubled coordinate.
            for (int k = segments - 1; k >= 0; --k) {
                float angle = (1.0f - static_cast<float>(k) / static_cast<float>(segments)) * 0.25f * math::kPi;
                c.push_back(r * std::tan(angle));
            }
        }
        (void)halfSize;
        return c;
    };
    Builder b;
    for (const Face& f : kFaces) {
        Vec3 au = glm::abs(f.u);
        Vec3 av = glm::abs(f.v);
        float hu = glm::dot(au, h), hv = glm::dot(av, h);
        float iu = glm::dot(au, inner), iv = glm::dot(av, inner);
        std::vector<float> cu = axisCoords(hu, iu);
        std::vector<float> cv = axisCoords(hv, iv);
        float hn = glm::dot(glm::abs(f.n), h);
        int nu = static_cast<int>(cu.size()) - 1;
        int nv = static_cast<int>(cv.size()) - 1;
        b.Grid(nu, nv, [&](int i, int j) {
            Vec3 p = f.n * hn + f.u * cu[static_cast<size_t>(i)] + f.v * cv[static_cast<size_t>(j)];
            // q is the nearest point of the inner box, and the vertex is placed at distance r from
            // it. For size 2 and r 0.5, the corner (1, 1, 1) has q at 0.5 on each axis and moves
            // to about 0.789; points on the flat part stay where they are.
            Vec3 q = glm::clamp(p, -inner, inner);
            Vec3 d = p - q;
            // With radius 0 the inner box is the whole box and d vanishes, so the face normal is
            // used.
            Vec3 n = glm::length(d) > 1e-9f ? glm::normalize(d) : f.n;
            Vec3 pos = r > 0.0f ? q + n * r : p;
            // UVs come from the flat grid point before rounding, so each face spans 0 to 1.
            b.Vertex(pos, n,
                     {(cu[static_cast<size_t>(i)] + hu) / (2 * hu), (cv[static_cast<size_t>(j)] + hv) / (2 * hv)});
        });
    }
    return b.Build("RoundedBox");
}

} // namespace engine
