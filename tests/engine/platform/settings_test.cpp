/*
 * Checks how settings from declared defaults, a JSON file, environment variables and the command
 * line override one another, and how each source reports bad input. Loading functions return a
 * list of problem texts, where an empty list means success, and the tests search those texts for
 * the words a user would need. Settings and environment variables are shared by the whole process,
 * so the fixture resets them around each test. Application::Init is then tested on top of these
 * sources, and a last test covers the haptics record.
 */
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/haptics.h"
#include "engine/platform/setting_table.h"
#include "engine/platform/settings.h"

using namespace engine;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // The folder carries the name of the running test, so tests do not share files, and it is
    // emptied first so that files from an earlier run cannot change the result.
    void SetUp() override {
        Settings::Clear();
        dir = std::filesystem::path(SR_TEST_TMP_DIR) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        Settings::Clear();
        // Environment variables outlive a test within the same process. A test that sets a further
        // one must add it here or remove it itself, or later calls of ApplyEnvironment will see
        // it.
        for (const char* env :
             {"SHAPE_RUNNER_ADS_BANNER_UNIT", "SHAPE_RUNNER_ADS_MREC_UNIT", "SHAPE_RUNNER_ADS_ENABLED",
              "SHAPE_RUNNER_ADS_SIM_SEED", "SHAPE_RUNNER_SAVE_KEY", "SHAPE_RUNNER_FOO", "SHAPE_RUNNER_ads_enabled"}) {
            unsetenv(env);
        }
        Application::SetAssetsPath("");
        Application::SetPersistentDataPath("");
    }
    // Each call replaces the same settings.json. The temporary stream is closed before the path is
    // returned, so the caller can load the file at once.
    std::string Write(const std::string& text) {
        auto p = dir / "settings.json";
        std::ofstream(p) << text;
        return p.string();
    }
    // Every problem mentions all of `words`.
    static void ExpectNamed(const std::vector<std::string>& problems, std::initializer_list<std::string> words,
                            const std::string& what) {
        // ASSERT returns from this helper only; the calling test goes on.
        ASSERT_FALSE(problems.empty()) << what << ": accepted";
        for (const std::string& w : words) {
            bool found = false;
            for (const std::string& p : problems) {
                // A word counts as found when at least one problem holds it, so the words may be
                // spread over several problems. In the case of two bad settings, "ads_enabled" and
                // "platform" each come from a problem of their own.
                found = found || p.find(w) != std::string::npos;
            }
            EXPECT_TRUE(found) << what << ": no problem names '" << w << "'; got:\n"
                               << ::testing::PrintToString(problems);
        }
    }
    std::filesystem::path dir;
    LogCapture log;
};

TEST_F(SettingsTest, DefaultsThenFileThenEnvironmentThenCommandLine) {
    EXPECT_EQ(Settings::GetString("attribution_environment"), "sandbox") << "the declared default";
    // The fallback passed in is the opposite of the expected result, so a getter that merely
    // returned its fallback would fail. The check after loading the file does the same with true.
    EXPECT_TRUE(Settings::GetBool("ads_enabled", false));
    ASSERT_EQ(Settings::LoadFile(Write(R"({"ads_banner_unit": "file", "ads_sim_latency": 1.5, "ads_enabled": false,
        "ads_sim_seed": 4000000000})")),
              std::vector<std::string>{});
    EXPECT_EQ(Settings::GetString("ads_banner_unit"), "file");
    EXPECT_FLOAT_EQ(Settings::GetFloat("ads_sim_latency", 0), 1.5f);
    EXPECT_FALSE(Settings::GetBool("ads_enabled", true));
    // The value 4000000000 is above 2147483647, so it would be lost if the number passed through a
    // signed 32-bit integer on its way.
    EXPECT_EQ(Settings::GetInt("ads_sim_seed", 0), 4000000000);
    setenv("SHAPE_RUNNER_ADS_BANNER_UNIT", "env", 1);
    setenv("SHAPE_RUNNER_ADS_MREC_UNIT", "env-only", 1); // a setting the file does not give
    EXPECT_EQ(Settings::ApplyEnvironment(), std::vector<std::string>{});
    EXPECT_EQ(Settings::GetString("ads_banner_unit"), "env");
    EXPECT_EQ(Settings::GetString("ads_mrec_unit"), "env-only");
    // Both spellings are accepted, the value as the next argument or after an equals sign, and an
    // argument that is not --set is no problem here.
    EXPECT_EQ(Settings::ApplyArguments({"--set", "ads_banner_unit=cli", "--set=ads_sim_latency=3", "--other"}),
              std::vector<std::string>{});
    EXPECT_EQ(Settings::GetString("ads_banner_unit"), "cli");
    EXPECT_FLOAT_EQ(Settings::GetFloat("ads_sim_latency", 0), 3.0f);
    EXPECT_TRUE(Settings::Set("ads_enabled", "ON"));
    // Words for a switch are stored in one form: "ON" reads back as "true".
    EXPECT_EQ(Settings::GetString("ads_enabled"), "true");
}

