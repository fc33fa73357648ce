#pragma once
/// The ground under the blob shadows: the renderer's blob shadows ask this probe for the ground
/// below them, which it finds with a ray down through the physics world (triggers ignored). The
/// game's program installs it once at start-up; so do tools and benchmarks that draw the game.

/// Sets the blob shadows' ground probe (process-wide).
void InstallGroundProbe();
