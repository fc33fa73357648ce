/*
 * Checks attribution tracking through the file it writes, and then the ad and attribution values
 * in the shipped settings. Attribution and Application are used through static calls, so the
 * fixture stops the tracker around each test and points the data path at an empty folder of the
 * test's own. A test then starts the tracker with a token, sends events and reads analytics.jsonl
 * back from disk, while a log capture shows what was reported. The settings test needs no tracker
 * and works on the loaded settings file alone.
 */
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/ad_simulation.h"
#include "engine/platform/application.h"
#include "engine/platform/attribution.h"
#include "engine/platform/settings.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const std::string kToken = "ab12cd34ef56";

class AttributionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A tracker still running from elsewhere would make Start return false, so it is stopped
        // before anything else.
        Attribution::Stop();
        dir =
            fs::path(SR_TEST_TMP_DIR) / "attribution" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Removes the lines of an earlier run, which would otherwise upset the line counts. The
        // folder is named after the test, so tests do not share a file.
        fs::remove_all(dir);
        fs::create_directories(dir);
        Application::SetPersistentDataPath(dir.string());
    }
    // Runs even when an ASSERT ended the test early, so the static tracker and data path do not
    // leak into the next one.
    void TearDown() override {
        Attribution::Stop();
        Application::SetPersistentDataPath("");
    }
    // Opens the file anew on each call and so sees only what has been written out, not what a
    // writer still holds in a buffer. A missing file gives an empty list.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        std::ifstream in(dir / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            out.push_back(line);
        }
        return out;
    }
    // Takes a vector of pairs and not a map, because a map would sort the keys and hide the order
    // in which they were added.
    static AttributionEvent Event(const std::string& id, std::vector<std::pair<std::string, std::string>> params) {
        AttributionEvent e(id);
        for (auto& [k, v] : params) {
            e.AddPartnerParameter(k, v);
        }
        return e;
    }

    fs::path dir;
    LogCapture log;
};

TEST_F(AttributionTest, EachEventIsOneJsonLineWrittenAtOnce) {
    AttributionConfig config(kToken, AttributionEnvironment::Production);
    config.SetLogLevel(AttributionLogLevel::Verbose);
    ASSERT_TRUE(Attribution::Start(config));
    // Keys deliberately out of alphabetical order: the file keeps the order they were added in.
    ASSERT_TRUE(Attribution::TrackEvent(Event("LevelEnd", {{"level", "Common_3"}, {"StageResults", "StageSucc"}})));
    ASSERT_EQ(Lines().size(), 1u) << "the line must be on disk before the next event";
    ASSERT_TRUE(Attribution::TrackEvent(Event("RV_ButtonShow", {{"AD", "RV_Challenge \"quoted\""}})));

    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    // Matched against the raw text because parsing into nlohmann::json sorts the keys, which would
    // lose the order being tested. The time must be UTC with three digits of milliseconds.
    const std::regex shape(R"(^\{"time":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z","event":"LevelEnd",)"
                           R"("params":\{"level":"Common_3","StageResults":"StageSucc"\},"env":"production"\}$)");
    EXPECT_TRUE(std::regex_match(lines[0], shape)) << lines[0];
    const auto second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(second["event"], "RV_ButtonShow");
    // This line is parsed instead, to show that the quotes in the value were escaped and come back
    // unchanged.
    EXPECT_EQ(second["params"], nlohmann::json({{"AD", "RV_Challenge \"quoted\""}}));
    EXPECT_EQ(second["env"], "production");
    for (const auto& line : lines) {
        EXPECT_EQ(line.find(kToken), std::string::npos);
    }
    EXPECT_FALSE(log.Contains(kToken));
}

