/*
 * Builds the runner's animation clips in code instead of loading them. Each maker opens a
 * ClipBuilder with a name, length and loop flag, then adds position and Euler curves bone by bone
 * as functions of a phase from 0 to 1, and the builder samples these into keyframes at once.
 * Looping clips are mostly sums of Wave terms, which close on themselves after one period, while
 * one-shot clips mostly blend a few poses through Keys. RunnerRig supplies the bone paths and rest
 * positions, so the rig must know every bone named here. The clip names matter too, because the
 * animator controller looks clips up by them.
 */
#include "game/runner/figure/runner_clips.h"

#include <cmath>
#include <functional>

#include "engine/anim/animation_clip.h"
#include "engine/math/mathf.h"
#include "game/runner/figure/runner_rig.h"

using engine::AnimationClip;
using engine::Keyframe;
using engine::Vec3;

namespace {

constexpr float kPi = engine::math::kPi;

// One sine turn per unit of phase, so a loop closes as long as the phase is multiplied by whole
// numbers only. An offset of 0.25 turns it into a cosine: with it, phases 0, 0.25 and 0.5 give 1,
// 0 and -1. An offset of 0.5 flips the sign.
float Wave(float phase, float offset = 0.0f) {
    return std::sin((phase + offset) * 2.0f * kPi);
}

// A clip under construction: curves by bone name, sampled from functions of the phase.
class ClipBuilder {
public:
    // The loop flag and the length have to be set before any curve is added, because Sample reads
    // both while it builds the keys.
    ClipBuilder(const char* name, float length, bool loop) : clip_(std::make_shared<AnimationClip>()), length_(length) {
        clip_->SetName(name);
        clip_->SetLooping(loop);
        clip_->SetLength(length);
    }
    // Euler angles (degrees) of `bone`, sampled at `keys` + 1 points over the clip. For looping
    // clips the last key repeats the first.
    ClipBuilder& Turn(const char* bone, const std::function<Vec3(float)>& f, int keys = 16) {
        // The function is called only during this call, so callers may capture their locals by
        // reference.
        clip_->SetEulerCurve(Path(bone), Sample(f, keys));
        return *this;
    }
    // Position of `bone` relative to its rest position.
    ClipBuilder& Shift(const char* bone, const std::function<Vec3(float)>& f, int keys = 16) {
        // The curve stores absolute local positions, so the rest position is added to every
        // sample. A function returning zero therefore leaves the bone where the rig puts it.
        Vec3 rest = RunnerRig::Get().LocalRest(bone);
        clip_->SetPositionCurve(Path(bone), Sample([&](float p) { return rest + f(p); }, keys));
        return *this;
    }
    // Both sides: `f(phase, s)` with s = +1 for the left side and -1 for the right, so a
    // sideways angle written for the left arm mirrors onto the right one.
    ClipBuilder& Sides(const char* leftBone, const char* rightBone, const std::function<Vec3(float, float)>& f,
                       int keys = 16) {
        // Both sides run at the same phase. Limbs alternate only where `f` multiplies a wave by s;
        // a term without s moves both sides together.
        Turn(
            leftBone, [&](float p) { return f(p, 1.0f); }, keys);
        Turn(
            rightBone, [&](float p) { return f(p, -1.0f); }, keys);
        return *this;
    }
    // Hands out the clip itself, not a copy, so further calls on the builder would still change
    // it.
    std::shared_ptr<AnimationClip> Done() { return clip_; }

private:
    std::string Path(const char* bone) const {
        std::string p = RunnerRig::Get().PathOf(bone);
        return p;
    }
    // Gives keys + 1 evenly spaced keyframes, 17 by default; `keys` must be at least 1 because it
    // is the divisor. Pose times that are not multiples of 1/16, such as 0.3, fall between two
    // samples, so the exact peak pose is not stored as a keyframe.
    std::vector<Keyframe<Vec3>> Sample(const std::function<Vec3(float)>& f, int keys) const {
        std::vector<Keyframe<Vec3>> out;
        for (int k = 0; k <= keys; ++k) {
            float phase = static_cast<float>(k) / static_cast<float>(keys);
            // The last key of a loop is evaluated at phase 0 rather than 1, which makes it equal
            // to the first bit for bit; sin(2 pi) in floats is not exactly 0. Its time is still
            // the full length.
            float at = clip_->IsLooping() && k == keys ? 0.0f : phase;
            out.push_back({phase * length_, f(at)});
        }
        return out;
    }
    std::shared_ptr<AnimationClip> clip_;
    float length_;
};

// Mirror a sideways angle: rotations about z raise the left arm for negative angles.
Vec3 Arm(float forward, float out, float s, float twist = 0.0f) {
    return Vec3(forward, twist * s, -out * s);
}

// Ease a 0..1 phase in and out.
float Ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Piecewise-linear blend of poses over time: keys of (time 0..1, value).
Vec3 Keys(float t, std::initializer_list<std::pair<float, Vec3>> keys) {
    auto it = keys.begin();
    if (t <= it->first) {
        return it->second;
    }
    for (auto next = it + 1; next != keys.end(); ++it, ++next) {
        if (t <= next->first) {
            // Each segment is eased on its own, so the motion slows to a stop at every key. For
            // keys 0 and 0.25 with pitches 0 and -12, t = 0.125 gives u = 0.5 and a pitch of -6.
            // The divisor is above zero, since t is already past it->first and not past
            // next->first.
            float u = Ease((t - it->first) / (next->first - it->first));
            return glm::mix(it->second, next->second, u);
        }
    }
    return (keys.end() - 1)->second;
}

// Shared gait for the walks. From weight 0 to 1 the period grows from 1.0 to 1.25, the leg swing
// shrinks from 26 to 22 degrees, the arm swing from 20 to 12, and the sway grows from 2 to 10.
// `direction` is +1 or -1 and flips the sign of the leg swing and the spine lean, and the half of
// the cycle in which each knee bends.
std::shared_ptr<AnimationClip> WalkCycle(const char* name, float weight, float direction) {
    const float period = 1.0f + 0.25f * weight;
    const float stride = (26.0f - 4.0f * weight) * direction;
    const float arms = 20.0f - 8.0f * weight;
    const float bounce = 0.018f + 0.014f * weight;
    const float sway = 2.0f + 8.0f * weight;
    const float out = 9.0f + 16.0f * weight; // arms clear a fuller body
    ClipBuilder c(name, period, true);
    c.Shift("Hips", [&](float p) {
        // The absolute cosine peaks twice per cycle, once for each step. Subtracting `bounce`
        // keeps the height between -bounce and 0, so the hips dip but never rise above rest: at
        // rest height at phases 0 and 0.5 with the legs furthest apart, lowest at 0.25 and 0.75 as
        // they pass.
        return Vec3(0.012f * weight * Wave(p, 0.25f), bounce * std::fabs(Wave(p, 0.25f)) - bounce, 0);
    });
    c.Turn("Hips", [&](float p) { return Vec3(0.0f, 6.0f * Wave(p), sway * Wave(p, 0.25f)); });
    // Yaw and roll run against those of the hips, so the shoulders twist the other way and the
    // upper body takes back part of the sway.
    c.Turn("Spine", [&](float p) { return Vec3(3.0f * direction, -7.0f * Wave(p), -0.5f * sway * Wave(p, 0.25f)); });
    c.Turn("Head", [&](float p) { return Vec3(-2.0f, 3.0f * Wave(p), 0.3f * sway * Wave(p, 0.25f)); });
    // The s factor puts the legs half a cycle apart: at phase 0 with weight 0 and direction 1, the
    // left thigh is at -26 degrees and the right at +26. The z term spreads the legs as weight
    // grows.
    c.Sides("LeftUpperLeg", "RightUpperLeg",
            [&](float p, float s) { return Vec3(-stride * s * Wave(p, 0.25f), 0, -2.0f * weight * s); });
    c.Sides("LeftLowerLeg", "RightLowerLeg", [&](float p, float s) {
        // The knee bends while the leg swings through.
        float swing = std::max(0.0f, s * Wave(p, 0.0f) * direction);
        // The 8 degree base keeps the knees from locking straight. At phase 0.25 with direction 1
        // the left knee is at 53 degrees and the right at 8; at 0.75 they trade places.
        return Vec3(8.0f + 45.0f * swing, 0, 0);
    });
    c.Sides("LeftFoot", "RightFoot", [&](float p, float s) { return Vec3(8.0f * s * Wave(p, 0.25f), 0, 0); });
    // The sign is opposite to that of the thigh when direction is 1, so each arm swings against
    // the leg on its own side.
    c.Sides("LeftUpperArm", "RightUpperArm", [&](float p, float s) { return Arm(arms * s * Wave(p, 0.25f), out, s); });
    c.Sides("LeftLowerArm", "RightLowerArm",
            [&](float p, float s) { return Vec3(-15.0f - 12.0f * std::max(0.0f, -s * Wave(p, 0.25f)), 0, 0); });
    return c.Done();
}

} // namespace

