#pragma once
/// Procedural animation clips for the runner figure (`RunnerRig`), one per action the game shows:
/// idles and walks from a light slim gait to a heavy full one, the knock-back, the fall, the
/// careful glass-bridge walk, balancing on a log, the trampoline jump, the treadmill slog, the wall
/// punch, the hip bump, walking backwards, sliding, swimming, hanging under a drone, diving through
/// a hole and being stuck in one, and the finish dance. Paths are relative to the figure's root
/// (the object that carries the Animator), e.g. "Hips/LeftUpperLeg".

#include <memory>
#include <string>
#include <vector>

namespace engine {
class AnimationClip;
}

/// The clip makers. Every clip is named after its maker ("WalkFull", "Hit", …), which is also its
/// file name in the package.
class RunnerClips {
public:
    /// `weight` 0 (slim) to 1 (full): a slow breathing sway, arms further out and a wider stance
    /// as she fills out.
    static std::shared_ptr<engine::AnimationClip> Idle(float weight);
    /// `weight` 0 (slim) to 1 (full): stride, arm swing, bounce and a heavier side-to-side sway.
    static std::shared_ptr<engine::AnimationClip> Walk(float weight);
    static std::shared_ptr<engine::AnimationClip> WalkBack();
    static std::shared_ptr<engine::AnimationClip> Hit();
    static std::shared_ptr<engine::AnimationClip> Die();
    static std::shared_ptr<engine::AnimationClip> GlassBridgeWalk();
    static std::shared_ptr<engine::AnimationClip> BalanceWalk();
    static std::shared_ptr<engine::AnimationClip> Jump();
    static std::shared_ptr<engine::AnimationClip> Treadmill();
    static std::shared_ptr<engine::AnimationClip> Punch();
    /// A hip bump to her left (`side` -1) or right (+1).
    static std::shared_ptr<engine::AnimationClip> HipBump(float side);
    static std::shared_ptr<engine::AnimationClip> Slide();
    static std::shared_ptr<engine::AnimationClip> Swim();
    static std::shared_ptr<engine::AnimationClip> Hang();
    static std::shared_ptr<engine::AnimationClip> Dive();
    static std::shared_ptr<engine::AnimationClip> Stuck();
    static std::shared_ptr<engine::AnimationClip> Dance();

    /// Every clip above, each named.
    static std::vector<std::shared_ptr<engine::AnimationClip>> All();
};