TEST_F(AttributionTest, AnUnwritableFileIsLoggedAndTrackingGoesOn) {
    ASSERT_TRUE(Attribution::Start(AttributionConfig(kToken, AttributionEnvironment::Sandbox)));
    fs::create_directories(dir / "analytics.jsonl"); // a folder where the file should be: cannot be opened
    // Starts as true, so the false checked below can only come from TrackEvent.
    bool written = true;
    EXPECT_NO_THROW(written = Attribution::TrackEvent(Event("LevelStart", {{"level", "Common_1"}})));
    EXPECT_FALSE(written);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("analytics.jsonl"));
    EXPECT_TRUE(log.Contains("LevelStart"));

    // fs::remove deletes a folder only when it is empty. The next event is written without a new
    // Start, so one failed write must not end tracking.
    fs::remove(dir / "analytics.jsonl");
    EXPECT_TRUE(Attribution::TrackEvent(Event("LevelStart", {{"level", "Common_2"}})));
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(Lines()[0])["params"]["level"], "Common_2");
    EXPECT_EQ(nlohmann::json::parse(Lines()[0])["env"], "sandbox");
}

TEST_F(AttributionTest, NothingIsTrackedBeforeAStartWithAToken) {
    EXPECT_FALSE(Attribution::TrackEvent(Event("LevelStart", {{"level", "Common_1"}})));
    EXPECT_TRUE(log.Contains("before the SDK started"));
    EXPECT_FALSE(Attribution::Start(AttributionConfig("", AttributionEnvironment::Sandbox)));
    EXPECT_TRUE(log.Contains("no app token"));
    EXPECT_FALSE(Attribution::IsStarted());
    EXPECT_FALSE(fs::exists(dir / "analytics.jsonl"));

    // Errors-only logging keeps the start quiet; errors still show.
    log.Clear();
    AttributionConfig quiet(kToken, AttributionEnvironment::Sandbox, true);
    quiet.SetLogLevel(AttributionLogLevel::Error);
    EXPECT_TRUE(Attribution::Start(quiet));
    EXPECT_TRUE(log.Lines().empty()) << log.Text();
    // A second Start while running is refused and logs one error. The count is 1 because the log
    // was cleared above and the first Start wrote nothing.
    EXPECT_FALSE(Attribution::Start(quiet));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

// The shipped settings: secrets marked, every ad and attribution setting present with its shape.
TEST(ShippedSettingsTest, AdAndAttributionSettingsArePresentAndSecretsMarked) {
    Settings::Clear();
    // Stops the test unless the result list is empty, since the checks below depend on the file
    // having been loaded.
    ASSERT_EQ(Settings::LoadFile(std::string(SR_ASSETS_DIR) + "/settings.json"), std::vector<std::string>{});
    const std::regex hexUnit("[0-9a-f]{16}");
    for (const char* unit : {"ads_banner_unit", "ads_mrec_unit", "ads_interstitial_unit", "ads_rewarded_unit"}) {
        // regex_match has to cover the whole string, so a unit id that is longer, shorter or in
        // upper case fails.
        EXPECT_TRUE(std::regex_match(Settings::GetString(unit), hexUnit)) << unit;
    }
    EXPECT_TRUE(std::regex_match(Settings::GetString("ads_sdk_key"), std::regex("[A-Za-z0-9_-]{86}")));
    EXPECT_TRUE(std::regex_match(Settings::GetString("attribution_app_token"), std::regex("[a-z0-9]{12}")));
    EXPECT_TRUE(Settings::IsSecret("ads_sdk_key"));
    EXPECT_TRUE(Settings::IsSecret("attribution_app_token"));
    EXPECT_EQ(Settings::GetString("attribution_environment"), "sandbox");
    EXPECT_TRUE(Settings::Get("ads_enabled").has_value());
    const std::string described = Settings::Describe();
    // The description of all settings must not contain either secret's value, whatever else it
    // prints.
    EXPECT_EQ(described.find(Settings::GetString("ads_sdk_key")), std::string::npos);
    EXPECT_EQ(described.find(Settings::GetString("attribution_app_token")), std::string::npos);
    Settings::Clear();
}

} // namespace
