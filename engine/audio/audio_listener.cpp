/*
 * Holds the master volume and keeps the world's AudioSystem informed of how many listeners are
 * enabled.
 */
#include "engine/audio/audio_listener.h"

#include <algorithm>
#include <atomic>

#include "engine/audio/audio_system.h"
#include "engine/core/type_registry.h"

namespace engine {

namespace {
std::atomic<float> g_volume{1.0f};
} // namespace

float AudioListener::Volume() {
    return g_volume;
}
void AudioListener::SetVolume(float volume) {
    g_volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioListener::OnEnable() {
    // counted_ pairs each AddListener with one RemoveListener, so a repeated enable is not counted
    // twice.
    if (World* w = GetWorld(); w && !counted_) {
        counted_ = true;
        AudioSystem::Of(*w).AddListener();
    }
}

void AudioListener::OnDisable() {
    if (World* w = GetWorld(); w && counted_) {
        counted_ = false;
        AudioSystem::Of(*w).RemoveListener();
    }
}

} // namespace engine
