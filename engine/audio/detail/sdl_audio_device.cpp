#include "engine/audio/detail/sdl_audio_device.h"

#include <SDL.h>

#include "engine/audio/audio_mixer.h"

namespace engine::detail {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::shared_ptr<AudioMixer>& mixer, std::string& error) {
    // Reference-counted by SDL: other modules may hold the subsystem too.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> dev(new SdlAudioDevice());
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512; // about 11 ms at 48 kHz
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = dev.get();
    SDL_AudioSpec have{};
    // The device may keep its own rate (the mixer resamples anyway); SDL converts format and
    // channel count for us when the device differs.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    dev->device_ = id;
    dev->rate_ = have.freq;
    const char* driver = SDL_GetCurrentAudioDriver();
    dev->driver_ = driver ? driver : "";
    dev->mixer_ = std::make_shared<AudioMixer>(have.freq, AudioMixer::Drive::Rendered);
    mixer = dev->mixer_;
    // Devices open paused; the mixer exists now, so the callback may start.
    SDL_PauseAudioDevice(id, 0);
    return dev;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioDevice::Callback(void* userdata, unsigned char* stream, int len) {
    auto* self = static_cast<SdlAudioDevice*>(userdata);
    self->mixer_->Render(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

} // namespace engine::detail