std::shared_ptr<AnimationClip> RunnerClips::Idle(float weight) {
    const float period = 3.0f + 0.6f * weight;
    const float out = 10.0f + 16.0f * weight;
    // The name depends only on which side of 0.5 the weight falls, so weights 0.6 and 1 both
    // produce "IdleFull". Clips meant to be used together need distinct names, or a lookup by name
    // keeps just one of them.
    ClipBuilder c(weight < 0.5f ? "IdleSlim" : "IdleFull", period, true);
    c.Shift(
        "Hips", [&](float p) { return Vec3(0.01f * Wave(p), -0.004f * (1.0f + Wave(p, 0.25f)), 0); }, 12);
    c.Turn(
        "Hips", [&](float p) { return Vec3(0, 0, (2.0f + 2.0f * weight) * Wave(p)); }, 12);
    c.Turn(
        "Spine", [&](float p) { return Vec3(1.5f * Wave(p), 0, -1.5f * Wave(p)); }, 12);
    // The offsets here and on the head shift their peaks away from those of the hips, so the body
    // parts do not all turn round at the same moment.
    c.Turn(
        "Chest", [&](float p) { return Vec3(-1.5f * Wave(p, 0.1f), 0, 0); }, 12);
    c.Turn(
        "Head", [&](float p) { return Vec3(0, 5.0f * Wave(p, 0.3f), -2.0f * Wave(p)); }, 12);
    c.Sides(
        "LeftUpperArm", "RightUpperArm", [&](float p, float s) { return Arm(2.0f * Wave(p), out, s); }, 12);
    c.Sides(
        "LeftLowerArm", "RightLowerArm", [&](float, float) { return Vec3(-12.0f, 0, 0); }, 12);
    c.Sides(
        "LeftUpperLeg", "RightUpperLeg",
        [&](float p, float s) { return Vec3(0, 0, -(1.5f + 2.5f * weight) * s - 2.0f * Wave(p)); }, 12);
    return c.Done();
}

