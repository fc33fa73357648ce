// The game's package gives the same assets read from its folder and from the packed bundles, and
// every one of them loads (the runner's template, meshes, clips, outfits and skins among them).
#include "engine/assets/asset_packages.h"
#include "engine/render/mesh.h"
#include "tests/support/mesh_difference.h"
#include "tests/support/package_description.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

class DefaultPackageTest : public testing_support::WorldFixture {
protected:
    void TearDown() override { AssetPackages::Destroy(); }
    ResourcePackage* Start(EPlayMode mode) {
        AssetPackages::Initialize();
        ResourcePackage* p = AssetPackages::CreatePackage("DefaultPackage");
        AssetPackages::SetDefaultPackage(p);
        auto op = mode == EPlayMode::EditorSimulateMode
                      ? p->InitializeAsync(EditorSimulateModeParameters{std::string(SR_ASSETS_DIR) + "/DefaultPackage"})
                      : p->InitializeAsync(OfflinePlayModeParameters{SR_DEFAULT_PACKAGES_DIR});
        for (int i = 0; i < 10 && !op->IsDone(); ++i) {
            Step(1);
        }
        return op->Status() == EOperationStatus::Succeed ? p : nullptr;
    }
};

} // namespace

TEST_F(DefaultPackageTest, BothModesGiveTheSameAssetsAndEveryOneLoads) {
    std::map<std::string, std::string> seen[2];
    const EPlayMode modes[2] = {EPlayMode::EditorSimulateMode, EPlayMode::OfflinePlayMode};
    for (int m = 0; m < 2; ++m) {
        ResourcePackage* p = Start(modes[m]);
        ASSERT_NE(p, nullptr) << m << "\n" << log.Text();
        seen[m] = testing_support::DescribeAll(*p);
        AssetPackages::Destroy();
    }
    EXPECT_GE(seen[0].size(), 60u);
    EXPECT_EQ(seen[0], seen[1]);
    for (auto& [path, description] : seen[0]) {
        EXPECT_EQ(description.find("<no asset>"), std::string::npos) << path << ": " << description;
    }
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << log.Text();
}

TEST_F(DefaultPackageTest, BothModesGiveTheSameMeshes) {
    // The runner's baked meshes are binary files in the bundles: decoded from either mode, every
    // number is the same.
    std::map<std::string, std::shared_ptr<Mesh>> meshes[2];
    const EPlayMode modes[2] = {EPlayMode::EditorSimulateMode, EPlayMode::OfflinePlayMode};
    for (int m = 0; m < 2; ++m) {
        ResourcePackage* p = Start(modes[m]);
        ASSERT_NE(p, nullptr) << m << "\n" << log.Text();
        for (const AssetInfo& info : p->GetAllAssetInfos()) {
            const std::string ext = ExtensionOf(info.assetPath);
            if (ext == ".mesh" || ext == ".meshdata") {
                auto h = p->LoadAssetSync<Mesh>(info.assetPath);
                meshes[m][info.assetPath] = std::dynamic_pointer_cast<Mesh>(h->GetAsset());
                h->Release();
            }
        }
        AssetPackages::Destroy();
    }
    ASSERT_EQ(meshes[0].size(), meshes[1].size());
    int baked = 0;
    for (auto& [path, mesh] : meshes[0]) {
        ASSERT_TRUE(mesh && meshes[1][path]) << path << "\n" << log.Text();
        EXPECT_EQ(testing_support::MeshDifference(*mesh, *meshes[1][path]), "") << path;
        baked += ExtensionOf(path) == ".meshdata" ? 1 : 0;
        if (path.ends_with("RunnerBody.meshdata")) {
            EXPECT_GT(mesh->VertexCount(), 5000);
            EXPECT_EQ(mesh->BlendShapeCount(), 3);
            EXPECT_EQ(mesh->SubMeshCount(), 4);
        }
    }
    EXPECT_EQ(baked, 13); // the body, the face, the base hair and the ten outfit pieces
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << log.Text();
}
