// shape-runner-figure run as a user runs it: the content it writes is the content the package
// holds, its looks are pictures, and a bad command line writes nothing.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/texture.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_data_file.h"
#include "tests/support/mesh_difference.h"
#include "tests/support/read_file.h"
#include "tests/support/run_command.h"
#include "tests/support/world_fixture.h"

namespace fs = std::filesystem;

namespace {

using testing_support::ReadFile;

std::shared_ptr<engine::Mesh> ReadMesh(const std::string& bytes) {
    return engine::ReadMeshData({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

} // namespace

TEST(RunnerFigureToolTest, WrittenContentIsThePackagesOwn) {
    // The package's runner, outfits and skins are generated files: writing them afresh gives the
    // same bytes, so what is committed is what the tool makes now.
    testing_support::TempFolder dir;
    auto r = testing_support::RunCommand(std::string(SR_TOOL_BINARY) + " content '" + dir.Path().string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    const fs::path package = fs::path(SR_ASSETS_DIR) / "DefaultPackage";
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir.Path())) {
        if (!e.is_regular_file()) {
            continue;
        }
        fs::path rel = fs::relative(e.path(), dir.Path());
        ASSERT_TRUE(fs::exists(package / rel)) << rel << " is not in the package";
        const std::string written = ReadFile(e.path());
        const std::string committed = ReadFile(package / rel);
        if (rel.extension() == ".meshdata" && written != committed) {
            // The baked meshes are floating-point results of the body model: the maths library
            // picks its routines by processor, so another machine may differ in the last bits.
            // Their structure must be the same and their numbers the same to far below a visible
            // change.
            EXPECT_EQ(testing_support::MeshDifference(*ReadMesh(written), *ReadMesh(committed), 1e-5f), "")
                << rel << " differs: run the tool into the package";
        } else {
            EXPECT_EQ(written, committed) << rel << " differs: run the tool into the package";
        }
        ++files;
    }
    EXPECT_GT(files, 60);
}

TEST(RunnerFigureToolTest, PhotoWritesAPictureOfTheAskedSize) {
    testing_support::TempFolder dir;
    const fs::path png = dir.Path() / "look.png";
    auto r = testing_support::RunCommand(std::string(SR_TOOL_BINARY) + " photo '" + png.string() +
                                         "' --energy 100 --outfit Clothing_Dress --clip Dance --size 64 96");
    ASSERT_EQ(r.status, 0) << r.output;
    std::string bytes = ReadFile(png);
    auto image = engine::Texture::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 64);
    EXPECT_EQ(image->Height(), 96);
}

TEST(RunnerFigureToolTest, HelpAndBadArgumentsWriteNothing) {
    testing_support::TempFolder dir;
    const std::string tool = "cd '" + dir.Path().string() + "' && " + SR_TOOL_BINARY;
    auto r = testing_support::RunCommand(tool + " --help");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("usage: shape-runner-figure content PACKAGE"), std::string::npos) << r.output;
    struct Case {
        const char* args;
        const char* says;
    };
    const Case cases[] = {
        {"", "no command given"},
        {"paint Out", "unknown command 'paint'"},
        {"content", "no package folder given"},
        {"content --bogus", "unknown option --bogus"},
        {"content Out --cell", "--cell needs a value"},
        {"content Out --cell 7", "--cell wants a size"},
        {"content Out Other", "one folder only"},
        {"icons Out --cell 0.02", "unknown option --cell"},
        {"photo", "no picture file given"},
        {"photo a.png --energy", "--energy wants a number"},
        {"photo a.png --outfit Clothing_Cape", "no outfit Clothing_Cape"},
        {"photo a.png --clip Moonwalk", "no clip Moonwalk"},
        {"photo a.png --skin 7", "no skin 7"},
        {"photo a.png --size 4 4", "--size wants"},
    };
    for (const Case& c : cases) {
        r = testing_support::RunCommand(tool + " " + c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
    EXPECT_TRUE(fs::is_empty(dir.Path())) << "something was written";
}