std::shared_ptr<AnimationClip> RunnerClips::Walk(float weight) {
    return WalkCycle(weight < 0.5f ? "WalkSlim" : "WalkFull", weight, 1.0f);
}

std::shared_ptr<AnimationClip> RunnerClips::WalkBack() {
    // A fixed weight of 0.3 gives a period of 1.075 and a leg swing of 24.8 degrees.
    return WalkCycle("WalkBack", 0.3f, -1.0f);
}

std::shared_ptr<AnimationClip> RunnerClips::Hit() {
    // Thrown back: the body snaps back, arms fly forward, then she catches herself.
    ClipBuilder c("Hit", 0.6f, false);
    c.Shift("Hips", [](float t) {
        return Keys(t, {{0, Vec3(0)}, {0.25f, Vec3(0, -0.06f, -0.05f)}, {1, Vec3(0, -0.02f, 0)}});
    });
    c.Turn("Hips", [](float t) { return Keys(t, {{0, Vec3(0)}, {0.25f, Vec3(-12, 0, 0)}, {1, Vec3(-3, 0, 0)}}); });
    c.Turn("Spine", [](float t) { return Keys(t, {{0, Vec3(0)}, {0.25f, Vec3(-18, 0, 0)}, {1, Vec3(0)}}); });
    c.Turn("Head", [](float t) { return Keys(t, {{0, Vec3(0)}, {0.2f, Vec3(-25, 0, 0)}, {1, Vec3(0)}}); });
    c.Sides("LeftUpperArm", "RightUpperArm", [](float t, float s) {
        return Keys(t, {{0, Arm(0, 10, s)}, {0.25f, Arm(-80, 40, s)}, {1, Arm(-20, 25, s)}});
    });
    c.Sides("LeftLowerArm", "RightLowerArm", [](float t, float) {
        return Keys(t, {{0, Vec3(-10, 0, 0)}, {0.25f, Vec3(-50, 0, 0)}, {1, Vec3(-20, 0, 0)}});
    });
    c.Sides("LeftUpperLeg", "RightUpperLeg", [](float t, float s) {
        // The legs differ on purpose of balance: the left one (s > 0) kicks forward to -35 degrees
        // while the right goes back to 10.
        return Keys(
            t, {{0, Vec3(0)}, {0.25f, Vec3(s > 0 ? -35.0f : 10.0f, 0, 0)}, {1, Vec3(s > 0 ? -10.0f : 5.0f, 0, 0)}});
    });
    c.Sides("LeftLowerLeg", "RightLowerLeg", [](float t, float s) {
        return Keys(t, {{0, Vec3(0)}, {0.25f, Vec3(s > 0 ? 40.0f : 15.0f, 0, 0)}, {1, Vec3(10, 0, 0)}});
    });
    return c.Done();
}

