#pragma once
/// `RenderSettings`: scene-wide lighting settings (the ambient light that lit materials add to
/// the directional light).

#include "engine/math/types.h"

namespace engine {

/// Scene-wide render settings.
class RenderSettings {
public:
    /// Ambient light colour added to every lit surface (default a neutral 0.45 grey).
    static Color AmbientLight();
    static void SetAmbientLight(const Color& c);
};

} // namespace engine
