#pragma once
/// The runner's animator controller: every parameter the runner's code writes and every state it
/// plays by name, wired to the clips of `RunnerClips`.
///
/// Parameters: floats "Blend" (default -1), "IdleBlend", "PunchAss", "BattleResult"; bools "Hit",
/// "GlassBridgeWalk", "BalanceWalk", "Trampoline", "Treadmill", "Walk_back", "Slideway", "Swim",
/// "UAV"; int "Spone"; trigger "Die".
///
/// States: "Idle" (blend of the slim and full idles by "IdleBlend"; the default), "Move" (blend by
/// "Blend": idle at -1, the slim walk at 0.1, the full walk at 1), one state per bool named like
/// the bool, "SponeDive" and "SponeStuck" ("Spone" 1 and -1), "PunchAss" (a hip bump to the side of
/// the sign of "PunchAss"), "Die" (from any state on the trigger; left only by playing another
/// state), and "PunchinWall" and "Dance", which the game plays by name. When several bools are on,
/// the one listed first in `RunnerController::kModes` wins.

#include <memory>
#include <string>
#include <vector>

namespace engine {
class AnimationClip;
class AnimatorController;
} // namespace engine

/// Builds the runner's controller.
class RunnerController {
public:
    /// The bool-driven states in priority order (highest first).
    static const std::vector<std::string>& Modes();
    /// The controller over `RunnerClips::All()`, with every clip's location set to "Runner" + its
    /// name (the clip files' locations in the package).
    static std::shared_ptr<engine::AnimatorController> Build();
    /// The same over clips that are already made (in the order of `RunnerClips::All()`).
    static std::shared_ptr<engine::AnimatorController>
    Build(const std::vector<std::shared_ptr<engine::AnimationClip>>& clips);
};
