#pragma once
// The real game for screen tests: the game scene starts over a copy of the game's package whose
// level table the test writes (the levels of tests/data/levels are added to the copy), on a
// 1080 x 1920 screen, with the simulated ad SDK filling every load after 0.5 s and full-screen ads
// that play 2 s and close by themselves. The player only taps: every screen is reached through
// its buttons on the shipped templates.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/screen.h"
#include "engine/platform/settings.h"
#include "engine/ui/grid_view.h"
#include "framework/ui/ui_controller.h"
#include "game/flow/game_ctr.h"
#include "tests/game/flow/game_flow_fixture.h"
#include "tests/game/screens/finger.h"

namespace screens_test {

class GameScreensFixture : public flow_test::GameFlowFixture {
protected:
    GameScreensFixture() {
        namespace fs = std::filesystem;
        for (const auto& level : fs::directory_iterator(fs::path(SR_TEST_DATA_DIR) / "levels")) {
            fs::copy_file(level.path(), assets.Path() / "DefaultPackage" / "Levels" / level.path().filename());
        }
        engine::Screen::SetSize(1080, 1920);
        engine::Settings::Set("ads_sim_latency", "0.5");
        engine::Settings::Set("ads_sim_fill_rate", "1");
        engine::Settings::Set("ads_sim_watch_seconds", "2");
    }

    /// Starts the game on a table of `normal` normal levels and `challenges` challenge levels, all
    /// of them the level `level` of tests/data/levels: "Sprint" (a short run to the finish) or
    /// "Splash" (the same with a pool on the left half of the track). The challenge rows unlock at
    /// 3, 4, 5, ...
    GameCtr& Start(int normal = 1, int challenges = 1, const std::string& level = "Sprint") {
        std::vector<flow_test::Row> rows;
        for (int i = 0; i < normal; ++i) {
            rows.push_back({1 + i, level, 0});
        }
        for (int i = 0; i < challenges; ++i) {
            rows.push_back({101 + i, level, 1, 3 + i});
        }
        WriteLevelTable(rows);
        GameCtr& ctr = StartGame();
        Step();
        return ctr;
    }

    static TorvaneFramework::Runtime::UI::UIController& Ui() {
        return TorvaneFramework::Runtime::UI::UIController::Instance();
    }
    /// The live copy of a screen (created on first request, not shown by this).
    template <class T> static T* Screen() { return Ui().Get<T>(false); }
    /// Whether the screen's contents are on screen.
    template <class T> static bool IsOpen() { return Screen<T>()->root->ActiveInHierarchy(); }

    /// The item component a grid shows for `index`, null when that cell is not in view.
    template <class Item> static Item* Shown(engine::GridView& grid, int index) {
        auto it = grid.ShownItems().find(index);
        if (it == grid.ShownItems().end() || !it->second) {
            return nullptr;
        }
        return it->second->template GetComponent<Item>();
    }

    /// Whether an object (or a button's object) is on screen.
    static bool Visible(const engine::Ref<engine::GameObject>& go) { return go && go->ActiveInHierarchy(); }
    template <class C> static bool Visible(const engine::Ref<C>& c) {
        return c && c->gameObject()->ActiveInHierarchy();
    }

    /// Runs frames until `done` holds (at most `seconds` of game time); whether it held.
    template <class Pred> bool StepUntil(Pred done, float seconds) {
        const int frames = static_cast<int>(seconds * 60.0f);
        for (int i = 0; i < frames && !done(); ++i) {
            Step();
        }
        return done();
    }

    /// Events of one name, counted.
    int Count(const std::string& name) const { return static_cast<int>(EventsNamed(name).size()); }
    /// `ad_shown` events of one format, counted.
    int AdsShown(const std::string& format) const {
        int n = 0;
        for (const auto& e : EventsNamed("ad_shown")) {
            n += e["format"] == format ? 1 : 0;
        }
        return n;
    }

    Finger finger{[this] { Step(); }};
};

} // namespace screens_test