std::shared_ptr<AnimationClip> RunnerClips::Die() {
    // Falls backwards and lies on her back.
    ClipBuilder c("Die", 1.1f, false);
    c.Shift("Hips", [](float t) {
        // Most of the fall is over by 0.7, with 0.78 of the 0.8 drop and 88 of the 90 degrees of
        // pitch done; the rest is a slow settling. Drop and pitch share their key times, so
        // changing one without the other would pull the body off its path to the ground.
        return Keys(t, {{0, Vec3(0)},
                        {0.3f, Vec3(0, -0.25f, -0.1f)},
                        {0.7f, Vec3(0, -0.78f, -0.35f)},
                        {1, Vec3(0, -0.8f, -0.36f)}});
    });
    c.Turn("Hips", [](float t) {
        return Keys(t, {{0, Vec3(0)}, {0.3f, Vec3(-25, 0, 0)}, {0.7f, Vec3(-88, 0, 0)}, {1, Vec3(-90, 0, 0)}});
    });
    c.Turn("Spine", [](float t) { return Keys(t, {{0, Vec3(0)}, {0.5f, Vec3(10, 0, 0)}, {1, Vec3(0)}}); });
    c.Turn("Head", [](float t) { return Keys(t, {{0, Vec3(0)}, {0.6f, Vec3(25, 0, 0)}, {1, Vec3(8, 15, 0)}}); });
    c.Sides("LeftUpperArm", "RightUpperArm", [](float t, float s) {
        return Keys(t, {{0, Arm(0, 10, s)}, {0.4f, Arm(-100, 50, s)}, {1, Arm(-20, 75, s)}});
    });
    c.Sides("LeftLowerArm", "RightLowerArm", [](float t, float) {
        return Keys(t, {{0, Vec3(-10, 0, 0)}, {1, Vec3(-30, 0, 0)}});
    });
    c.Sides("LeftUpperLeg", "RightUpperLeg", [](float t, float s) {
        // Left and right end in different poses, the right knee bent at 45 degrees and the left
        // nearly straight, so the lying figure is not symmetrical.
        return Keys(t, {{0, Vec3(0)}, {0.4f, Vec3(-50, 0, -5 * s)}, {1, Vec3(s > 0 ? -15.0f : -35.0f, 0, -8 * s)}});
    });
    c.Sides("LeftLowerLeg", "RightLowerLeg", [](float t, float s) {
        return Keys(t, {{0, Vec3(0)}, {0.4f, Vec3(40, 0, 0)}, {1, Vec3(s > 0 ? 5.0f : 45.0f, 0, 0)}});
    });
    return c.Done();
}

std::shared_ptr<AnimationClip> RunnerClips::GlassBridgeWalk() {
    // Small, careful steps, hunched a little, arms held out and forward.
    const float period = 1.3f;
    ClipBuilder c("GlassBridgeWalk", period, true);
    c.Shift("Hips", [](float p) { return Vec3(0, -0.04f + 0.01f * std::fabs(Wave(p, 0.25f)), 0); });
    c.Turn("Spine", [](float p) { return Vec3(14.0f, -4.0f * Wave(p), 0); });
    c.Turn("Head", [](float) { return Vec3(18.0f, 0, 0); });
    c.Sides("LeftUpperLeg", "RightUpperLeg",
            [](float p, float s) { return Vec3(-14.0f * s * Wave(p, 0.25f) - 8.0f, 0, 0); });
    c.Sides("LeftLowerLeg", "RightLowerLeg",
            [](float p, float s) { return Vec3(14.0f + 30.0f * std::max(0.0f, s * Wave(p)), 0, 0); });
    // The wave has no s here, so both arms rise and sink together instead of swinging in turn.
    c.Sides("LeftUpperArm", "RightUpperArm", [](float p, float s) { return Arm(-30.0f + 5.0f * Wave(p), 35.0f, s); });
    c.Sides("LeftLowerArm", "RightLowerArm", [](float, float) { return Vec3(-35.0f, 0, 0); });
    return c.Done();
}

