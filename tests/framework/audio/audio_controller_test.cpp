/*
 * Drives the audio controller from clip registration to playback, muting and teardown. Load hands
 * over clips and runs InitAudioClips, which splits a name such as Jump_Sound into the short name
 * Jump and the type Sound in audioClipsInfo. GetAudio then looks a request up there and either
 * reuses an idle object from audioCache or makes a new one. The controller outlives a single test,
 * so the fixture resets it on both sides, and tests that loop over cases reset it again where
 * state would carry over. The last two tests go through Init, whose clip list arrives only after
 * some frames.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "framework/audio/audio_controller.h"
#include "tests/support/world_fixture.h"

using namespace engine;
using TorvaneFramework::Runtime::Audio::AudioController;
using TorvaneFramework::Runtime::Audio::AudioObject;

namespace {

// Says that clips are named clipName_Sound or clipName_Music and that clipName is unique. It is
// matched against the log, so it has to change together with the controller's message.
const char* const kNamingRuleLine = "clip 命名规范: clipName_Sound 或 clipName_Music, clipName 具有唯一性";

// Makes a clip of constant samples. The default 0.5 s at 22050 gives 11025 samples, about 30
// frames of play, long enough to still be playing when a test checks right after the request.
std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds = 0.5f) {
    constexpr int kRate = 22050;
    return AudioClip::Create(name, std::vector<float>(static_cast<size_t>(seconds * kRate), 0.25f), 1, kRate);
}

class AudioControllerTest : public testing_support::WorldFixture {
protected:
    AudioControllerTest() {
        // The controller lives for the process; each test starts from a fresh one.
        AudioController::ResetInstanceForTests();
        // Several tests expect exact line counts, so whatever was logged during setup is dropped
        // here.
        log.Clear();
    }
    // A derived destructor runs before that of its base, so the controller is reset while the
    // world fixture's members still exist.
    ~AudioControllerTest() override { AudioController::ResetInstanceForTests(); }

    // Fetches the instance on every call. Some tests reset the controller midway, and a stored
    // reference would not follow the reset.
    AudioController& ctl() { return AudioController::Instance(); }
    // Loads clips as Init would, without the resource folder.
    void Load(std::vector<std::shared_ptr<AudioClip>> clips) {
        // The clips must be in place first, because InitAudioClips builds the name table from
        // them.
        ctl().clips = std::move(clips);
        ctl().InitAudioClips();
    }
    // Steps until none of the objects plays, checking before each step so that idle objects cost
    // no frame. The limit of 600 frames is 10 s at 60 frames a second. A looping object would run
    // into it, and FAIL leaves only this helper, not the calling test.
    void StepUntilIdle(std::initializer_list<AudioObject*> objects) {
        for (int i = 0; i < 600; ++i) {
            bool any = false;
            for (AudioObject* o : objects) {
                any = any || o->IsPlaying();
            }
            if (!any) {
                return;
            }
            Step();
        }
        FAIL() << "still playing after 10 s";
    }
};

TEST_F(AudioControllerTest, ShortAndFullNamesShareAClipAndIdleObjectsAreReused) {
    Load({Clip("Jump_Sound"), Clip("Bgm_Music", 2.0f)});
    AudioObject* first = ctl().GetAudio("Jump");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_EQ(first->gameObject()->Name(), "Jump");
    EXPECT_EQ(first->GetAudioType(), AudioObject::AudioType::Sound);
    EXPECT_EQ(first->GetComponent<AudioSource>()->Clip(), ctl().clips[0]);

    // Asked again by its full name while the first still plays: a second object of that name.
    AudioObject* second = ctl().GetAudio("Jump_Sound");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->gameObject()->Name(), "Jump");
    EXPECT_EQ(second->GetComponent<AudioSource>()->Clip(), ctl().clips[0]);
    EXPECT_TRUE(second->IsPlaying());
    EXPECT_EQ(ctl().audioCache.size(), 2u);
    // Both objects are playing at this point, so the cache lookup goes by name alone and returns
    // the earliest match. Whether an object is free to reuse is a separate question.
    EXPECT_EQ(ctl().GetAudioFormCache("Jump_Sound"), first);

    StepUntilIdle({first, second});
    AudioObject* third = ctl().GetAudio("Jump");
    // Both objects are idle now; the one made first is taken and the cache does not grow.
    EXPECT_EQ(third, first);
    EXPECT_TRUE(third->IsPlaying());
    EXPECT_EQ(ctl().audioCache.size(), 2u);

    // Not playing it leaves the object idle.
    AudioObject* music = ctl().GetAudio("Bgm", false);
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(music->GetAudioType(), AudioObject::AudioType::Music);
}

TEST_F(AudioControllerTest, MuteFlagsApplyToExistingObjectsOfTheirKindAndAreLogged) {
    // One row per kind, so the same steps run for sounds and for music with only the expected log
    // lines differing.
    struct Case {
        AudioObject::AudioType kind;
        const char* logTrue;
        const char* logFalse;
    } cases[] = {{AudioObject::AudioType::Sound, "MuteSounds True", "MuteSounds False"},
                 {AudioObject::AudioType::Music, "MuteMusics True", "MuteMusics False"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logTrue);
        // Without this reset the second case would inherit objects and subscriptions from the
        // first.
        AudioController::ResetInstanceForTests();
        log.Clear();
        Load({Clip("Jump_Sound"), Clip("Bgm_Music")});
        const bool sound = c.kind == AudioObject::AudioType::Sound;
        AudioObject* target = ctl().GetAudio(sound ? "Jump" : "Bgm");
        // The control object: it is of the kind that is not muted and must keep playing
        // throughout.
        AudioObject* other = ctl().GetAudio(sound ? "Bgm" : "Jump");
        std::vector<bool> raised;
        auto& event = sound ? ctl().onSoundMute : ctl().onMusicMute;
        event.Subscribe([&](bool v) { raised.push_back(v); });
        auto setMute = [&](bool v) { sound ? ctl().SetMuteSounds(v) : ctl().SetMuteMusics(v); };

        setMute(true);
        EXPECT_TRUE(target->Mute());
        // Muting switches the source component off, which also ends playback.
        EXPECT_FALSE(target->GetComponent<AudioSource>()->Enabled());
        EXPECT_FALSE(target->IsPlaying());
        EXPECT_FALSE(other->Mute());
        EXPECT_TRUE(other->IsPlaying());
        EXPECT_EQ(log.Count(c.logTrue), 1);
        EXPECT_EQ(raised, std::vector<bool>{true});

        // A request for the muted kind returns the muted object without playing it.
        EXPECT_EQ(ctl().GetAudio(sound ? "Jump" : "Bgm"), target);
        EXPECT_FALSE(target->IsPlaying());

        setMute(false);
        EXPECT_FALSE(target->Mute());
        EXPECT_TRUE(target->GetComponent<AudioSource>()->Enabled());
        EXPECT_EQ(log.Count(c.logFalse), 1);
        EXPECT_EQ(raised, (std::vector<bool>{true, false}));
        // The same object comes back after unmuting. Playback is checked only after this new
        // request, so the test does not claim that unmuting alone resumes it.
        EXPECT_EQ(ctl().GetAudio(sound ? "Jump" : "Bgm"), target);
        EXPECT_TRUE(target->IsPlaying());
    }
}

// An object made while its kind is muted starts muted and silent; the other kind plays; unmuting
// reaches the new object like any other.
TEST_F(AudioControllerTest, AnObjectMadeWhileItsKindIsMutedStartsMuted) {
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "sound" : "music");
        AudioController::ResetInstanceForTests();
        Load({Clip("Jump_Sound"), Clip("Bgm_Music")});
        auto setMute = [&](bool v) { sound ? ctl().SetMuteSounds(v) : ctl().SetMuteMusics(v); };
        // Muted before any object exists, so the flag has to be read when the object is made and
        // not only pushed to those already cached.
        setMute(true);
        AudioObject* muted = ctl().GetAudio(sound ? "Jump" : "Bgm");
        AudioObject* other = ctl().GetAudio(sound ? "Bgm" : "Jump");
        ASSERT_NE(muted, nullptr);
        ASSERT_NE(other, nullptr);
        EXPECT_TRUE(muted->Mute());
        EXPECT_FALSE(muted->IsPlaying());
        EXPECT_FALSE(muted->GetComponent<AudioSource>()->Enabled());
        EXPECT_FALSE(other->Mute());
        EXPECT_TRUE(other->IsPlaying());
        setMute(false);
        EXPECT_FALSE(muted->Mute());
        EXPECT_EQ(ctl().GetAudio(sound ? "Jump" : "Bgm"), muted);
        EXPECT_TRUE(muted->IsPlaying());
    }
}

TEST_F(AudioControllerTest, ClipOutsideTheNamingRuleStopsRegistration) {
    // "SoundFx" has a type word but nothing to split: it breaks the rule the same way.
    for (const char* bad : {"Hello", "SoundFx"}) {
        SCOPED_TRACE(bad);
        AudioController::ResetInstanceForTests();
        log.Clear();
        Load({Clip("Jump_Sound"), Clip("Bgm_Music"), Clip(bad), Clip("Coin_Sound"), Clip("Theme_Music")});
        // Clips are taken in order until the bad one. Jump and Bgm come before it and stay
        // registered; Coin and Theme come after it and are left out.
        EXPECT_EQ(ctl().audioClipsInfo, (std::map<std::string, std::string>{{"Jump", "Sound"}, {"Bgm", "Music"}}));
        // One error names the clip and the other states the naming rule.
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 2) << log.Text();
        EXPECT_EQ(log.Count(std::string("clip ") + bad + " is not exist!"), 1);
        EXPECT_EQ(log.Count(kNamingRuleLine), 1);
        EXPECT_NE(ctl().GetAudio("Jump"), nullptr);
        // Coin_Sound is well named, but it follows the bad clip and so was never registered.
        EXPECT_EQ(ctl().GetAudio("Coin"), nullptr);
    }
}

TEST_F(AudioControllerTest, FailedRequestsLogTheirCauseAndLeaveNothingBehind) {
    // The last two names get through registration but cannot be played. Dash_Loud_Sound yields the
    // type Loud from its second part, and Swoosh_Soundtrack contains the word Sound without having
    // it as its type.
    Load({Clip("Jump_Sound"), Clip("Bgm_Music"), Clip("Dash_Loud_Sound"), Clip("Swoosh_Soundtrack")});
    struct Case {
        const char* request;
        std::vector<std::string> lines;
    } cases[] = {
        {"Nope", {"AudioClip Nope is not exist! ", "Audio is null:Nope"}},
        // Registered as Dash -> Loud, and no clip is named Dash_Loud.
        {"Dash", {"AudioClip Dash is null", "Audio is null:Dash"}},
        {"Swoosh", {"AudioClip Swoosh type Soundtrack is neither Sound nor Music", "Audio is null:Swoosh"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        log.Clear();
        EXPECT_EQ(ctl().GetAudio(c.request), nullptr);
        EXPECT_EQ(ctl().GetAudioFormCache(c.request), nullptr);
        ASSERT_EQ(log.Lines().size(), c.lines.size()) << log.Text();
        for (size_t i = 0; i < c.lines.size(); ++i) {
            // The order matters: the specific cause is logged first, then the general line that no
            // audio came back.
            EXPECT_EQ(log.Lines()[i].text, c.lines[i]);
            EXPECT_EQ(log.Lines()[i].level, LogLevel::Error);
        }
        EXPECT_TRUE(ctl().audioCache.empty());
        Step(); // destroyed objects are freed at the end of the frame
        EXPECT_EQ(FindGameObject(c.request), nullptr);
    }
}

TEST_F(AudioControllerTest, ClearDestroysObjectsAndForgetsClipsUntilReloaded) {
    Load({Clip("Jump_Sound"), Clip("Bgm_Music")});
    // A Ref turns false once its object is destroyed, where a raw pointer would dangle.
    Ref<AudioObject> jump = ctl().GetAudio("Jump");
    Ref<AudioObject> bgm = ctl().GetAudio("Bgm");
    ASSERT_TRUE(jump && bgm);

    ctl().Clear();
    // Checked without a Step in between: the references go false within the same frame as Clear.
    EXPECT_FALSE(jump);
    EXPECT_FALSE(bgm);
    EXPECT_TRUE(ctl().clips.empty());
    EXPECT_TRUE(ctl().audioCache.empty());
    EXPECT_TRUE(ctl().audioClipsInfo.empty());
    for (const char* name : {"Jump", "Bgm_Music"}) {
        log.Clear();
        EXPECT_EQ(ctl().GetAudio(name), nullptr);
        // The short and the full name fail alike, each with a cause line and the line saying the
        // audio is null.
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 2) << log.Text();
    }

    // Clear leaves the controller usable, so loading clips again is enough and no reset is needed.
    Load({Clip("Jump_Sound")});
    EXPECT_NE(ctl().GetAudio("Jump"), nullptr);
}

TEST_F(AudioControllerTest, InitLoadsTheBuiltInClipsAndMakesTheRootWithAListener) {
    int pre = 0;
    int completed = 0;
    // Both handlers have to be attached before Init, since onInitPre is raised while Init runs.
    ctl().onInitPre.Subscribe([&] { ++pre; });
    ctl().onInitCompleted.Subscribe([&] { ++completed; });
    ctl().Init();
    EXPECT_EQ(pre, 1);
    EXPECT_EQ(log.Count("AudioController init"), 1);
    EXPECT_EQ(completed, 0); // the list load waits a frame
    Step(2);
    ASSERT_EQ(completed, 1) << log.Text();

    // The game's content (tools/gen_audio): fifteen sounds and the two music loops, all by the rule.
    EXPECT_EQ(log.Count("init audio completed,count 17"), 1) << log.Text();
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << log.Text();
    // Checked before the loops below, because operator[] on a map inserts an empty entry for a
    // missing name and would change the size.
    EXPECT_EQ(ctl().audioClipsInfo.size(), 17u);
    for (const char* name : {"Tap", "EnergyUp", "Knock", "Finish", "Win"}) {
        EXPECT_EQ(ctl().audioClipsInfo[name], "Sound") << name;
    }
    for (const char* name : {"Menu", "Run"}) {
        EXPECT_EQ(ctl().audioClipsInfo[name], "Music") << name;
    }

    Transform* root = ctl().parent.Get();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->gameObject()->Name(), "AudioController");
    EXPECT_NE(root->gameObject()->GetComponent<AudioListener>(), nullptr);

    AudioObject* tap = ctl().GetAudio("Tap");
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->transform()->Parent(), root);
    EXPECT_TRUE(tap->IsPlaying());
    AudioObject* music = ctl().GetAudio("Run");
    // Looping is what tells the two apart after 12 s: the tap has ended by itself while the music
    // starts over.
    music->Loop(true);
    StepSeconds(12.0f); // past the loop's length
    EXPECT_FALSE(tap->IsPlaying());
    EXPECT_TRUE(music->IsPlaying());
}

TEST_F(AudioControllerTest, InitKeepsAListenerTheSceneAlreadyHas) {
    GameObject* camera = Create("camera");
    // The listener has to exist before Init, which adds one to its own root only when the scene
    // has none.
    camera->AddComponent<AudioListener>();
    ctl().Init();
    Step(2);
    ASSERT_NE(ctl().parent.Get(), nullptr);
    EXPECT_EQ(ctl().parent->gameObject()->GetComponent<AudioListener>(), nullptr);
}

} // namespace
