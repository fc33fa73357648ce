// The game controller through the real game scene: start-up, the choice of the normal level,
// challenge levels, failed runs, replay, the next level, the tables, vibration and --level.

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/haptics.h"
#include "framework/utils/io_util.h"
#include "game/flow/level.h"
#include "tests/game/flow/game_flow_fixture.h"

using namespace flow_test;

namespace {

class GameCtrTest : public GameFlowFixture {
protected:
    // Records every onLoadLevel of `ctr` as (mode, index).
    void Listen(GameCtr& ctr) {
        ctr.onLoadLevel.Subscribe([this](int mode, int index) { loads.emplace_back(mode, index); });
    }
    int LevelId(GameCtr& ctr) { return ctr.GetLevel() ? ctr.GetLevel()->Data().ID : -1; }
    // The progress file as written (an empty record when there is none).
    PlayerData Saved() {
        std::optional<PlayerData> d = TorvaneFramework::Runtime::Utils::IOUtil::DeserializeObjectFromFile<PlayerData>(
            (dataFolder.Path() / "d.dat").string(), engine::Settings::GetString("save_key"));
        EXPECT_TRUE(d.has_value());
        return d.value_or(PlayerData{});
    }
    std::vector<std::pair<int, int>> loads;
};

// Ten normal rows over the three shipped templates, with two challenge rows between them.
std::vector<Row> TenNormalRows() {
    std::vector<Row> rows;
    for (int i = 1; i <= 10; ++i) {
        rows.push_back({i, "Level_00" + std::to_string(1 + (i - 1) % 3), 0});
        if (i == 3 || i == 7) {
            rows.push_back({100 + i, "Challenge_001", 1, i});
        }
    }
    return rows;
}

TEST_F(GameCtrTest, StartUpEndsOnTheMenuWithOneLevelAndOneRunnerAndSavesTheRecord) {
    GameCtr& ctr = StartGame();
    EXPECT_EQ(LevelId(ctr), 1);
    EXPECT_EQ(CountLive<Level>(), 1);
    EXPECT_EQ(CountLive<Player>(), 1);
    EXPECT_NE(ctr.GetPlayer(), nullptr);
    EXPECT_FALSE(ctr.loading->ActiveSelf()); // the overlay is hidden at the end
    EXPECT_FLOAT_EQ(ctr.StartupProgress(), 1.0f);
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
    EXPECT_TRUE(ctr.IsVibrate());

    // The log lines of start-up, in order.
    const std::vector<std::string> order = {"GameCtr init",
                                            "SDKCtr init",
                                            "assets count:",
                                            "UIController init",
                                            "ui init completed,ui count",
                                            "load level: 1,mode\xEF\xBC\x9A"
                                            "0"};
    size_t at = 0;
    for (const engine::LogLine& line : log.Lines()) {
        if (at < order.size() && line.text.rfind(order[at], 0) == 0) {
            ++at;
        }
    }
    EXPECT_EQ(at, order.size()) << "missing \"" << (at < order.size() ? order[at] : "") << "\"\n" << log.Text();

    // The record was written with the tables matched: every skin row and every challenge row.
    PlayerData saved = Saved();
    EXPECT_EQ(saved.LevelIndex, 0);
    EXPECT_EQ(saved.SkinID, 1001);
    ASSERT_TRUE(saved.Skins && saved.ChallengeLevels);
    EXPECT_EQ(saved.Skins->Count(), 6);
    const int unlocks[] = {3, 6, 10, 15, 20, 25};
    ASSERT_EQ(saved.ChallengeLevels->Count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ((*saved.ChallengeLevels)[i].UnlockIndex, unlocks[i]) << i;
    }

    ASSERT_EQ(EventsNamed("level_loaded").size(), 1u);
    EXPECT_EQ(EventsNamed("level_loaded")[0]["id"], 1);
    ASSERT_EQ(EventsNamed("startup_finished").size(), 1u);
    EXPECT_EQ(EventsNamed("save_written").size(), 1u);
}

TEST_F(GameCtrTest, NormalLevelsCycleInTableOrderAndTheCaptionKeepsTheCounter) {
    WriteLevelTable(TenNormalRows());
    GameCtr& ctr = StartGame();
    Listen(ctr);
    struct Case {
        int levelIndex;
        int expectedId;
    };
    for (Case c : {Case{10, 1}, Case{23, 4}, Case{9, 10}, Case{0, 1}}) {
        PlayerDataCtr::PlayerData()->LevelIndex = c.levelIndex;
        loads.clear();
        ctr.LoadNormalLevel();
        Step();
        EXPECT_EQ(LevelId(ctr), c.expectedId) << "LevelIndex " << c.levelIndex;
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ(loads[0], std::make_pair(0, c.levelIndex)); // the unwrapped counter
        EXPECT_EQ(CountLive<Level>(), 1);
        EXPECT_EQ(CountLive<Player>(), 1);
    }
}

TEST_F(GameCtrTest, TheTwoListsKeepTableOrderAndLeaveOtherModesOut) {
    WriteLevelTable({{5, "Level_001", 0},
                     {50, "Challenge_001", 1, 2},
                     {6, "Level_002", 0},
                     {99, "Level_003", 2},
                     {51, "Challenge_001", 1, 4},
                     {7, "Level_003", 0}});
    GameCtr& ctr = StartGame();
    auto ids = [](const std::vector<LevelConfigData>& rows) {
        std::vector<int> out;
        for (const auto& r : rows) {
            out.push_back(r.ID);
        }
        return out;
    };
    EXPECT_EQ(ids(ctr.GetNormalLevelList()), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(ids(ctr.GetChallengeLevelList()), (std::vector<int>{50, 51}));
    // The player's challenge records were made from the challenge rows, in table order.
    const auto& records = *PlayerDataCtr::PlayerData()->ChallengeLevels;
    ASSERT_EQ(records.Count(), 2);
    EXPECT_EQ(records[0].ID, 50);
    EXPECT_EQ(records[1].UnlockIndex, 4);
    // --level of a row that is neither normal nor challenge is refused.
    EXPECT_EQ(ctr.LoadLevelById(99), nullptr);
}

TEST_F(GameCtrTest, ChallengeLevelsLoadByRecordPositionAndAnUnknownIdTakesTheFirst) {
    WriteLevelTable(TenNormalRows());
    GameCtr& ctr = StartGame();
    Listen(ctr);
    ctr.LoadChallengeLevel(107);
    EXPECT_EQ(LevelId(ctr), 107);
    EXPECT_EQ(ctr.GetLevel()->levelType, LevelType::Challenge);
    ctr.LoadChallengeLevel(4242); // no record with that id
    Step();
    EXPECT_EQ(LevelId(ctr), 103);
    EXPECT_EQ(loads, (std::vector<std::pair<int, int>>{{1, 1}, {1, 0}}));
    EXPECT_EQ(CountLive<Level>(), 1);
    EXPECT_EQ(CountLive<Player>(), 1);
}

TEST_F(GameCtrTest, AFailedChallengeRunLogsChallengeAndReplayReturnsToTheProgressLevel) {
    WriteLevelTable(TenNormalRows());
    GameCtr& ctr = StartGame();
    PlayerDataCtr::PlayerData()->LevelIndex = 4;
    ctr.LoadChallengeLevel(103);
    ctr.SetIsGameOver(true);
    ctr.SetIsGameOver(true); // a second hazard in the same run: the run has already ended
    EXPECT_TRUE(ctr.IsGameOver());
    ASSERT_EQ(EventsNamed("run_failed").size(), 1u);

    std::vector<nlohmann::json> ends;
    for (const auto& line : Analytics()) {
        if (line["event"] == "LevelEnd") {
            ends.push_back(line);
        }
    }
    ASSERT_EQ(ends.size(), 1u) << dataFolder.Path();
    EXPECT_EQ(ends[0]["params"]["level"], "Challenge_5"); // LevelIndex + 1, not the challenge position
    EXPECT_EQ(ends[0]["params"]["StageResults"], "StageFail");

    ctr.Replay();
    Step();
    EXPECT_FALSE(ctr.IsGameOver());
    EXPECT_EQ(LevelId(ctr), 5); // the normal level of the progress, not the challenge level
    EXPECT_EQ(CountLive<Level>(), 1);
}

TEST_F(GameCtrTest, NextLevelRightAfterStartUpReplacesLevelAndRunner) {
    GameCtr& ctr = StartGame();
    Level* first = ctr.GetLevel();
    Player* firstRunner = ctr.GetPlayer();
    PlayerDataCtr::PlayerData()->LevelIndex = 1;
    ctr.LoadNextLevel();
    // The new level's colliders were built during the load, not left to the first physics step.
    EXPECT_FALSE(world.GetSystem<engine::PhysicsWorld>()->HasPendingChanges());
    Step();
    EXPECT_EQ(LevelId(ctr), 2);
    EXPECT_NE(ctr.GetLevel(), first);
    EXPECT_NE(ctr.GetPlayer(), firstRunner);
    EXPECT_EQ(CountLive<Level>(), 1);
    EXPECT_EQ(CountLive<Player>(), 1);
    EXPECT_FALSE(ctr.IsGameOver());
}

TEST_F(GameCtrTest, VibrationPlaysOnlyWhileSwitchedOn) {
    GameCtr& ctr = StartGame();
    engine::Haptics::ClearRecord();
    ctr.Vibrate(engine::HapticPattern::LightImpact);
    ctr.SetIsVibrate(false);
    ctr.Vibrate(engine::HapticPattern::MediumImpact);
    EXPECT_EQ(engine::Haptics::Played(), std::vector<engine::HapticPattern>{engine::HapticPattern::LightImpact});
}

TEST_F(GameCtrTest, AStartLevelReplacesTheProgressLevelWithoutTouchingTheRecord) {
    WriteLevelTable(TenNormalRows());
    ASSERT_TRUE(GameScene::Load());
    engine::FindFirstObjectOfType<GameCtr>()->SetStartLevel(6);
    GameCtr& ctr = StartGame();
    EXPECT_EQ(LevelId(ctr), 6);
    ASSERT_EQ(EventsNamed("level_loaded").size(), 1u); // the progress level was never loaded
    EXPECT_EQ(EventsNamed("level_loaded")[0]["index"], 5);
    EXPECT_EQ(PlayerDataCtr::PlayerData()->LevelIndex, 0);
    EXPECT_EQ(CountLive<Player>(), 1);
}

TEST_F(GameCtrTest, BrokenRowsAreNamedAndLeaveTheStageAsItWas) {
    WriteLevelTable({{1, "Level_001", 0}, {2, "NoSuchLevel", 0}, {3, "Track_Straight", 0}});
    GameCtr& ctr = StartGame();
    Player* runner = ctr.GetPlayer();
    const std::pair<int, const char*> rows[] = {{1, "\"NoSuchLevel\" of level row 2 does not load"},
                                                {2, "\"Track_Straight\" of level row 3 has no Level component"}};
    for (auto [index, says] : rows) {
        PlayerDataCtr::PlayerData()->LevelIndex = index;
        log.Clear();
        EXPECT_EQ(ctr.LoadNormalLevel(), nullptr);
        Step();
        EXPECT_TRUE(log.Contains(says)) << log.Text();
        EXPECT_EQ(CountLive<Level>(), 0);
        EXPECT_EQ(ctr.GetPlayer(), runner); // no new runner for a level that did not load
    }
    EXPECT_EQ(CountLive<Player>(), 1);
    EXPECT_EQ(ctr.LoadLevelById(77), nullptr);
    EXPECT_TRUE(log.Contains("no normal or challenge level row with id 77"));
}

TEST_F(GameCtrTest, ATableWithoutNormalRowsIsReportedAndStartUpStillFinishes) {
    WriteLevelTable({{1, "Challenge_001", 1, 1}});
    GameCtr& ctr = StartGame();
    EXPECT_EQ(ctr.GetLevel(), nullptr);
    EXPECT_TRUE(log.Contains("LoadNormalLevel: the level table has no normal level"));
    EXPECT_FALSE(ctr.loading->ActiveSelf());
}

// Something other than a progress file in its place is not touched; the game says what is wrong
// and where, and asks the app to end with a failure instead of waiting on the loading screen.
TEST_F(GameCtrTest, AFolderInThePlaceOfTheProgressFileEndsTheStartUpWithAFailure) {
    namespace fs = std::filesystem;
    const fs::path file = dataFolder.Path() / "d.dat";
    fs::create_directories(file / "keep");
    engine::Application::ClearQuit();
    EXPECT_TRUE(GameScene::Load()) << log.Text();
    GameCtr* ctr = engine::FindFirstObjectOfType<GameCtr>();
    ASSERT_NE(ctr, nullptr);
    for (int i = 0; i < 120 && !engine::Application::QuitRequested(); ++i) {
        Step();
    }
    EXPECT_TRUE(engine::Application::QuitRequested());
    EXPECT_EQ(engine::Application::ExitStatus(), 1);
    EXPECT_FALSE(ctr->IsReady());
    EXPECT_TRUE(log.Contains("The progress file " + file.string() + " cannot be used: ")) << log.Text();
    EXPECT_TRUE(log.Contains("not a regular file")) << log.Text();
    EXPECT_TRUE(log.Contains("move it out of the way")) << log.Text();
    EXPECT_FALSE(log.Contains("Unhandled exception")) << log.Text();
    ASSERT_EQ(EventsNamed("startup_failed").size(), 1u);
    EXPECT_EQ(EventsNamed("startup_failed")[0]["file"], file.string());
    ctr->OnApplicationQuit(); // the app's last save writes nothing either
    EXPECT_TRUE(fs::is_directory(file / "keep"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dataFolder.Path()), fs::directory_iterator()), 1)
        << "nothing was set aside or written next to it";
    engine::Application::ClearQuit();
}

// A passed challenge level is in the progress file at once: a phone that kills the app right
// after the finish (no save at quit) must not lose it.
TEST_F(GameCtrTest, APassedChallengeLevelIsSavedAtOnce) {
    WriteLevelTable(TenNormalRows());
    GameCtr& ctr = StartGame();
    ctr.LoadChallengeLevel(103);
    ctr.PassChallengeLevel();
    PlayerData saved = Saved();
    ASSERT_TRUE(saved.ChallengeLevels);
    EXPECT_TRUE((*saved.ChallengeLevels)[0].IsPass);
    EXPECT_EQ(saved.LevelIndex, 0) << "a challenge level is no normal level";
    // Quitting writes the same record again.
    ctr.OnApplicationQuit();
    EXPECT_EQ(Saved(), saved);
}

} // namespace

// The events file logs the runner's energy when it changes, not every time she announces it (a
// touch at full energy, a block of a wall that takes nothing).
TEST_F(GameCtrTest, EnergyIsLoggedWhenItChanges) {
    GameCtr& ctr = StartGame();
    Player* runner = ctr.GetPlayer();
    ASSERT_NE(runner, nullptr);
    const size_t before = EventsNamed("energy_changed").size();
    runner->AddEnergy(BlendShape::None, 10.0f);
    runner->AddEnergy(BlendShape::None, 0.0f);
    runner->AddEnergy(BlendShape::None, 200.0f);
    runner->AddEnergy(BlendShape::None, 5.0f); // already full
    const auto logged = EventsNamed("energy_changed");
    ASSERT_EQ(logged.size(), before + 2);
    EXPECT_EQ(logged.back()["energy"], 100.0);
    EXPECT_EQ(logged.back()["full"], true);
}
