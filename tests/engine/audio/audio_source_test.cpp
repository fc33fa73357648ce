/*
 * Exercises AudioSource components in a test world that is stepped frame by frame. MakeSource puts
 * a source on a new game object; the tests then play, pause, disable or destroy it and step the
 * world so that playback time passes. The first test asserts that this world has no audio device,
 * so clip lengths are measured in steps. Some tests also look behind the component into
 * AudioSystem, at its mixer's count of playing voices and its record of started clips.
 */
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

// A mono clip of constant level, cut to whole samples. The played-record test looks for the fixed
// name, so changing it here breaks that test.
std::shared_ptr<AudioClip> Clip(float seconds, int rate = 22050) {
    return AudioClip::Create("Beep_Sound", std::vector<float>(static_cast<size_t>(seconds * rate), 0.5f), 1, rate);
}

class AudioSourceTest : public testing_support::WorldFixture {
protected:
    // Play-on-awake is off unless asked for, so a test decides for itself when the sound starts.
    AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, bool playOnAwake = false) {
        GameObject* go = Create("speaker");
        auto* s = go->AddComponent<AudioSource>();
        s->SetPlayOnAwake(playOnAwake);
        s->SetClip(std::move(clip));
        return s;
    }
    // Frames until the source stops playing (or `limit`).
    int FramesUntilStopped(AudioSource* s, int limit = 1000) {
        int frames = 0;
        // A return value equal to `limit` means the source never stopped; the bound keeps such a
        // failure from hanging the test run.
        while (s->IsPlaying() && frames < limit) {
            Step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(AudioSourceTest, NullDeviceEndsPlaybackAfterTheClipLengthOverPitch) {
    ASSERT_FALSE(AudioSystem::Of(world).HasDevice());
    // The expected count is seconds / pitch * 60: 0.25 s at pitch 0.5 lasts 0.5 s, which is 30
    // frames, and 1 s at pitch 3 lasts 20.
    struct Case {
        float seconds;
        float pitch;
        int frames; // at 60 frames per second
    } cases[] = {{0.5f, 1.0f, 30}, {0.5f, 2.0f, 15}, {0.25f, 0.5f, 30}, {1.0f, 3.0f, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s at pitch " << c.pitch);
        AudioSource* s = MakeSource(Clip(c.seconds));
        s->SetPitch(c.pitch);
        s->Play();
        EXPECT_TRUE(s->IsPlaying());
        // Float frame times may land the end one frame either side of the exact count.
        EXPECT_NEAR(FramesUntilStopped(s), c.frames, 1);
        // A source that ran to its end reports position 0, not the clip length.
        EXPECT_EQ(s->Time(), 0.0f);
    }
}

TEST_F(AudioSourceTest, PlaybackFollowsUnscaledTime) {
    AudioSource* s = MakeSource(Clip(0.5f));
    // A time scale of 0 freezes scaled time, yet the 0.5 s clip must still end after about 30
    // frames.
    world.Clock().timeScale = 0.0f;
    s->Play();
    EXPECT_NEAR(FramesUntilStopped(s), 30, 1);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndUnPauseContinues) {
    AudioSource* s = MakeSource(Clip(1.0f));
    s->Play();
    StepSeconds(0.25f);
    s->Pause();
    EXPECT_FALSE(s->IsPlaying());
    // The wait is longer than the whole 1 s clip, so a position that kept running during the pause
    // would have reached the end.
    StepSeconds(2.0f);
    EXPECT_NEAR(s->Time(), 0.25f, 0.02f);
    s->UnPause();
    EXPECT_TRUE(s->IsPlaying());
    // 0.75 s of the clip remain, which is 45 frames at 60 per second.
    EXPECT_NEAR(FramesUntilStopped(s), 45, 1);
}

TEST_F(AudioSourceTest, LoopingSourcePlaysOnAndStopRewinds) {
    AudioSource* s = MakeSource(Clip(0.1f));
    s->SetLoop(true);
    s->Play();
    // 1.05 s is ten full passes of the 0.1 s clip plus 0.05 s, the position expected below.
    StepSeconds(1.05f);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->Time(), 0.05f, 0.02f);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->Time(), 0.0f);
}

TEST_F(AudioSourceTest, DisabledSourceStopsAndWillNotPlay) {
    AudioSource* s = MakeSource(Clip(1.0f));
    s->Play();
    s->SetEnabled(false);
    EXPECT_FALSE(s->IsPlaying());
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    // Exactly one message: the refused Play logs it, while disabling the source does not.
    EXPECT_EQ(log.CountContaining("cannot play a disabled audio source"), 1);

    // Enabled again with play-on-awake set, it plays by itself.
    s->SetPlayOnAwake(true);
    s->SetEnabled(true);
    EXPECT_TRUE(s->IsPlaying());
    // Deactivating the game object silences the source although the component itself stays
    // enabled.
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsInstantiatedCopies) {
    Scene templates;
    GameObject* prefab = templates.CreateGameObject("jingle");
    auto* src = prefab->AddComponent<AudioSource>();
    // SetPlayOnAwake is not called before the first copy is made, so the test relies on the flag
    // being on by default.
    src->SetClip(Clip(0.5f));
    src->SetVolume(0.5f);
    EXPECT_FALSE(src->IsPlaying()); // a template makes no sound

    GameObject* copy = Instantiate(*prefab);
    auto* playing = copy->GetComponent<AudioSource>();
    EXPECT_TRUE(playing->IsPlaying());
    // The copy refers to the same clip object as the template; the sample data is not duplicated.
    EXPECT_EQ(playing->Clip(), src->Clip());
    EXPECT_EQ(playing->Volume(), 0.5f);

    // Instantiate takes the flag from the template as it stands, so turning it off here keeps the
    // next copy quiet.
    src->SetPlayOnAwake(false);
    auto* quiet = Instantiate(*prefab)->GetComponent<AudioSource>();
    EXPECT_FALSE(quiet->IsPlaying());
}

TEST_F(AudioSourceTest, DestroyedSourceFreesItsVoice) {
    auto& mixer = *AudioSystem::Of(world).Mixer();
    AudioSource* a = MakeSource(Clip(1.0f));
    AudioSource* b = MakeSource(Clip(1.0f));
    a->Play();
    b->Play();
    EXPECT_EQ(mixer.PlayingCount(), 2);
    Destroy(a->gameObject());
    // One step is far shorter than the 1 s clips, so the count can't drop because a clip ended; it
    // has to come from the destroyed object.
    Step();
    EXPECT_EQ(mixer.PlayingCount(), 1);
}

TEST_F(AudioSourceTest, EveryStartIsRecordedWithItsClipAndOnlyTheLatestAreKept) {
    AudioSystem& audio = AudioSystem::Of(world);
    AudioSource* beep = MakeSource(Clip(0.1f));
    AudioSource* loop = MakeSource(AudioClip::Create("Theme_Music", std::vector<float>(2205, 0.1f), 1, 22050));
    loop->SetLoop(true);
    loop->SetMute(true);
    AudioSource* off = MakeSource(Clip(0.1f));
    off->SetEnabled(false);

    // Moves the clock off zero, so that the recorded start time of 0.5 s can be told from an unset
    // one.
    StepSeconds(0.5f);
    beep->Play();
    loop->Play();
    off->Play(); // disabled: not started, not recorded
    ASSERT_EQ(audio.Played().size(), 2u);
    EXPECT_EQ(audio.Played()[0].clip, "Beep_Sound");
    EXPECT_FALSE(audio.Played()[0].muted);
    EXPECT_NEAR(audio.Played()[0].time, 0.5, 0.02);
    EXPECT_EQ(audio.Played()[1].clip, "Theme_Music");
    EXPECT_TRUE(audio.Played()[1].muted);
    EXPECT_TRUE(audio.Played()[1].loop);

    // With the two starts above and the final loop->Play, there are kPlayedKept + 13 starts in
    // all. The oldest 13 must fall out, the first Theme_Music entry among them, which leaves a
    // beep at the front. Playing a source that is already playing counts as a new start.
    for (std::size_t i = 0; i < AudioSystem::kPlayedKept + 10; ++i) {
        beep->Play();
    }
    loop->Play();
    EXPECT_EQ(audio.Played().size(), AudioSystem::kPlayedKept);
    EXPECT_EQ(audio.Played().front().clip, "Beep_Sound");
    EXPECT_EQ(audio.Played().back().clip, "Theme_Music");
    audio.ClearPlayed();
    EXPECT_TRUE(audio.Played().empty());
}

} // namespace
