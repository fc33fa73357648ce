#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/app_options.h"
#include "tests/support/run_command.h"

namespace {

using RunResult = testing_support::CommandResult;

// Runs the game binary with `args` (no shell metacharacters in them), capturing stdout and stderr.
RunResult RunApp(const std::string& args) {
    return testing_support::RunCommand(std::string(SR_APP_BINARY) + " " + args);
}

std::filesystem::path TempDir() {
    auto dir = std::filesystem::temp_directory_path() /
               ("shape-runner-app-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    return dir;
}

std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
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
        {{"--view", ""}, "--view needs"},
        {{"--view"}, "--view needs a value"},
    };
    for (const Bad& b : bad) {
        error.clear();
        EXPECT_FALSE(app::ParseOptions(b.args, error));
        EXPECT_NE(error.find(b.mentions), std::string::npos) << error;
    }
}

TEST(AppTest, ScreenshotRunWritesAPngOfTheAskedSize) {
    auto dir = TempDir();
    auto png = dir / "shot.png";
    RunResult r = RunApp("--data-dir " + dir.string() + " --screenshot " + png.string() + " --frames 3 --size 120x200");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Screenshot of frame 3"), std::string::npos) << r.output;
    std::ifstream in(png, std::ios::binary);
    std::array<unsigned char, 24> head{};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    ASSERT_TRUE(in) << "no PNG written";
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(signature, signature + 8, head.begin()));
    EXPECT_EQ(BigEndian32(&head[16]), 120u); // IHDR width
    EXPECT_EQ(BigEndian32(&head[20]), 200u); // IHDR height
    std::filesystem::remove_all(dir);
}

TEST(AppTest, HeadlessRunStopsCleanlyAndBadOptionsFail) {
    auto dir = TempDir();
    RunResult r = RunApp("--data-dir " + dir.string() + " --headless --frames 5");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("stopped after 5 frames"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("demo scene"), std::string::npos) << r.output;

    r = RunApp("--data-dir " + dir.string() + " --frames nope");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("'nope'"), std::string::npos) << r.output;

    // A screenshot that cannot be written is an error saying why, found before any frame runs.
    std::filesystem::create_directories(dir / "folder.png");
    for (const auto& bad : {dir / "missing" / "x.png", dir / "folder.png"}) {
        r = RunApp("--data-dir " + dir.string() + " --screenshot " + bad.string() + " --frames 100000");
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find("cannot write " + bad.string() + ": "), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("Renderer:"), std::string::npos) << "frames ran first:\n" << r.output;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    std::filesystem::remove_all(dir);
}

TEST(AppTest, CommandLineProblemsAreNamedAndNothingRuns) {
    auto dir = TempDir();
    const std::string data = "--data-dir " + dir.string() + " --headless --frames 1 ";
    struct Case {
        std::string args;
        const char* says;
    };
    const Case cases[] = {
        {data + "--data-dir", "--data-dir needs a value"},
        {data + "--assets", "--assets needs a value"},
        {data + "--set", "--set needs a value"},
        {data + "--set ads_enabled", "--set ads_enabled: expects NAME=VALUE"},
        {data + "--set ads_enabled=maybe", "\"ads_enabled\" must be true or false, not \"maybe\""},
        {data + "--set platform=garbage", "\"platform\" must be one of desktop, android, iphone, ios"},
        {data + "--set no_such_setting=1", "unknown setting \"no_such_setting\""},
        {data + "--view ''", "--view needs the location of a prefab"},
    };
    for (const Case& c : cases) {
        RunResult r = RunApp(c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_EQ(r.output.find("stopped after"), std::string::npos) << c.args << "\n" << r.output;
    }
    std::filesystem::remove_all(dir);
}

TEST(AppTest, ViewShowsOnePrefabOfAPackageAndRefusesUnknownOnes) {
    auto dir = TempDir();
    std::string common = "--data-dir " + dir.string() + " --assets " + std::string(SR_TEST_DATA_DIR) +
                         "/render --package ViewPackage --headless --frames 3";
    RunResult r = RunApp(common + " --view CrateProp");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Viewing CrateProp: 2 renderers"), std::string::npos) << r.output;

    r = RunApp(common + " --view NoSuchProp");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("NoSuchProp"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("no prefab to show"), std::string::npos) << r.output;

    r = RunApp("--data-dir " + dir.string() + " --package ../x --view CrateProp");
    EXPECT_EQ(r.status, 2) << r.output;
    std::filesystem::remove_all(dir);
}
