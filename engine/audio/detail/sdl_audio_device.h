#pragma once
// An open SDL audio device that pulls its sound from a mixer on SDL's audio thread. Kept out of
// the public headers so that nothing else includes SDL through the audio module.

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class AudioMixer;
}

namespace engine::detail {

class SdlAudioDevice {
public:
    /// Opens the default output device (stereo 32-bit float at the device's rate), makes the mixer
    /// for it and starts the callback. Returns null and sets `error` when SDL has no usable device.
    static std::unique_ptr<SdlAudioDevice> Open(std::shared_ptr<AudioMixer>& mixer, std::string& error);
    /// Stops the callback (SDL waits for a running one to finish) and closes the device.
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    const std::string& DriverName() const { return driver_; }
    int Rate() const { return rate_; }

private:
    SdlAudioDevice() = default;
    static void Callback(void* userdata, unsigned char* stream, int len);

    std::uint32_t device_ = 0;
    int rate_ = 0;
    std::string driver_;
    std::shared_ptr<AudioMixer> mixer_;
};

} // namespace engine::detail
