/*
 * Builds the runner's face, hair and clothes as skinned meshes. BuildRunnerPiece picks a route:
 * clothes are the body surface cut by a field that is positive where cloth stays, hair is
 * extracted from distance fields that are negative inside, and the face is a set of ellipsoids
 * placed on the head; the dress also gets a skirt made of rings. Each route fills a SurfaceMesh
 * weighted to the bones of RunnerRig, which ToMesh turns into the engine mesh. The blend shapes
 * made on the way have to agree in number and order with followsBody in the RunnerPieces table.
 */
#include "game/runner/figure/runner_pieces.h"

#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/render/mesh.h"
#include "game/runner/figure/detail/body_model.h"
#include "game/runner/figure/detail/body_surface.h"
#include "game/runner/figure/runner_rig.h"

using namespace figure_detail;

namespace {

constexpr float kPi = 3.14159265f;

// Eases from 0 at a to 1 at b and stays flat beyond both. a may be the larger, which gives a
// falling ramp: Smoothstep(1.52, 1.36, 1.44) has t = 0.5 and returns 0.5. Equal ends would divide
// by zero.
float Smoothstep(float a, float b, float x) {
    float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// ---- Outfits cut from the body surface -------------------------------------------------------

// The bone of the body part nearest to p, at rest.
int NearestBone(Vec3 p) {
    // Built on the first call and kept, because the jacket and trouser fields ask for the nearest
    // bone point by point.
    static const BodyModel base(Vec3(0.0f));
    float best = 1e9f;
    int bone = kHips;
    for (const BodyPart& part : base.Parts()) {
        float d = part.Eval(p);
        if (d < best) {
            best = d;
            bone = part.bone;
        }
    }
    return bone;
}

// Relies on the order of RunnerBone: on each side the upper and lower arm are neighbours and the
// hand comes after them, so the ranges leave the hands out.
bool IsArm(int bone) {
    return (bone >= kLeftUpperArm && bone <= kLeftLowerArm) || (bone >= kRightUpperArm && bone <= kRightLowerArm);
}
bool IsHand(int bone) {
    return bone == kLeftHand || bone == kRightHand;
}

// A neckline that rises into straps of `width` over the shoulders: the top edge of a top.
float StrapLine(float x, float low, float high, float inner, float outer) {
    // Two ramps multiplied: one rises round `inner`, the other falls round `outer`. With the
    // sports top's numbers the edge is 1.30 at x = 0, 1.45 at x = 0.105 where both ramps are full,
    // and 1.30 again past 0.147.
    float ax = std::fabs(x);
    return low + (high - low) * Smoothstep(inner - 0.012f, inner + 0.012f, ax) *
                     (1.0f - Smoothstep(outer - 0.012f, outer + 0.012f, ax));
}

// Each term is the room left to one edge, and the smallest decides, so a point is cloth only when
// it is inside all of them. At x = 0, y = 1.20 the terms are 0.065, 0.10 and 0.168, giving 0.065.
float SportTopField(Vec3 p) {
    return std::min({p.y - 1.135f, StrapLine(p.x, 1.30f, 1.45f, 0.075f, 0.135f) - p.y, 0.168f - std::fabs(p.x)});
}

// The hands hang at about the same height as the shorts, with their bones at |x| = 0.395, so the
// 0.235 limit on width is what keeps them out.
float ShortsField(Vec3 p) {
    return std::min({1.005f - p.y, p.y - 0.70f, 0.235f - std::fabs(p.x)});
}

float SwimsuitField(Vec3 p) {
    float top = StrapLine(p.x, 1.29f, 1.45f, 0.06f, 0.11f) - p.y;
    // The leg opening climbs with |x|, from about 0.83 in the middle to about 0.92 at |x| = 0.15.
    // The reversed ramp reaches 1 at z = -0.04, which lowers the edge by 0.035 at the back.
    float legs = p.y - (0.83f + 0.62f * SoftAbs(p.x, 0.01f) - 0.035f * Smoothstep(0.04f, -0.04f, p.z));
    // Above y = 1.0 the narrower limit cuts the suit off before the arms, whose bones start at |x|
    // = 0.175; below that the hips need the wider one.
    float side = (p.y > 1.0f ? 0.168f : 0.235f) - std::fabs(p.x);
    return std::min({top, legs, side});
}

float BodiceField(Vec3 p) {
    return std::min({p.y - 0.945f, StrapLine(p.x, 1.285f, 1.45f, 0.07f, 0.10f) - p.y, 0.168f - std::fabs(p.x)});
}

// Chooses the cut by the nearest bone, since sleeves and torso share the same heights. Hands get a
// fixed negative value and so are dropped whole.
float JacketField(Vec3 p) {
    int bone = NearestBone(p);
    if (IsHand(bone)) {
        return -0.01f;
    }
    if (IsArm(bone)) {
        // Sleeves end a little above the wrist.
        float s = p.x < 0.0f ? -1.0f : 1.0f;
        // The cut is a plane across the forearm, positive toward the elbow. The direction repeats
        // the rest positions of elbow and wrist from RunnerRig, so moving those bones means
        // changing these numbers too. The wrist joint itself comes out at about -0.027, so the
        // sleeve stops that far above it.
        Vec3 wrist(0.385f * s, 0.93f, -0.002f);
        Vec3 up = glm::normalize(Vec3(0.30f * s, 1.13f, -0.015f) - Vec3(0.395f * s, 0.905f, 0.0f));
        return glm::dot(p - wrist, up);
    }
    // The collar edge is at 1.37 in front of the throat and climbs to 1.44 from |x| = 0.095
    // outward, toward the shoulders.
    float neck = 1.37f + 0.07f * Smoothstep(0.045f, 0.095f, std::fabs(p.x));
    return std::min(p.y - 0.975f, neck - p.y);
}

float PantsField(Vec3 p) {
    int bone = NearestBone(p);
    if (IsArm(bone) || IsHand(bone) || bone == kHead || bone == kNeck || bone == kChest) {
        return -0.01f;
    }
    return std::min(1.0f - p.y, p.y - 0.13f);
}

// The body surface inside `field`, lifted off the skin by `thickness` along the normals, with a
// rim round its open edges so it reads as cloth with some thickness. Its blend shapes are the
// body's own (moved by the same offsets), so it covers the body at every mix of shapes.
SurfaceMesh Shell(float cell, const std::function<float(Vec3)>& field, float thickness) {
    SurfaceMesh s = BodySurface(cell);
    SplitAlong(s, field);
    // Runs after SplitAlong on the same field, so that whole triangles can be kept or dropped by
    // the value at their centre.
    s.KeepTriangles([&](size_t t) { return CentreValue(s, t, field) > 0.0f; });
    const size_t n = s.VertexCount();
    for (size_t v = 0; v < n; ++v) {
        s.positions[v] += s.normals[v] * thickness;
        for (size_t k = 0; k < s.shapeNames.size(); ++k) {
            // Shapes are stored as offsets from rest, normals included. Adding the normal offset
            // times the thickness puts a fully shaped vertex at its shaped skin position plus
            // thickness along its shaped normal, so the cloth keeps its distance.
            s.shapePositions[k][v] += s.shapeNormals[k][v] * thickness;
        }
    }
    // Open edges: used by one triangle only.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (const auto& tri : s.triangles) {
        for (size_t k = 0; k < 3; ++k) {
            // Keys are directed edges. Two neighbours with the same winding walk their shared edge
            // in opposite directions, so an open edge is one whose reverse is absent.
            edges[{tri[k], tri[(k + 1) % 3]}]++;
        }
    }
    std::unordered_map<std::uint32_t, std::uint32_t> inner;
    // Returns the inner twin of an edge vertex, making it on first request. Sharing one twin
    // between both edges that meet there keeps the rim joined. Every per-vertex array grows
    // together here, or the indices would drift apart.
    auto innerOf = [&](std::uint32_t v) {
        if (auto it = inner.find(v); it != inner.end()) {
            return it->second;
        }
        auto i = static_cast<std::uint32_t>(s.positions.size());
        // The vertex is already lifted, so going back 0.85 of the thickness leaves the twin 0.15
        // of it above the skin: 0.0012 for a thickness of 0.008. The rim thus stops short of the
        // skin instead of lying in it.
        s.positions.push_back(s.positions[v] - s.normals[v] * (thickness * 0.85f));
        s.normals.push_back(s.normals[v]);
        s.weights.push_back(s.weights[v]);
        for (size_t k = 0; k < s.shapeNames.size(); ++k) {
            s.shapePositions[k].push_back(s.shapePositions[k][v] - s.shapeNormals[k][v] * (thickness * 0.85f));
            s.shapeNormals[k].push_back(s.shapeNormals[k][v]);
        }
        inner.emplace(v, i);
        return i;
    };
    std::vector<std::array<std::uint32_t, 3>> rim;
    for (const auto& [edge, count] : edges) {
        if (count != 1 || edges.count({edge.second, edge.first})) {
            continue;
        }
        auto [a, b] = edge;
        std::uint32_t ai = innerOf(a), bi = innerOf(b);
        // The rim walks the edge from b to a, against the cloth triangle's a to b, so both face
        // consistently.
        rim.push_back({b, a, ai});
        rim.push_back({b, ai, bi});
    }
    for (const auto& t : rim) {
        s.triangles.push_back(t);
        s.slots.push_back(0);
    }
    return s;
}

// A flared skirt hanging from the hips: rings round the convex outline of the body's cross-section
// at each height, widening toward the hem, so the legs can swing inside it.
SurfaceMesh Skirt(float top, float hem) {
    const int segments = 64;
    const int rings = 16;
    // Returns one radius per direction and ring for a body with the given shape values. It is run
    // for rest and again for each blend shape, and because the layout stays the same the results
    // can be subtracted point by point.
    auto outline = [&](Vec3 shapes) {
        BodyModel body(shapes);
        std::vector<float> r(static_cast<size_t>(segments * rings));
        std::vector<float> above(static_cast<size_t>(segments), 0.0f);
        for (int j = 0; j < rings; ++j) {
            float y = top + (hem - top) * static_cast<float>(j) / static_cast<float>(rings - 1);
            // Support function of the section: how far the body reaches in each direction.
            std::vector<float> reach(static_cast<size_t>(segments), 0.0f);
            for (float x = -0.32f; x <= 0.32f; x += 0.006f) {
                for (float z = -0.30f; z <= 0.30f; z += 0.006f) {
                    // Positive distances are outside the body. The cut at 0.25 leaves out the
                    // hands and forearms, which would otherwise pull the outline out to the sides.
                    if (std::fabs(x) > 0.25f || body.Eval({x, y, z}) > 0.0f) {
                        continue;
                    }
                    for (int i = 0; i < segments; ++i) {
                        float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
                        reach[static_cast<size_t>(i)] =
                            std::max(reach[static_cast<size_t>(i)], x * std::sin(a) + z * std::cos(a));
                    }
                }
            }
            float depth = static_cast<float>(j) / static_cast<float>(rings - 1);
            for (int i = 0; i < segments; ++i) {
                // A ring is never narrower than the one above, so the skirt falls straight where
                // the body tucks in under the hips. The flare adds up from ring to ring: 0.014
                // times the sum of j / 15 makes the hem at least 0.112 wider in radius than the
                // waist. The 0.012 is clearance from the body.
                float v = std::max(reach[static_cast<size_t>(i)] + 0.012f, above[static_cast<size_t>(i)]) +
                          (j == 0 ? 0.0f : 0.014f * depth);
                above[static_cast<size_t>(i)] = v;
                r[static_cast<size_t>(j * segments + i)] = v;
            }
        }
        return r;
    };
    // Angle 0 points to +z and a quarter turn to +x. i is wrapped, so callers may pass i + 1, or i
    // + segments - 1 for the previous column without going negative.
    auto point = [&](const std::vector<float>& r, int i, int j) {
        float a = 2.0f * kPi * static_cast<float>(i % segments) / static_cast<float>(segments);
        float y = top + (hem - top) * static_cast<float>(j) / static_cast<float>(rings - 1);
        float rr = r[static_cast<size_t>(j * segments + i % segments)];
        return Vec3(rr * std::sin(a), y, rr * std::cos(a));
    };
    const std::vector<float> rest = outline(Vec3(0.0f));
    SurfaceMesh s;
    for (int j = 0; j < rings; ++j) {
        float depth = static_cast<float>(j) / static_cast<float>(rings - 1);
        for (int i = 0; i < segments; ++i) {
            Vec3 p = point(rest, i, j);
            Vec3 tangent = point(rest, i + 1, j) - point(rest, i + segments - 1, j);
            // The row is clamped at waist and hem, where the slope is taken from one side only.
            Vec3 down = point(rest, i, std::min(j + 1, rings - 1)) - point(rest, i, std::max(j - 1, 0));
            Vec3 n = glm::normalize(glm::cross(down, tangent));
            if (glm::dot(n, Vec3(p.x, 0, p.z)) < 0.0f) {
                n = -n;
            }
            s.positions.push_back(p);
            s.normals.push_back(n);
            // Hips carry the waistband; lower down the skirt follows the leg on its side.
            engine::BoneWeight w{};
            float side = std::clamp(p.x / 0.08f, -1.0f, 1.0f) * 0.5f + 0.5f; // 0 left, 1 right
            float legs = 0.45f * depth;
            w.boneIndex = {kHips, kLeftUpperLeg, kRightUpperLeg, kSpine};
            // The weights sum to 1. At the hem's centre front, side is 0.5 and the hips keep 0.55
            // while each leg gets 0.225; from |x| = 0.08 outward one leg takes the whole 0.45.
            w.weight = {1.0f - legs, legs * (1.0f - side), legs * side, 0.0f};
            s.weights.push_back(w);
        }
    }
    for (int j = 0; j + 1 < rings; ++j) {
        for (int i = 0; i < segments; ++i) {
            auto v = [&](int ii, int jj) { return static_cast<std::uint32_t>(jj * segments + (ii % segments)); };
            // Clockwise seen from outside.
            s.triangles.push_back({v(i, j), v(i, j + 1), v(i + 1, j)});
            s.triangles.push_back({v(i + 1, j), v(i, j + 1), v(i + 1, j + 1)});
            s.slots.push_back(0);
            s.slots.push_back(0);
        }
    }
    // Same order as the shape components and as the body shape numbers 0, 1 and 2 that the dress
    // lists in followsBody.
    const char* names[3] = {"Buns", "Bosom", "Body"};
    for (int k = 0; k < 3; ++k) {
        Vec3 shapes(0.0f);
        shapes[k] = 1.0f;
        std::vector<float> changed = outline(shapes);
        // The normal offsets stay zero, so the skirt is lit with its rest normals at every mix.
        std::vector<Vec3> dp, dn(s.positions.size(), Vec3(0.0f));
        for (int j = 0; j < rings; ++j) {
            for (int i = 0; i < segments; ++i) {
                dp.push_back(point(changed, i, j) - point(rest, i, j));
            }
        }
        s.shapeNames.push_back(names[k]);
        s.shapePositions.push_back(std::move(dp));
        s.shapeNormals.push_back(std::move(dn));
    }
    return s;
}

// ---- Hair: surfaces of their own, with one blend shape following the body ---------------------

constexpr Vec3 kSkull{0, 1.632f, 0.008f};
constexpr Vec3 kSkullRadii{0.090f, 0.108f, 0.100f};

// The scalp grown by `grow`, with the face left free below the hairline and the neck below the nape.
float Cap(Vec3 p, float grow, float hairline = 1.676f, float nape = 1.555f) {
    float cap = Ellipsoid(p, kSkull + Vec3(0, 0.004f, -0.004f), kSkullRadii + Vec3(grow));
    // Positive, and so cut away, only in front of z = 0.02 and below the hairline. The hairline
    // climbs by 0.08 times |x|, about 0.004 higher at x = 0.05.
    float face = std::min(p.z - 0.02f, hairline - p.y + 0.02f * SoftAbs(p.x, 0.01f) * 4.0f);
    cap = SMax(cap, face, 0.01f);
    return SMax(cap, nape - p.y, 0.01f);
}

// Grown less than the caps of the other styles, which use 0.010 to 0.012, so it stays beneath them
// over the crown.
float BaseHair(Vec3 p) {
    return Cap(p, 0.007f);
}

float Ponytail(Vec3 p, float body) {
    float d = Cap(p, 0.011f);
    // At full body the tip moves back from z = -0.17 to -0.21 while the root stays at the band.
    float tail = RoundCone(p, {0, 1.70f, -0.11f}, {0, 1.40f, -0.17f - 0.04f * body}, 0.038f, 0.016f);
    d = SMin(d, tail, 0.03f);
    float band = RoundCone(p, {0, 1.705f, -0.103f}, {0, 1.685f, -0.118f}, 0.026f, 0.026f);
    // The small blend radius keeps the band readable as a separate ring, where the tail above
    // melts into the cap with 0.03.
    return SMin(d, band, 0.006f);
}

float Bob(Vec3 p) {
    float volume = Ellipsoid(p, kSkull + Vec3(0, 0.0f, -0.008f), kSkullRadii + Vec3(0.032f, 0.022f, 0.03f));
    // Open at the face up to a straight fringe; cut level at the chin.
    float face = std::min(p.z - 0.035f, 1.685f - p.y);
    float d = SMax(volume, face, 0.008f);
    return SMax(d, 1.525f - p.y, 0.01f);
}

float LongHair(Vec3 p, float body) {
    // The nape is lowered to 1.50 so that the cap reaches down behind the neck and joins the
    // sheet.
    float d = Cap(p, 0.012f, 1.68f, 1.50f);
    // A sheet down the back, over the shoulder blades; it moves back as her back fills out.
    float back = Ellipsoid(p, {0, 1.40f, -0.118f - 0.042f * body}, {0.105f, 0.23f, 0.032f});
    d = SMin(d, SMax(back, 1.16f - p.y, 0.02f), 0.05f);
    return d;
}

float Buns(Vec3 p) {
    float d = Cap(p, 0.010f);
    for (float s : {-1.0f, 1.0f}) {
        d = SMin(d, Ellipsoid(p, {0.062f * s, 1.735f, -0.02f}, Vec3(0.042f)), 0.02f);
    }
    return d;
}

SurfaceMesh HairSurface(const Sdf& rest, const Sdf& full, float cell) {
    // The box has to hold the whole style: the buns reach y = 1.777 below its top at 1.82, and the
    // full ponytail reaches about z = -0.226 before its back at -0.26.
    SurfaceMesh s = Extract(rest, Vec3(-0.17f, 1.10f, -0.26f), Vec3(0.17f, 1.82f, 0.16f), cell);
    static const BodyModel base(Vec3(0.0f));
    s.weights.assign(s.positions.size(), engine::BoneWeight{});
    for (size_t v = 0; v < s.positions.size(); ++v) {
        // Hair moves with the head; what hangs down the back follows the chest a little.
        float lowness = Smoothstep(1.52f, 1.36f, s.positions[v].y);
        s.weights[v].boneIndex = {kHead, kChest, kNeck, kHips};
        s.weights[v].weight = {1.0f - lowness, lowness, 0.0f, 0.0f};
    }
    AddShape(s, "Body", full);
    return s;
}

// ---- The face: small ellipsoids set onto the head ----------------------------------------------

// Point on the front of the head at (x, y), and the head's normal there.
std::pair<Vec3, Vec3> OnFace(float x, float y) {
    // Steps back from in front of the face until the point is inside the head, so the hit is at
    // most 0.0005 too deep. Where the head is missed, z ends near -0.1 and the point is not on the
    // surface; x and y have to lie over the face.
    float z = 0.2f;
    while (z > -0.1f && HeadDistance({x, y, z}) > 0.0f) {
        z -= 0.0005f;
    }
    Vec3 p(x, y, z);
    return {p, glm::normalize(Gradient(HeadDistance, p))};
}

// An ellipsoid with radii (along the face's right, up, normal), turned by `roll` degrees in the
// face plane, centred `lift` along the normal from the surface point at (x, y).
void AddBlob(SurfaceMesh& s, int slot, float x, float y, Vec3 radii, float lift, float roll = 0.0f) {
    auto [surface, n] = OnFace(x, y);
    Vec3 up0(0, 1, 0);
    Vec3 right = glm::normalize(glm::cross(up0, n));
    Vec3 up = glm::cross(n, right);
    float r = roll * kPi / 180.0f;
    // A positive roll lifts the +x end. Callers multiply the roll by the side, so the right eye's
    // 6 degrees and the left eye's -6 both lift the outer corner.
    Vec3 rr = right * std::cos(r) + up * std::sin(r);
    Vec3 ru = up * std::cos(r) - right * std::sin(r);
    // Left-handed model space: right = up x normal points to +x when the normal is +z.
    if (rr.x < 0.0f && std::fabs(roll) < 90.0f) {
        rr = -rr;
    }
    Vec3 centre = surface + n * lift;
    const int seg = 14, rings = 8;
    // Many blobs go into one mesh, so indices start after the vertices already there.
    auto base = static_cast<std::uint32_t>(s.positions.size());
    for (int j = 0; j <= rings; ++j) {
        float v = kPi * static_cast<float>(j) / static_cast<float>(rings);
        // The last column repeats the first, which lets the index sums below run without wrapping.
        for (int i = 0; i <= seg; ++i) {
            float u = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(seg);
            Vec3 unit(std::sin(v) * std::cos(u), std::cos(v), std::sin(v) * std::sin(u));
            Vec3 local = rr * (unit.x * radii.x) + ru * (unit.y * radii.y) + n * (unit.z * radii.z);
            // Normals of an ellipsoid divide by the radii where positions multiply, so a flat blob
            // faces mostly along n.
            Vec3 normal = rr * (unit.x / radii.x) + ru * (unit.y / radii.y) + n * (unit.z / radii.z);
            s.positions.push_back(centre + local);
            s.normals.push_back(glm::normalize(normal));
            engine::BoneWeight w{};
            w.boneIndex = {kHead, 0, 0, 0};
            w.weight = {1.0f, 0.0f, 0.0f, 0.0f};
            s.weights.push_back(w);
        }
    }
    for (int j = 0; j < rings; ++j) {
        for (int i = 0; i < seg; ++i) {
            auto at = [&](int ii, int jj) { return base + static_cast<std::uint32_t>(jj * (seg + 1) + ii); };
            std::array<std::uint32_t, 3> t1{at(i, j), at(i + 1, j), at(i, j + 1)};
            std::array<std::uint32_t, 3> t2{at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
            for (auto t : {t1, t2}) {
                Vec3 face = glm::cross(s.positions[t[1]] - s.positions[t[0]], s.positions[t[2]] - s.positions[t[0]]);
                // At the poles a whole row shrinks to one point, and the triangles there have no
                // area.
                if (glm::dot(face, face) < 1e-18f) {
                    continue;
                }
                // Winding is settled for each triangle by its vertex normals, so it does not
                // depend on the order of the axes.
                if (glm::dot(face, s.normals[t[0]] + s.normals[t[1]] + s.normals[t[2]]) < 0.0f) {
                    std::swap(t[1], t[2]);
                }
                s.triangles.push_back(t);
                s.slots.push_back(slot);
            }
        }
    }
}

SurfaceMesh Face() {
    // The order is that of the face's four material slots.
    enum { kWhite, kIris, kDark, kLips };
    SurfaceMesh s;
    for (float side : {-1.0f, 1.0f}) {
        float x = 0.036f * side;
        const float y = 1.626f;
        // The eye is layered by lift plus depth: the white reaches 0.006 above the skin, the iris
        // 0.008, the pupil 0.0095 and the highlight 0.0105. Changing one lift or depth can bury
        // the layer above it.
        AddBlob(s, kWhite, x, y, {0.019f, 0.0145f, 0.006f}, 0.0f, 6.0f * side);
        AddBlob(s, kIris, x + 0.0015f * side, y - 0.0005f, {0.0115f, 0.0128f, 0.0045f}, 0.0035f);
        AddBlob(s, kDark, x + 0.0015f * side, y - 0.0005f, {0.006f, 0.0068f, 0.0035f}, 0.006f);
        AddBlob(s, kWhite, x + 0.0055f * side, y + 0.005f, {0.003f, 0.003f, 0.002f}, 0.0085f);
        // Lashes along the upper lid, thicker at the outer corner, and a soft arched brow.
        AddBlob(s, kDark, x + 0.002f * side, y + 0.0125f, {0.0205f, 0.0034f, 0.004f}, 0.003f, 10.0f * side);
        AddBlob(s, kDark, x + 0.0025f * side, y + 0.033f, {0.0175f, 0.003f, 0.0035f}, 0.0025f, -6.0f * side);
    }
    AddBlob(s, kLips, 0.0f, 1.5705f, {0.0175f, 0.0045f, 0.0048f}, 0.0015f);
    // The lower lip's top at 1.569 passes the upper lip's bottom at 1.566, so the two meet without
    // a gap.
    AddBlob(s, kLips, 0.0f, 1.5632f, {0.0145f, 0.0058f, 0.0052f}, 0.0012f);
    return s;
}

} // namespace

const std::vector<PieceInfo>& RunnerPieces() {
    // Rows have to stand in enum order, because InfoOf uses the enum value as the index.
    static const std::vector<PieceInfo> pieces = {
        {RunnerPiece::Face, "Face", "RunnerFace", 4, {}},
        {RunnerPiece::BaseHair, "BaseHair", "RunnerBaseHair", 1, {}},
        {RunnerPiece::HairPonytail, "HairPonytail", "RunnerHairPonytail", 1, {RunnerBody::kBody}},
        {RunnerPiece::HairBob, "HairBob", "RunnerHairBob", 1, {RunnerBody::kBody}},
        {RunnerPiece::HairLong, "HairLong", "RunnerHairLong", 1, {RunnerBody::kBody}},
        {RunnerPiece::HairBuns, "HairBuns", "RunnerHairBuns", 1, {RunnerBody::kBody}},
        {RunnerPiece::SportTop, "SportTop", "RunnerSportTop", 1, {0, 1, 2}},
        {RunnerPiece::SportShorts, "SportShorts", "RunnerSportShorts", 1, {0, 1, 2}},
        {RunnerPiece::Swimsuit, "Swimsuit", "RunnerSwimsuit", 1, {0, 1, 2}},
        {RunnerPiece::Dress, "Dress", "RunnerDress", 1, {0, 1, 2}},
        {RunnerPiece::TrackJacket, "TrackJacket", "RunnerTrackJacket", 1, {0, 1, 2}},
        {RunnerPiece::TrackPants, "TrackPants", "RunnerTrackPants", 1, {0, 1, 2}},
    };
    return pieces;
}

const PieceInfo& InfoOf(RunnerPiece piece) {
    return RunnerPieces()[static_cast<size_t>(piece)];
}

std::shared_ptr<engine::Mesh> BuildRunnerPiece(RunnerPiece piece, const RunnerBodyOptions& options) {
    const float body = ClampCell(options.cellSize, 0.008f, 0.05f);
    // Capped at 0.009 first, since hair details are small: a cell size of 0.02 still gives hair
    // cells of 0.009.
    const float hair = ClampCell(std::min(options.cellSize, 0.009f), 0.005f, 0.05f);
    SurfaceMesh s;
    switch (piece) {
    case RunnerPiece::Face:
        s = Face();
        break;
    case RunnerPiece::BaseHair:
        s = HairSurface(BaseHair, BaseHair, hair);
        // HairSurface adds a "Body" shape, but this piece lists none in followsBody. The three
        // shape arrays are parallel and have to be emptied together.
        s.shapeNames.clear();
        s.shapePositions.clear();
        s.shapeNormals.clear();
        break;
    case RunnerPiece::HairPonytail:
        s = HairSurface([](Vec3 p) { return Ponytail(p, 0.0f); }, [](Vec3 p) { return Ponytail(p, 1.0f); }, hair);
        break;
    case RunnerPiece::HairBob:
        // The same field serves as rest and full; the shape is still made because the table lists
        // one for this style.
        s = HairSurface(Bob, Bob, hair);
        break;
    case RunnerPiece::HairLong:
        s = HairSurface([](Vec3 p) { return LongHair(p, 0.0f); }, [](Vec3 p) { return LongHair(p, 1.0f); }, hair);
        break;
    case RunnerPiece::HairBuns:
        s = HairSurface(Buns, Buns, hair);
        break;
    case RunnerPiece::SportTop:
        s = Shell(body, SportTopField, 0.008f);
        break;
    case RunnerPiece::SportShorts:
        s = Shell(body, ShortsField, 0.009f);
        break;
    case RunnerPiece::Swimsuit:
        s = Shell(body, SwimsuitField, 0.006f);
        break;
    case RunnerPiece::Dress: {
        s = Shell(body, BodiceField, 0.008f);
        // The bodice runs down to 0.945 and the skirt starts at 0.985, so they overlap by 0.04.
        // The skirt's clearance of 0.012 lies outside the bodice's 0.008.
        s.Append(Skirt(0.985f, 0.60f));
        break;
    }
    case RunnerPiece::TrackJacket:
        // Jacket and trousers overlap between 0.975 and 1.0; at 0.011 against 0.010 the jacket
        // lies on the outside.
        s = Shell(body, JacketField, 0.011f);
        break;
    case RunnerPiece::TrackPants:
        s = Shell(body, PantsField, 0.010f);
        break;
    }
    const PieceInfo& info = InfoOf(piece);
    return ToMesh(s, std::string("Runner") + info.name, info.slotCount, RunnerRig::Get().Bindposes());
}
