/*
 * Generates the clips by sampling functions of a phase, which runs from 0 to 1 over one period,
 * into evenly spaced keys. Each maker sends its functions through Cycle and stores the keys in a
 * new clip under a bone path, which Path builds from the rig's parent links. Hip position curves
 * add their motion to the offset from Rest, so they follow the rig's proportions. Left and right
 * limbs mostly share one formula, with a flipped sign or a shifted phase. LocomotionController
 * calls the makers and gathers their clips into one controller.
 */
#include "engine/anim/runner_clips.h"

#include <cmath>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/math/mathf.h"
#include "engine/render/runner_body.h"

namespace engine {

namespace {

// Samples f(phase) at `keys` evenly spaced points over one `period` (the last equal to the first).
template <class F> std::vector<Keyframe<Vec3>> Cycle(float period, int keys, F f) {
    // The result has one more keyframe than the count asked for: 16 keys over 1.2 seconds lie
    // 0.075 seconds apart, from 0 to 1.2 inclusive. The count must be above zero, because the
    // phase is divided by it.
    std::vector<Keyframe<Vec3>> out;
    for (int k = 0; k <= keys; ++k) {
        float phase = static_cast<float>(k) / static_cast<float>(keys);
        // The last key takes the value at phase 0 instead of evaluating at 1, because the float
        // sine of a full turn is not exactly zero and the loop would get a small seam.
        out.push_back({phase * period, f(phase == 1.0f ? 0.0f : phase)});
    }
    return out;
}

// The offset is a fraction of a turn: 0.25 turns the sine into a cosine, which peaks at phase 0,
// and 0.5 flips its sign.
float Wave(float phase, float offset = 0.0f) {
    return std::sin((phase + offset) * 2.0f * math::kPi);
}

// Rig positions share one space, so the parent's position is subtracted to get the local offset
// that a position curve needs. A bone with a negative parent index is a root and keeps its own
// position. The bone must exist in the rig, as its index is used directly.
Vec3 Rest(const char* bone) {
    const RunnerRig& rig = RunnerBody::Rig();
    int i = rig.IndexOf(bone);
    int p = rig.bones[static_cast<size_t>(i)].parent;
    Vec3 parent = p < 0 ? Vec3(0.0f) : rig.bones[static_cast<size_t>(p)].position;
    return rig.bones[static_cast<size_t>(i)].position - parent;
}

} // namespace

std::string RunnerClips::Path(const std::string& bone) {
    const RunnerRig& rig = RunnerBody::Rig();
    int i = rig.IndexOf(bone);
    std::string path;
    // Climbs from the bone to the root, putting each parent's name in front. A negative index ends
    // the climb, so if the lookup itself gives one, the path stays empty.
    while (i >= 0) {
        path =
            path.empty() ? rig.bones[static_cast<size_t>(i)].name : rig.bones[static_cast<size_t>(i)].name + "/" + path;
        i = rig.bones[static_cast<size_t>(i)].parent;
    }
    return path;
}

std::shared_ptr<AnimationClip> RunnerClips::Walk(float weight) {
    auto c = std::make_shared<AnimationClip>();
    c->SetName("Walk");
    // The weight is used as given, without clamping, and each value below is linear in it: 0 gives
    // a 1.0 second cycle with a 24 degree stride and an 18 degree arm swing, 1 gives 1.2 seconds,
    // 30 and 12 degrees.
    const float period = 1.0f + 0.2f * weight;
    const float stride = 24.0f + 6.0f * weight; // thigh swing, degrees
    const float arms = 18.0f - 6.0f * weight;   // arm swing
    const float bounce = 0.018f + 0.012f * weight;
    const float sway = 2.0f + 6.0f * weight; // side to side roll of a fuller body
    const int n = 16;
    Vec3 hips = Rest("Hips");
    c->SetPositionCurve("Hips", Cycle(period, n, [&](float p) {
                            // The absolute value makes two bobs per cycle, one for each step.
                            // Subtracting the bounce keeps the hips at or below their rest height:
                            // at weight 0 the offset is 0 at phase 0 and -0.018 at phase 0.25.
                            return hips + Vec3(0.0f, bounce * std::fabs(Wave(p, 0.25f)) - bounce, 0.0f);
                        }));
    c->SetEulerCurve("Hips",
                     Cycle(period, n, [&](float p) { return Vec3(0.0f, 6.0f * Wave(p), sway * Wave(p, 0.25f)); }));
    // The spine turns against the hips, so the upper body keeps facing nearly forward: at phase
    // 0.25 the hips yaw 6 degrees and the spine -7.
    c->SetEulerCurve(Path("Spine"), Cycle(period, n, [&](float p) { return Vec3(3.0f, -7.0f * Wave(p), 0.0f); }));
    for (int side = 0; side < 2; ++side) {
        // Negating a sine equals delaying it by half a cycle, so the right side repeats the left
        // side's swing half a period later.
        float s = side == 0 ? 1.0f : -1.0f; // left leg leads at phase 0
        const char* thigh = side == 0 ? "LeftUpperLeg" : "RightUpperLeg";
        const char* shin = side == 0 ? "LeftLowerLeg" : "RightLowerLeg";
        const char* foot = side == 0 ? "LeftFoot" : "RightFoot";
        const char* arm = side == 0 ? "LeftUpperArm" : "RightUpperArm";
        const char* fore = side == 0 ? "LeftLowerArm" : "RightLowerArm";
        // Negative x swings a limb forward.
        c->SetEulerCurve(Path(thigh),
                         Cycle(period, n, [&](float p) { return Vec3(-stride * s * Wave(p, 0.25f), 0, 0); }));
        c->SetEulerCurve(Path(shin), Cycle(period, n, [&](float p) {
                             // The knee bends while the leg swings through (from behind to the front).
                             float swing = std::max(0.0f, s * Wave(p, 0.0f));
                             return Vec3(8.0f + 45.0f * swing, 0, 0);
                         }));
        // The foot turns against its own thigh and takes back part of its pitch: at phase 0 and
        // weight 0 the left thigh is at -24 degrees and the left foot at 8.
        c->SetEulerCurve(Path(foot), Cycle(period, n, [&](float p) { return Vec3(8.0f * s * Wave(p, 0.25f), 0, 0); }));
        c->SetEulerCurve(Path(arm), Cycle(period, n, [&](float p) {
                             // The sign is opposite to the thigh's on the same side, so each arm
                             // swings against its leg. The fixed 8 degrees about z are mirrored
                             // between the sides.
                             return Vec3(arms * s * Wave(p, 0.25f), 0, (side == 0 ? 1.0f : -1.0f) * 8.0f);
                         }));
        c->SetEulerCurve(Path(fore), Cycle(period, n, [&](float p) {
                             // The elbow keeps a 15 degree bend and adds up to 10 more while its
                             // arm is forward: the left one reaches -25 at phase 0.5, where the
                             // left arm is at its most negative x.
                             return Vec3(-15.0f - 10.0f * std::max(0.0f, -s * Wave(p, 0.25f)), 0, 0);
                         }));
    }
    c->SetLooping(true);
    // The length must equal the period given to Cycle, so that the clip wraps exactly at its last
    // key, which matches the first.
    c->SetLength(period);
    return c;
}

// Built like Walk, but with fixed amplitudes, a shorter cycle and no foot curves.
std::shared_ptr<AnimationClip> RunnerClips::Run() {
    auto r = std::make_shared<AnimationClip>();
    r->SetName("Run");
    const float period = 0.62f;
    const int n = 16;
    Vec3 hips = Rest("Hips");
    r->SetPositionCurve("Hips", Cycle(period, n, [&](float p) {
                            // The offset runs from -0.05 to -0.005, so the hips stay slightly
                            // below rest height through the whole stride.
                            return hips + Vec3(0.0f, 0.045f * std::fabs(Wave(p, 0.25f)) - 0.05f, 0.0f);
                        }));
    r->SetEulerCurve("Hips", Cycle(period, n, [&](float p) { return Vec3(8.0f, 8.0f * Wave(p), 0.0f); }));
    r->SetEulerCurve(Path("Spine"), Cycle(period, n, [&](float p) { return Vec3(4.0f, -10.0f * Wave(p), 0.0f); }));
    for (int side = 0; side < 2; ++side) {
        float s = side == 0 ? 1.0f : -1.0f;
        const char* thigh = side == 0 ? "LeftUpperLeg" : "RightUpperLeg";
        const char* shin = side == 0 ? "LeftLowerLeg" : "RightLowerLeg";
        const char* arm = side == 0 ? "LeftUpperArm" : "RightUpperArm";
        const char* fore = side == 0 ? "LeftLowerArm" : "RightLowerArm";
        // The constant -10 shifts the swing forward: each thigh moves between -48 degrees in front
        // and 28 behind.
        r->SetEulerCurve(Path(thigh),
                         Cycle(period, n, [&](float p) { return Vec3(-10.0f - 38.0f * s * Wave(p, 0.25f), 0, 0); }));
        r->SetEulerCurve(Path(shin), Cycle(period, n, [&](float p) {
                             return Vec3(25.0f + 70.0f * std::max(0.0f, s * Wave(p, 0.0f)), 0, 0);
                         }));
        r->SetEulerCurve(Path(arm), Cycle(period, n, [&](float p) {
                             return Vec3(35.0f * s * Wave(p, 0.25f), 0, (side == 0 ? 1.0f : -1.0f) * 12.0f);
                         }));
        // The function ignores the phase, so all 17 keys are equal and the elbow is held at a
        // fixed bend.
        r->SetEulerCurve(Path(fore), Cycle(period, n, [&](float) { return Vec3(-70.0f, 0, 0); }));
    }
    r->SetLooping(true);
    r->SetLength(period);
    return r;
}

std::shared_ptr<AnimationClip> RunnerClips::Idle() {
    auto c = std::make_shared<AnimationClip>();
    c->SetName("Idle");
    const float period = 3.0f;
    const int n = 12;
    c->SetEulerCurve(Path("Spine"), Cycle(period, n, [&](float p) { return Vec3(1.5f * Wave(p), 0, 0); }));
    // The chest pitches against the spine but runs a tenth of a cycle ahead, so the two do not
    // simply cancel. The head's offset below likewise keeps it out of step with both.
    c->SetEulerCurve(Path("Chest"), Cycle(period, n, [&](float p) { return Vec3(-1.5f * Wave(p, 0.1f), 0, 0); }));
    c->SetEulerCurve(Path("Head"), Cycle(period, n, [&](float p) { return Vec3(0, 4.0f * Wave(p, 0.3f), 0); }));
    c->SetEulerCurve(Path("LeftUpperArm"), Cycle(period, n, [&](float p) { return Vec3(2.0f * Wave(p), 0, 10.0f); }));
    c->SetEulerCurve(Path("RightUpperArm"), Cycle(period, n, [&](float p) { return Vec3(2.0f * Wave(p), 0, -10.0f); }));
    c->SetEulerCurve(Path("LeftLowerArm"), Cycle(period, n, [&](float) { return Vec3(-10.0f, 0, 0); }));
    c->SetEulerCurve(Path("RightLowerArm"), Cycle(period, n, [&](float) { return Vec3(-10.0f, 0, 0); }));
    c->SetLooping(true);
    c->SetLength(period);
    return c;
}

std::shared_ptr<AnimationClip> RunnerClips::Dance() {
    auto c = std::make_shared<AnimationClip>();
    c->SetName("Dance");
    const float period = 1.2f;
    const int n = 16;
    Vec3 hips = Rest("Hips");
    c->SetPositionCurve("Hips", Cycle(period, n, [&](float p) {
                            // The hips shift sideways once per cycle and rise twice, reaching rest
                            // height at either side and dropping 0.03 in the middle.
                            return hips + Vec3(0.05f * Wave(p), -0.03f + 0.03f * std::fabs(Wave(p)), 0.0f);
                        }));
    c->SetEulerCurve("Hips", Cycle(period, n, [&](float p) { return Vec3(0, 10.0f * Wave(p), -8.0f * Wave(p)); }));
    c->SetEulerCurve(Path("Chest"),
                     Cycle(period, n, [&](float p) { return Vec3(0, -8.0f * Wave(p), 10.0f * Wave(p)); }));
    // A half-turn offset negates the wave, so with the leading minus the head tilts in phase with
    // the chest.
    c->SetEulerCurve(Path("Head"), Cycle(period, n, [&](float p) { return Vec3(0, 0, -8.0f * Wave(p, 0.5f)); }));
    // Arms up and waving (negative z raises the left arm, positive the right).
    c->SetEulerCurve(Path("LeftUpperArm"),
                     Cycle(period, n, [&](float p) { return Vec3(0, 0, -110.0f + 15.0f * Wave(p)); }));
    // Both arms add the same wave instead of a mirrored one, so they sway to one side together: at
    // phase 0.25 the left is at -95 degrees, less raised, and the right at 125, more raised.
    c->SetEulerCurve(Path("RightUpperArm"),
                     Cycle(period, n, [&](float p) { return Vec3(0, 0, 110.0f + 15.0f * Wave(p)); }));
    c->SetEulerCurve(Path("LeftLowerArm"),
                     Cycle(period, n, [&](float p) { return Vec3(0, 0, -30.0f * std::fabs(Wave(p))); }));
    c->SetEulerCurve(Path("RightLowerArm"),
                     Cycle(period, n, [&](float p) { return Vec3(0, 0, 30.0f * std::fabs(Wave(p))); }));
    for (int side = 0; side < 2; ++side) {
        float s = side == 0 ? 1.0f : -1.0f;
        // Clamping at zero lets one leg lift per half cycle: at phase 0.25 the left thigh is at
        // -12 degrees with its knee at 25, while the right leg stays at zero.
        c->SetEulerCurve(Path(side == 0 ? "LeftUpperLeg" : "RightUpperLeg"),
                         Cycle(period, n, [&](float p) { return Vec3(-12.0f * std::max(0.0f, s * Wave(p)), 0, 0); }));
        c->SetEulerCurve(Path(side == 0 ? "LeftLowerLeg" : "RightLowerLeg"),
                         Cycle(period, n, [&](float p) { return Vec3(25.0f * std::max(0.0f, s * Wave(p)), 0, 0); }));
    }
    c->SetLooping(true);
    c->SetLength(period);
    return c;
}

std::shared_ptr<AnimationClip> RunnerClips::Swim() {
    auto c = std::make_shared<AnimationClip>();
    c->SetName("Swim");
    const float period = 1.4f;
    const int n = 16;
    Vec3 hips = Rest("Hips");
    // Body tipped forward, arms turning over, legs kicking.
    c->SetPositionCurve("Hips",
                        Cycle(period, n, [&](float p) { return hips + Vec3(0, -0.55f + 0.02f * Wave(p, 0.25f), 0); }));
    c->SetEulerCurve("Hips", Cycle(period, n, [&](float p) { return Vec3(70.0f, 0, 6.0f * Wave(p)); }));
    for (int side = 0; side < 2; ++side) {
        // Here s is a phase offset in turns, not a sign as in the other clips, so the mirrored z
        // angle needs a factor of its own.
        float s = side == 0 ? 0.0f : 0.5f;
        float z = side == 0 ? 1.0f : -1.0f;
        c->SetEulerCurve(Path(side == 0 ? "LeftUpperArm" : "RightUpperArm"), Cycle(period, n, [&](float p) {
                             return Vec3(-180.0f * ((p + s) - std::floor(p + s)) - 90.0f, 0, z * 15.0f);
                         }));
        // Doubling the phase gives two kicks per 1.4 second cycle and still closes the loop. The
        // half-turn offset makes the right leg kick opposite to the left.
        c->SetEulerCurve(Path(side == 0 ? "LeftUpperLeg" : "RightUpperLeg"),
                         Cycle(period, n, [&](float p) { return Vec3(-15.0f * Wave(p * 2.0f, s), 0, 0); }));
    }
    c->SetLooping(true);
    c->SetLength(period);
    return c;
}

std::shared_ptr<AnimatorController> RunnerClips::LocomotionController() {
    auto ctl = std::make_shared<AnimatorController>();
    ctl->SetName("RunnerLocomotion");
    AnimatorParameter blend;
    blend.name = "Blend";
    // The default matches the idle entry's position in the blend state, so the controller starts
    // out idle.
    blend.defaultFloat = -1.0f;
    ctl->AddParameter(blend);
    auto idle = Idle();
    // The number beside each clip is its place on the Blend axis, not the walk's weight: the walk
    // of weight 0 sits at 0.1. The idle clip object is shared with the separate Idle state.
    ctl->AddBlendState("Move", "Blend", {{idle, -1.0f}, {Walk(0.0f), 0.1f}, {Walk(1.0f), 1.0f}});
    ctl->AddState("Idle", idle);
    ctl->AddState("Dance", Dance());
    ctl->AddState("Swim", Swim());
    ctl->AddState("Run", Run());
    ctl->SetDefaultState("Move");
    return ctl;
}

} // namespace engine
