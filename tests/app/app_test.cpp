// The built game binary, run headless or offscreen: start-up in both package modes, the progress
// file and the events file, screenshots, input scripts and recordings, --level, and the rules for
// runs with no display.

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/app_options.h"
#include "tests/app/events_file.h"
#include "tests/support/run_command.h"

namespace fs = std::filesystem;

namespace {

using RunResult = testing_support::CommandResult;

// Runs `command` through the shell (stdout and stderr captured).
RunResult Shell(const std::string& command) {
    return testing_support::RunCommand(command);
}

// Runs the game binary with `args` (no shell metacharacters in them).
RunResult RunApp(const std::string& args) {
    return Shell(std::string(SR_APP_BINARY) + " " + args);
}

class TempDir {
public:
    TempDir() {
        path_ = fs::temp_directory_path() / ("shape-runner-app-test-" + std::to_string(getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Width and height of a PNG file (0 x 0 when it is not one).
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 24> head{};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!in || !std::equal(signature, signature + 8, head.begin())) {
        return {0, 0};
    }
    return {BigEndian32(&head[16]), BigEndian32(&head[20])};
}

using testing_support::Named;
using testing_support::ReadEvents;

// The first of `prefixes` that does not start a line of `text` after the previous one (empty
// when all of them do, in this order).
std::string MissingInOrder(const std::string& text, const std::vector<std::string>& prefixes) {
    std::istringstream in(text);
    size_t at = 0;
    for (std::string line; at < prefixes.size() && std::getline(in, line);) {
        if (line.rfind(prefixes[at], 0) == 0) {
            ++at;
        }
    }
    return at < prefixes.size() ? prefixes[at] : std::string();
}

} // namespace

TEST(AppOptionsTest, ParsesGoodArgumentsAndNamesBadOnes) {
    std::string error;
    auto o = app::ParseOptions({"--screenshot", "out.png", "--size", "720x1280"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->screenshot, "out.png");
    EXPECT_EQ(o->width, 720);
    EXPECT_EQ(o->height, 1280);
    EXPECT_EQ(o->frames, 1); // a screenshot of the first frame unless told otherwise

    o = app::ParseOptions({"--headless", "--frames", "30", "--view", "Runner"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 30);
    EXPECT_EQ(o->view, "Runner");

    o = app::ParseOptions({"--screenshot-at", "40=a.png", "--screenshot-at", "7=b.png", "--input-script", "s.txt",
                           "--record-input", "r.txt", "--events", "e.jsonl", "--level", "101"},
                          error);
    ASSERT_TRUE(o) << error;
    ASSERT_EQ(o->screenshotsAt.size(), 2u);
    EXPECT_EQ(o->screenshotsAt[1].frame, 7);
    EXPECT_EQ(o->screenshotsAt[1].file, "b.png");
    EXPECT_EQ(o->frames, 40); // runs until the last screenshot
    EXPECT_EQ(o->inputScript, "s.txt");
    EXPECT_EQ(o->recordInput, "r.txt");
    EXPECT_EQ(o->events, "e.jsonl");
    EXPECT_EQ(o->level, 101);

    struct Bad {
        std::vector<std::string> args;
        const char* mentions;
    };
    const Bad bad[] = {
        {{"--frames", "0"}, "'0'"},
        {{"--frames", "ten"}, "'ten'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--size", "720"}, "'720'"},
        {{"--size", "5x5"}, "'5x5'"},
        {{"--screenshot", ""}, "--screenshot"},
        {{"--fullscreen"}, "'--fullscreen'"},
        {{"--screenshot-at", "x.png"}, "'x.png'"},
        {{"--screenshot-at", "0=x.png"}, "'0=x.png'"},
        {{"--screenshot-at", "5="}, "'5='"},
        {{"--frames", "3", "--screenshot-at", "9=x.png"}, "after the last frame (3)"},
        {{"--level", "first"}, "'first'"},
        {{"--events", ""}, "--events needs a file name"},
        {{"--input-script"}, "--input-script needs a value"},
        {{"--pause-at", "10", "--headless"}, "--pause-at"},
        {{"--view", ""}, "--view needs"},
        {{"--view"}, "--view needs a value"},
    };
    for (const Bad& b : bad) {
        error.clear();
        EXPECT_FALSE(app::ParseOptions(b.args, error)) << b.args[0];
        EXPECT_NE(error.find(b.mentions), std::string::npos) << error;
    }
}

// The acceptance run: a headless start-up reaches the menu with the progress level on stage,
// writes a progress file that the save tool decodes with the shipped key, and the events file;
// the phone build's offline package does the same (after its one-second wait).
TEST(AppTest, HeadlessStartUpInBothPackageModesReachesTheSameLevel) {
    struct Mode {
        const char* name;
        std::string extra;
        const char* platform;
    };
    const Mode modes[] = {{"desktop", "", "editor-simulation"}, {"phone", "--set platform=android", "offline"}};
    for (const Mode& m : modes) {
        TempDir dir;
        RunResult r = RunApp("--data-dir " + dir / "data" + " --headless --frames 120 --events " + dir / "ev.jsonl" +
                             " " + m.extra);
        ASSERT_EQ(r.status, 0) << m.name << "\n" << r.output;
        std::string missing = MissingInOrder(
            r.output, {"GameCtr init", "SDKCtr init",
                       "DeserializeObjectFromFile:", "assets count:", "UIController init", "ui init completed,ui count",
                       "load level: 1,mode\xEF\xBC\x9A"
                       "0",
                       "SerializeObjectToFile:"});
        EXPECT_EQ(missing, "") << m.name << ": missing or out of order\n" << r.output;
        EXPECT_EQ(r.output.find("init error"), std::string::npos) << r.output;

        RunResult check = Shell(std::string(SR_SAVE_TOOL) + " check " + dir / "data/d.dat");
        EXPECT_EQ(check.status, 0) << check.output;
        RunResult dump = Shell(std::string(SR_SAVE_TOOL) + " dump " + dir / "data/d.dat");
        ASSERT_EQ(dump.status, 0) << dump.output;
        auto record = nlohmann::json::parse(dump.output);
        EXPECT_EQ(record["LevelIndex"], 0) << dump.output;
        EXPECT_EQ(record["SkinID"], 1001) << dump.output;

        auto events = ReadEvents(dir / "ev.jsonl");
        auto finished = Named(events, "startup_finished");
        ASSERT_EQ(finished.size(), 1u) << m.name;
        EXPECT_EQ(finished[0]["platform"], m.platform);
        EXPECT_EQ(finished[0]["level"], 1);
        auto loaded = Named(events, "level_loaded");
        ASSERT_EQ(loaded.size(), 1u);
        EXPECT_EQ(loaded[0]["mode"], 0);
        EXPECT_EQ(loaded[0]["index"], 0);
        EXPECT_FALSE(Named(events, "save_written").empty());
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back()["event"], "quit");
        EXPECT_EQ(events.back()["reason"], "frames");
        if (std::string(m.name) == "phone") {
            EXPECT_GE(finished[0]["seconds"].get<double>(), 1.0); // the one-second wait
        }
    }
}

TEST(AppTest, ScreenshotsAtFramesAndRelativePathsFromTheCallersFolder) {
    TempDir dir;
    RunResult r = Shell("cd " + dir.Path().string() + " && " + SR_APP_BINARY +
                        " --data-dir data --size 180x320 --screenshot-at 2=early.png --screenshot-at 6=late.png"
                        " --screenshot last.png --events ev.jsonl");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Screenshot of frame 2 written to early.png"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Screenshot of frame 6 written to late.png"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Screenshot of frame 6 written to last.png"), std::string::npos) << r.output;
    for (const char* f : {"early.png", "late.png", "last.png"}) {
        EXPECT_EQ(PngSize(dir / f), std::make_pair(180u, 320u)) << f;
    }
    EXPECT_TRUE(fs::exists(dir.Path() / "data" / "d.dat"));
    EXPECT_TRUE(fs::exists(dir.Path() / "ev.jsonl"));

    // A screenshot that cannot be written is an error saying why, found before any frame runs.
    fs::create_directories(dir.Path() / "folder.png");
    for (const std::string& bad : {dir / "missing/x.png", dir / "folder.png"}) {
        for (const std::string& option : {"--screenshot " + bad, "--screenshot-at 5=" + bad}) {
            r = RunApp("--data-dir " + dir / "data" + " " + option + " --frames 100000");
            EXPECT_EQ(r.status, 1) << r.output;
            EXPECT_NE(r.output.find("cannot write " + bad + ": "), std::string::npos) << r.output;
            EXPECT_EQ(r.output.find("Renderer:"), std::string::npos) << "frames ran first:\n" << r.output;
        }
    }
    EXPECT_FALSE(fs::exists(dir.Path() / "missing"));
}

TEST(AppTest, CommandLineProblemsAreNamedAndNothingRuns) {
    TempDir dir;
    const std::string data = "--data-dir " + dir / "data" + " --headless --frames 1 ";
    // A settings file without the save key.
    fs::create_directories(dir.Path() / "keyless");
    std::ofstream(dir / "keyless/settings.json") << R"({"platform": "desktop"})";
    struct Case {
        std::string args;
        const char* says;
        std::string environment = "";
    };
    const Case cases[] = {
        {data + "--set save_key=short", "--set save_key: setting \"save_key\" must be 16 printable ASCII characters"},
        {data, "environment variable SHAPE_RUNNER_SAVE_KEY: setting \"save_key\" must be 16",
         "SHAPE_RUNNER_SAVE_KEY=x"},
        {data + "--assets " + dir / "keyless", "keyless/settings.json: setting \"save_key\" is not given"},
        {data, "environment variable SHAPE_RUNNER_FOO: unknown setting \"foo\"", "SHAPE_RUNNER_FOO=1"},
        {data + "--set ads_sim_seed=0.5", "\"ads_sim_seed\" must be a whole number, not \"0.5\""},
        {data + "--data-dir", "--data-dir needs a value"},
        {data + "--assets", "--assets needs a value"},
        {data + "--set", "--set needs a value"},
        {data + "--set ads_enabled", "--set ads_enabled: expects NAME=VALUE"},
        {data + "--set ads_enabled=maybe", "\"ads_enabled\" must be true or false, not \"maybe\""},
        {data + "--set platform=garbage", "\"platform\" must be one of desktop, android, iphone, ios"},
        {data + "--set no_such_setting=1", "unknown setting \"no_such_setting\""},
        {data + "--view ''", "--view needs the location of a prefab"},
        {data + "--frames nope", "'nope'"},
    };
    for (const Case& c : cases) {
        RunResult r = Shell(c.environment + " " + SR_APP_BINARY + " " + c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_EQ(r.output.find("stopped after"), std::string::npos) << c.args << "\n" << r.output;
    }
}

// A script's taps reach the game at their canvas positions; a recording of that run replays
// to the same pointer events, frame for frame.
TEST(AppTest, InputScriptsPlayAndRecordingsReplayTheSameRun) {
    TempDir dir;
    std::ofstream(dir / "tap.script") << "# two taps and a drag\n"
                                         "wait 9\n"
                                         "tap 540 960\n"
                                         "wait 5\n"
                                         "press 100 200\n"
                                         "wait 3\n"
                                         "move 300 200\n"
                                         "wait 3\n"
                                         "release 300 250\n";
    std::string common = "--data-dir " + dir / "data" + " --headless --frames 40 ";
    RunResult r = RunApp(common + "--input-script " + dir / "tap.script" + " --record-input " + dir / "rec.script" +
                         " --events " + dir / "a.jsonl");
    ASSERT_EQ(r.status, 0) << r.output;
    auto downs = Named(ReadEvents(dir / "a.jsonl"), "pointer_down");
    auto ups = Named(ReadEvents(dir / "a.jsonl"), "pointer_up");
    ASSERT_EQ(downs.size(), 2u);
    ASSERT_EQ(ups.size(), 2u);
    EXPECT_EQ(downs[0]["frame"], 10);
    EXPECT_EQ(downs[0]["x"], 540.0);
    EXPECT_EQ(downs[0]["y"], 960.0);
    EXPECT_EQ(downs[0]["px"], 270.0); // the default 540 x 960 screen
    EXPECT_EQ(ups[0]["frame"], 10);
    EXPECT_EQ(downs[1]["frame"], 15);
    EXPECT_EQ(ups[1]["frame"], 21);
    EXPECT_EQ(ups[1]["y"], 250.0);

    r = RunApp(common + "--input-script " + dir / "rec.script" + " --events " + dir / "b.jsonl");
    ASSERT_EQ(r.status, 0) << r.output;
    auto pointer = [](const std::vector<nlohmann::json>& events) {
        std::vector<std::string> out;
        for (const auto& e : events) {
            if (e["event"] == "pointer_down" || e["event"] == "pointer_up") {
                out.push_back(e.dump());
            }
        }
        return out;
    };
    EXPECT_EQ(pointer(ReadEvents(dir / "b.jsonl")), pointer(ReadEvents(dir / "a.jsonl")));

    std::ofstream(dir / "bad.script") << "wait 2\nclick 1 2\n";
    r = RunApp(common + "--input-script " + dir / "bad.script");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("bad.script:2: unknown command \"click\""), std::string::npos) << r.output;
    r = RunApp(common + "--input-script " + dir / "none.script");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("none.script"), std::string::npos) << r.output;
    r = RunApp(common + "--input-script " + dir.Path().string());
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("it is a folder"), std::string::npos) << r.output;
}

