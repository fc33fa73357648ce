#pragma once
/// Procedural animation clips for the runner figure of `RunnerBody` (engine/render/runner_body.h):
/// an idle sway, a walk cycle (its stride and bounce set by `weight`, so a fuller body walks with a
/// heavier gait), a run, a dance and a swim stroke. Paths are relative to the figure's root (the
/// object that carries the Animator), e.g. "Hips/LeftUpperLeg".
///
/// `LocomotionController` puts them in a controller in the way the game drives its runner: the
/// float "Blend" picks idle (-1) or a walk from slim (0.1) to full (1) in a 1D blend state
/// "Move", and the states "Idle", "Dance" and "Swim" can be played directly.

#include <memory>
#include <string>

namespace engine {

class AnimationClip;
class AnimatorController;

/// Clip and controller makers for the runner figure.
class RunnerClips {
public:
    /// Bone path from the figure root, e.g. Path("LeftLowerLeg") = "Hips/LeftUpperLeg/LeftLowerLeg".
    static std::string Path(const std::string& bone);

    /// A slow, looping breathing sway.
    static std::shared_ptr<AnimationClip> Idle();
    /// `weight` 0 (slim) to 1 (full): stride, arm swing and bounce.
    static std::shared_ptr<AnimationClip> Walk(float weight = 0.0f);
    /// A looping run, the dance (arms up, hips swaying) and a swim stroke (body tipped forward).
    static std::shared_ptr<AnimationClip> Run();
    static std::shared_ptr<AnimationClip> Dance();
    static std::shared_ptr<AnimationClip> Swim();

    /// The controller described at the top of this file.
    static std::shared_ptr<AnimatorController> LocomotionController();
};

} // namespace engine
