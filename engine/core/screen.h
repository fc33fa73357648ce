#pragma once
/// Size of the screen (the game's drawing surface) in pixels. The renderer or window sets it;
/// headless worlds keep the default portrait 1080 x 1920 unless a test sets another.

namespace engine {

class Screen {
public:
    static int Width();
    static int Height();
    static float Dpi();
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
};

} // namespace engine
