// The UI art (atlases) and the screen and word templates in the assets are exactly what the tools
// in tools/ui_art write from their source: an edit of a generated file, or of a tool without
// running it again, fails here.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/read_file.h"
#include "tests/support/run_command.h"
#include "tests/support/world_fixture.h"

namespace fs = std::filesystem;

TEST(UiArtToolTest, CommittedArtAndTemplatesAreWhatTheToolsWrite) {
    testing_support::TempFolder out;
    for (const char* tool : {"gen_ui_art.py", "gen_screens.py"}) {
        testing_support::CommandResult r = testing_support::RunCommand(std::string("python3 ") + SR_UI_ART_DIR + "/" +
                                                                       tool + " --out " + out.Path().string());
        ASSERT_EQ(r.status, 0) << tool << ": " << r.output;
    }
    // The tools write DIR/UI/... (the package's UI bundle) and DIR/Resources/... (built-in resources).
    const fs::path assets(SR_ASSETS_DIR);
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out.Path())) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const fs::path rel = fs::relative(entry.path(), out.Path());
        const fs::path committed = *rel.begin() == "UI" ? assets / "DefaultPackage" / rel : assets / rel;
        SCOPED_TRACE(rel.string());
        ASSERT_TRUE(fs::exists(committed)) << "not committed: " << committed;
        EXPECT_TRUE(testing_support::ReadFile(entry.path()) == testing_support::ReadFile(committed))
            << "differs from what the tool writes";
        ++files;
    }
    EXPECT_GE(files, 16) << "eight screens, four words and two atlases of two files each";
}
