// shape-prop-shots run as a user runs it: a station gives one picture of the asked size that
// shows the track under the sky, and a bad command line writes nothing.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/texture.h"
#include "tests/support/read_file.h"
#include "tests/support/run_command.h"
#include "tests/support/world_fixture.h"

namespace fs = std::filesystem;

namespace {

using testing_support::ReadFile;

TEST(PropShotsToolTest, AStationGivesAPictureOfTheTrackUnderTheSky) {
    testing_support::TempFolder dir;
    auto r = testing_support::RunCommand(std::string(SR_TOOL_BINARY) + " '" + dir.Path().string() +
                                         "' --at 6 --size 90x160 --frames 3");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string bytes = ReadFile(dir.Path() / "Gallery_z006.png");
    auto image = engine::Texture::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ASSERT_NE(image, nullptr) << r.output;
    ASSERT_EQ(image->Width(), 90);
    ASSERT_EQ(image->Height(), 160);
    // The top row's middle is sky (much more blue than red); the bottom row's middle is the
    // track's light top, which is not the sky.
    auto pixel = [&](int x, int y) { return &image->Pixels()[static_cast<size_t>((y * image->Width() + x) * 4)]; };
    const std::uint8_t* top = pixel(45, 0);
    const std::uint8_t* bottom = pixel(45, 159);
    EXPECT_GT(top[2], top[0] + 40) << "top pixel " << int(top[0]) << "," << int(top[1]) << "," << int(top[2]);
    EXPECT_GT(bottom[0], 150) << "bottom pixel " << int(bottom[0]) << "," << int(bottom[1]) << "," << int(bottom[2]);
    EXPECT_GT(std::abs(int(top[0]) - int(bottom[0])), 40);
}

TEST(PropShotsToolTest, BadCommandLinesExitWithTwoNameTheProblemAndWriteNothing) {
    testing_support::TempFolder dir;
    const std::string tool = "cd '" + dir.Path().string() + "' && " + SR_TOOL_BINARY;
    auto help = testing_support::RunCommand(tool + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("usage: shape-prop-shots OUTDIR"), std::string::npos) << help.output;
    struct Case {
        const char* args;
        const char* says;
    };
    const Case cases[] = {
        {"", "no output folder given"},
        {"Out --at", "--at needs a value"},
        {"Out --at ten", "--at wants a number, not 'ten'"},
        {"Out --size 90", "--size wants WxH"},
        {"Out --frames 0", "--frames wants a count"},
        {"Out --colour red", "unknown option --colour"},
        {"Out Other", "one folder only"},
    };
    for (const Case& c : cases) {
        auto r = testing_support::RunCommand(tool + " " + c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

} // namespace
