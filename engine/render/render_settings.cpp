/*
 * Holds one ambient colour for the whole process, not per world; RenderSystem copies it into each
 * camera's view.
 */
#include "engine/render/render_settings.h"

namespace engine {

namespace {
Color g_ambient{0.45f, 0.45f, 0.45f, 1.0f};
}

Color RenderSettings::AmbientLight() {
    return g_ambient;
}
void RenderSettings::SetAmbientLight(const Color& c) {
    g_ambient = c;
}

} // namespace engine
