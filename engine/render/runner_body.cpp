/*
 * Builds a body mesh and a hair mesh from signed distance functions and mounts them on a skeleton.
 * Extract turns a distance function into vertices, normals and triangles; SkinWeights then derives
 * bone weights from the distance to each body part, and ShapeDeltas moves the same vertices onto
 * altered surfaces to get blend shapes. The enum, the rig, the bind poses and the renderers' bone
 * lists share one bone order, which the weights index. CreateFigure must run on a root before
 * AddPiece, which finds the existing bones by path.
 */
#include "engine/render/runner_body.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/mesh.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace engine {

namespace {

// The values index RunnerRig::bones, so MakeRig has to add its bones in exactly this order. Within
// each limb the three segments are consecutive, because BodyModel reaches them as arm + 1 or leg +
// 2, and range tests such as IsLimb depend on arms and legs following the trunk.
enum Bone {
    kHips,
    kSpine,
    kChest,
    kNeck,
    kHead,
    kLeftUpperArm,
    kLeftLowerArm,
    kLeftHand,
    kRightUpperArm,
    kRightLowerArm,
    kRightHand,
    kLeftUpperLeg,
    kLeftLowerLeg,
    kLeftFoot,
    kRightUpperLeg,
    kRightLowerLeg,
    kRightFoot,
    kBoneCount
};

bool IsLimb(int bone) {
    return bone >= kLeftUpperArm;
}

// Positions are absolute in model space, not relative to the parent. Each parent is added before
// its children, because CreateFigure looks up the parent's transform while it goes through the
// list.
RunnerRig MakeRig() {
    RunnerRig rig;
    auto add = [&](const char* name, int parent, Vec3 p) { rig.bones.push_back({name, parent, p}); };
    add("Hips", -1, {0, 0.95f, 0});
    add("Spine", kHips, {0, 1.07f, 0});
    add("Chest", kSpine, {0, 1.22f, 0});
    add("Neck", kChest, {0, 1.43f, -0.005f});
    add("Head", kNeck, {0, 1.53f, 0});
    for (int side = 0; side < 2; ++side) {
        float s = side == 0 ? -1.0f : 1.0f;
        const char* names[3] = {side == 0 ? "LeftUpperArm" : "RightUpperArm",
                                side == 0 ? "LeftLowerArm" : "RightLowerArm", side == 0 ? "LeftHand" : "RightHand"};
        int first = static_cast<int>(rig.bones.size());
        add(names[0], kChest, {0.175f * s, 1.375f, -0.01f});
        add(names[1], first, {0.30f * s, 1.13f, -0.015f});
        add(names[2], first + 1, {0.395f * s, 0.905f, 0.0f});
    }
    for (int side = 0; side < 2; ++side) {
        float s = side == 0 ? -1.0f : 1.0f;
        const char* names[3] = {side == 0 ? "LeftUpperLeg" : "RightUpperLeg",
                                side == 0 ? "LeftLowerLeg" : "RightLowerLeg", side == 0 ? "LeftFoot" : "RightFoot"};
        int first = static_cast<int>(rig.bones.size());
        add(names[0], kHips, {0.09f * s, 0.91f, 0.0f});
        add(names[1], first, {0.10f * s, 0.50f, 0.005f});
        add(names[2], first + 1, {0.105f * s, 0.085f, -0.015f});
    }
    return rig;
}

// Works on values scaled by the squared axis length, so the region tests need no square root. The
// ends a and b must differ, since il2 divides by that squared length.
float RoundCone(Vec3 p, Vec3 a, Vec3 b, float r1, float r2) {
    // Exact distance to the convex hull of two spheres (a, r1) and (b, r2).
    Vec3 ba = b - a;
    float l2 = glm::dot(ba, ba);
    float rr = r1 - r2;
    float a2 = l2 - rr * rr;
    float il2 = 1.0f / l2;
    Vec3 pa = p - a;
    float y = glm::dot(pa, ba);
    float z = y - l2;
    Vec3 xv = pa * l2 - ba * y;
    float x2 = glm::dot(xv, xv);
    float y2 = y * y * l2;
    float z2 = z * z * l2;
    float k = (rr > 0 ? 1.0f : (rr < 0 ? -1.0f : 0.0f)) * rr * rr * x2;
    // Past the b end the nearest point is on that sphere, before the a end it is on the other, and
    // in between it is on the slanted side. With unequal radii the borders between these regions
    // tilt, which is what k accounts for.
    if ((z > 0 ? 1.0f : (z < 0 ? -1.0f : 0.0f)) * a2 * z2 > k) {
        return std::sqrt(x2 + z2) * il2 - r2;
    }
    if ((y > 0 ? 1.0f : (y < 0 ? -1.0f : 0.0f)) * a2 * y2 < k) {
        return std::sqrt(x2 + y2) * il2 - r1;
    }
    return (std::sqrt(x2 * a2 * il2) + y * rr) * il2 - r1;
}

// Estimates the distance by dividing the scaled radius error by its gradient. It is exact for a
// sphere: radius 2 at distance 3 from the centre gives k0 = 1.5, k1 = 0.75 and 1.5 * 0.5 / 0.75 =
// 1. For other shapes it is approximate away from the surface, though the sign and the zero set
// are right.
float Ellipsoid(Vec3 p, Vec3 c, Vec3 r) {
    Vec3 q = p - c;
    float k0 = glm::length(q / r);
    float k1 = glm::length(q / (r * r));
    if (k1 < 1e-9f) {
        return -std::min({r.x, r.y, r.z});
    }
    return k0 * (k0 - 1.0f) / k1;
}

// Smooth minimum that only acts while a and b differ by less than k; beyond that it is the plain
// minimum. The bulge is largest where they are equal: a = b = 0 with k = 0.04 gives -0.01. k must
// be positive.
float SMin(float a, float b, float k) {
    float h = std::max(k - std::fabs(a - b), 0.0f) / k;
    return std::min(a, b) - h * h * k * 0.25f;
}

struct Part {
    bool cone;
    Vec3 a, b; // cone ends, or ellipsoid centre in a
    float r1, r2;
    Vec3 radii;
    int bone;
    float blend;      // smooth-union width
    Vec3 boundCentre; // bounding sphere, for skipping far parts
    float boundRadius;
    bool breast = false;

