// The game's sounds in the real game, over the gallery level: what the null device's record of
// plays holds after the runner meets a prop, after a button tap, at the finish, and while the
// settings screen's switches have muted sounds and music.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/ui/button.h"
#include "engine/ui/event_handlers.h"
#include "framework/audio/audio_controller.h"
#include "framework/ui/ui_controller.h"
#include "game/screens/menu_form.h"
#include "game/screens/setting_form.h"
#include "game/sound/sound_director.h"
#include "tests/game/props/gallery_fixture.h"

namespace {

using TorvaneFramework::Runtime::Audio::AudioController;
using TorvaneFramework::Runtime::UI::UIController;

class SoundDirectorTest : public props_test::GalleryTest {
protected:
    // The audio controller lives for the process; each test starts with a fresh one, unmuted.
    SoundDirectorTest() { AudioController::ResetInstanceForTests(); }
    ~SoundDirectorTest() override { AudioController::ResetInstanceForTests(); }

    void SetUp() override {
        GalleryTest::SetUp();
        director = engine::FindFirstObjectOfType<SoundDirector>();
        ASSERT_NE(director, nullptr) << "the game scene has no sound director";
        for (int i = 0; i < 10 && !director->IsReady(); ++i) {
            Step();
        }
        ASSERT_TRUE(director->IsReady()) << log.Text();
    }

    engine::AudioSystem& Audio() { return engine::AudioSystem::Of(world); }
    /// The clips started (and heard) since the record was last cleared, music loops left out.
    std::vector<std::string> Sounds() {
        std::vector<std::string> out;
        for (const engine::PlayedClip& p : Audio().Played()) {
            if (!p.muted && !p.loop) {
                out.push_back(p.clip);
            }
        }
        return out;
    }
    /// The music loops started since the record was last cleared.
    std::vector<std::string> Loops() {
        std::vector<std::string> out;
        for (const engine::PlayedClip& p : Audio().Played()) {
            if (p.loop) {
                out.push_back(p.clip);
            }
        }
        return out;
    }
    void Click(engine::Button* button) {
        ASSERT_NE(button, nullptr);
        button->OnPointerClick(engine::PointerEventData{});
    }
    /// The menu's start button: the run begins and the in-game screen opens.
    void StartRun() {
        MenuForm* menu = UIController::Instance().Get<MenuForm>(false);
        ASSERT_NE(menu, nullptr);
        Click(menu->startBtn.Get());
        Step(2);
    }

    SoundDirector* director = nullptr;
};

TEST_F(SoundDirectorTest, EachTrackEventPlaysItsOwnSound) {
    struct Case {
        const char* what;
        float x, z;
        float energy; // set before she is put there (0: as she is)
        std::vector<std::string> sounds;
    } cases[] = {
        {"a plus pick-up (donut)", 0.0f, 6.0f, 0.0f, {"EnergyUp_Sound"}},
        {"a minus pick-up (dumbbell)", -0.8f, 16.0f, 0.0f, {"EnergyDown_Sound"}},
        {"a barrier knocks her back", -0.9f, 22.0f, 0.0f, {"Knock_Sound"}},
        {"she runs into a brick wall", 0.9f, 30.5f, 0.0f, {"Knock_Sound"}},
        {"an outfit gate", -1.0f, 38.0f, 0.0f, {"Outfit_Sound"}},
        {"a colour gate", -1.0f, 45.0f, 0.0f, {"Colour_Sound"}},
        {"a heavy runner on the glass bridge", -0.95f, 92.0f, 80.0f, {"Glass_Sound"}},
        {"the last pick-up that fills her up", 1.0f, 11.0f, 85.0f, {"EnergyUp_Sound", "Full_Sound"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.energy > 0.0f) {
            runner->InitEnergy(c.energy);
        }
        StepSeconds(0.2f); // apart from the case before
        Audio().ClearPlayed();
        Place(c.x, c.z);
        StepPhysics(3);
        EXPECT_EQ(Sounds(), c.sounds) << log.Text();
    }
}

TEST_F(SoundDirectorTest, WaterSplashesAndAStrongRunnerBreaksTheWallAWeakOneIsKnockedBack) {
    // Running into the block wall: weak, she is thrown back; strong, she punches through.
    struct Case {
        const char* what;
        float energy;
        const char* sound;
    } walls[] = {{"a weak runner", 20.0f, "Knock_Sound"}, {"a strong runner", 100.0f, "BreakWall_Sound"}};
    for (const Case& c : walls) {
        SCOPED_TRACE(c.what);
        runner->InitEnergy(c.energy);
        Place(0.0f, 158.6f);
        Audio().ClearPlayed();
        const std::string want = c.sound;
        auto heardIt = [&] {
            const std::vector<std::string> heard = Sounds();
            return std::find(heard.begin(), heard.end(), want) != heard.end();
        };
        Carry(0.25f, 40, heardIt);
        EXPECT_TRUE(heardIt()) << log.Text();
        const std::vector<std::string> heard = Sounds();
        EXPECT_EQ(std::count(heard.begin(), heard.end(), std::string("BreakWall_Sound")),
                  c.energy > 50.0f ? 1 : 0); // one sound for all the blocks she punches
    }

    Audio().ClearPlayed();
    Place(1.0f, 178.0f); // over the half pool's water: she drops into it
    for (int i = 0; i < 60 && Sounds().empty(); ++i) {
        Step();
    }
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Splash_Sound"});
    StepSeconds(3.0f); // she goes under; the run is lost
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"Splash_Sound", "Lose_Sound"}));
    EXPECT_EQ(director->Music(), "");
}

