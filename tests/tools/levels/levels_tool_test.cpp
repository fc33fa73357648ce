// tools/levels/make_levels.py as a level designer runs it on one description: a description that
// the game could not play stops the tool with exit status 1 and one line naming the file, the line
// and what is wrong, never a Python traceback; a good description expands.

#include <algorithm>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/run_command.h"
#include "tests/support/world_fixture.h"

namespace {

/// A level of three lines around `line`, which is line 3 of the file.
std::string Around(const std::string& line) {
    return "energy 30\nroad 20\n" + line + "\nfinish\n";
}

} // namespace

TEST(LevelsToolTest, ABadDescriptionStopsTheToolWithItsFileLineAndWhatIsWrong) {
    struct Case {
        std::string text;
        const char* says; // after "Bad.level:"; empty: the description expands
    };
    const Case cases[] = {
        {Around("road 10  Treadmill{AddEnergyNum=-4} C 4  OutfitGate_Dress|OutfitGate_Sporty 8"), ""},
        // Fields are those of the prop's root component in its prefab, read as the prefab's types.
        {Around("road 10  Pickup_Burger{nope=3} C 4"), "3: Pickup_Burger has no field \"nope\""},
        {Around("road 10  Treadmill{AddEnergyNum=abc} C 4"),
         "3: Treadmill's AddEnergyNum takes a finite number, not \"abc\""},
        {Around("road 10  Treadmill{AddEnergyNum=1e999} C 4"),
         "3: Treadmill's AddEnergyNum takes a finite number, not \"1e999\""},
        {Around("road 10  Treadmill{AddEnergyNum=\"x\"} C 4"),
         "3: Treadmill's AddEnergyNum takes a finite number, not \"x\""},
        // A field shown on the prop's sign must be one the sign can show.
        {Around("road 10  BreakWall_Blocks{energy=70} C 4"), ""},
        {Around("road 10  BreakWall_Blocks{energy=45.5} C 4"),
         "3: BreakWall_Blocks's energy is shown on its sign: a whole number from 0 to 999, not 45.5"},
        {Around("road 10  Trampoline{exit=1} C 4"), "3: Trampoline's exit takes true or false, not \"1\""},
        {Around("road 10  Trampoline{jumpForce=3} C 4"), "3: Trampoline's jumpForce is a reference or a list"},
        {Around("road 10  Treadmill{DotTime=1,DotTime=2} C 4"), "3: Treadmill{DotTime=1,DotTime=2} sets DotTime twice"},
        {Around("road 10  Treadmill{DotTime=1 C 4"),
         "3: \"Treadmill{DotTime=1\" is not PREFAB or PREFAB{field=value,...}"},
        // What may be placed.
        {Around("road 10  Pickup_Burgr C 4"), "3: no prefab \"Pickup_Burgr\" in the package"},
        {Around("road 10  Level_002 C 4"), "3: Level_002 is a level, not a prop"},
        {Around("road 10  Finish_LevelEnd C 4"), "3: Finish_LevelEnd is the finish"},
        {Around("finish"), "4: a second finish (the level's finish is on line 3)"},
        {Around("road 10  Pickup_Burger|Pickup_Donut 4"), "3: Pickup_Burger is not a gate"},
        // Numbers: lanes, heights, distances and lengths are finite, ranges run up to their end.
        {Around("road 10  Pickup_Burger C 4:2:1"), "3: \"4:2:1\" is not first:last:step"},
        {Around("road 10  Pickup_Burger C 2:9:3"), "3: \"2:9:3\" is not first:last:step"},
        {Around("road 10  Pickup_Burger C nan"), "3: \"nan\" is not a distance list"},
        {Around("road 10  Pickup_Burger inf 4"), "3: \"inf\" is not a lane"},
        {Around("road 10  Pickup_Burger C^nan 4"), "3: \"nan\" in C^nan is not a height"},
        {Around("gap nan"), "3: \"nan\" is not a length"},
        {Around("road 1e300"), "3: a road must be longer than 0 and at most 1000 m"},
        {Around("road 10  Pickup_Burger C 12"), "3: Pickup_Burger at 12 lies outside its segment of 10"},
        // The file itself.
        {"energy 30\nroad 20  Pickup_Burger C 4  # caf\xe9\nfinish\n", "2: not UTF-8 text (byte 0xe9)"},
    };
    testing_support::TempFolder dir;
    const std::string file = (dir.Path() / "Bad.level").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(file, std::ios::binary) << c.text;
        const testing_support::CommandResult r =
            testing_support::RunCommand(std::string("python3 ") + SR_MAKE_LEVELS + " '" + file + "'");
        EXPECT_EQ(r.output.find("Traceback"), std::string::npos) << r.output;
        if (*c.says == '\0') {
            EXPECT_EQ(r.status, 0) << r.output;
            continue;
        }
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_EQ(r.output.rfind("make_levels: " + file + ":" + c.says, 0), 0u) << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << "one line: " << r.output;
    }
}