std::shared_ptr<AnimationClip> RunnerClips::BalanceWalk() {
    // Arms stretched out to the sides, wobbling, one foot in front of the other.
    const float period = 1.4f;
    ClipBuilder c("BalanceWalk", period, true);
    c.Turn("Hips", [](float p) { return Vec3(0, 0, 4.0f * Wave(p, 0.25f)); });
    c.Turn("Spine", [](float p) { return Vec3(4.0f, 0, -6.0f * Wave(p, 0.25f)); });
    c.Turn("Head", [](float p) { return Vec3(12.0f, 0, 3.0f * Wave(p)); });
    c.Sides("LeftUpperArm", "RightUpperArm",
            [](float p, float s) { return Arm(-5.0f, 82.0f + 8.0f * s * Wave(p, 0.25f), s); });
    c.Sides("LeftLowerArm", "RightLowerArm", [](float p, float s) { return Vec3(0, 0, -6.0f * s * Wave(p)); });
    c.Sides("LeftUpperLeg", "RightUpperLeg",
            [](float p, float s) { return Vec3(-16.0f * s * Wave(p, 0.25f), 0, 3.0f * s); });
    c.Sides("LeftLowerLeg", "RightLowerLeg",
            [](float p, float s) { return Vec3(8.0f + 30.0f * std::max(0.0f, s * Wave(p)), 0, 0); });
    return c.Done();
}

std::shared_ptr<AnimationClip> RunnerClips::Jump() {
    // In the air: knees tucked, arms thrown up in a V, kicking a little.
    const float period = 0.8f;
    ClipBuilder c("Jump", period, true);
    c.Shift("Hips", [](float p) { return Vec3(0, 0.02f * Wave(p), 0); });
    c.Turn("Spine", [](float p) { return Vec3(-6.0f + 3.0f * Wave(p), 0, 0); });
    c.Turn("Head", [](float) { return Vec3(-12.0f, 0, 0); });
    c.Sides("LeftUpperArm", "RightUpperArm", [](float p, float s) { return Arm(-20.0f, 140.0f + 10.0f * Wave(p), s); });
    c.Sides("LeftLowerArm", "RightLowerArm", [](float, float s) { return Vec3(0, 0, -15.0f * s); });
    c.Sides("LeftUpperLeg", "RightUpperLeg",
            [](float p, float s) { return Vec3(-45.0f - 15.0f * s * Wave(p), 0, 6.0f * s); });
    c.Sides("LeftLowerLeg", "RightLowerLeg", [](float p, float s) { return Vec3(70.0f + 15.0f * s * Wave(p), 0, 0); });
    return c.Done();
}

std::shared_ptr<AnimationClip> RunnerClips::Treadmill() {
    // Leaning into it, arms pumping, fast short steps.
    const float period = 0.7f;
    ClipBuilder c("Treadmill", period, true);
    c.Shift("Hips", [](float p) { return Vec3(0, -0.03f + 0.02f * std::fabs(Wave(p, 0.25f)), 0); });
    c.Turn("Hips", [](float p) { return Vec3(10.0f, 6.0f * Wave(p), 0); });
    c.Turn("Spine", [](float p) { return Vec3(14.0f, -8.0f * Wave(p), 0); });
    c.Turn("Head", [](float) { return Vec3(-10.0f, 0, 0); });
    c.Sides("LeftUpperLeg", "RightUpperLeg",
            [](float p, float s) { return Vec3(-15.0f - 30.0f * s * Wave(p, 0.25f), 0, 0); });
    c.Sides("LeftLowerLeg", "RightLowerLeg",
            [](float p, float s) { return Vec3(20.0f + 55.0f * std::max(0.0f, s * Wave(p)), 0, 0); });
    c.Sides("LeftUpperArm", "RightUpperArm",
            [](float p, float s) { return Arm(40.0f * s * Wave(p, 0.25f), 14.0f, s); });
    c.Sides("LeftLowerArm", "RightLowerArm", [](float, float) { return Vec3(-80.0f, 0, 0); });
    return c.Done();
}