// A whole play-through by pointer input only, as a player would: start from the menu, hold
// to run the first level to its finish, and take the success screen's next button to the second.
TEST(AppTest, AScriptedPlayerPassesTheFirstLevelAndGoesOnToTheSecond) {
    TempDir dir;
    std::ofstream(dir / "play.script") << "wait 30\n"
                                          "tap 540 390        # PLAY\n"
                                          "wait 20\n"
                                          "press 540 700      # hold to run\n"
                                          "wait 1400          # the first level is a straight 300 m\n"
                                          "release 540 700\n"
                                          "wait 120\n"
                                          "tap 540 370        # NEXT on the success screen\n"
                                          "wait 60\n";
    RunResult r = RunApp("--data-dir " + dir / "data" + " --headless --frames 1700 --input-script " +
                         dir / "play.script" + " --events " + dir / "ev.jsonl");
    ASSERT_EQ(r.status, 0) << r.output;
    auto events = ReadEvents(dir / "ev.jsonl");
    auto passed = Named(events, "level_passed");
    ASSERT_EQ(passed.size(), 1u);
    EXPECT_EQ(passed[0]["level_index"], 1);
    std::vector<std::string> screens;
    for (const auto& e : Named(events, "screen_opened")) {
        screens.push_back(e["screen"]);
    }
    EXPECT_EQ(screens, (std::vector<std::string>{"MenuForm", "GameForm", "SuccForm", "MenuForm"}));
    // What a player would have heard: the menu's music, then the run's, her pick-ups, the taps and
    // the win, in the order of the run.
    std::vector<std::string> heard;
    for (const auto& e : events) {
        if (e["event"] == "music" || e["event"] == "sound") {
            const std::string clip = e["clip"];
            if (heard.empty() || heard.back() != clip) {
                heard.push_back(clip);
            }
        }
    }
    auto at = [&](const std::string& clip) { return std::find(heard.begin(), heard.end(), clip) - heard.begin(); };
    ASSERT_LT(at("Menu"), heard.size()) << testing::PrintToString(heard);
    EXPECT_LT(at("Menu"), at("Tap"));
    EXPECT_LT(at("Tap"), at("Run"));
    EXPECT_LT(at("Run"), at("EnergyUp"));
    EXPECT_LT(at("EnergyUp"), at("Win"));
    EXPECT_LT(at("Win"), heard.size());
    auto loaded = Named(events, "level_loaded");
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[1]["id"], 2);
    EXPECT_EQ(loaded[1]["index"], 1);
    EXPECT_GT(loaded[1]["frame"].get<int>(), passed[0]["frame"].get<int>());
    RunResult dump = Shell(std::string(SR_SAVE_TOOL) + " dump " + dir / "data/d.dat");
    ASSERT_EQ(dump.status, 0) << dump.output;
    EXPECT_EQ(nlohmann::json::parse(dump.output)["LevelIndex"], 1);
    // The level end went to the analytics file too.
    std::ifstream analytics(dir / "data/analytics.jsonl");
    std::stringstream text;
    text << analytics.rdbuf();
    EXPECT_NE(text.str().find("\"StageResults\":\"StageSucc\""), std::string::npos) << text.str();
}

