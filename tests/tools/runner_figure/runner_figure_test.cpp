// The runner figure written by shape-runner-figure loads back through the asset package as a
// working skinned figure.
#include <cstdlib>
#include <filesystem>

#include "engine/assets/asset_packages.h"
#include "engine/assets/asset_paths.h"
#include "engine/assets/resource_package.h"
#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/runner_body.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "tests/support/run_command.h"
#include "tests/support/world_fixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class RunnerFigureToolTest : public testing_support::WorldFixture {
protected:
    void TearDown() override {
        AssetPackages::Destroy();
        fs::remove_all(root);
    }
    fs::path root = fs::temp_directory_path() / "shape-runner-figure-test";
};

} // namespace

TEST_F(RunnerFigureToolTest, WrittenFigureLoadsAsASkinnedRunner) {
    fs::remove_all(root);
    fs::path folder = root / "FigurePackage" / "Runner";
    std::string cmd = std::string(SR_TOOL_BINARY) + " " + folder.string() + " --cell 0.03 > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    AssetPackages::Destroy();
    AssetPaths::SetAssetsRoot(root.string());
    Resources::Reset();
    AssetPackages::Initialize();
    ResourcePackage* package = AssetPackages::CreatePackage("FigurePackage");
    AssetPackages::SetDefaultPackage(package);
    auto op = package->InitializeAsync(EditorSimulateModeParameters{});
    for (int i = 0; i < 10 && !op->IsDone(); ++i) {
        Step(1);
    }
    ASSERT_EQ(op->Status(), EOperationStatus::Succeed) << log.Text();
    auto handle = package->LoadAssetSync<GameObject>("Runner");
    ASSERT_TRUE(handle && handle->IsValid()) << log.Text();
    GameObject* runner = handle->InstantiateSync();
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->tag(), "Player");

    auto renderers = runner->GetComponentsInChildren<SkinnedMeshRenderer>();
    ASSERT_EQ(renderers.size(), 2u); // body and hair
    SkinnedMeshRenderer* body = renderers[0]->gameObject()->Name() == "Body" ? renderers[0] : renderers[1];
    ASSERT_TRUE(body->sharedMesh());
    EXPECT_EQ(body->sharedMesh()->blendShapeCount(), 3);
    ASSERT_EQ(body->bones().size(), RunnerBody::Rig().bones.size());
    for (const auto& bone : body->bones()) {
        ASSERT_TRUE(bone);
        EXPECT_TRUE(bone->IsChildOf(*runner->transform())); // the copy's own bones
    }
    ASSERT_EQ(body->sharedMaterials().size(), 4u);
    EXPECT_EQ(body->sharedMaterials()[0], body->sharedMaterials()[2]); // skin, underwear, skin, underwear
    EXPECT_NE(body->sharedMaterials()[0]->color(), body->sharedMaterials()[1]->color());

    // The loaded figure deforms: its Bosom shape moves the bust forward.
    Mesh rest, full;
    body->BakeMesh(rest);
    body->SetBlendShapeWeight(RunnerBody::kBosom, 100.0f);
    body->BakeMesh(full);
    float forward = 0.0f;
    for (int i = 0; i < rest.vertexCount(); ++i) {
        forward =
            std::max(forward, full.vertices()[static_cast<size_t>(i)].z - rest.vertices()[static_cast<size_t>(i)].z);
    }
    EXPECT_GT(forward, 0.02f);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << log.Text();
}

TEST(RunnerFigureToolCommandLineTest, HelpAndBadArgumentsWriteNothing) {
    testing_support::TempFolder dir;
    const std::string tool = "cd '" + dir.Path().string() + "' && " + SR_TOOL_BINARY;
    auto r = testing_support::RunCommand(tool + " --help");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("usage: shape-runner-figure FOLDER"), std::string::npos) << r.output;
    struct Case {
        const char* args;
        const char* says;
    };
    const Case cases[] = {
        {"", "no folder given"},
        {"--bogus", "unknown option --bogus"},
        {"Out --name", "--name needs a value"},
        {"Out --cell", "--cell needs a value"},
        {"Out --cell 7", "--cell wants a size"},
        {"Out --name a/b", "--name wants a plain name"},
        {"Out Other", "one folder only"},
    };
    for (const Case& c : cases) {
        r = testing_support::RunCommand(tool + " " + c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
    EXPECT_TRUE(fs::is_empty(dir.Path())) << "a folder was written";
}
