// Built-in resources: one by path, all of a class under a folder in path order, asynchronous loads.

#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "tests/support/asset_fixture.h"
#include "tests/support/world_fixture.h"

using namespace engine;
using namespace testing_support;

namespace {

class ResourcesTest : public WorldFixture {
protected:
    // Resources is used through static calls, so unlike the package tests this needs no package to
    // be started.
    void SetUp() override { UseTestAssets(); }
};

TEST_F(ResourcesTest, LoadsByPathAsTheAskedClass) {
    auto tex = Resources::Load<Texture>("Sprite/icon_b");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->Name(), "icon_b");
    EXPECT_EQ(tex->Location(), "Sprite/icon_b");
    EXPECT_EQ(tex->Width(), 4);
    EXPECT_EQ(tex->Height(), 2);
    // Channels are returned as fractions of 255, so a stored alpha of 128 reads as about 0.502.
    EXPECT_NEAR(tex->GetPixel(1, 1).a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(Resources::Load<Texture>("Sprite/icon_b"), tex); // cached

    // A template: its references are resource paths, resolved to the shared resource.
    GameObject* screen = Resources::Load<GameObject>("UI/Screen");
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->IsLive());
    EXPECT_EQ(screen->GetComponent<Spinner>()->icon, Resources::Load<Texture>("Sprite/icon_a"));
    EXPECT_EQ(Resources::Load<TestScreen>("UI/Screen")->title, "Built in");

    // Missing, another class, a file that does not load: null; only the bad file is logged.
    EXPECT_EQ(Resources::Load<Texture>("Sprite/none"), nullptr);
    // "Sprite" is a folder, not a resource, and counts as missing.
    EXPECT_EQ(Resources::Load<Texture>("Sprite"), nullptr);
    EXPECT_EQ(Resources::Load<TestTable>("Sprite/icon_b"), nullptr);
    EXPECT_EQ(Resources::Load<GameObject>("Sprite/icon_b"), nullptr);
    // Checked before the broken prefab is loaded, so it proves that the misses above logged no
    // error.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << log.Text();
    EXPECT_EQ(Resources::Load<GameObject>("UI/Broken"), nullptr);
    // Fatal, because the next line indexes the first entry.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Asset load failed: Resources/UI/Broken.prefab: $.root.components[0].icon: no "
                                   "built-in resource \"Sprite/none\"");
}

TEST_F(ResourcesTest, LoadAllFollowsPathOrderAndFiltersByClass) {
    std::vector<std::string> names;
    for (auto& t : Resources::LoadAll<Texture>("Sprite")) {
        names.push_back(t->Location());
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"Sprite/Icon_C", "Sprite/icon_a", "Sprite/icon_b", "Sprite/sub/icon_d"}));
    // A trailing slash makes no difference. The lists hold shared pointers, so equality also means
    // that both calls gave the same objects.
    EXPECT_EQ(Resources::LoadAll<Texture>("Sprite/"), Resources::LoadAll<Texture>("Sprite"));
    EXPECT_EQ(Resources::LoadAll<Texture>("Sprite/sub").size(), 1u);

    // Asking for the base class finds the derived tables, hence the cast below to reach scale.
    auto tables = Resources::LoadAll<DataAsset>("Tables");
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(std::dynamic_pointer_cast<TestTable>(tables[1])->scale, 2.0f);
    EXPECT_TRUE(Resources::LoadAll<Texture>("Tables").empty());
    EXPECT_TRUE(Resources::LoadAll<Texture>("Empty").empty());
    EXPECT_TRUE(Resources::LoadAll<Texture>("NoSuchFolder").empty());
    // The broken prefab is reported and left out; the good one is there.
    auto screens = Resources::LoadAll<TestScreen>("UI");
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0]->title, "Built in");
    // Counts the whole test: the wrong class, the empty folder and the unknown folder above added
    // no error, only the broken prefab did.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1) << log.Text();
}

// Both requests stay open until a frame has run. A missing resource finishes as well, with null,
// so waiting for IsDone cannot hang on a wrong path.
TEST_F(ResourcesTest, AsynchronousLoadFinishesInTheNextTimingStep) {
    auto request = Resources::LoadAsync<Texture>("Sprite/icon_a");
    auto missing = Resources::LoadAsync<Texture>("Sprite/none");
    EXPECT_FALSE(request->IsDone());
    // Asking too early gives null and does not force the load.
    EXPECT_EQ(request->GetAsset<Texture>(), nullptr);
    Step();
    ASSERT_TRUE(request->IsDone());
    ASSERT_NE(request->GetAsset<Texture>(), nullptr);
    EXPECT_EQ(request->GetAsset<Texture>()->Width(), 8);
    EXPECT_TRUE(missing->IsDone());
    EXPECT_EQ(missing->GetAsset(), nullptr);
}

} // namespace
