#pragma once
// The desktop window of the game: portrait (540 x 960 unless --size says otherwise), and it stays
// portrait when the player resizes it or goes fullscreen (F11): the picture keeps its shape,
// centred with black bars, and the pointer is mapped through the same frame. Escape or closing
// the window asks the game to end.

#include <memory>
#include <string>

#include "engine/math/types.h"

namespace engine {
class GlRenderer;
class SdlInput;
class Window;
} // namespace engine

namespace app {

class PortraitWindow {
public:
    /// Opens a visible window of `size` with its renderer and pointer input. Null (with `error`)
    /// when there is no window or no OpenGL 3.3.
    static std::unique_ptr<PortraitWindow> Open(engine::IVec2 size, std::string& error);
    ~PortraitWindow();

    engine::Window& GetWindow() { return *window_; }
    const std::shared_ptr<engine::GlRenderer>& Renderer() const { return renderer_; }
    /// The pointer source fed by the window's events.
    const std::shared_ptr<engine::SdlInput>& Input() const { return input_; }

    /// Reads the window's events (once per frame, before the world's frame).
    void PollEvents();
    /// Escape was pressed or the window was closed.
    bool QuitRequested() const;
    /// Switches between a window and the whole screen (F11).
    void ToggleFullscreen();

    /// Where a window position (0..1 across and down) lands on the screen, in screen pixels
    /// (origin bottom-left); outside the picture it lands outside the screen.
    engine::Vec2 ToScreen(engine::Vec2 normalised) const;

private:
    PortraitWindow() = default;
    std::unique_ptr<engine::Window> window_;
    std::shared_ptr<engine::GlRenderer> renderer_;
    std::shared_ptr<engine::SdlInput> input_;
    bool escape_ = false;
};

} // namespace app
