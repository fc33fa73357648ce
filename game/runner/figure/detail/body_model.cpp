/*
 * Models the runner's body as a list of cones and ellipsoids, sized by three shape weights, and
 * answers distance and skinning questions from that list. The constructor fills the list once;
 * Eval folds it into one surface distance, and SkinWeights measures each vertex against the same
 * parts. Vertices should therefore be skinned with the model whose surface they came from. Height
 * runs along y, her front faces positive z and her left side has negative x.
 */
#include "game/runner/figure/detail/body_model.h"

#include <array>

#include "game/runner/figure/runner_rig.h"

namespace figure_detail {

namespace {

// The head is kept the same at every shape, so the face and the hair sit on it whatever her
// energy; it is a little large for the body, as casual-game characters are.
constexpr Vec3 kSkullCentre{0, 1.632f, 0.008f};
constexpr Vec3 kSkullRadii{0.090f, 0.108f, 0.100f};
constexpr Vec3 kJawCentre{0, 1.578f, 0.036f};
constexpr Vec3 kJawRadii{0.064f, 0.056f, 0.064f};

} // namespace

// Repeats the skull, jaw and nose that the constructor adds, with the same blend widths. The nose
// is written out in both places, so a change to one must be made in the other or the face will
// leave the head.
float HeadDistance(Vec3 p) {
    float d = SMin(Ellipsoid(p, kSkullCentre, kSkullRadii), Ellipsoid(p, kJawCentre, kJawRadii), 0.035f);
    // A small nose.
    d = SMin(d, Ellipsoid(p, {0, 1.603f, 0.101f}, {0.010f, 0.017f, 0.010f}), 0.016f);
    return d;
}

BodyModel::BodyModel(Vec3 shapes) {
    float buns = shapes.x, bosom = shapes.y, body = shapes.z;
    // Each factor is 1 at weight 0. At body = 1 torso is 1.42, so the pelvis half-width grows from
    // 0.150 to 0.213.
    float torso = 1.0f + 0.42f * body;
    float waist = 1.0f + 0.70f * body;
    float limb = 1.0f + 0.38f * body;
    float thigh = 1.0f + 0.42f * body;
    // Fuller hips carry the legs a little wider apart, so full thighs press together instead of
    // growing into each other.
    float legOut = 0.028f * body;
    // Returns an index, not a reference, because a later push_back may move the parts in memory.
    auto ell = [&](Vec3 c, Vec3 r, int bone, float k) {
        BodyPart p{false, c, c, 0, 0, r, bone, k, c, std::max({r.x, r.y, r.z})};
        parts_.push_back(p);
        return parts_.size() - 1;
    };
    auto cone = [&](Vec3 a, float r1, Vec3 b, float r2, int bone, float k) {
        // The bounding sphere sits at the middle of the axis and reaches half its length plus the
        // larger end radius, so it encloses both ends.
        BodyPart p{
            true, a, b, r1, r2, Vec3(0.0f), bone, k, (a + b) * 0.5f, glm::length(b - a) * 0.5f + std::max(r1, r2)};
        parts_.push_back(p);
    };
    // Torso: pelvis, waist, belly, rib cage and a shoulder bar, blended wide so it reads as one.
    ell({0, 0.93f, -0.005f}, Vec3(0.150f * torso, 0.115f, 0.105f * torso), kHips, 0.06f);
    ell({0, 1.07f, 0.0f}, Vec3(0.104f * waist, 0.12f, 0.082f * waist), kSpine, 0.06f);
    // The belly hides inside the waist at body = 0, its front at z = 0.065 against 0.082. At body
    // = 1 it reaches 0.155 against about 0.139 and shows.
    ell({0, 1.02f, 0.035f + 0.03f * body}, Vec3(0.05f + 0.07f * body, 0.06f + 0.05f * body, 0.03f + 0.06f * body),
        kSpine, 0.05f);
    ell({0, 1.25f, 0.0f}, Vec3(0.132f * torso, 0.16f, 0.093f * torso), kChest, 0.06f);
    cone({-0.15f, 1.375f, -0.01f}, 0.055f * torso, {0.15f, 1.375f, -0.01f}, 0.055f * torso, kChest, 0.05f);
    cone({0, 1.38f, -0.005f}, 0.050f * (1.0f + 0.25f * body), {0, 1.55f, 0.0f}, 0.043f, kNeck, 0.04f);
    ell(kSkullCentre, kSkullRadii, kHead, 0.035f);
    ell(kJawCentre, kJawRadii, kHead, 0.035f);
    ell({0, 1.603f, 0.101f}, {0.010f, 0.017f, 0.010f}, kHead, 0.016f);
    // Adding 1 or 2 to the first bone of an arm or leg gives the next ones down, so each limb's
    // bones must stay consecutive in the rig.
    for (int side = 0; side < 2; ++side) {
        float s = side == 0 ? -1.0f : 1.0f;
        int arm = side == 0 ? kLeftUpperArm : kRightUpperArm;
        int leg = side == 0 ? kLeftUpperLeg : kRightUpperLeg;
        // Ears.
        ell({0.088f * s, 1.622f, 0.0f}, {0.012f, 0.026f, 0.018f}, kHead, 0.012f);
        float b = 1.0f + 0.8f * bosom;
        size_t breast = ell({0.062f * s, 1.255f - 0.012f * bosom, 0.07f + 0.03f * bosom},
                            Vec3(0.058f, 0.055f, 0.05f) * b * (1.0f + 0.15f * body), kChest, 0.03f);
        parts_[breast].breast = true;
        float u = 1.0f + 0.65f * buns;
        ell({0.068f * s, 0.90f, -0.062f - 0.035f * buns}, Vec3(0.08f, 0.085f, 0.07f) * u * (1.0f + 0.3f * body), kHips,
            0.04f);
        // The outward shift fades down the leg: at body = 1 it is 0.028 at the hip, 0.0168 at the
        // knee and 0.0056 at the ankle. The feet get none, so her stance stays put.
        cone({(0.088f + legOut) * s, 0.90f, 0.0f}, 0.088f * thigh, {(0.10f + 0.6f * legOut) * s, 0.50f, 0.005f},
             0.052f * limb, leg, 0.04f);
        cone({(0.10f + 0.6f * legOut) * s, 0.50f, 0.005f}, 0.05f * limb,
             {(0.105f + 0.2f * legOut) * s, 0.085f, -0.015f}, 0.032f * limb, leg + 1, 0.03f);
        ell({(0.10f + 0.45f * legOut) * s, 0.36f, -0.02f}, Vec3(0.048f, 0.09f, 0.05f) * limb, leg + 1, 0.03f);
        cone({0.105f * s, 0.06f, -0.03f}, 0.036f, {0.11f * s, 0.03f, 0.11f}, 0.03f, leg + 2, 0.03f);
        cone({0.175f * s, 1.375f, -0.01f}, 0.047f * limb, {0.30f * s, 1.13f, -0.015f}, 0.036f * limb, arm, 0.035f);
        cone({0.30f * s, 1.13f, -0.015f}, 0.035f * limb, {0.395f * s, 0.905f, 0.0f}, 0.026f * limb, arm + 1, 0.03f);
        cone({0.40f * s, 0.895f, 0.0f}, 0.03f, {0.435f * s, 0.81f, 0.005f}, 0.028f, arm + 2, 0.02f);
    }
}

float BodyModel::Eval(Vec3 p) const {
    // The huge start value means no part yet: the first part is never skipped, and its distance is
    // taken plain rather than blended with the placeholder.
    float d = 1e9f;
    for (const BodyPart& part : parts_) {
        // A part farther than the blend width beyond the current surface cannot change it.
        if (glm::length(p - part.boundCentre) - part.boundRadius > d + part.blend + 0.02f) {
            continue;
        }
        float e = part.Eval(p);
        d = d > 1e8f ? e : SMin(d, e, part.blend);
    }
    return d;
}

std::vector<engine::BoneWeight> SkinWeights(const BodyModel& body, const std::vector<Vec3>& vertices) {
    const float sigma = 0.015f;
    const auto& parts = body.Parts();
    std::vector<engine::BoneWeight> weights(vertices.size());
    for (size_t v = 0; v < vertices.size(); ++v) {
        std::array<float, kRunnerBoneCount> w{};
        for (const BodyPart& part : parts) {
            // Clamped so that a vertex inside a part counts as touching it; a negative distance
            // would push the exponential above 1. Touching gives 1, 0.015 away about 0.37 and
            // 0.045 away about 0.05. Parts on the same bone add up.
            float d = std::max(part.Eval(vertices[v]), 0.0f);
            w[static_cast<size_t>(part.bone)] += std::exp(-d / sigma);
        }
        std::array<int, kRunnerBoneCount> order{};
        for (int b = 0; b < kRunnerBoneCount; ++b) {
            order[static_cast<size_t>(b)] = b;
        }
        // Only the four strongest bones are needed, in descending order, so the rig must have at
        // least four.
        std::partial_sort(order.begin(), order.begin() + 4, order.end(),
                          [&](int a, int b) { return w[static_cast<size_t>(a)] > w[static_cast<size_t>(b)]; });
        float total = 0.0f;
        for (size_t k = 0; k < 4; ++k) {
            float wk = w[static_cast<size_t>(order[k])];
            // Drops bones below one hundredth of the strongest, measured before normalising:
            // beside 1.0, a weight of 0.008 becomes 0.
            if (k > 0 && wk < 0.01f * w[static_cast<size_t>(order[0])]) {
                wk = 0.0f;
            }
            weights[v].boneIndex[k] = order[k];
            weights[v].weight[k] = wk;
            total += wk;
        }
        // Very far from every part all the exponentials underflow to zero. The vertex then gets
        // one full weight, which avoids dividing by zero.
        if (total <= 0.0f) {
            weights[v] = engine::BoneWeight{};
            weights[v].weight[0] = 1.0f;
            continue;
        }
        for (float& wk : weights[v].weight) {
            wk /= total;
        }
    }
    return weights;
}

// Scans all four slots, so it does not rely on the descending order SkinWeights writes; on a tie
// the earlier slot wins.
int DominantBone(const engine::BoneWeight& w) {
    size_t best = 0;
    for (size_t k = 1; k < 4; ++k) {
        if (w.weight[k] > w.weight[best]) {
            best = k;
        }
    }
    return w.boneIndex[best];
}

} // namespace figure_detail
