/*
 * Keeps one picture size and one DPI for the whole process in file-local variables; the setters
 * ignore values that are not positive, so the getters never return zero or less.
 */
#include "engine/render/screen.h"

namespace engine {

namespace {
int g_width = 540;
int g_height = 960;
float g_dpi = 96.0f;
} // namespace

int Screen::Width() {
    return g_width;
}
int Screen::Height() {
    return g_height;
}
float Screen::Dpi() {
    return g_dpi;
}

void Screen::SetSize(int width, int height) {
    if (width > 0 && height > 0) {
        g_width = width;
        g_height = height;
    }
}

void Screen::SetDpi(float dpi) {
    if (dpi > 0.0f) {
        g_dpi = dpi;
    }
}

} // namespace engine
