// The game's package gives the same assets in its two modes (the folder on a desktop, the packed
// bundles on the phone build), and every asset in it loads with the game's classes.

#include <gtest/gtest.h>

#include "engine/assets/asset_packages.h"
#include "engine/assets/asset_paths.h"
#include "tests/support/package_description.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

class DefaultPackageTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        AssetPackages::Destroy();
        AssetPaths::SetAssetsRoot(SR_SOURCE_ASSETS_DIR);
    }
    void TearDown() override { AssetPackages::Destroy(); }
};

TEST_F(DefaultPackageTest, BothModesGiveTheSameAssetsAndEveryAssetLoads) {
    std::map<std::string, std::string> seen[2];
    for (int m = 0; m < 2; ++m) {
        AssetPackages::Initialize();
        ResourcePackage* p = AssetPackages::CreatePackage("DefaultPackage");
        auto op = m == 0 ? p->InitializeAsync(EditorSimulateModeParameters{})
                         : p->InitializeAsync(OfflinePlayModeParameters{SR_DEFAULT_PACKAGES_DIR});
        Step();
        ASSERT_EQ(op->Status(), EOperationStatus::Succeed) << log.Text();
        seen[m] = testing_support::DescribeAll(*p);
        AssetPackages::Destroy();
    }
    EXPECT_GE(seen[0].size(), 20u);
    EXPECT_EQ(seen[0], seen[1]);
    for (auto& [path, description] : seen[0]) {
        EXPECT_EQ(description.find("<no asset>"), std::string::npos) << path << ": " << description;
    }
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << log.Text();
}

} // namespace
