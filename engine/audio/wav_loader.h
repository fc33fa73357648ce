#pragma once
/// The WAV reader as an asset loader: `.wav` files load as AudioClips.

namespace engine {

/// Registers the `.wav` loader with the asset module.
void RegisterWavLoader();

} // namespace engine