TEST_F(SettingsTest, ABadFileIsReportedWholeNamingFileAndSettingAndChangesNothing) {
    struct Case {
        const char* what;
        std::string text;
        // An initializer_list does not own its strings. They live as long as the array of cases
        // that is initialised with them, so a Case must not be copied to outlive it.
        std::initializer_list<std::string> named;
    };
    // A hundred thousand nested lists could exhaust the stack of a parser that recurses once per
    // level; the answer must be an ordinary problem text.
    const std::string deep = R"({"ads_banner_unit": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    const Case cases[] = {
        {"a non-boolean secret flag",
         R"({"save_key": {"value": "0123456789abcdef", "secret": "yes"}})",
         {"\"save_key\"", "must be a string, not an object"}},
        {"an unknown name", R"({"ads_banner_unit": "b", "ads_unit": "x"})", {"unknown setting \"ads_unit\""}},
        {"a string for a switch", R"({"ads_enabled": "maybe"})", {"\"ads_enabled\"", "true or false"}},
        {"a word not among the choices",
         R"({"platform": "garbage"})",
         {"\"platform\"", "desktop, android, iphone, ios", "garbage"}},
        {"a number out of bounds", R"({"ads_sim_fill_rate": 1.5})", {"\"ads_sim_fill_rate\"", "from 0 to 1"}},
        {"a fraction for a whole number", R"({"ads_sim_seed": 1.5})", {"\"ads_sim_seed\"", "a whole number, not 1.5"}},
        {"a whole number past every bound",
         R"({"ads_sim_seed": 99999999999999999999})",
         {"\"ads_sim_seed\"", "from 0 to 4294967295, not 99999999999999999999"}},
        {"a key of the wrong length", R"({"save_key": "short"})", {"\"save_key\"", "16 printable ASCII characters"}},
        {"null", R"({"ads_mrec_unit": null})", {"\"ads_mrec_unit\"", "not null"}},
        {"a name given twice", R"({"ads_banner_unit": "a", "ads_banner_unit": "b"})", {"given twice"}},
        {"two bad settings", R"({"ads_enabled": 3, "platform": "x"})", {"\"ads_enabled\"", "\"platform\""}},
        {"a list at the top", R"(["ads_enabled"])", {"top level"}},
        {"not JSON", "{ not json", {"not valid JSON"}},
        {"deep nesting", deep, {"\"ads_banner_unit\"", "nested more than"}},
    };
    for (const Case& c : cases) {
        // Set again for each case, as the mark that shows whether a file was partly applied. The
        // case with an unknown name also gives a valid "ads_banner_unit", so applying the good
        // half would turn "kept" into "b".
        Settings::Set("ads_banner_unit", "kept");
        const std::string path = Write(c.text);
        const std::vector<std::string> problems = Settings::LoadFile(path);
        ExpectNamed(problems, c.named, c.what);
        for (const std::string& p : problems) {
            // Searching backwards from position 0 can match only at the very start, so this checks
            // that each problem begins with the path of the file.
            EXPECT_EQ(p.rfind(path + ": ", 0), 0u) << c.what << ": " << p;
        }
        EXPECT_EQ(Settings::GetString("ads_banner_unit"), "kept") << c.what << ": part of a bad file was applied";
    }
    // Something other than a file in its place.
    std::filesystem::remove(dir / "settings.json");
    // A folder under the file's name must be reported, while a missing file below is no problem at
    // all.
    std::filesystem::create_directory(dir / "settings.json");
    ExpectNamed(Settings::LoadFile((dir / "settings.json").string()), {"settings.json", "not a regular file"},
                "a folder");
    EXPECT_EQ(Settings::LoadFile((dir / "missing.json").string()), std::vector<std::string>{}) << "no file is fine";
}

