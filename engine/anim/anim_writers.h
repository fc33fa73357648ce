#pragma once
/// Writers of the animation module's file formats (docs/anim.md), for tools that generate clips and
/// controllers. What they write reads back into an equal clip or controller.

#include <string>

namespace engine {

class AnimationClip;
class AnimatorController;

/// A clip as an `.anim` file.
std::string WriteClipJson(const AnimationClip& clip);
/// A controller as a `.controller` file; clips are written as their locations (a clip without a
/// location is written as null, which does not load back).
std::string WriteControllerJson(const AnimatorController& controller);

} // namespace engine