std::shared_ptr<AnimationClip> RunnerClips::Punch() {
    // Wind up and a straight right into the wall.
    ClipBuilder c("Punch", 0.7f, false);
    c.Turn("Hips", [](float t) {
        return Keys(t, {{0, Vec3(0)}, {0.3f, Vec3(0, 20, 0)}, {0.5f, Vec3(0, -25, 0)}, {1, Vec3(0)}});
    });
    c.Turn("Spine", [](float t) {
        return Keys(t, {{0, Vec3(0)}, {0.3f, Vec3(0, 15, 0)}, {0.5f, Vec3(8, -20, 0)}, {1, Vec3(0)}});
    });
    c.Turn("RightUpperArm", [](float t) {
        return Keys(t, {{0, Arm(0, 10, -1)},
                        {0.3f, Arm(20, 30, -1)},
                        {0.5f, Arm(-88, -25, -1)},
                        {0.75f, Arm(-85, -25, -1)},
                        {1, Arm(0, 10, -1)}});
    });
    c.Turn("RightLowerArm", [](float t) {
        return Keys(t, {{0, Vec3(-10, 0, 0)}, {0.3f, Vec3(-110, 0, 0)}, {0.5f, Vec3(-5, 0, 0)}, {1, Vec3(-10, 0, 0)}});
    });
    c.Turn("LeftUpperArm", [](float t) {
        return Keys(t, {{0, Arm(0, 10, 1)}, {0.3f, Arm(-50, 25, 1)}, {0.5f, Arm(10, 20, 1)}, {1, Arm(0, 10, 1)}});
    });
    c.Turn("LeftLowerArm", [](float t) {
        return Keys(t, {{0, Vec3(-10, 0, 0)}, {0.3f, Vec3(-100, 0, 0)}, {0.5f, Vec3(-90, 0, 0)}, {1, Vec3(-10, 0, 0)}});
    });
    c.Sides("LeftUpperLeg", "RightUpperLeg", [](float t, float s) {
        return Keys(t, {{0, Vec3(0)}, {0.5f, Vec3(s > 0 ? -20.0f : 10.0f, 0, 0)}, {1, Vec3(0)}});
    });
    c.Sides("LeftLowerLeg", "RightLowerLeg", [](float t, float s) {
        return Keys(t, {{0, Vec3(0)}, {0.5f, Vec3(s > 0 ? 15.0f : 10.0f, 0, 0)}, {1, Vec3(0)}});
    });
    return c.Done();
}

std::shared_ptr<AnimationClip> RunnerClips::HipBump(float side) {
    // A hip check to one side, the upper body leaning away.
    const float s = side < 0.0f ? -1.0f : 1.0f; // -1 her left, +1 her right
    ClipBuilder c(s < 0 ? "HipBumpLeft" : "HipBumpRight", 0.4f, false);
    c.Shift("Hips", [&](float t) {
        return Keys(t, {{0, Vec3(0)}, {0.5f, Vec3(0.08f * s, -0.02f, 0)}, {1, Vec3(0.05f * s, -0.01f, 0)}});
    });
    c.Turn("Hips", [&](float t) {
        return Keys(t, {{0, Vec3(0)}, {0.5f, Vec3(0, -15 * s, 18 * s)}, {1, Vec3(0, -8 * s, 10 * s)}});
    });
    // The spine rolls against the hips and by more, -22 against 18 degrees, which tips the upper
    // body away from the bump.
    c.Turn("Spine", [&](float t) {
        return Keys(t, {{0, Vec3(0)}, {0.5f, Vec3(0, 0, -22 * s)}, {1, Vec3(0, 0, -12 * s)}});
    });
    c.Sides("LeftUpperArm", "RightUpperArm", [&](float t, float a) {
        return Keys(t, {{0, Arm(0, 10, a)}, {0.5f, Arm(-10, 45, a)}, {1, Arm(-5, 30, a)}});
    });
    c.Sides("LeftUpperLeg", "RightUpperLeg", [&](float t, float a) {
        // `a` is +1 for the left leg while s is +1 for a bump to the right, so a == s picks the
        // leg on the far side. In a bump to the right the left leg reaches 6 degrees and the right
        // 12; both end at 6.
        return Keys(t, {{0, Vec3(0)}, {0.5f, Vec3(0, 0, 12 * s * (a == s ? 0.5f : 1.0f))}, {1, Vec3(0, 0, 6 * s)}});
    });
    return c.Done();
}

