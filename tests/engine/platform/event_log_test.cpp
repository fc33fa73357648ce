/*
 * Checks that the static event log writes each event as one JSON line and passes the same line to
 * its listeners. The world fixture supplies the frame clock and a data folder; a test steps
 * frames, emits events, and reads the file back or collects what a listener heard.
 */
#include "engine/platform/event_log.h"

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

class EventLogTest : public testing_support::WorldFixture {
protected:
    // Runs before the base fixture is destroyed, so the log lets go of its file while the data
    // folder still exists.
    ~EventLogTest() override { EventLog::Close(); }

    std::vector<std::string> Lines(const std::filesystem::path& p) {
        std::ifstream in(p);
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);) {
            out.push_back(l);
        }
        return out;
    }
};

TEST_F(EventLogTest, EachEventIsOneFlushedLineWithFrameTimeAndFieldsInOrder) {
    auto file = dataFolder.Path() / "events.jsonl";
    std::string error;
    ASSERT_TRUE(EventLog::Open(file.string(), &error)) << error;
    Step(3);
    EventLog::Emit("level_loaded", {{"mode", 1}, {"index", 0}, {"id", 1001}, {"name", "Level_001"}});
    // Read while the file is still open: the line is there already.
    std::vector<std::string> lines = Lines(file);
    ASSERT_EQ(lines.size(), 1u);
    // Start and end are compared as raw text because parsing would lose the field order. The time
    // between them is checked as a number: 3 frames at 60 per second are 0.05 s.
    const std::string head = R"({"event":"level_loaded","frame":3,"time":)";
    const std::string tail = R"(,"mode":1,"index":0,"id":1001,"name":"Level_001"})";
    EXPECT_EQ(lines[0].substr(0, head.size()), head) << lines[0];
    EXPECT_EQ(lines[0].substr(lines[0].size() - tail.size()), tail) << lines[0];
    EXPECT_NEAR(nlohmann::json::parse(lines[0])["time"].get<double>(), 3.0 / 60.0, 1e-6);
    Step();
    EventLog::Emit("energy_changed", {{"energy", 37.5f}, {"max", 100.0}, {"full", false}, {"count", size_t{2}}});
    lines = Lines(file);
    ASSERT_EQ(lines.size(), 2u);
    auto j = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(j["frame"], 4);
    // 37.5 has an exact binary form, so the float survives the trip through text and can be
    // compared exactly.
    EXPECT_EQ(j["energy"], 37.5);
    EXPECT_EQ(j["full"], false);
    EXPECT_EQ(j["count"], 2);
}

TEST_F(EventLogTest, ListenersHearEventsWithoutAFileAndAnUnwritableFileIsNamed) {
    std::vector<std::string> heard;
    int id = EventLog::AddListener([&](const std::string& line) { heard.push_back(line); });
    EventLog::Emit("run_failed");
    // The handler refers to a local vector, so it has to be removed before the test ends. The
    // second event must then go unheard, leaving one line.
    EventLog::RemoveListener(id);
    EventLog::Emit("run_failed");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(heard[0])["event"], "run_failed");

    std::string error;
    // The parent folders do not exist, and Open is expected to fail rather than create them.
    auto bad = dataFolder.Path() / "no" / "such" / "events.jsonl";
    EXPECT_FALSE(EventLog::Open(bad.string(), &error));
    EXPECT_NE(error.find(bad.string()), std::string::npos) << error;
    EXPECT_FALSE(EventLog::IsOpen());
}

} // namespace
