// The screens tour (tests/data/sessions/screens_tour/tour.script) played by the built game from a
// new progress record, headless, over a copy of the game's assets whose first level is "Splash"
// (tests/data/levels: a pool to fall into): every step of the script shows in the events file in
// order, and the progress file ends with what the player did.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "tests/app/events_file.h"
#include "tests/support/read_file.h"
#include "tests/support/run_command.h"

namespace fs = std::filesystem;

namespace {

/// One step of the tour: the fields an event must have.
struct Step {
    // Used only in the failure message, to say in words which step was not found.
    const char* what;
    nlohmann::json fields;
};

/// Whether `event` has every field of `fields` with the same value.
bool Matches(const nlohmann::json& event, const nlohmann::json& fields) {
    // Only the listed fields count, so an event may carry others, such as a frame number, and
    // still match. Empty `fields` would match any event.
    for (const auto& [key, value] : fields.items()) {
        // The `contains` test has to come first: `event` is const, and `operator[]` on a const
        // object requires the key to exist.
        if (!event.contains(key) || event[key] != value) {
            return false;
        }
    }
    return true;
}

} // namespace

// Works in three stages: prepare a private asset folder, run the game once as a child process,
// then judge that run only by its exit status, events file and progress file.
TEST(ScreensTourTest, APlayerTapsThroughEveryScreen) {
    const fs::path dir = fs::temp_directory_path() / ("shape-runner-screens-tour-" + std::to_string(getpid()));
    // A process id can come round again, so leftovers under the same name are cleared; an old
    // progress file would break the start from a new record.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path data(SR_TEST_DATA_DIR);
    const fs::path assets = dir / "assets";
    // The level files and the table edit below go into this copy, so the source assets stay as
    // they are.
    fs::copy(SR_ASSETS_DIR, assets, fs::copy_options::recursive);
    for (const auto& level : fs::directory_iterator(data / "levels")) {
        // Without an overwrite option `copy_file` throws when the target exists, so a test level
        // must not share a file name with one in the package.
        fs::copy_file(level.path(), assets / "DefaultPackage" / "Levels" / level.path().filename());
    }
    const fs::path table = assets / "DefaultPackage" / "Tables" / "LevelConfig.asset";
    std::string rows = testing_support::ReadFile(table);
    const std::string first = "\"TemplatePath\": \"Level_001\"";
    // `replace` throws when given `npos` as its position, so a table without this text ends the
    // test here with a plain failure.
    ASSERT_NE(rows.find(first), std::string::npos);
    rows.replace(rows.find(first), first.size(), "\"TemplatePath\": \"Splash\"");
    // The temporary stream is flushed and closed at the end of this statement, so the game started
    // below reads the complete table.
    std::ofstream(table) << rows;

    const std::string script = (data / "sessions" / "screens_tour" / "tour.script").string();
    const std::string events = (dir / "ev.jsonl").string();
    // Every ad load fills, so the rewarded unlocks pay out whatever the seed.
    testing_support::CommandResult r = testing_support::RunCommand(
        std::string(SR_APP_BINARY) + " --headless --frames 1910 --set ads_sim_fill_rate=1 --assets " + assets.string() +
        " --data-dir " + (dir / "data").string() + " --input-script " + script + " --events " + events);
    ASSERT_EQ(r.status, 0) << r.output;

    // Each inner list of name and value pairs becomes a JSON object. Order matters: the save after
    // the ad still has skin 1001, and only the USE step expects 1002.
    const std::vector<Step> steps = {
        {"the menu opens", {{"event", "screen_opened"}, {"screen", "MenuForm"}}},
        {"SKINS opens the skin list", {{"event", "screen_opened"}, {"screen", "SkinForm"}}},
        {"FREE plays a rewarded ad", {{"event", "ad_shown"}, {"format", "rewarded"}}},
        {"the unlocked skin is saved", {{"event", "save_written"}, {"skin", 1001}}},
        {"USE wears it", {{"event", "save_written"}, {"skin", 1002}}},
        {"and closes the skin list", {{"event", "screen_closed"}, {"screen", "SkinForm"}}},
        {"CHALLENGE opens the challenge list", {{"event", "screen_opened"}, {"screen", "ChallengeForm"}}},
        {"the locked card plays a rewarded ad", {{"event", "ad_shown"}, {"format", "rewarded"}}},
        {"the close button closes the list", {{"event", "screen_closed"}, {"screen", "ChallengeForm"}}},
        {"SETTINGS opens the settings", {{"event", "screen_opened"}, {"screen", "SettingForm"}}},
        {"the switch turns vibration off", {{"event", "setting_changed"}, {"setting", "vibration"}, {"on", false}}},
        {"the close button closes the settings", {{"event", "screen_closed"}, {"screen", "SettingForm"}}},
        {"PLAY closes the menu", {{"event", "screen_closed"}, {"screen", "MenuForm"}}},
        {"and opens the in-game screen", {{"event", "screen_opened"}, {"screen", "GameForm"}}},
        {"steered left she runs into the pool", {{"event", "prop_contact"}, {"prop", "Water"}}},
        {"and the run fails", {{"event", "run_failed"}, {"level", 1}}},
        {"the lose screen opens", {{"event", "screen_opened"}, {"screen", "LoseForm"}}},
        {"RETRY loads the same level", {{"event", "level_loaded"}, {"id", 1}, {"index", 0}}},
        {"closes the lose screen", {{"event", "screen_closed"}, {"screen", "LoseForm"}}},
        {"and the in-game screen", {{"event", "screen_closed"}, {"screen", "GameForm"}}},
        {"and opens the menu", {{"event", "screen_opened"}, {"screen", "MenuForm"}}},
        {"PLAY again", {{"event", "screen_opened"}, {"screen", "GameForm"}}},
        {"held straight she runs past the pool to the finish", {{"event", "level_passed"}, {"level_index", 1}}},
        {"the success screen shows its MREC", {{"event", "ad_shown"}, {"format", "mrec"}}},
        {"the success screen opens", {{"event", "screen_opened"}, {"screen", "SuccForm"}}},
        {"NEXT loads the second level", {{"event", "level_loaded"}, {"id", 2}, {"index", 1}}},
        {"closes the success screen", {{"event", "screen_closed"}, {"screen", "SuccForm"}}},
        {"opens the menu", {{"event", "screen_opened"}, {"screen", "MenuForm"}}},
        {"and closes the in-game screen", {{"event", "screen_closed"}, {"screen", "GameForm"}}},
        {"the run ends", {{"event", "quit"}, {"reason", "frames"}}},
    };
    const std::vector<nlohmann::json> lines = testing_support::ReadEvents(events);
    size_t at = 0;
    for (const Step& step : steps) {
        // Events between two steps are skipped, so the steps need only appear in this order, not
        // next to each other.
        while (at < lines.size() && !Matches(lines[at], step.fields)) {
            ++at;
        }
        ASSERT_LT(at, lines.size()) << "missing, after the steps before it: " << step.what << " " << step.fields.dump();
        // Moves past the matched event so that it cannot serve two steps: the two rewarded ad
        // steps need two separate `ad_shown` events.
        ++at;
    }
    // The search above tolerates extra events, so totals are checked too. RETRY and NEXT account
    // for two loads; the other is the first level's initial load, which no step lists.
    EXPECT_EQ(testing_support::Named(lines, "level_loaded").size(), 3u) << "no other level was loaded";
    EXPECT_EQ(testing_support::Named(lines, "run_failed").size(), 1u);

    testing_support::CommandResult dump =
        testing_support::RunCommand(std::string(SR_SAVE_TOOL) + " dump " + (dir / "data" / "d.dat").string());
    ASSERT_EQ(dump.status, 0) << dump.output;
    const nlohmann::json record = nlohmann::json::parse(dump.output);
    EXPECT_EQ(record["SkinID"], 1002);
    // The index counts from zero, so 1 is the level with id 2, reached through NEXT.
    EXPECT_EQ(record["LevelIndex"], 1);
    // Compares the whole object, so an additional field in the skin's entry would fail here.
    EXPECT_EQ(record["Skins"]["Items"][1], (nlohmann::json{{"ID", 1002}, {"IsUnlocked", true}}));
    EXPECT_EQ(record["ChallengeLevels"]["Items"][0]["IsUnlocked"], true);
    // A failed ASSERT returns before this line and leaves the folder on disk; a failed EXPECT does
    // not.
    fs::remove_all(dir);
}
