/*
 * Runs the audio system on a real output device setting, once with a driver that cannot open and
 * once with SDL's disk driver. The driver is chosen through environment variables, which must be
 * set before the AudioSystem is built. Without a device, playback follows the world's steps; with
 * one, it advances by itself while the test only waits. The disk test then reads the written
 * samples back and tells the clips apart by their constant values.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // The old value is copied into a string, because the pointer from getenv may no longer be
        // valid after setenv.
        if (const char* old = std::getenv(name)) {
            old_ = old;
            had_ = true;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        // A variable that was not set before is removed again, since an empty value is not the
        // same as none.
        if (had_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* name_;
    std::string old_;
    bool had_ = false;
};

// A mono clip in which every sample has the same value. 0.5 s at a rate of 22050 gives 11025
// samples.
std::shared_ptr<AudioClip> Constant(float value, float seconds, int rate) {
    return AudioClip::Create("Level_Sound", std::vector<float>(static_cast<size_t>(seconds * rate), value), 1, rate);
}

TEST(AudioDeviceTest, DeviceThatCannotOpenRunsMutedOnGameTime) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;
    World world;
    world.SetSystem<AudioSystem>(std::make_unique<AudioSystem>(AudioOutput::Device));
    AudioSystem& sys = AudioSystem::Of(world);
    EXPECT_FALSE(sys.HasDevice());
    EXPECT_EQ(log.CountContaining("Audio: no sound device ("), 1) << log.Text();
    EXPECT_EQ(log.CountContaining("running muted"), 1);

    auto* s = world.CreateGameObject("speaker")->AddComponent<AudioSource>();
    s->SetClip(Constant(0.5f, 0.5f, 22050));
    s->Play();
    // Half a second is 30 frames of 1/60 s. The clip must still play after 29 and be over after
    // 31, which leaves a frame on either side for rounding.
    world.Step(29);
    EXPECT_TRUE(s->IsPlaying());
    world.Step(2);
    EXPECT_FALSE(s->IsPlaying());
}

// SDL's disk driver writes what the device plays to a file, at real-time pace: this runs the
// whole path (callback thread, mixer, listener) and reads back what was "heard".
TEST(AudioDeviceTest, SoundDeviceOutputIsHeardOnlyWithAListener) {
    testing_support::TempFolder temp;
    auto file = temp.Path() / "device_out.raw";
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv path("SDL_DISKAUDIOFILE", file.string());
    LogCapture log;
    int rate = 0;
    {
        // The world lives in an inner scope, so the audio system is gone before the file is read.
        World world;
        world.SetSystem<AudioSystem>(std::make_unique<AudioSystem>(AudioOutput::Device));
        AudioSystem& sys = AudioSystem::Of(world);
        ASSERT_TRUE(sys.HasDevice()) << log.Text();
        EXPECT_EQ(sys.DriverName(), "disk");
        // The clips are made at the device's own rate, so their samples need no resampling and
        // keep their exact value in the output.
        rate = sys.Mixer()->OutputRate();

        auto playThrough = [&](float value) {
            auto* s = world.CreateGameObject("speaker")->AddComponent<AudioSource>();
            s->SetClip(Constant(value, 0.1f, rate));
            s->Play();
            // A device that stalls fails the check below after five seconds instead of hanging the
            // test.
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (s->IsPlaying() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            EXPECT_FALSE(s->IsPlaying()) << "the device did not play the clip through";
        };
        playThrough(0.5f); // no listener yet: silent
        world.CreateGameObject("camera")->AddComponent<AudioListener>();
        playThrough(0.25f);
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    float v;
    // Reads the file as raw floats; an incomplete value at the end stops the loop and is dropped.
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) {
        samples.push_back(v);
    }
    int loud = 0;
    int heard = 0;
    for (float x : samples) {
        loud += std::abs(x - 0.5f) < 1e-4f ? 1 : 0;
        heard += std::abs(x - 0.25f) < 1e-4f ? 1 : 0;
    }
    EXPECT_EQ(loud, 0);
    // 0.1 s on both stereo channels; the last frame fades into silence.
    EXPECT_NEAR(heard, 2 * rate / 10, 4);
}

} // namespace