// A level that is not in the table is known only after start-up: the run ends right then,
// with status 2 and the ids there are, rather than playing the progress level instead.
TEST(AppTest, LevelOptionWithAnIdNotInTheTableIsAnError) {
    TempDir dir;
    for (const char* id : {"999", "0", "-2147483648"}) {
        RunResult r = RunApp("--data-dir " + dir / "data" + " --headless --frames 600 --level " + id + " --events " +
                             dir / "ev.jsonl");
        EXPECT_EQ(r.status, 2) << id << "\n" << r.output;
        EXPECT_NE(r.output.find(std::string("--level ") + id + ": no normal or challenge level with that id"),
                  std::string::npos)
            << r.output;
        EXPECT_NE(r.output.find("(the level table's ids: 1-"), std::string::npos) << r.output;
        auto events = ReadEvents(dir / "ev.jsonl");
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back()["reason"], "error");
        EXPECT_LT(events.back()["frames"].get<int>(), 600) << "the game ran on";
    }
}

TEST(AppTest, LevelOptionPlaysThatRowWithoutChangingTheProgress) {
    TempDir dir;
    RunResult r =
        RunApp("--data-dir " + dir / "data" + " --headless --frames 20 --level 3 --events " + dir / "ev.jsonl");
    ASSERT_EQ(r.status, 0) << r.output;
    auto loaded = Named(ReadEvents(dir / "ev.jsonl"), "level_loaded");
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0]["id"], 3);
    EXPECT_EQ(loaded[0]["index"], 2);
    RunResult dump = Shell(std::string(SR_SAVE_TOOL) + " dump " + dir / "data/d.dat");
    ASSERT_EQ(dump.status, 0) << dump.output;
    EXPECT_EQ(nlohmann::json::parse(dump.output)["LevelIndex"], 0);
}

