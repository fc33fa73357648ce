// Built-in resource loading and the configuration and sprite registries over the fixture
// resources in tests/data/assets/Resources.

#include <gtest/gtest.h>

#include "framework/assets/address_load_util.h"
#include "framework/assets/config_controller.h"
#include "framework/assets/sprite_controller.h"
#include "tests/support/asset_fixture.h"
#include "tests/support/world_fixture.h"

using namespace TorvaneFramework::Runtime::Config;
using TorvaneFramework::Runtime::Utils::AddressLoadUtil;

namespace Game::Tuning {
// VisitFields visits the base class first and then its own field, so each level adds to what its
// parent visits. ExtraTuning extends this class once more, which makes an ExtraTuning object a
// valid answer to a request for GameTuning too.
class GameTuning : public IConfig {
    ENGINE_DATA_ASSET(GameTuning)
    float speed = 0.0f;
    void VisitFields(engine::FieldVisitor& v) override {
        IConfig::VisitFields(v);
        engine::Field(v, "speed", speed);
    }
};
class ExtraTuning : public GameTuning {
    ENGINE_DATA_ASSET(ExtraTuning)
    bool extra = false;
    void VisitFields(engine::FieldVisitor& v) override {
        GameTuning::VisitFields(v);
        engine::Field(v, "extra", extra);
    }
};
// Neither declared as a data asset nor registered in SetUp, so a request for it has to miss.
class UnusedConfig : public IConfig {};
} // namespace Game::Tuning

namespace {

using namespace Game::Tuning;

class RegistriesTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        // Both classes are registered before a test can start a load. The resets then make the
        // first Instance call in each test begin with nothing loaded.
        engine::DataAssetRegistry::Register<GameTuning>();
        engine::DataAssetRegistry::Register<ExtraTuning>();
        testing_support::UseTestAssets();
        ConfigController::ResetInstanceForTests();
        SpriteController::ResetInstanceForTests();
    }
    void TearDown() override {
        ConfigController::ResetInstanceForTests();
        SpriteController::ResetInstanceForTests();
    }
};

// Awaits a task and copies its result out, so a plain test body can observe it. The flag is set
// last: once done is true, *out has been written. Both pointers must stay valid until then, which
// is why the tests pass locals that outlive the wait.
template <class T> engine::Task<> Keep(engine::Task<T> task, T* out, bool* done) {
    *out = co_await std::move(task);
    *done = true;
}

TEST_F(RegistriesTest, AddressLoadUtilLoadsOneOrAllAndWaitsTheDelay) {
    std::shared_ptr<engine::Texture> tex;
    std::shared_ptr<GameTuning> wrong;
    bool texDone = false;
    bool wrongDone = false;
    Keep(AddressLoadUtil::LoadAsset_Task<engine::Texture>("Sprite/icon_a"), &tex, &texDone).Forget();
    // The address holds a texture but is asked for as GameTuning. The load must still finish, with
    // a null result, and not hang.
    Keep(AddressLoadUtil::LoadAsset_Awaitable<GameTuning>("Sprite/icon_a"), &wrong, &wrongDone).Forget();
    EXPECT_FALSE(texDone);
    Step();
    ASSERT_TRUE(texDone && wrongDone);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->Width(), 8);
    EXPECT_EQ(wrong, nullptr);

    std::vector<std::shared_ptr<engine::Texture>> list;
    // Starts with one null element, so finding it empty later proves that the result was assigned
    // and not just left alone.
    std::vector<std::shared_ptr<engine::Texture>> empty{nullptr};
    bool listDone = false;
    bool emptyDone = false;
    Keep(AddressLoadUtil::LoadAssets_Awaitable<engine::Texture>("Sprite", 100), &list, &listDone).Forget();
    Keep(AddressLoadUtil::LoadAssets_Task<engine::Texture>("Empty", 1), &empty, &emptyDone).Forget();
    Step(5); // 83 ms: the 100 ms delay is still running
    EXPECT_FALSE(listDone);
    EXPECT_TRUE(emptyDone);
    EXPECT_TRUE(empty.empty());
    // Seven frames in all, about 117 ms, which is past the 100 ms delay.
    Step(2);
    ASSERT_TRUE(listDone);
    ASSERT_EQ(list.size(), 4u);
    // Upper case sorts before lower case here: Icon_C comes first, then icon_a, icon_b and icon_d.
    EXPECT_EQ(list[0]->Name(), "Icon_C");
    EXPECT_EQ(list[3]->Name(), "icon_d");
}

TEST_F(RegistriesTest, ConfigControllerLoadsTheConfigFolderAndHandsOutByClass) {
    ConfigController& c = ConfigController::Instance();
    EXPECT_TRUE(log.Contains("ConfigController init"));
    EXPECT_FALSE(c.configs.has_value());
    int completed = 0;
    // Subscribing after Instance is early enough, because the load completes only in a later
    // frame.
    c.onInitCompleted.Subscribe([&completed] { ++completed; });
    // Asked before the load has finished: no list yet.
    log.Clear();
    EXPECT_EQ(c.GetConfig<GameTuning>(), nullptr);
    EXPECT_EQ(log.Count("config Game.Tuning.GameTuning is not exist!"), 1) << log.Text();
    StepSeconds(0.1f);
    ASSERT_EQ(completed, 1);
    EXPECT_EQ(log.Count("config init completed,config count 3"), 1) << log.Text();
    ASSERT_TRUE(c.configs.has_value());
    // The first of its class wins; a subclass counts; a data asset that is no IConfig is not there.
    EXPECT_EQ(c.GetConfig<GameTuning>()->speed, 1.0f);
    EXPECT_TRUE(c.GetConfig<ExtraTuning>()->extra);
    // Every entry is an IConfig, so asking for the base class yields the first one in the list.
    EXPECT_EQ(c.GetConfig<IConfig>(), c.configs->front());
    log.Clear();
    EXPECT_EQ(c.GetConfig<UnusedConfig>(), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text, "config Game.Tuning.UnusedConfig is not exist!");
}

TEST_F(RegistriesTest, SpriteControllerMakesANewWholeTextureSpriteByExactName) {
    SpriteController& s = SpriteController::Instance();
    EXPECT_TRUE(s.sprites.empty());
    log.Clear();
    EXPECT_EQ(s.GetSprite("icon_a"), nullptr); // not loaded yet
    EXPECT_EQ(log.Count("Texture is null:icon_a"), 1);
    int completed = 0;
    s.onInitCompleted.Subscribe([&completed] { ++completed; });
    StepSeconds(0.1f);
    ASSERT_EQ(completed, 1);
    EXPECT_EQ(log.Count("sprite init completed,config count 4"), 1) << log.Text();
    auto a = s.GetSprite("icon_b");
    ASSERT_NE(a, nullptr);
    // Index 2 is icon_b, since the capital in Icon_C puts that texture at index 0.
    EXPECT_EQ(a->GetTexture(), s.sprites[2]);
    EXPECT_EQ(a->GetRect().x, 0.0f);
    EXPECT_EQ(a->GetRect().width, 4.0f);
    EXPECT_EQ(a->GetRect().height, 2.0f);
    EXPECT_EQ(a->Pivot(), engine::Vec2(0.5f, 0.5f));
    EXPECT_NE(s.GetSprite("icon_b"), a); // a new sprite every call
    log.Clear();
    // The name differs only in case, and that is enough for a miss.
    EXPECT_EQ(s.GetSprite("ICON_B"), nullptr);
    EXPECT_EQ(log.Count("Texture is null:ICON_B"), 1);
}

} // namespace
