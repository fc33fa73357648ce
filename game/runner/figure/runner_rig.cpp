/*
 * Builds the runner's skeleton once and answers lookups by bone name. MakeRig lists the bones with
 * rest positions in model space, and the other methods derive paths, local offsets and bind poses
 * from that list. Its order has to match RunnerBone, since skin weights and parent links refer to
 * bones by index.
 */
#include "game/runner/figure/runner_rig.h"

#include "engine/math/mathf.h"

using engine::Vec3;

namespace {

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
        // The limb's first index is read before its bones are added, so each one can name its
        // parent: 5 for the left arm, 8 for the right.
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

} // namespace

const RunnerRig& RunnerRig::Get() {
    static const RunnerRig rig = MakeRig();
    return rig;
}

int RunnerRig::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string RunnerRig::PathOf(std::string_view name) const {
    std::string path;
    // Climbs from the bone to the root, putting each name in front. An unknown name starts at -1
    // and skips the loop.
    for (int i = IndexOf(name); i >= 0; i = bones[static_cast<size_t>(i)].parent) {
        const std::string& bone = bones[static_cast<size_t>(i)].name;
        path = path.empty() ? bone : bone + "/" + path;
    }
    return path;
}

Vec3 RunnerRig::LocalRest(std::string_view name) const {
    int i = IndexOf(name);
    if (i < 0) {
        return Vec3(0.0f);
    }
    const Bone& b = bones[static_cast<size_t>(i)];
    // Plain subtraction is enough because rest rotations are the identity: Spine gives 1.07 - 0.95
    // = 0.12 upward.
    return b.parent < 0 ? b.position : b.position - bones[static_cast<size_t>(b.parent)].position;
}

std::vector<engine::Mat4> RunnerRig::Bindposes() const {
    std::vector<engine::Mat4> out;
    for (const Bone& b : bones) {
        // With no rotation or scale, each inverse just moves by the negated rest position.
        out.push_back(glm::inverse(engine::math::TRS(b.position, engine::Quat(1, 0, 0, 0), Vec3(1.0f))));
    }
    return out;
}