TEST(AppTest, WithNoDisplayARunNeedsAFrameCountAndHeadlessRunsUntilStopped) {
    TempDir dir;
    const std::string noDisplay = "env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY ";
    RunResult r = Shell(noDisplay + SR_APP_BINARY + " --data-dir " + dir / "data");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("--screenshot shot.png --frames"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(dir.Path() / "data" / "d.dat")); // nothing ran

    // With a frame count it runs headless.
    r = Shell(noDisplay + SR_APP_BINARY + " --data-dir " + dir / "data" + " --frames 5");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("stopped after 5 frames"), std::string::npos) << r.output;

    // --headless alone runs (paced) until the game is told to stop; then it ends cleanly.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::string data = dir / "data";
        std::string events = dir / "ev.jsonl";
        execl(SR_APP_BINARY, SR_APP_BINARY, "--data-dir", data.c_str(), "--headless", "--events", events.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // Wait until start-up has finished, then ask it to stop as a service manager would.
    bool started = false;
    for (int i = 0; i < 2400 && !started; ++i) { // up to a minute (sanitizer builds start slowly)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        started = !Named(ReadEvents(dir / "ev.jsonl"), "startup_finished").empty();
    }
    EXPECT_TRUE(started);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    auto events = ReadEvents(dir / "ev.jsonl");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["event"], "quit");
    EXPECT_EQ(events.back()["reason"], "signal");
    // Paced: about real time, so the game clock is near the wall clock (not thousands of frames).
    EXPECT_LT(events.back()["frames"].get<int>(), 60 * 6);
    EXPECT_EQ(Shell(std::string(SR_SAVE_TOOL) + " check " + dir / "data/d.dat").status, 0);
}