TEST_F(SettingsTest, OverridesNameWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        std::initializer_list<std::string> named;
    };
    const Case cases[] = {
        {{"--set", "ads_enabled=maybe"}, {"--set ads_enabled", "true or false", "maybe"}},
        {{"--set=platform=garbage"}, {"--set platform", "one of desktop, android, iphone, ios"}},
        {{"--set", "no_such_setting=1"}, {"unknown setting \"no_such_setting\""}},
        {{"--set", "ads_enabled"}, {"--set ads_enabled", "NAME=VALUE"}},
        {{"--set", "=true"}, {"NAME=VALUE"}},
        {{"--set"}, {"--set needs a value"}},
        {{"--set", "ads_sim_watch_seconds=-1"}, {"ads_sim_watch_seconds", "from 0 to 3600"}},
        {{"--set", "ads_sim_seed=99999999999999999999"}, {"from 0 to 4294967295, not \"99999999999999999999\""}},
    };
    // Arguments go through the same declarations as the file, but a problem names the option and
    // the setting in place of a path.
    for (const Case& c : cases) {
        ExpectNamed(Settings::ApplyArguments(c.args), c.named, ::testing::PrintToString(c.args));
    }
    EXPECT_TRUE(Settings::GetBool("ads_enabled", false)) << "a bad value changes nothing";
    setenv("SHAPE_RUNNER_ADS_ENABLED", "maybe", 1);
    setenv("SHAPE_RUNNER_ADS_SIM_SEED", "7", 1);
    ExpectNamed(Settings::ApplyEnvironment(), {"environment variable SHAPE_RUNNER_ADS_ENABLED", "maybe"}, "env");
    // Unlike a file, which is applied whole or not at all, the environment is taken variable by
    // variable: the bad switch is reported and the seed of 7 still arrives.
    EXPECT_EQ(Settings::GetInt("ads_sim_seed", 0), 7) << "the good variables are applied";
    // In code: refused and logged, naming the setting.
    EXPECT_FALSE(Settings::Set("reachability", "wifi"));
    EXPECT_FALSE(Settings::Set("no_such_setting", "1"));
    EXPECT_TRUE(log.Contains("\"reachability\"") && log.Contains("\"no_such_setting\"")) << log.Text();
    EXPECT_FALSE(Settings::Get("no_such_setting").has_value());
}

TEST_F(SettingsTest, TheSaveKeyHasItsFormatInEverySourceAndMustBeGiven) {
    const std::string file = (dir / "settings.json").string();
    // Nothing has created the settings file yet, but its path heads the message, and the
    // environment variable is named as another way to give the key.
    ExpectNamed(Settings::MissingRequired(file),
                {file + ": setting \"save_key\" is not given", "SHAPE_RUNNER_SAVE_KEY"}, "no source gave the key");
    const std::string tooLong = "0123456789abcdef0";
    setenv("SHAPE_RUNNER_SAVE_KEY", tooLong.c_str(), 1);
    const std::vector<std::string> env = Settings::ApplyEnvironment();
    ExpectNamed(env, {"environment variable SHAPE_RUNNER_SAVE_KEY", "16 printable ASCII characters", "has 17"}, "env");
    // The tab counts as one character, so this key has the right length of 16 and can be refused
    // only for the character itself.
    const std::vector<std::string> cli = Settings::ApplyArguments({"--set", "save_key=0123456789abcd\tf"});
    ExpectNamed(cli, {"--set save_key", "not printable ASCII"}, "a tab in the key");
    const std::vector<std::string> shown = Settings::ApplyArguments({"--set", "save_key=" + tooLong});
    ASSERT_EQ(shown.size(), 1u);
    // A refused key must not be quoted back, since problem texts are meant to be shown. The
    // message may say that it has 17 characters but not which ones.
    EXPECT_EQ(shown[0].find(tooLong), std::string::npos) << "the key was shown: " << shown[0];
    EXPECT_EQ(env[0].find(tooLong), std::string::npos) << "the key was shown: " << env[0];
    // Two sources have offered a key by now and both were refused, so neither may have been
    // stored.
    EXPECT_FALSE(Settings::MissingRequired(file).empty()) << "a refused key counts as given";

    ASSERT_EQ(Settings::ApplyArguments({"--set", "save_key=Sr7#kLm2!q Pz9wX"}), std::vector<std::string>{})
        << "a space is printable";
    EXPECT_EQ(Settings::MissingRequired(file), std::vector<std::string>{});
}

