#pragma once
/// `Window`: the SDL2 window with its OpenGL 3.3 core context. With a display it is an ordinary,
/// resizable window (portrait 540 x 960 by default); with no display, or when asked for, it uses
/// SDL's offscreen video driver (EGL on Mesa's software rasteriser, no X server), which renders the
/// same way but shows nothing.
///
/// Events: `PollEvents()` is called once per frame, before `World::Frame`. It reads every pending
/// SDL event, handles window quit and resize itself, and hands each event to the registered
/// listeners (the input module registers one for pointer and touch events). Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/math/types.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

/// How to open the window.
struct WindowOptions {
    std::string title = "Shape Runner";
    /// Size in window units (pixels on ordinary displays).
    int width = 540;
    int height = 960;
    bool resizable = true;
    /// Force SDL's offscreen driver even when there is a display (`--headless`, screenshots).
    bool offscreen = false;
};

/// The game window (see the top of this file).
class Window {
public:
    using EventListener = std::function<void(const SDL_Event&)>;

    /// Opens the window and its GL context. Returns null and fills `error` when SDL, the video
    /// driver or a GL 3.3 core context is not available.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error = nullptr);
    /// True when there is no display to show a window on (no DISPLAY or WAYLAND_DISPLAY and no
    /// SDL_VIDEODRIVER chosen), so `Open` would pick the offscreen driver by itself.
    static bool NoDisplay();

    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// True when rendering goes to SDL's offscreen driver (nothing is shown).
    bool IsOffscreen() const { return offscreen_; }
    /// SDL's name of the video driver in use ("x11", "wayland", "offscreen", ...).
    const std::string& VideoDriver() const { return driver_; }
    /// "GL_RENDERER / GL_VERSION" of the context.
    const std::string& GlDescription() const { return glDescription_; }
    /// Size of the drawable area in pixels (what the renderer's framebuffer follows).
    IVec2 DrawableSize() const;
    /// Size in window units (SDL's mouse coordinates).
    IVec2 WindowSize() const;

    /// Reads every pending event: quit and resize are handled here, and every event goes to the
    /// listeners in the order they were added.
    void PollEvents();
    /// Set by a quit event (closing the window) or `RequestQuit`.
    bool QuitRequested() const { return quit_; }
    void RequestQuit() { quit_ = true; }

    /// Adds a listener for every SDL event; returns an id for `RemoveEventListener`.
    int AddEventListener(EventListener listener);
    /// Removes the listener with this id (unknown ids are ignored).
    void RemoveEventListener(int id);

    /// Raised with the new drawable size when the window is resized.
    Event<IVec2> onResized;

    /// Shows the back buffer (the renderer calls it at the end of a frame).
    void SwapBuffers();
    /// Makes this window's GL context current on the calling thread.
    void MakeCurrent();
    SDL_Window* Handle() const { return window_; }

private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
    bool quit_ = false;
    std::string driver_;
    std::string glDescription_;
    struct Listener {
        int id;
        EventListener fn;
    };
    std::vector<Listener> listeners_;
    int nextId_ = 1;
};

} // namespace engine
