#pragma once
/// `Screen`: the size of the game's picture in pixels, as game code and the UI see it. It is the
/// size of the renderer's framebuffer (the window's drawable area, or the screenshot size when
/// rendering offscreen); the render system refreshes it at the start of every rendered frame and
/// the window when it is resized. Defaults to the portrait window size, 540 x 960.

namespace engine {

class Screen {
public:
    /// Width of the picture in pixels.
    static int Width();
    /// Height of the picture in pixels.
    static int Height();
    /// Dots per inch of the display (96 when unknown, as for offscreen rendering).
    static float Dpi();
    /// Width / height.
    static float Aspect() { return Height() > 0 ? static_cast<float>(Width()) / static_cast<float>(Height()) : 1.0f; }

    /// Engine internal: set by the window and the render system.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
};

} // namespace engine
