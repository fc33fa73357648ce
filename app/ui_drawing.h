#pragma once
// Connects the UI canvas to the renderer: the UI module builds its drawing list each frame (it
// cannot depend on the renderer, which sits below it), and the app hands that list to the
// renderer's 2D drawer in a canvas pass. Font atlases become renderer textures through the
// factory installed here.

namespace engine {
class World;
}

namespace app {

/// Installs the font texture factory and the canvas pass that draws the world's UI.
void InstallUiDrawing(engine::World& world);

} // namespace app
