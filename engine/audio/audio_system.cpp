/*
 * Sets up a world's sound output, keeps its mixer moving and silences it while no listener is
 * registered. The constructor settles on one mixer, driven either by a device or by the clock, and
 * it stays the same for the system's lifetime. OnTiming then advances it and refreshes the gain.
 */
#include "engine/audio/audio_system.h"

#include <atomic>

#include "engine/audio/audio_listener.h"
#include "engine/audio/detail/sdl_audio_device.h"
#include "engine/core/log.h"

namespace engine {

namespace {
std::atomic<AudioOutput> g_defaultOutput{AudioOutput::Null};
// DriverName returns a reference, so the empty name needs an object that outlives the call.
const std::string kNoDriver;
constexpr int kNullRate = 48000;
} // namespace

void AudioSystem::SetDefaultOutput(AudioOutput output) {
    g_defaultOutput = output;
}
AudioOutput AudioSystem::DefaultOutput() {
    return g_defaultOutput;
}

AudioSystem::AudioSystem() : AudioSystem(DefaultOutput()) {}

AudioSystem::AudioSystem(AudioOutput output) {
    if (output == AudioOutput::Device) {
        std::string error;
        device_ = detail::SdlAudioDevice::Open(mixer_, error);
        if (!device_) {
            Log::Warning("Audio: no sound device ({0}); running muted", error);
        } else {
            Log::Info("Audio: {0} device at {1} Hz", device_->DriverName(), device_->Rate());
        }
    }
    // Open sets `mixer_` only on success, so this covers both the null output and a device that
    // failed to open.
    if (!mixer_) {
        mixer_ = std::make_shared<AudioMixer>(kNullRate, AudioMixer::Drive::Clock);
    }
    ApplyGain();
}

AudioSystem::~AudioSystem() = default;

const std::string& AudioSystem::DriverName() const {
    return device_ ? device_->DriverName() : kNoDriver;
}

void AudioSystem::AddListener() {
    ++listeners_;
    ApplyGain();
}

void AudioSystem::RemoveListener() {
    if (listeners_ > 0) {
        --listeners_;
    }
    ApplyGain();
}

void AudioSystem::RecordPlay(PlayedClip played) {
    if (played_.size() >= kPlayedKept) {
        played_.pop_front();
    }
    played_.push_back(std::move(played));
}

void AudioSystem::ApplyGain() {
    mixer_->SetMasterGain(listeners_ > 0 ? AudioListener::Volume() : 0.0f);
}

void AudioSystem::OnTiming(World& world) {
    mixer_->AdvanceTo(world.Clock().unscaledTime);
    // Reapplied here so that a changed listener volume is picked up without a notification.
    ApplyGain();
}

void AudioSystem::OnShutdown(World&) {
    // The device thread must stop before the scene (and its sources) goes.
    device_.reset();
}

} // namespace engine
