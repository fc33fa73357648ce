#pragma once
/// Draws the UI through the renderer: a canvas pass of the world's render system hands the UI
/// system's drawing list (built each frame in the render step) to the renderer's 2D drawer.

namespace engine {

class World;
class UiDrawList;
class CanvasDrawer;

/// Adds the canvas pass that draws the world's UI (installing the render system when it has none).
void InstallUiRendering(World& world);
/// Draws one drawing list through a 2D drawer (scissors included).
void DrawUiList(const UiDrawList& list, CanvasDrawer& drawer);

} // namespace engine