TEST_F(SettingsTest, AnEnvironmentVariableThatNamesNoSettingIsAnError) {
    setenv("SHAPE_RUNNER_FOO", "1", 1);
    setenv("SHAPE_RUNNER_ads_enabled", "false", 1); // the names are upper-cased
    setenv("SHAPE_RUNNER_ADS_ENABLED", "false", 1);
    std::vector<std::string> problems = Settings::ApplyEnvironment();
    // The order of variables in the environment is not fixed. After sorting, FOO comes first
    // because upper-case letters precede lower-case ones in ASCII.
    std::sort(problems.begin(), problems.end());
    EXPECT_EQ(problems, (std::vector<std::string>{"environment variable SHAPE_RUNNER_FOO: unknown setting \"foo\"",
                                                  "environment variable SHAPE_RUNNER_ads_enabled: unknown setting "
                                                  "\"ads_enabled\""}));
    EXPECT_FALSE(Settings::GetBool("ads_enabled", true)) << "the declared ones still apply";
    // The platform layer's own variables are no settings, and no errors.
    for (std::string_view other : OtherEnvironmentVariables()) {
        ASSERT_EQ(other.rfind("SHAPE_RUNNER_", 0), 0u) << other;
        // The prefix SHAPE_RUNNER_ is 13 characters long; what follows, in lower case, is the name
        // a setting would have.
        std::string name(other.substr(13));
        // The parameter is an unsigned char because tolower is undefined for negative values other
        // than EOF.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_EQ(FindSettingDeclaration(name), nullptr) << other << " is a setting too";
    }
    // Both bad names must go before the environment is applied again, since that call is expected
    // to find no problem.
    unsetenv("SHAPE_RUNNER_FOO");
    unsetenv("SHAPE_RUNNER_ads_enabled");
    // The variable may already be set for the whole test run. Its value is kept if there is one;
    // otherwise an empty value is put in for this check and removed afterwards.
    const char* packages = std::getenv("SHAPE_RUNNER_PACKAGES");
    setenv("SHAPE_RUNNER_PACKAGES", packages ? packages : "", 1);
    EXPECT_EQ(Settings::ApplyEnvironment(), std::vector<std::string>{});
    if (!packages) {
        unsetenv("SHAPE_RUNNER_PACKAGES");
    }
}

TEST_F(SettingsTest, SecretsAreNeverShown) {
    ASSERT_EQ(Settings::LoadFile(Write(R"({"save_key": "0123456789abcdef"})")), std::vector<std::string>{});
    // Only the display is masked: code that asks for the key by name still gets its real value.
    EXPECT_EQ(Settings::GetString("save_key"), "0123456789abcdef");
    EXPECT_TRUE(Settings::IsSecret("save_key"));
    EXPECT_FALSE(Settings::IsSecret("platform"));
    std::string described = Settings::Describe();
    EXPECT_EQ(described.find("0123456789abcdef"), std::string::npos);
    EXPECT_NE(described.find("save_key = ***"), std::string::npos);
    EXPECT_NE(described.find("platform = desktop"), std::string::npos);
}

