#pragma once
// The body as a signed-distance model of rounded cones and ellipsoids joined with smooth unions,
// at given blend-shape weights, and the skin weights derived from its parts.

#include <vector>

#include "engine/render/mesh.h"
#include "game/runner/figure/detail/sdf.h"

namespace figure_detail {

/// One primitive of the body, with the bone that carries it.
struct BodyPart {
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

/// The body at blend-shape weights `shapes` (each 0..1: buns, bosom, body).
class BodyModel {
public:
    explicit BodyModel(Vec3 shapes);

    /// Signed distance at `p` (model space).
    float Eval(Vec3 p) const;
    const std::vector<BodyPart>& Parts() const { return parts_; }

private:
    std::vector<BodyPart> parts_;
};

/// Head surface helpers for the face: the head's own distance (no neck or hair) at rest.
float HeadDistance(Vec3 p);

/// Skin weights from each part's distance field, so joints blend over a few centimetres.
std::vector<engine::BoneWeight> SkinWeights(const BodyModel& body, const std::vector<Vec3>& vertices);

/// The strongest bone of a weight.
int DominantBone(const engine::BoneWeight& w);

} // namespace figure_detail
