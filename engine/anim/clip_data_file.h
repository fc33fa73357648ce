#pragma once
/// The binary clip data file (`.animdata`): an animation clip's curves and events as numbers, for
/// clips that a tool generates (the runner's twenty clips, written by shape-runner-figure). They
/// load in a few tens of microseconds each where their JSON took a third of a millisecond. The
/// layout is in docs/anim.md, "Clip data files".
///
/// Writing and reading give back exactly the same clip (rotations as quaternions, bit for bit).

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/assets/binary_file.h"

namespace engine {

class AnimationClip;

/// The file's first eight bytes.
inline constexpr char kClipDataMagic[9] = "SRCLIPD1";

/// The bytes of `clip` as a clip data file. Throws std::invalid_argument for a clip that is not
/// consistent (`AnimationClip::Validate`).
std::vector<std::uint8_t> WriteClipData(const AnimationClip& clip);

/// The clip a clip data file holds. Throws BinaryFileError for a file that is not one, is cut
/// short, has bytes left over or holds an inconsistent clip (negative times, NaN values).
std::shared_ptr<AnimationClip> ReadClipData(std::span<const std::uint8_t> bytes);

} // namespace engine
