#pragma once
/// `AudioListener`: the ears of the scene. Sound is heard only while at least one enabled listener
/// is active in the scene (usually on the main camera). Sounds are not positioned: every source
/// plays at its own volume whatever its place.

#include "engine/core/type_registry.h"

namespace engine {

class AudioListener : public Behaviour {
    ENGINE_COMPONENT(AudioListener)

    /// Master volume of all sound, 0 to 1 (1 at start). May be called at any time.
    static float Volume();
    static void SetVolume(float volume);

    void OnEnable() override;
    void OnDisable() override;

private:
    bool counted_ = false;
};

} // namespace engine