TEST_F(SoundDirectorTest, MenuMusicThenRunMusicThenTheFinishTheDanceAndTheWin) {
    Step(); // the menu, opened as start-up ends, shows in the next frame
    EXPECT_EQ(director->Music(), "Menu");
    ASSERT_NE(AudioController::Instance().GetAudioFormCache("Menu"), nullptr);
    EXPECT_TRUE(AudioController::Instance().GetAudioFormCache("Menu")->IsPlaying());

    Audio().ClearPlayed();
    StartRun();
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Tap_Sound"});
    EXPECT_EQ(Loops(), std::vector<std::string>{"Run_Music"});
    EXPECT_FALSE(AudioController::Instance().GetAudioFormCache("Menu")->IsPlaying());

    Audio().ClearPlayed();
    Place(0.0f, 293.2f);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Finish_Sound"});
    StepPhysics(60); // the walk to the stage; the dance begins
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"Finish_Sound", "Dance_Sound"}));
    EXPECT_EQ(director->Music(), "");
    EXPECT_FALSE(AudioController::Instance().GetAudioFormCache("Run")->IsPlaying());
    StepSeconds(3.5f); // the success screen opens three seconds into the dance
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"Finish_Sound", "Dance_Sound", "Win_Sound"}));
    EXPECT_TRUE(Loops().empty());
}

TEST_F(SoundDirectorTest, TheSettingsSwitchesSilenceSoundsAndMusicUntilTurnedBackOn) {
    auto* settings = UIController::Instance().Get<SettingForm>();
    ASSERT_NE(settings, nullptr);
    Step();
    settings->soundToggle->SetIsOn(false);
    settings->musicToggle->SetIsOn(false);
    ASSERT_TRUE(AudioController::Instance().MuteSounds());
    ASSERT_TRUE(AudioController::Instance().MuteMusics());
    EXPECT_FALSE(AudioController::Instance().GetAudioFormCache("Menu")->IsPlaying());

    Audio().ClearPlayed();
    StartRun();
    Place(0.0f, 6.0f);   // a pick-up
    Place(-0.9f, 22.0f); // a knock-back
    Place(0.0f, 293.2f); // the finish
    StepPhysics(60);
    EXPECT_TRUE(Audio().Played().empty()) << "heard while muted: " << Audio().Played().front().clip;
    EXPECT_EQ(director->Music(), ""); // the dance stopped the (silent) run music

    // Music back on: the music of the screen that shows plays again (the menu, after a run).
    Audio().ClearPlayed();
    UIController::Instance().Get<MenuForm>();
    Step();
    settings->musicToggle->SetIsOn(true);
    EXPECT_EQ(Loops(), std::vector<std::string>{"Menu_Music"});
    EXPECT_TRUE(Sounds().empty()); // sounds are still off
    settings->soundToggle->SetIsOn(true);
    Click(settings->closeBtn.Get());
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Tap_Sound"});
}

} // namespace
