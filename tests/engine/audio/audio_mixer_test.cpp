/*
 * Checks AudioMixer by giving it synthetic clips and reading back either rendered samples or the
 * reported voice state. Tone and Constant build the clips, and each test adds a voice, sets its
 * clip and only then plays it. Under Drive::Rendered the position moves with the frames pulled
 * through Render, so the tests pass 0 for every time argument. Under Drive::Clock nothing is
 * rendered: the position follows from the times passed in, which run forward through the test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/audio/audio_mixer.h"

using namespace engine;

namespace {

constexpr int kRate = 48000;

// The length is cut to whole frames: 0.2 s at 22050 Hz gives 4410 mono samples.
std::shared_ptr<const AudioSamples> Tone(double hz, double seconds, int rate) {
    auto s = std::make_shared<AudioSamples>();
    s->channels = 1;
    s->frequency = rate;
    const int n = static_cast<int>(seconds * rate);
    for (int i = 0; i < n; ++i) {
        s->data.push_back(static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / rate)));
    }
    return s;
}

// The size of `frame` sets the channel count, so {0.5f, -0.25f} makes a stereo clip and {0.75f} a
// mono one. A constant level stays the same wherever the mixer reads it, which lets the tests
// compare output exactly.
std::shared_ptr<const AudioSamples> Constant(std::vector<float> frame, int frames, int rate) {
    auto s = std::make_shared<AudioSamples>();
    s->channels = static_cast<int>(frame.size());
    s->frequency = rate;
    for (int i = 0; i < frames; ++i) {
        s->data.insert(s->data.end(), frame.begin(), frame.end());
    }
    return s;
}

// Renders one frame at a time until the voice stops (or `limit` frames); returns the left channel.
std::vector<float> RenderUntilStopped(AudioMixer& m, AudioMixer::VoiceId id, int limit = 10 * kRate) {
    std::vector<float> left;
    float frame[2];
    // The state is checked before each render, so the result's size is the exact number of frames
    // the voice still had, and it is empty for a voice already stopped. The limit ends the loop
    // for a voice that would go on for ever, such as a looping one.
    while (m.State(id, 0).playing && static_cast<int>(left.size()) < limit) {
        m.Render(frame, 1);
        left.push_back(frame[0]);
    }
    return left;
}

TEST(AudioMixerTest, ResamplesToTheOutputRateAndPitchScalesToneAndLength) {
    // 0.2 s of a 1 kHz tone at 22050 Hz, played on a 48 kHz output.
    auto tone = Tone(1000.0, 0.2, 22050);
    for (float pitch : {1.0f, 2.0f, 0.5f}) {
        SCOPED_TRACE(pitch);
        AudioMixer m(kRate, AudioMixer::Drive::Rendered);
        auto id = m.AddVoice();
        m.SetClip(id, tone, 0);
        AudioMixer::VoiceSettings s;
        s.pitch = pitch;
        m.Play(id, s, 0);
        std::vector<float> out = RenderUntilStopped(m, id);

        // Pitch shortens playback in proportion: 9600 frames at pitch 1, 4800 at 2 and 19200 at
        // 0.5.
        const double expectedFrames = 0.2 * kRate / pitch;
        EXPECT_NEAR(static_cast<double>(out.size()), expectedFrames, 2.0);
        int crossings = 0;
        for (size_t i = 1; i < out.size(); ++i) {
            // A sine changes sign twice per cycle, so half the crossings per second is the
            // frequency. At pitch 1, about 400 crossings in 0.2 s give 1000 Hz; the 2% margin
            // absorbs a crossing lost at either end.
            crossings += (out[i - 1] < 0) != (out[i] < 0) ? 1 : 0;
        }
        const double seconds = static_cast<double>(out.size()) / kRate;
        EXPECT_NEAR(crossings / 2.0 / seconds, 1000.0 * pitch, 1000.0 * pitch * 0.02);
    }
}

TEST(AudioMixerTest, VolumeMuteStereoAndSumsClamped) {
    AudioMixer m(kRate, AudioMixer::Drive::Rendered);
    auto stereo = m.AddVoice();
    m.SetClip(stereo, Constant({0.5f, -0.25f}, 480, kRate), 0);
    AudioMixer::VoiceSettings half;
    half.volume = 0.5f;
    m.Play(stereo, half, 0);
    float out[2 * 10];
    m.Render(out, 10);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], -0.125f);

    // Muted: silent, but the position moves on as if heard.
    AudioMixer::VoiceSettings muted;
    muted.mute = true;
    m.Configure(stereo, muted, 0);
    m.Render(out, 10);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
    // 10 audible and 10 muted frames make 20, which leaves 460 of the clip's 480 for the next
    // check.
    EXPECT_NEAR(m.State(stereo, 0).seconds, 20.0 / kRate, 1e-9);
    EXPECT_EQ(RenderUntilStopped(m, stereo).size(), 460u);

    // Two loud voices add up and are clamped to full scale.
    auto a = m.AddVoice();
    auto b = m.AddVoice();
    // The stereo voice has played to its end by now, so only these two sound: 0.75 + 0.75 = 1.5,
    // clamped to 1. Their mono clip must reach both output channels.
    for (auto id : {a, b}) {
        m.SetClip(id, Constant({0.75f}, 480, kRate), 0);
        m.Play(id, {}, 0);
    }
    m.Render(out, 10);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], 1.0f);
    m.SetMasterGain(0.0f);
    m.Render(out, 10);
    EXPECT_EQ(out[0], 0.0f);
}

TEST(AudioMixerTest, LoopPlaysOnUntilLoopIsTurnedOff) {
    AudioMixer m(kRate, AudioMixer::Drive::Rendered);
    auto id = m.AddVoice();
    m.SetClip(id, Constant({0.5f}, 100, kRate), 0);
    AudioMixer::VoiceSettings loop;
    loop.loop = true;
    m.Play(id, loop, 0);
    std::vector<float> out(2 * 1000);
    m.Render(out.data(), 1000);
    EXPECT_TRUE(m.State(id, 0).playing);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_FLOAT_EQ(out[2 * i], 0.5f) << "frame " << i; // no gap at the seam
    }
    // The default settings have looping off. The change must let the current pass finish rather
    // than cut the voice at once.
    m.Configure(id, {}, 0);
    std::vector<float> rest = RenderUntilStopped(m, id);
    EXPECT_EQ(rest.size(), 100u); // 1000 frames is 10 full loops: the last pass starts at 0
}

TEST(AudioMixerTest, PauseHoldsPlayRestartsStopRewinds) {
    AudioMixer m(kRate, AudioMixer::Drive::Clock);
    auto id = m.AddVoice();
    m.SetClip(id, Constant({0.5f}, kRate, kRate), 0.0); // 1 s
    m.Play(id, {}, 0.0);
    m.Pause(id, 0.25);
    // Asked 4.75 s after the pause, the position is still 0.25, so paused time does not count.
    EXPECT_NEAR(m.State(id, 5.0).seconds, 0.25, 1e-9);
    EXPECT_TRUE(m.State(id, 5.0).paused);
    m.Play(id, {}, 5.0); // continues a paused voice
    // 0.25 s held from before the pause plus 0.5 s since the second Play.
    EXPECT_NEAR(m.State(id, 5.5).seconds, 0.75, 1e-9);
    m.Play(id, {}, 5.5); // restarts a playing one
    EXPECT_NEAR(m.State(id, 5.6).seconds, 0.1, 1e-9);
    m.Stop(id, 5.6);
    EXPECT_FALSE(m.State(id, 6.0).playing);
    EXPECT_EQ(m.State(id, 6.0).seconds, 0.0);
    m.Seek(id, 0.9, 6.0);
    m.Play(id, {}, 6.0); // a stopped voice starts where it was sought to
    // Sought to 0.9 of a 1 s clip, the voice has 0.1 s left and ends at 6.1; the two checks lie
    // just before and just after that.
    EXPECT_TRUE(m.State(id, 6.09).playing);
    EXPECT_FALSE(m.State(id, 6.11).playing);
}

} // namespace
