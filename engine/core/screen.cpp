/*
 * Keeps the surface size and dpi as process-wide values shared by all worlds; a width or height
 * below 1 is stored as 1.
 */
#include "engine/core/screen.h"

namespace engine {

namespace {
int g_width = 1080;
int g_height = 1920;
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
    g_width = width > 0 ? width : 1;
    g_height = height > 0 ? height : 1;
}
void Screen::SetDpi(float dpi) {
    g_dpi = dpi;
}

} // namespace engine
