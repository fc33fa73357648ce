// shape-save as its users run it: what each command line answers and with which exit status.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/run_command.h"
#include "tests/support/world_fixture.h"

namespace fs = std::filesystem;
using testing_support::RunCommand;

namespace {

// Starts the built binary as a child process and judges it by exit status and printed text alone.
// The first test feeds it malformed command lines and expects status 2, a message and the usage.
// The second goes in order: write makes a save from JSON, dump reads it back, then a wrong key and
// an absent file must each give status 1.
constexpr const char* kKey = "Gq5$vN8*rT2&yU4!";

// The arguments are joined on as raw text, so a caller has to quote whatever the shell would
// interpret.
std::string Tool(const std::string& args) {
    return std::string(SR_TOOL_BINARY) + " " + args;
}

} // namespace

TEST(SaveToolTest, UsageErrorsExitWithTwoAndSayWhat) {
    testing_support::TempFolder dir;
    const std::string file = (dir.Path() / "d.dat").string();
    struct Case {
        std::string args;
        const char* says;
    };
    const Case cases[] = {
        {"", "no command"},
        {"frob " + file, "unknown command frob"},
        {"dump", "wrong number of arguments for dump"},
        {"write only-one", "wrong number of arguments for write"},
        {"--bogus dump " + file, "unknown option --bogus"},
        {"dump " + file + " --key", "--key needs a value"},
        {"dump " + file + " --key short", "--key: the key must be 16 printable ASCII characters"},
        {"dump " + file + " --set", "--set needs a value"},
        {"dump " + file + " --set save_key", "--set save_key: expects NAME=VALUE"},
        {"dump " + file + " --set no_such=1", "unknown setting \"no_such\""},
        {"dump " + file + " --data-dir", "--data-dir needs a value"},
        {"dump " + file + " --set save_key=short", "setting \"save_key\" must be 16 printable ASCII characters"},
    };
    for (const Case& c : cases) {
        auto r = RunCommand(Tool(c.args));
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find("usage:"), std::string::npos) << c.args << "\n" << r.output;
    }
    // Most rows name this path, so a refused command that still touched its file would show up
    // here.
    EXPECT_FALSE(fs::exists(file));
}

TEST(SaveToolTest, WriteDumpAndCheckAFile) {
    testing_support::TempFolder dir;
    const std::string file = (dir.Path() / "d.dat").string();
    const std::string json = (dir.Path() / "p.json").string();
    std::ofstream(json) << R"({"HighScores": 0, "SkinID": 1002, "LevelIndex": 12,
        "Skins": {"Items": [{"ID": 1001, "IsUnlocked": true}, {"ID": 1002, "IsUnlocked": true}]},
        "ChallengeLevels": {"Items": []}})";
    // Single quotes keep the shell from acting on the $, *, & and ! in the key.
    const std::string key = std::string(" --key '") + kKey + "'";
    auto r = RunCommand(Tool("write " + json + " " + file + key));
    // An assertion that stops the test, because the steps below need the file.
    ASSERT_EQ(r.status, 0) << r.output;
    // The count comes from the two entries in Skins.Items.
    EXPECT_NE(r.output.find("LevelIndex 12, 2 skin records"), std::string::npos) << r.output;
    r = RunCommand(Tool("dump " + file + key));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("\"LevelIndex\": 12"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(kKey), std::string::npos) << "the key was printed";

    // Bad files exit with 1.
    r = RunCommand(Tool("check " + file + " --key Another-Key-0001"));
    // This key also has 16 characters, so it passes the option check and fails in decoding: status
    // 1, not 2.
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(file + ": does not decode"), std::string::npos) << r.output;
    // The command line is well formed here, so the absent file counts as a bad file and not as a
    // usage error.
    r = RunCommand(Tool("dump " + (dir.Path() / "none.dat").string() + key));
    EXPECT_EQ(r.status, 1) << r.output;
}
