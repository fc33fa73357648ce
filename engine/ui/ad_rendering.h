#pragma once
/// Draws what the simulated ad-mediation SDK has on screen, above everything else: banner and
/// medium-rectangle views as panels, and a shown full-screen ad as a dark overlay with its
/// countdown and a close button. Taps on them are routed by the UI system before its own events.

namespace engine {

class World;

/// Adds the overlay pass to the world's render system.
void InstallAdRendering(World& world);

} // namespace engine