    float Eval(Vec3 p) const { return cone ? RoundCone(p, a, b, r1, r2) : Ellipsoid(p, a, radii); }
};

// The body at given shape weights (each 0..1): buns, bosom, body.
class BodyModel {
public:
    /// `withArms` false leaves the arms and hands out (to measure the trunk and legs).
    explicit BodyModel(Vec3 shapes, bool withArms = true) {
        float buns = shapes.x, bosom = shapes.y, body = shapes.z;
        float torso = 1.0f + 0.42f * body;
        float waist = 1.0f + 0.65f * body;
        float limb = 1.0f + 0.38f * body;
        float thigh = 1.0f + 0.5f * body;
        auto ell = [&](Vec3 c, Vec3 r, int bone, float k) {
            Part p{false, c, c, 0, 0, r, bone, k, c, std::max({r.x, r.y, r.z})};
            parts_.push_back(p);
            // An index is returned because a reference into parts_ would dangle once a later
            // push_back reallocates.
            return parts_.size() - 1;
        };
        auto cone = [&](Vec3 a, float r1, Vec3 b, float r2, int bone, float k) {
            Part p{
                true, a, b, r1, r2, Vec3(0.0f), bone, k, (a + b) * 0.5f, glm::length(b - a) * 0.5f + std::max(r1, r2)};
            parts_.push_back(p);
        };
        // Torso: pelvis, waist, rib cage and a shoulder bar, blended wide so it reads as one piece.
        ell({0, 0.93f, -0.005f}, Vec3(0.150f * torso, 0.115f, 0.105f * torso), kHips, 0.06f);
        ell({0, 1.07f, 0.0f}, Vec3(0.112f * waist, 0.12f, 0.085f * waist), kSpine, 0.06f);
        ell({0, 1.02f, 0.035f + 0.03f * body}, Vec3(0.05f + 0.07f * body, 0.06f + 0.05f * body, 0.03f + 0.06f * body),
            kSpine, 0.05f);
        ell({0, 1.25f, 0.0f}, Vec3(0.135f * torso, 0.16f, 0.095f * torso), kChest, 0.06f);
        cone({-0.15f, 1.375f, -0.01f}, 0.055f * torso, {0.15f, 1.375f, -0.01f}, 0.055f * torso, kChest, 0.05f);
        cone({0, 1.38f, -0.005f}, 0.052f * (1.0f + 0.25f * body), {0, 1.54f, 0.0f}, 0.046f, kNeck, 0.04f);
        ell({0, 1.625f, 0.012f}, Vec3(0.083f, 0.103f, 0.095f) * (1.0f + 0.06f * body), kHead, 0.03f);
        ell({0, 1.575f, 0.035f}, Vec3(0.06f, 0.05f, 0.06f) * (1.0f + 0.1f * body), kHead, 0.03f);
        for (int side = 0; side < 2; ++side) {
            float s = side == 0 ? -1.0f : 1.0f;
            int arm = side == 0 ? kLeftUpperArm : kRightUpperArm;
            int leg = side == 0 ? kLeftUpperLeg : kRightUpperLeg;
            float b = 1.0f + 0.8f * bosom;
            size_t breast = ell({0.062f * s, 1.255f - 0.012f * bosom, 0.07f + 0.03f * bosom},
                                Vec3(0.058f, 0.055f, 0.05f) * b * (1.0f + 0.15f * body), kChest, 0.03f);
            parts_[breast].breast = true;
            float u = 1.0f + 0.65f * buns;
            ell({0.068f * s, 0.90f, -0.062f - 0.035f * buns}, Vec3(0.08f, 0.085f, 0.07f) * u * (1.0f + 0.3f * body),
                kHips, 0.04f);
            cone({0.088f * s, 0.90f, 0.0f}, 0.088f * thigh, {0.10f * s, 0.50f, 0.005f}, 0.052f * limb, leg, 0.04f);
            cone({0.10f * s, 0.50f, 0.005f}, 0.05f * limb, {0.105f * s, 0.085f, -0.015f}, 0.032f * limb, leg + 1,
                 0.03f);
            ell({0.10f * s, 0.36f, -0.02f}, Vec3(0.048f, 0.09f, 0.05f) * limb, leg + 1, 0.03f);
            cone({0.105f * s, 0.06f, -0.03f}, 0.036f, {0.11f * s, 0.03f, 0.11f}, 0.03f, leg + 2, 0.03f);
            cone({0.175f * s, 1.375f, -0.01f}, 0.047f * limb, {0.30f * s, 1.13f, -0.015f}, 0.036f * limb, arm, 0.035f);
            cone({0.30f * s, 1.13f, -0.015f}, 0.035f * limb, {0.395f * s, 0.905f, 0.0f}, 0.026f * limb, arm + 1, 0.03f);
            cone({0.40f * s, 0.895f, 0.0f}, 0.03f, {0.435f * s, 0.81f, 0.005f}, 0.028f, arm + 2, 0.02f);
        }
        if (!withArms) {
            parts_.erase(std::remove_if(parts_.begin(), parts_.end(),
                                        [](const Part& p) { return p.bone >= kLeftUpperArm && p.bone <= kRightHand; }),
                         parts_.end());
        }
    }