TEST_F(SettingsTest, EveryDeclarationIsUniqueAndItsDefaultIsAValueOfItsType) {
    std::set<std::string_view> names;
    for (const SettingDeclaration& d : SettingDeclarations()) {
        // insert reports false in its second member when the name is already in the set, which is
        // how a duplicate shows.
        EXPECT_TRUE(names.insert(d.name).second) << d.name << " is declared twice";
        EXPECT_FALSE(d.description.empty()) << d.name;
        if (d.required) {
            // No default: a source must give it.
            EXPECT_TRUE(d.defaultValue.empty()) << d.name;
            EXPECT_FALSE(Settings::Set(d.name, "")) << d.name;
        } else {
            // Passing the default through Set puts it to the same check as a value from a user, so
            // a default out of range or of the wrong type is caught here.
            EXPECT_TRUE(Settings::Set(d.name, std::string(d.defaultValue))) << d.name << ": " << log.Text();
        }
        // Compares addresses, so the lookup must return the entry of the table itself. The loop
        // variable has to stay a reference for this to hold.
        EXPECT_EQ(FindSettingDeclaration(d.name), &d);
    }
}

TEST_F(SettingsTest, ApplicationReadsItsCommandLineAndEmulatesThePhone) {
    std::ofstream(dir / "settings.json") << R"({"platform": "desktop", "reachability": "none"})";
    // The command line wins over the file for the platform, while reachability, given only in the
    // file, is kept. The data folder does not exist before this call, and arguments that Init does
    // not use come back to the caller.
    auto rest = Application::Init(
        {"--assets", dir.string(), "--data-dir", (dir / "data").string(), "--headless", "--set", "platform=android"});
    EXPECT_EQ(rest, std::vector<std::string>{"--headless"});
    EXPECT_EQ(Application::PersistentDataPath(), (dir / "data").string());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data"));
    EXPECT_TRUE(Application::IsMobilePlatform());
    EXPECT_EQ(Application::InternetReachability(), NetworkReachability::NotReachable);
    // A change after Init is seen by the next query, so the answer cannot be a value remembered
    // from start-up.
    Settings::Set("reachability", "carrier");
    EXPECT_EQ(Application::InternetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
}

TEST_F(SettingsTest, ApplicationStopsOnEveryBadArgumentAndSetting) {
    std::ofstream(dir / "settings.json") << R"({"ads_enabled": "maybe"})";
    const std::string assets = "--assets=" + dir.string();
    struct Case {
        std::vector<std::string> args;
        std::initializer_list<std::string> named;
    };
    const Case cases[] = {
        {{"--data-dir"}, {"--data-dir needs a value"}},
        {{"--assets"}, {"--assets needs a value"}},
        {{"--data-dir="}, {"--data-dir needs a value"}},
        {{"--headless", "--set"}, {"--set needs a value"}},
        {{assets, "--set", "ads_sim_seed=x", "--set", "platform=garbage"},
         {"settings.json: setting \"ads_enabled\"", "--set ads_sim_seed", "--set platform"}},
    };
    // The last case has one fault in the file and two among the arguments, and a single exception
    // must carry all three: Init gathers the problems before it throws.
    for (const Case& c : cases) {
        try {
            Application::Init(c.args);
            ADD_FAILURE() << ::testing::PrintToString(c.args) << ": accepted";
        } catch (const SettingsError& e) {
            ExpectNamed(e.Problems(), c.named, ::testing::PrintToString(c.args));
        }
        // Puts the path back to empty so that no case starts from an assets folder given by an
        // earlier one.
        Application::SetAssetsPath("");
    }
}

TEST(HapticsTest, PatternsAreRecordedInOrder) {
    // The record is shared by the whole process, so it is emptied first. Handheld::Vibrate must
    // land in the same record, in its place between the two impacts.
    Haptics::ClearRecord();
    Haptics::Play(HapticPattern::LightImpact);
    Handheld::Vibrate();
    Haptics::Play(HapticPattern::MediumImpact);
    EXPECT_EQ(Haptics::Played(), (std::vector<HapticPattern>{HapticPattern::LightImpact, HapticPattern::Vibrate,
                                                             HapticPattern::MediumImpact}));
}

} // namespace