TEST(AppTest, ViewShowsOnePrefabOfAPackageAndRefusesUnknownOnes) {
    TempDir dir;
    std::string common = "--data-dir " + dir / "data" + " --assets " + std::string(SR_TEST_DATA_DIR) +
                         "/render --package ViewPackage --headless --frames 3";
    RunResult r = RunApp(common + " --view CrateProp");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Viewing CrateProp: 2 renderers"), std::string::npos) << r.output;

    r = RunApp(common + " --view NoSuchProp");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("NoSuchProp"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("no prefab to show"), std::string::npos) << r.output;

    r = RunApp("--data-dir " + dir / "data" + " --package ../x --view CrateProp");
    EXPECT_EQ(r.status, 2) << r.output;
}

// A phone ends a game in the background without a word (kill -9: no save at quit). A challenge
// level passed before that is in the progress file.
TEST(AppTest, APassedChallengeLevelSurvivesAKill) {
    TempDir dir;
    const std::string data = dir / "data";
    const std::string events = dir / "ev.jsonl";
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(SR_APP_BINARY, SR_APP_BINARY, "--data-dir", data.c_str(), "--headless", "--frames", "1000000", "--level",
              "101", "--autoplay", "--events", events.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    bool passed = false;
    for (int i = 0; i < 9600 && !passed; ++i) { // up to four minutes (a sanitizer build on two busy cores)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        for (const auto& e : Named(ReadEvents(events), "level_passed")) {
            passed = passed || e["mode"] == 1;
        }
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(passed) << "the bot did not pass challenge level 101";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended before the kill";
    RunResult dump = Shell(std::string(SR_SAVE_TOOL) + " dump " + data + "/d.dat");
    ASSERT_EQ(dump.status, 0) << dump.output;
    const nlohmann::json record = nlohmann::json::parse(dump.output);
    bool recorded = false;
    for (const auto& c : record["ChallengeLevels"]["Items"]) {
        recorded = recorded || (c["ID"] == 101 && c["IsPass"] == true);
    }
    EXPECT_TRUE(recorded) << dump.output;
}

// Something other than a progress file where the progress file belongs is left alone; the game
// says what it is and where, and ends with a failure instead of waiting on the loading screen.
// The same in a window (the offscreen video driver stands in for a display).
// A data folder the game cannot keep progress in, or a content folder that is not there, stops
// the game before its first frame with the folder named (it used to run on, saving nothing, or
// to blame a setting the missing content folder did not give).
TEST(AppTest, AFolderTheGameCannotUseStopsItBeforeItStarts) {
    TempDir dir;
    const std::string file = dir / "a-file";
    std::ofstream(file) << "not a folder";
    struct Case {
        std::string args;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {"--data-dir " + file, 1, "the data folder " + file + " is not a folder"},
        {"--data-dir " + file + "/sub", 1, "the data folder " + file + "/sub cannot be made"},
        {"--assets " + dir / "no-such-folder", 2, "the content folder " + dir / "no-such-folder" + " is not there"},
    };
    for (const Case& c : cases) {
        RunResult r = RunApp(c.args + " --headless --frames 5");
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_EQ(r.output.find("Shape Runner stopped after"), std::string::npos) << c.args << ": it ran";
    }
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a folder");
}

TEST(AppTest, NoProgressFileInItsPlaceEndsTheGameWithAFailureAndTouchesNothing) {
    TempDir dir;
    struct Case {
        const char* name;
        const char* kind;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"folder", "a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
        {"fifo", "a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"device", "a device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }},
    };
    for (const Case& c : cases) {
        for (const std::string& mode : {std::string("--headless --frames 600"), std::string("--pause-at 600")}) {
            const fs::path data = dir.Path() / c.name;
            fs::remove_all(data);
            fs::create_directories(data);
            c.make(data / "d.dat");
            const auto type = fs::symlink_status(data / "d.dat").type();
            const std::string events = dir / (std::string(c.name) + ".jsonl");
            RunResult r = Shell("timeout 60 " + std::string(SR_APP_BINARY) + " --data-dir " + data.string() + " " +
                                mode + " --events " + events);
            const std::string what = std::string(c.name) + " " + mode;
            EXPECT_EQ(r.status, 1) << what << "\n" << r.output;
            EXPECT_NE(r.output.find("The progress file " + (data / "d.dat").string() + " cannot be used"),
                      std::string::npos)
                << what << "\n"
                << r.output;
            EXPECT_NE(r.output.find(std::string("it is ") + c.kind), std::string::npos) << what << "\n" << r.output;
            EXPECT_NE(r.output.find("move it out of the way"), std::string::npos) << what << "\n" << r.output;
            EXPECT_EQ(fs::symlink_status(data / "d.dat").type(), type) << what;
            EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 1)
                << what << ": something was written next to it";
            auto ev = ReadEvents(events);
            ASSERT_FALSE(ev.empty()) << what;
            EXPECT_EQ(Named(ev, "startup_failed").size(), 1u) << what;
            EXPECT_EQ(ev.back()["reason"], "error") << what;
        }
    }
}
