// The package's Features/ bundle is exactly what tools/gen_features writes: an edit of a generated
// file, or of the tool without running it again, fails here.

#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/read_file.h"
#include "tests/support/run_command.h"
#include "tests/support/world_fixture.h"

namespace fs = std::filesystem;

namespace {

// Bare file names, so that the sets of two different folders compare directly. Subfolders are
// skipped, and a folder that does not exist throws.
std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            names.insert(entry.path().filename().string());
        }
    }
    return names;
}

} // namespace

TEST(GenFeaturesToolTest, TheCommittedBundleIsWhatTheToolWrites) {
    testing_support::TempFolder out;
    testing_support::CommandResult r =
        testing_support::RunCommand(std::string("python3 ") + SR_GEN_FEATURES + " --out " + out.Path().string());
    // A failed run ends the test here and shows the tool's output, before FilesIn looks for a
    // folder that may not have been written.
    ASSERT_EQ(r.status, 0) << r.output;
    const fs::path written = out.Path() / "Features";
    const fs::path committed = fs::path(SR_ASSETS_DIR) / "DefaultPackage" / "Features";
    const std::set<std::string> names = FilesIn(written);
    // Catches a committed file the tool no longer writes, which the loop below would miss because
    // it walks only the written names.
    EXPECT_EQ(names, FilesIn(committed)) << "the same files, none left over";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Comparing inside EXPECT_TRUE keeps a failure from printing both files in full.
        EXPECT_TRUE(testing_support::ReadFile(written / name) == testing_support::ReadFile(committed / name))
            << "differs from what the tool writes";
    }
    // Two empty folders would pass every check above.
    EXPECT_GE(names.size(), 40u);
}
