#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/haptics.h"
#include "engine/platform/settings.h"

using namespace engine;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::Clear();
        dir = std::filesystem::path(SR_TEST_TMP_DIR) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        Settings::Clear();
        unsetenv("SHAPE_RUNNER_AD_UNIT");
    }
    std::string Write(const std::string& text) {
        auto p = dir / "settings.json";
        std::ofstream(p) << text;
        return p.string();
    }
    std::filesystem::path dir;
    LogCapture log;
};

TEST_F(SettingsTest, FileThenEnvironmentThenCommandLine) {
    ASSERT_TRUE(Settings::LoadFile(Write(R"({"ad_unit": "file", "latency": {"value": 1.5}, "ads_enabled": true,
        "save_key": {"value": "0123456789abcdef", "secret": true}})")));
    EXPECT_EQ(Settings::GetString("ad_unit"), "file");
    EXPECT_FLOAT_EQ(Settings::GetFloat("latency", 0), 1.5f);
    EXPECT_TRUE(Settings::GetBool("ads_enabled", false));
    setenv("SHAPE_RUNNER_AD_UNIT", "env", 1);
    Settings::ApplyEnvironment();
    EXPECT_EQ(Settings::GetString("ad_unit"), "env");
    Settings::ApplyArguments({"--set", "ad_unit=cli", "--set=latency=3"});
    EXPECT_EQ(Settings::GetString("ad_unit"), "cli");
    EXPECT_EQ(Settings::GetInt("latency", 0), 3);
    EXPECT_EQ(Settings::GetInt("missing", 7), 7);
}

TEST_F(SettingsTest, SecretsAreNeverShown) {
    ASSERT_TRUE(Settings::LoadFile(Write(R"({"save_key": {"value": "0123456789abcdef", "secret": true}})")));
    EXPECT_EQ(Settings::GetString("save_key"), "0123456789abcdef");
    std::string described = Settings::Describe();
    EXPECT_EQ(described.find("0123456789abcdef"), std::string::npos);
    EXPECT_NE(described.find("save_key = ***"), std::string::npos);
}

TEST_F(SettingsTest, MalformedFileIsReportedWithItsPathAndKeepsValues) {
    Settings::Set("ad_unit", "kept");
    std::string path = Write("{ not json");
    EXPECT_FALSE(Settings::LoadFile(path));
    EXPECT_EQ(Settings::GetString("ad_unit"), "kept");
    EXPECT_TRUE(log.Contains(path));
    Settings::ApplyArguments({"--set", "novalue"});
    EXPECT_TRUE(log.Contains("--set expects NAME=VALUE"));
}

TEST_F(SettingsTest, ApplicationReadsItsCommandLineAndEmulatesThePhone) {
    std::ofstream(dir / "settings.json") << R"({"platform": "desktop", "reachability": "none"})";
    auto rest = Application::Init(
        {"--assets", dir.string(), "--data-dir", (dir / "data").string(), "--headless", "--set", "platform=android"});
    EXPECT_EQ(rest, std::vector<std::string>{"--headless"});
    EXPECT_EQ(Application::PersistentDataPath(), (dir / "data").string());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data"));
    EXPECT_TRUE(Application::IsMobilePlatform());
    EXPECT_EQ(Application::InternetReachability(), NetworkReachability::NotReachable);
    Settings::Set("reachability", "carrier");
    EXPECT_EQ(Application::InternetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
    Application::SetAssetsPath("");
    Application::SetPersistentDataPath("");
}

TEST(HapticsTest, PatternsAreRecordedInOrder) {
    Haptics::ClearRecord();
    Haptics::Play(HapticPattern::LightImpact);
    Handheld::Vibrate();
    Haptics::Play(HapticPattern::MediumImpact);
    EXPECT_EQ(Haptics::Played(), (std::vector<HapticPattern>{HapticPattern::LightImpact, HapticPattern::Vibrate,
                                                             HapticPattern::MediumImpact}));
}

} // namespace