std::shared_ptr<AnimationClip> RunnerClips::Slide() {
    // Sitting back on the chute, legs out in front, arms up and waving.
    const float period = 1.0f;
    ClipBuilder c("Slide", period, true);
    c.Shift("Hips", [](float) { return Vec3(0, -0.35f, 0); });
    c.Turn("Hips", [](float) { return Vec3(-20.0f, 0, 0); });
    c.Turn("Spine", [](float p) { return Vec3(-10.0f, 0, 4.0f * Wave(p)); });
    c.Turn("Head", [](float) { return Vec3(10.0f, 0, 0); });
    c.Sides("LeftUpperLeg", "RightUpperLeg", [](float, float s) { return Vec3(-75.0f, 0, 6.0f * s); });
    c.Sides("LeftLowerLeg", "RightLowerLeg", [](float, float) { return Vec3(10.0f, 0, 0); });
    c.Sides("LeftUpperArm", "RightUpperArm",
            [](float p, float s) { return Arm(-30.0f, 130.0f + 15.0f * s * Wave(p), s); });
    c.Sides("LeftLowerArm", "RightLowerArm",
            [](float p, float s) { return Vec3(0, 0, -20.0f * s * std::fabs(Wave(p))); });
    return c.Done();
}

std::shared_ptr<AnimationClip> RunnerClips::Swim() {
    // Body tipped forward, arms turning over in a crawl, legs kicking.
    const float period = 1.4f;
    ClipBuilder c("Swim", period, true);
    c.Shift("Hips", [](float p) { return Vec3(0, -0.55f + 0.02f * Wave(p, 0.25f), 0); });
    c.Turn("Hips", [](float p) { return Vec3(70.0f, 0, 6.0f * Wave(p)); });
    c.Turn("Head", [](float p) { return Vec3(-45.0f, 20.0f * Wave(p), 0); });
    for (int side = 0; side < 2; ++side) {
        float offset = side == 0 ? 0.0f : 0.5f;
        float s = side == 0 ? 1.0f : -1.0f;
        c.Turn(side == 0 ? "LeftUpperArm" : "RightUpperArm", [=](float p) {
            // Keeps the fraction of the shifted phase, so the angle stays between -360 and 0. The
            // right arm is half a turn away from the left: at phase 0.25 the left is at -90
            // degrees and the right at -270.
            float q = (p + offset) - std::floor(p + offset);
            return Vec3(-360.0f * q, 0, -15.0f * s);
        });
        c.Turn(side == 0 ? "LeftUpperLeg" : "RightUpperLeg",
               [=](float p) { return Vec3(-15.0f * Wave(p * 2.0f, offset), 0, 0); });
    }
    return c.Done();
}

std::shared_ptr<AnimationClip> RunnerClips::Hang() {
    // Hanging from the drone by both hands, legs swinging.
    const float period = 1.6f;
    ClipBuilder c("Hang", period, true);
    c.Turn("Hips", [](float p) { return Vec3(4.0f * Wave(p), 0, 0); });
    c.Turn("Head", [](float) { return Vec3(-15.0f, 0, 0); });
    c.Sides("LeftUpperArm", "RightUpperArm", [](float, float s) { return Arm(-8.0f, 165.0f, s); });
    c.Sides("LeftLowerArm", "RightLowerArm", [](float, float s) { return Vec3(0, 0, -8.0f * s); });
    // The thighs swing around -10 degrees, so at phase 0.25 the left is at -30 and the right at
    // +10.
    c.Sides("LeftUpperLeg", "RightUpperLeg", [](float p, float s) { return Vec3(-20.0f * s * Wave(p) - 10.0f, 0, 0); });
    c.Sides("LeftLowerLeg", "RightLowerLeg", [](float p, float s) { return Vec3(25.0f + 15.0f * s * Wave(p), 0, 0); });
    return c.Done();
}

