#pragma once
/// The runner figure's skeleton: 17 bones, Hips → Spine → Chest → Neck → Head; Chest →
/// Left/RightUpperArm → LowerArm → Hand; Hips → Left/RightUpperLeg → LowerLeg → Foot. Rest
/// rotations are the identity, so clips key plain rotations about the model axes (negative x swings
/// a limb forward, z swings it sideways). Model space: feet on y = 0, facing +z, her right to +x.

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/types.h"

/// The skeleton shared by the body, her face and every outfit piece.
struct RunnerRig {
    /// One bone: name, parent index (-1 for the root) and rest position in model space.
    struct Bone {
        std::string name;
        int parent;
        engine::Vec3 position;
    };
    std::vector<Bone> bones;

    /// The one rig of the figure.
    static const RunnerRig& Get();
    /// Index of the named bone, -1 when there is none.
    int IndexOf(std::string_view name) const;
    /// Path of a bone from the figure's root, e.g. "Hips/LeftUpperLeg/LeftLowerLeg"; empty for an
    /// unknown bone.
    std::string PathOf(std::string_view name) const;
    /// Rest position of a bone relative to its parent (model space for the root).
    engine::Vec3 LocalRest(std::string_view name) const;
    /// Bind poses (inverse rest matrices) in bone order.
    std::vector<engine::Mat4> Bindposes() const;
};

/// Bone indices of `RunnerRig::Get()`.
enum RunnerBone {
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
    kRunnerBoneCount
};
