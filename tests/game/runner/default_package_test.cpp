// The game's package gives the same assets read from its folder and from the packed bundles, and
// every one of them loads (the runner's template, meshes, clips, outfits and skins among them).
#include "engine/assets/asset_packages.h"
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