    // Joins the parts one after another in list order. The smooth minimum is not associative, so
    // reordering parts can change the surface where several blends overlap.
    float Eval(Vec3 p) const {
        float d = 1e9f;
        for (const Part& part : parts_) {
            // A part farther than the blend width beyond the current surface cannot change it.
            if (glm::length(p - part.boundCentre) - part.boundRadius > d + part.blend + 0.02f) {
                continue;
            }
            float e = part.Eval(p);
            d = d > 1e8f ? e : SMin(d, e, part.blend);
        }
        return d;
    }

    Vec3 Gradient(Vec3 p) const {
        const float e = 0.0008f;
        return Vec3(Eval(p + Vec3(e, 0, 0)) - Eval(p - Vec3(e, 0, 0)),
                    Eval(p + Vec3(0, e, 0)) - Eval(p - Vec3(0, e, 0)),
                    Eval(p + Vec3(0, 0, e)) - Eval(p - Vec3(0, 0, e))) /
               (2.0f * e);
    }

    const std::vector<Part>& Parts() const { return parts_; }

private:
    std::vector<Part> parts_;
};

using Sdf = std::function<float(Vec3)>;

// Central differences over 0.0016 units, costing six evaluations of f. The result is not
// normalised: its length tells the Newton steps in MoveOntoSurface and Extract how fast f changes.
Vec3 Gradient(const Sdf& f, Vec3 p) {
    const float e = 0.0008f;
    return Vec3(f(p + Vec3(e, 0, 0)) - f(p - Vec3(e, 0, 0)), f(p + Vec3(0, e, 0)) - f(p - Vec3(0, e, 0)),
                f(p + Vec3(0, 0, e)) - f(p - Vec3(0, 0, e))) /
           (2.0f * e);
}

// Moves `p` onto the zero set of `f`, along its normal `n` where the new surface lies across that
// line, and along the new surface's gradient where it does not (a growing torso swallowing the
// inner side of an arm). Returns the new point.
Vec3 MoveOntoSurface(const Sdf& f, Vec3 p, Vec3 n) {
    Vec3 q = p;
    bool alongNormal = true;
    for (int it = 0; it < 12; ++it) {
        float v = f(q);
        if (std::fabs(v) < 1e-6f) {
            break;
        }
        Vec3 g = Gradient(f, q);
        float slope = glm::dot(g, n);
        // Below a slope of 0.3 the line along n runs nearly parallel to the surface or away from
        // it, and v / slope would blow up. The switch to the gradient is permanent for this
        // vertex, so the path does not alternate between the two.
        if (alongNormal && slope < 0.3f) {
            alongNormal = false;
        }
        Vec3 step = alongNormal ? n * (v / slope) : g * (v / std::max(glm::dot(g, g), 1e-6f));
        float len = glm::length(step);
        // Twelve steps of 0.04 could travel 0.48 units, so each step is capped here and the total
        // is capped at 0.15 below. A vertex that hits the total cap may end short of the new
        // surface.
        if (len > 0.04f) {
            step *= 0.04f / len;
        }
        q -= step;
    }
    Vec3 d = q - p;
    float len = glm::length(d);
    return len > 0.15f ? p + d * (0.15f / len) : q;
}

struct Surface {
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<std::array<std::uint32_t, 3>> triangles;
};

// Surface nets over the box [lo, hi] with cells of `h`: one vertex per cell the surface crosses
// (at the mean of its edge crossings, then pulled onto the surface), one quad per crossed grid
// edge. Triangles face along the distance gradient.
Surface Extract(const Sdf& sdf, Vec3 lo, Vec3 hi, float h) {
    // Rounding up lets the grid reach hi or slightly past it: a width of 0.28 with cells of 0.012
    // is 23.3, so 24 cells and 25 sample points. The surface should stay inside the box, because
    // it is left open where it meets the border.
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
    Surface out;
    std::vector<Vec3>& vertices = out.vertices;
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
                // All corners on one side means no crossing, and the cell keeps -1. Any other mask
                // has at least one crossed edge, so the division by n below is valid.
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
                    // Linear interpolation to the zero: a = -0.01 and b = 0.03 give t = 0.25. The
                    // signs differ here, so a - b is not zero.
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
        // The mean of the crossings is only near the surface, so up to three Newton steps pull it
        // on. A step is at most one cell long, which keeps a flat gradient from throwing the
        // vertex far away.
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
    auto emit = [&](int a, int b, int c, int d) {
        // A crossed edge on the border of the grid lacks some of its four neighbouring cells and
        // gets no quad. Inside the grid those cells each have a vertex, as the edge gives them
        // corners of both signs.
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
            if (glm::dot(face, face) < 1e-16f) {
                continue;
            }
            // The quad's corner order does not depend on which end of the edge is inside, so the
            // winding is settled here by comparing the face with its vertex normals.
            if (glm::dot(face, normals[t[0]] + normals[t[1]] + normals[t[2]]) < 0.0f) {
                std::swap(t[1], t[2]);
            }
            out.triangles.push_back(t);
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
                // Each grid edge is visited once, from its lower end, and passes the four cells
                // around it in ring order, which emit needs to split the quad along a diagonal.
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

// Skin weights: each body part pulls its bone's weight with a falloff over the distance to its own
// surface, so joints blend over a few centimetres. Fills the strongest bone of each vertex.
std::vector<BoneWeight> SkinWeights(const BodyModel& body, const std::vector<Vec3>& vertices, float sigma,
                                    std::vector<int>& dominant) {
    const auto& parts = body.Parts();
    std::vector<BoneWeight> weights(vertices.size());
    dominant.assign(vertices.size(), kHips);
    for (size_t v = 0; v < vertices.size(); ++v) {
        std::array<float, kBoneCount> w{};
        for (const Part& part : parts) {
            // Inside a part the distance counts as 0 and the pull is 1. With sigma = 0.015, a
            // point 0.015 away gets 0.37 and one 0.03 away 0.14. Parts of the same bone add up, so
            // a bone with several parts close by pulls harder.
            float d = std::max(part.Eval(vertices[v]), 0.0f);
            w[static_cast<size_t>(part.bone)] += std::exp(-d / sigma);
        }
        std::array<int, kBoneCount> order{};
        for (int b = 0; b < kBoneCount; ++b) {
            order[static_cast<size_t>(b)] = b;
        }
        std::partial_sort(order.begin(), order.begin() + 4, order.end(),
                          [&](int a, int b) { return w[static_cast<size_t>(a)] > w[static_cast<size_t>(b)]; });
        float total = 0.0f;
        for (int k = 0; k < 4; ++k) {
            float wk = w[static_cast<size_t>(order[static_cast<size_t>(k)])];
            // Influences below 1% of the strongest are dropped before the total is taken, so the
            // remaining weights still sum to 1.
            if (k > 0 && wk < 0.01f * w[static_cast<size_t>(order[0])]) {
                wk = 0.0f;
            }
            weights[v].boneIndex[static_cast<size_t>(k)] = order[static_cast<size_t>(k)];
            weights[v].weight[static_cast<size_t>(k)] = wk;
            total += wk;
        }
        // Far from the body all the exponentials can underflow to 0. The vertex then takes full
        // weight in its first entry, and dominant keeps kHips.
        if (total <= 0.0f) {
            weights[v] = BoneWeight{};
            weights[v].weight[0] = 1.0f;
            continue;
        }
        for (float& wk : weights[v].weight) {
            wk /= total;
        }
        dominant[v] = order[0];
    }
    return weights;
}

// Offsets that move the surface's vertices onto the surface of `changed`.
void ShapeDeltas(const Sdf& changed, const Surface& s, std::vector<Vec3>& dPos, std::vector<Vec3>& dNrm) {
    // The vertex order and count stay those of s, which lets all shapes share its triangles. dNrm
    // holds the difference of unit normals, so adding it at full weight gives the normal of the
    // changed surface.
    dPos.assign(s.vertices.size(), Vec3(0.0f));
    dNrm.assign(s.vertices.size(), Vec3(0.0f));
    for (size_t v = 0; v < s.vertices.size(); ++v) {
        if (std::fabs(changed(s.vertices[v])) < 1e-5f) {
            continue; // untouched by this shape
        }
        Vec3 moved = MoveOntoSurface(changed, s.vertices[v], s.normals[v]);
        dPos[v] = moved - s.vertices[v];
        Vec3 g = Gradient(changed, moved);
        if (glm::length(g) > 1e-8f) {
            dNrm[v] = glm::normalize(g) - s.normals[v];
        }
    }
}

// Inverse rest transforms in rig order, taking model space to bone space. Rest rotations are the
// identity, so each is a plain shift: Hips at (0, 0.95, 0) gives a translation of -0.95 in y.
std::vector<Mat4> Bindposes() {
    std::vector<Mat4> bindposes;
    for (const auto& b : RunnerBody::Rig().bones) {
        bindposes.push_back(glm::inverse(math::TRS(b.position, Quat(1, 0, 0, 0), Vec3(1.0f))));
    }
    return bindposes;
}

// u runs around the vertical axis: 0.5 at the front (+z), 0.75 toward +x, with the jump from 1 to
// 0 at the back. v is the height over 1.8, so y = 0.9 maps to 0.5.
std::vector<Vec2> CylinderUVs(const std::vector<Vec3>& vertices) {
    std::vector<Vec2> uvs(vertices.size());
    for (size_t v = 0; v < vertices.size(); ++v) {
        const Vec3& p = vertices[v];
        uvs[v] = {std::atan2(p.x, p.z) / (2.0f * 3.14159265f) + 0.5f, p.y / 1.8f};
    }
    return uvs;
}

// Hair at shape `body`: a cap over the head with the face left free, and a ponytail.
float HairDistance(Vec3 p, float body) {
    float grow = 1.0f + 0.06f * body;
    float cap = Ellipsoid(p, Vec3(0, 1.636f, 0.0f), Vec3(0.094f, 0.114f, 0.106f) * grow);
    // Leave the face free: cut away the front below the hairline, and the back below the nape.
    float face = std::max(-(p.z - 0.015f), p.y - 1.675f); // negative in front of the face
    // The maximum with -face subtracts the face region. At z = 0.08, y = 1.6 face is max(-0.065,
    // -0.075) = -0.065, so cap is at least 0.065 and the point lies outside.
    cap = std::max(cap, -face);
    cap = std::max(cap, 1.565f - p.y);
    // The tail is joined after both cuts, so it can hang to about y = 1.42, below the nape cut at
    // 1.565.
    float tail = RoundCone(p, Vec3(0, 1.67f, -0.095f * grow), Vec3(0, 1.43f, -0.14f * grow), 0.032f, 0.014f);
    return SMin(cap, tail, 0.03f);
}

} // namespace

int RunnerRig::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Built on the first call and kept for the rest of the program, so returned references stay valid.
// Initialisation of a function-local static is thread-safe.
const RunnerRig& RunnerBody::Rig() {
    static const RunnerRig rig = MakeRig();
    return rig;
}

float RunnerBody::Distance(Vec3 p, Vec3 shapes) {
    return BodyModel(shapes).Eval(p);
}

std::shared_ptr<Mesh> RunnerBody::BuildMesh(const RunnerBodyOptions& options) {
    const BodyModel base(Vec3(0.0f));
    const float h = std::clamp(options.cellSize, 0.004f, 0.1f);
    // The box only has to enclose the rest body, with some margin: the feet reach down to about y
    // = 0 and the head up to about 1.73. Blend shapes may grow beyond it, as they move existing
    // vertices and sample no grid.
    Surface surf =
        Extract([&](Vec3 p) { return base.Eval(p); }, Vec3(-0.56f, -0.03f, -0.26f), Vec3(0.56f, 1.80f, 0.26f), h);
    std::vector<int> dominant;
    std::vector<BoneWeight> weights = SkinWeights(base, surf.vertices, 0.015f, dominant);

    // Material slots by region of the rest pose.
    const auto& parts = base.Parts();
    std::vector<std::uint32_t> slots[4];
    for (const auto& t : surf.triangles) {
        Vec3 c = (surf.vertices[t[0]] + surf.vertices[t[1]] + surf.vertices[t[2]]) / 3.0f;
        float nearest = 1e9f;
        const Part* near = nullptr;
        for (const Part& part : parts) {
            float d = part.Eval(c);
            if (d < nearest) {
                nearest = d;
                near = &part;
            }
        }
        int bone = dominant[t[0]];
        int slot = kSkinSlot;
        bool arm = bone >= kLeftUpperArm && bone <= kRightHand;
        // The tests run in order and the first match wins, so upper-leg triangles can still fall
        // in the bottom slot. Its lower edge rises outward: 0.80 at x = 0, 0.855 at x = 0.1.
        if (!arm && c.y <= 0.985f && c.y >= 0.80f + 0.55f * std::fabs(c.x)) {
            slot = kBottomSlot;
        } else if (!arm && ((near && near->breast) || (c.y >= 1.18f && c.y <= 1.31f && std::fabs(c.x) < 0.16f))) {
            slot = kTopSlot;
        } else if (IsLimb(bone)) {
            slot = kLimbSkinSlot;
        }
        slots[slot].insert(slots[slot].end(), t.begin(), t.end());
    }

    auto mesh = std::make_shared<Mesh>();
    mesh->SetName("RunnerBody");
    mesh->SetVertices(surf.vertices);
    mesh->SetNormals(surf.normals);
    mesh->SetUV(CylinderUVs(surf.vertices));
    for (int s = 0; s < 4; ++s) {
        mesh->SetTriangles(std::move(slots[s]), s);
    }
    mesh->SetBoneWeights(std::move(weights));
    mesh->SetBindposes(Bindposes());
    // Blend shapes: each vertex moved onto the surface of the changed body.
    const char* names[3] = {"Buns", "Bosom", "Body"};
    // Each shape is measured alone at weight 1 against the rest body. The index s selects the
    // component of shapes and the blend-shape number, in the order of kBuns, kBosom and kBody.
    for (int s = 0; s < 3; ++s) {
        Vec3 shapes(0.0f);
        shapes[s] = 1.0f;
        BodyModel changed(shapes);
        std::vector<Vec3> dp, dn;
        ShapeDeltas([&](Vec3 p) { return changed.Eval(p); }, surf, dp, dn);
        mesh->AddBlendShape(names[s], std::move(dp), std::move(dn));
    }
    return mesh;
}

std::shared_ptr<Mesh> RunnerBody::BuildPiece(RunnerPiece piece, const RunnerBodyOptions& options) {
    const BodyModel base(Vec3(0.0f));
    // Pieces are thin: sample them finer than the body.
    const float h = std::clamp(std::min(options.cellSize, 0.012f), 0.004f, 0.1f);
    Surface surf;
    std::vector<std::pair<std::string, Sdf>> shapes;
    auto mesh = std::make_shared<Mesh>();
    switch (piece) {
    case RunnerPiece::Hair:
        mesh->SetName("RunnerHair");
        surf = Extract([](Vec3 p) { return HairDistance(p, 0.0f); }, Vec3(-0.14f, 1.38f, -0.22f),
                       Vec3(0.14f, 1.80f, 0.14f), h);
        shapes.emplace_back("Body", [](Vec3 p) { return HairDistance(p, 1.0f); });
        break;
    }
    std::vector<int> dominant;
    // Weights come from the body's parts, not the piece's own shape, so hair near the head follows
    // the head bone as the body does.
    std::vector<BoneWeight> weights = SkinWeights(base, surf.vertices, 0.015f, dominant);
    std::vector<std::uint32_t> tris;
    for (const auto& t : surf.triangles) {
        tris.insert(tris.end(), t.begin(), t.end());
    }
    mesh->SetVertices(surf.vertices);
    mesh->SetNormals(surf.normals);
    mesh->SetUV(CylinderUVs(surf.vertices));
    mesh->SetTriangles(std::move(tris), 0);
    mesh->SetBoneWeights(std::move(weights));
    mesh->SetBindposes(Bindposes());
    for (auto& [name, sdf] : shapes) {
        std::vector<Vec3> dp, dn;
        ShapeDeltas(sdf, surf, dp, dn);
        mesh->AddBlendShape(name, std::move(dp), std::move(dn));
    }
    return mesh;
}

SkinnedMeshRenderer* RunnerBody::AddPiece(GameObject& root, const char* name, std::shared_ptr<Mesh> mesh,
                                          std::shared_ptr<Material> material) {
    const RunnerRig& rig = Rig();
    std::vector<Ref<Transform>> bones;
    for (const auto& b : rig.bones) {
        // The figure's bones by their path from the root.
        std::string path;
        // Walks from the bone up to the root and prepends each name: LeftHand becomes
        // Hips/Spine/Chest/LeftUpperArm/LeftLowerArm/LeftHand. The lookup therefore needs the
        // names and nesting that CreateFigure gave the bones.
        for (int i = rig.IndexOf(b.name); i >= 0; i = rig.bones[static_cast<size_t>(i)].parent) {
            path = path.empty() ? rig.bones[static_cast<size_t>(i)].name
                                : rig.bones[static_cast<size_t>(i)].name + "/" + path;
        }
        bones.emplace_back(root.transform()->Find(path));
    }
    GameObject* go = root.GetScene()->CreateGameObject(name, root.transform());
    auto* smr = go->AddComponent<SkinnedMeshRenderer>();
    smr->SetSharedMesh(std::move(mesh));
    // bones[0] is Hips and has to be read before the vector is moved away in the next call.
    smr->SetRootBone(bones[0].Get());
    smr->SetBones(std::move(bones));
    smr->SetSharedMaterials({std::move(material)});
    return smr;
}

SkinnedMeshRenderer* RunnerBody::CreateFigure(GameObject& root, std::shared_ptr<Mesh> mesh,
                                              std::vector<std::shared_ptr<Material>> materials) {
    Scene* scene = root.GetScene();
    const RunnerRig& rig = Rig();
    std::vector<Ref<Transform>> bones;
    for (const auto& b : rig.bones) {
        Transform* parent = b.parent < 0 ? root.transform() : bones[static_cast<size_t>(b.parent)].Get();
        Vec3 parentPos = b.parent < 0 ? Vec3(0.0f) : rig.bones[static_cast<size_t>(b.parent)].position;
        GameObject* go = scene->CreateGameObject(b.name, parent);
        // Rig positions are in model space, so the local offset is the difference: Spine at 1.07
        // under Hips at 0.95 sits 0.12 above it. No rotation is needed because rest rotations are
        // the identity.
        go->transform()->SetLocalPosition(b.position - parentPos);
        bones.emplace_back(go->transform());
    }
    GameObject* body = scene->CreateGameObject("Body", root.transform());
    auto* smr = body->AddComponent<SkinnedMeshRenderer>();
    smr->SetSharedMesh(std::move(mesh));
    smr->SetRootBone(bones[0].Get());
    smr->SetBones(std::move(bones));
    smr->SetSharedMaterials(std::move(materials));
    return smr;
}

} // namespace engine
