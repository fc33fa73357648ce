// shape-pack as the build and its users run it: what it writes, and what it refuses.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/run_command.h"
#include "tests/support/world_fixture.h"

namespace fs = std::filesystem;
using testing_support::RunCommand;

namespace {

// Creates missing parent folders and replaces an existing file. The stream is a temporary, so the
// file is closed before the next statement can run the tool on it.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Gives an empty string when the file cannot be opened, so a caller that needs the file must check
// for that.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PackToolTest : public ::testing::Test {
protected:
    // Two folders with one file each and a loose file at the top: three assets, which the tool
    // packs into Levels, UI and _root.
    void SetUp() override {
        Write(src / "Levels" / "Level1.json", "{}");
        Write(src / "UI" / "MenuForm.prefab", "{}");
        Write(src / "top.txt", "top");
    }
    // Both paths are quoted for the shell; `extra` is appended as it stands and needs its own
    // leading space.
    testing_support::CommandResult Pack(const fs::path& from, const fs::path& to, const std::string& extra = "") {
        return RunCommand(std::string(SR_TOOL_BINARY) + " '" + from.string() + "' '" + to.string() + "'" + extra);
    }
    testing_support::TempFolder tmp;
    // Both paths are built from `tmp`, so they must stay declared after it. `out` lies beside
    // `src`, since the tool refuses folders that overlap.
    fs::path src = tmp.Path() / "Pack";
    fs::path out = tmp.Path() / "out" / "Pack";
};

} // namespace

TEST_F(PackToolTest, SaysWhatItWrote) {
    auto r = Pack(src, out);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("wrote Pack: 3 bundles (3 assets,"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("and manifest.json to " + out.string()), std::string::npos) << r.output;
    for (const char* f : {"Levels.bundle", "UI.bundle", "_root.bundle", "manifest.json"}) {
        EXPECT_TRUE(fs::is_regular_file(out / f)) << f;
    }
    // No temporary file may stay behind after a successful run.
    for (const auto& e : fs::directory_iterator(out)) {
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
    }
}

TEST_F(PackToolTest, AFileNameThatIsNotUtf8IsNamedAndThePreviousOutputIsKept) {
    ASSERT_EQ(Pack(src, out).status, 0);
    const std::string manifest = Read(out / "manifest.json");
    ASSERT_FALSE(manifest.empty());
    // The bytes 0xff and 0xfe never occur in UTF-8. The tool prints them as escapes, hence the
    // doubled backslashes in the expected message.
    Write(src / "Levels" / "Bad\xff\xfeName.json", "{}");
    auto r = Pack(src, out);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("Levels/Bad\\xff\\xfeName.json is not UTF-8 text"), std::string::npos) << r.output;
    EXPECT_EQ(Read(out / "manifest.json"), manifest) << "the manifest was damaged";
}

TEST_F(PackToolTest, NeverReadsItsOwnOutputFolder) {
    // Output inside the source, the source itself, and a folder that contains the source.
    const fs::path cases[] = {src / "out", src, tmp.Path()};
    for (const fs::path& to : cases) {
        auto r = Pack(src, to);
        EXPECT_EQ(r.status, 1) << to << "\n" << r.output;
        EXPECT_NE(r.output.find("overlap"), std::string::npos) << to << "\n" << r.output;
    }
    // The refusal must come before anything is created or overwritten in the source.
    EXPECT_FALSE(fs::exists(src / "out"));
    EXPECT_FALSE(fs::exists(src / "manifest.json"));
    EXPECT_EQ(Read(src / "top.txt"), "top");
}

TEST_F(PackToolTest, BadCommandLinesExitWithTwo) {
    // No arguments, an option without its value, an unknown option, and a source without an
    // output. Status 2 marks a wrong command line, 1 a refused input.
    for (const std::string& args :
         {std::string(""), std::string(" --name"), std::string(" --bogus"), std::string(" '") + src.string() + "'"}) {
        auto r = RunCommand(std::string(SR_TOOL_BINARY) + args);
        EXPECT_EQ(r.status, 2) << args << "\n" << r.output;
        EXPECT_NE(r.output.find("usage:"), std::string::npos) << args << "\n" << r.output;
    }
}