std::shared_ptr<AnimationClip> RunnerClips::Dive() {
    // Streamlined: arms straight up over the head, legs together, toes pointed.
    ClipBuilder c("Dive", 0.5f, false);
    c.Sides("LeftUpperArm", "RightUpperArm", [](float t, float s) {
        // With a single segment the whole clip is one ease, so at t = 0.5 the arms are halfway, 91
        // degrees out. It does not loop, and the last key is the stretched pose.
        return Keys(t, {{0, Arm(0, 10, s)}, {1, Arm(0, 172, s)}});
    });
    c.Sides("LeftLowerArm", "RightLowerArm", [](float, float) { return Vec3(0); });
    c.Sides("LeftUpperLeg", "RightUpperLeg", [](float t, float s) {
        return Keys(t, {{0, Vec3(0)}, {1, Vec3(0, 0, 3.0f * s)}});
    });
    c.Sides("LeftFoot", "RightFoot", [](float t, float) { return Keys(t, {{0, Vec3(0)}, {1, Vec3(45, 0, 0)}}); });
    c.Turn("Head", [](float t) { return Keys(t, {{0, Vec3(0)}, {1, Vec3(15, 0, 0)}}); });
    return c.Done();
}

std::shared_ptr<AnimationClip> RunnerClips::Stuck() {
    // Wedged at the waist: arms flailing above, legs kicking.
    const float period = 0.9f;
    ClipBuilder c("Stuck", period, true);
    c.Turn("Spine", [](float p) { return Vec3(0, 0, 10.0f * Wave(p)); });
    c.Turn("Head", [](float p) { return Vec3(-10.0f, 15.0f * Wave(p, 0.2f), 0); });
    c.Sides("LeftUpperArm", "RightUpperArm",
            [](float p, float s) { return Arm(-40.0f * Wave(p, s > 0 ? 0.0f : 0.5f), 120.0f, s); });
    c.Sides("LeftLowerArm", "RightLowerArm", [](float p, float) { return Vec3(-40.0f - 30.0f * Wave(p), 0, 0); });
    c.Sides("LeftUpperLeg", "RightUpperLeg", [](float p, float s) { return Vec3(-25.0f * s * Wave(p * 2.0f), 0, 0); });
    c.Sides("LeftLowerLeg", "RightLowerLeg",
            [](float p, float s) { return Vec3(30.0f + 20.0f * s * Wave(p * 2.0f), 0, 0); });
    return c.Done();
}

std::shared_ptr<AnimationClip> RunnerClips::Dance() {
    const float period = 1.2f;
    ClipBuilder c("Dance", period, true);
    c.Shift("Hips", [](float p) { return Vec3(0.05f * Wave(p), -0.03f + 0.03f * std::fabs(Wave(p)), 0.0f); });
    c.Turn("Hips", [](float p) { return Vec3(0, 10.0f * Wave(p), -8.0f * Wave(p)); });
    c.Turn("Chest", [](float p) { return Vec3(0, -8.0f * Wave(p), 10.0f * Wave(p)); });
    // An offset of 0.5 negates the wave, so this equals +8 * Wave(p) and the head tilts the same
    // way as the chest, against the hips.
    c.Turn("Head", [](float p) { return Vec3(0, 0, -8.0f * Wave(p, 0.5f)); });
    c.Sides("LeftUpperArm", "RightUpperArm", [](float p, float s) { return Arm(0, 110.0f + 15.0f * s * Wave(p), s); });
    c.Sides("LeftLowerArm", "RightLowerArm",
            [](float p, float s) { return Vec3(0, 0, -30.0f * s * std::fabs(Wave(p))); });
    c.Sides("LeftUpperLeg", "RightUpperLeg",
            [](float p, float s) { return Vec3(-12.0f * std::max(0.0f, s * Wave(p)), 0, 0); });
    c.Sides("LeftLowerLeg", "RightLowerLeg",
            [](float p, float s) { return Vec3(25.0f * std::max(0.0f, s * Wave(p)), 0, 0); });
    return c.Done();
}

// Builds fresh clips on every call. The controller finds its clips by name, so their order here is
// free, but a clip that a state needs has to be in this list. Makers that take an argument appear
// once per variant.
std::vector<std::shared_ptr<AnimationClip>> RunnerClips::All() {
    return {Idle(0.0f),        Idle(1.0f),    Walk(0.0f), Walk(1.0f),  WalkBack(), Hit(),          Die(),
            GlassBridgeWalk(), BalanceWalk(), Jump(),     Treadmill(), Punch(),    HipBump(-1.0f), HipBump(1.0f),
            Slide(),           Swim(),        Hang(),     Dive(),      Stuck(),    Dance()};
}
