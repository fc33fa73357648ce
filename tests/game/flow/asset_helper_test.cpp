// AssetHelper over the fixture package (offline mode): null results, log lines, handle
// releases, instantiation, the awaited loads and their cancellation.

#include <gtest/gtest.h>

#include "engine/assets/prefab_io.h"
#include "game/flow/asset_helper.h"
#include "tests/support/asset_fixture.h"
#include "tests/support/world_fixture.h"

using namespace engine;
using namespace testing_support;

namespace {

// Gives a test its own world and one offline package, addressed through the default-package helper
// and directly through the pointer for reference counts.
class AssetHelperTest : public WorldFixture {
protected:
    void SetUp() override {
        UseTestAssets();
        package = StartPackage(world, "TestPackage", EPlayMode::OfflinePlayMode);
        // Stops the set-up here with the log as the explanation; a test would otherwise go on with
        // a null package.
        ASSERT_NE(package, nullptr) << log.Text();
        // Several tests compare exact line counts, so the lines from starting the package must not
        // be among them.
        log.Clear();
    }
    // Packages are held globally, not by the fixture, and would otherwise still be there for the
    // next test.
    void TearDown() override { AssetPackages::Destroy(); }
    ResourcePackage* package = nullptr;
};

// Turns an awaited result into something a plain test can look at. The result is stored before the
// flag is set, so a set flag means the value is there; a wait that is dropped leaves both
// untouched. The task is taken by value so that the coroutine owns it after the caller has moved
// on, while out and done must outlive the wait.
template <class T> Task<> Keep(Task<T> task, T* out, bool* done) {
    *out = co_await std::move(task);
    *done = true;
}

TEST_F(AssetHelperTest, SynchronousLoadsSpawnTemplatesAndReleaseAssetHandles) {
    // No name: null, and the package is not asked (it would log the unknown location).
    EXPECT_EQ(AssetHelper::LoadAsset<GameObject>("", true), nullptr);
    EXPECT_EQ(AssetHelper::LoadAsset<Texture>("", true), nullptr);
    EXPECT_EQ(log.Lines().size(), 0u) << log.Text();

    // A texture with isSpawn: the package's texture itself, handle released.
    auto tex = AssetHelper::LoadAsset<Texture>("coin", true);
    ASSERT_NE(tex, nullptr);
    // The handle made here is a temporary, yet the count below is still 1: dropping the pointer
    // does not release the asset, only Release does. Note that "coin" is the texture and "Coin"
    // the template, so case matters in a location.
    EXPECT_EQ(tex, package->LoadAssetSync<Texture>("coin")->GetAssetObject<Texture>());
    EXPECT_EQ(package->GetRefCount("coin"), 1); // only the handle made by this check

    // A template without isSpawn: the template, handle released.
    GameObject* coinTemplate = AssetHelper::LoadAsset<GameObject>("Coin", false);
    ASSERT_NE(coinTemplate, nullptr);
    EXPECT_FALSE(coinTemplate->IsLive());
    EXPECT_EQ(package->GetRefCount("Coin"), 0);

    // With isSpawn: an instance at the scene root; the handle stays held.
    GameObject* coin = AssetHelper::LoadAsset<GameObject>("Coin", true);
    ASSERT_NE(coin, nullptr);
    EXPECT_TRUE(coin->IsLive());
    EXPECT_EQ(coin->transform()->Parent(), nullptr);
    EXPECT_NE(coin, coinTemplate);
    // An instance goes on using what its template refers to, so this load keeps its hold while the
    // one before it gave its own back.
    EXPECT_EQ(package->GetRefCount("Coin"), 1);

    // Under a parent: always instantiated.
    Transform* parent = Create("Parent")->transform();
    // A Transform pointer picks the parent overload as an exact match. If that overload were
    // removed, the call could still compile through the conversion from pointer to bool and would
    // spawn at the root.
    GameObject* under = AssetHelper::LoadAsset<GameObject>("Coin", parent);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->transform()->Parent(), parent);

    // Tables are never copied; another class than asked for is null.
    auto table = AssetHelper::LoadAsset<TestTable>("TableA", true);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->datas.size(), 2u);
    // Asking by the base class gives the same object, so the class test accepts derived types and
    // refuses only unrelated ones, as the Texture request below shows.
    EXPECT_EQ(AssetHelper::LoadAsset<DataAsset>("TableA", true), table);
    EXPECT_EQ(package->GetRefCount("TableA"), 0);
    log.Clear();
    EXPECT_EQ(AssetHelper::LoadAsset<Texture>("TableA", true), nullptr);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    // A component class: the template's component, not a copy.
    EXPECT_EQ(AssetHelper::LoadAsset<Spinner>("Coin", true), coinTemplate->GetComponent<Spinner>());
    // Unknown location: null, reported by the package.
    log.Clear();
    EXPECT_EQ(AssetHelper::LoadAsset<GameObject>("Nope", true), nullptr);
    EXPECT_EQ(log.Count("TestPackage: no asset at location \"Nope\""), 1) << log.Text();
}

TEST_F(AssetHelperTest, OutHandleOverloadsAlwaysHandTheHandleOver) {
    std::shared_ptr<AssetHandle> handle;
    EXPECT_EQ(AssetHelper::LoadAsset<GameObject>("", handle), nullptr);
    ASSERT_NE(handle, nullptr); // loaded first, name tested after
    EXPECT_EQ(handle->Status(), EOperationStatus::Failed);

    Transform* parent = Create("Parent")->transform();
    GameObject* gate = AssetHelper::LoadAsset<GameObject>("Gate", parent, handle);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->transform()->Parent(), parent);
    // Held for the caller, who now has to release it. Reusing the variable for the texture below
    // drops the pointer without releasing the gate.
    EXPECT_EQ(package->GetRefCount("Gate"), 1);
    auto tex = AssetHelper::LoadAsset<Texture>("coin", handle);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(package->GetRefCount("coin"), 1);
    handle->Release();
    EXPECT_EQ(package->GetRefCount("coin"), 0);
    EXPECT_EQ(tex->Width(), 16); // still valid after the release

    // The synchronous operation is complete on return, while the asynchronous handle needs a
    // frame, hence the Step before the two objects are compared.
    auto op = AssetHelper::LoadAssetGetOperation<GameObject>("Coin");
    EXPECT_TRUE(op->IsDone());
    auto async = AssetHelper::LoadAssetAsyncHandle<GameObject>("Coin");
    EXPECT_FALSE(async->IsDone());
    Step();
    EXPECT_EQ(async->AssetObject(), op->AssetObject());
    EXPECT_EQ(AssetHelper::GetAssetInfo("Coin")->bundleName, "Props");
    EXPECT_FALSE(AssetHelper::GetAssetInfo("Nope").has_value());
    EXPECT_EQ(AssetHelper::LoadSubAssetsSync<SpriteAtlas>("IconAtlas")->SubAssetObjects().size(), 4u);
    // The same load through the other overload, which takes the asset info in place of the
    // location.
    EXPECT_EQ(
        AssetHelper::LoadSubAssetsSync<SpriteAtlas>(*AssetHelper::GetAssetInfo("IconAtlas"))->SubAssetObjects().size(),
        4u);
}

TEST_F(AssetHelperTest, LoadAllAssetsOfAComponentClassGivesThatComponentOfEachTemplate) {
    GameObject* runnerObject = Create("Runner");
    // The loads are tied to a component, and the end of this test destroys its object to show what
    // that means.
    Component* runner = runnerObject->transform();
    std::vector<TestScreen*> screens;
    std::vector<std::shared_ptr<TestTable>> tables;
    bool screensDone = false;
    bool tablesDone = false;
    Keep(AssetHelper::LoadAllAssetsASync<TestScreen>("MenuForm", runner), &screens, &screensDone).Forget();
    Keep(AssetHelper::LoadAllAssetsASync<TestTable>("MenuForm", runner), &tables, &tablesDone).Forget();
    EXPECT_FALSE(screensDone);
    Step();
    // The vectors are indexed next, so the test stops here if either load has not finished.
    ASSERT_TRUE(screensDone && tablesDone);
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0]->title, "Game");
    EXPECT_EQ(screens[1]->title, "Menu");
    // The requested location is the second result; the first is another screen that was loaded
    // along with it. The result is the template's own component, as the pointer comparison shows.
    EXPECT_EQ(screens[1], AssetHelper::LoadAsset<TestScreen>("MenuForm", false));
    EXPECT_TRUE(tables.empty());
    // The first load logs its count of 2; the second logs 0 and then an error, because finding
    // nothing of the class counts as a failure, although the caller just receives an empty list.
    ASSERT_EQ(log.Lines().size(), 3u) << log.Text();
    EXPECT_EQ(log.Lines()[0].text, "assets count:2");
    EXPECT_EQ(log.Lines()[1].text, "assets count:0");
    EXPECT_EQ(log.Lines()[2].level, LogLevel::Error);
    EXPECT_EQ(log.Lines()[2].text, "LoadAllAssetsASync Error:testing_support.TestTable");
    // Three loads have named this location by now and a single hold remains.
    EXPECT_EQ(package->GetRefCount("MenuForm"), 1); // the handle is kept

    // The wait lives as long as its runner.
    bool dropped = false;
    std::vector<TestScreen*> none;
    Keep(AssetHelper::LoadAllAssetsASync<TestScreen>("MenuForm", runner), &none, &dropped).Forget();
    // Destroyed before the first Step, while the load is still pending. The coroutine is never
    // resumed, so done stays false even after two frames, where one was enough above.
    Destroy(runnerObject);
    Step(2);
    EXPECT_FALSE(dropped);
}

TEST_F(AssetHelperTest, AwaitedLoadsAndTheirCancellation) {
    CancellationTokenSource cancel;
    // Cancelled before any load is started, so the calls given this token have nothing to wait
    // for.
    cancel.Cancel();
    GameObject* gate = nullptr;
    // A marker that is not null and is never dereferenced. The cancelled and missing results start
    // out non-null or filled, so that finding them empty proves an answer was written.
    GameObject* cancelledGate = reinterpret_cast<GameObject*>(1);
    std::shared_ptr<Sprite> blue;
    std::shared_ptr<Sprite> missing = Sprite::Create(nullptr, Rect{}, Vec2{});
    std::vector<std::shared_ptr<Sprite>> sprites;
    std::shared_ptr<RawFileHandle> raw, cancelledRaw = std::make_shared<RawFileHandle>();
    LoadedScene scene, cancelledScene;
    cancelledScene.name = "x";
    // One flag for each load below, in the order of the calls: 1 and 6 are cancelled, 3 asks for
    // an unknown atlas, and the others need a frame.
    bool d[7] = {};
    Keep(AssetHelper::LoadAssetAsync<GameObject>("Gate"), &gate, &d[0]).Forget();
    Keep(AssetHelper::LoadAssetAsync<GameObject>("Gate", cancel.Token()), &cancelledGate, &d[1]).Forget();
    Keep(AssetHelper::LoadSubAssetAsync<Sprite>("IconAtlas", "blue"), &blue, &d[2]).Forget();
    Keep(AssetHelper::LoadSubAssetAsync<Sprite>("NoAtlas", "blue"), &missing, &d[3]).Forget();
    Keep(AssetHelper::LoadAllSubAssetAsync<Sprite>("IconAtlas"), &sprites, &d[4]).Forget();
    Keep(AssetHelper::LoadRawAssetAsync("blob"), &raw, &d[5]).Forget();
    Keep(AssetHelper::LoadRawAssetAsync("blob", cancel.Token()), &cancelledRaw, &d[6]).Forget();
    EXPECT_TRUE(d[1] && d[3] && d[6]); // cancelled or unknown: no wait at all
    EXPECT_EQ(cancelledGate, nullptr);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(cancelledRaw, nullptr);
    Step();
    ASSERT_TRUE(d[0] && d[2] && d[4] && d[5]);
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->IsLive());
    // Neither handle is released: the awaited one by design, the cancelled one because its load
    // goes on (only the wait was cancelled).
    EXPECT_EQ(package->GetRefCount("Gate"), 2);
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->GetRect().x, 16.0f);
    // The atlas has four sub-assets, as counted in an earlier test, but only two are of the class
    // asked for.
    EXPECT_EQ(sprites.size(), 2u);
    EXPECT_EQ(package->GetRefCount("IconAtlas"), 0); // sub-asset handles are released
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->GetRawFileData().size(), 4u);
    // Neither a cancelled wait nor the unknown atlas is logged as an error.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << log.Text();

    bool sceneDone = false;
    bool cancelledSceneDone = false;
    Keep(AssetHelper::LoadSceneAsyncAwaitable("Main", {}, LoadSceneMode::Additive), &scene, &sceneDone).Forget();
    // The scene is loaded despite the cancelled token: the caller gets an invalid scene at once,
    // but its two roots still arrive. With the gate and the first copy that makes 1 + 2 + 2 = 5
    // roots below.
    Keep(AssetHelper::LoadSceneAsyncAwaitable("Main", cancel.Token(), LoadSceneMode::Additive), &cancelledScene,
         &cancelledSceneDone)
        .Forget();
    EXPECT_TRUE(cancelledSceneDone);
    EXPECT_FALSE(cancelledScene.IsValid());
    Step();
    ASSERT_TRUE(sceneDone);
    EXPECT_TRUE(scene.IsValid());
    EXPECT_EQ(scene.roots.size(), 2u);
    EXPECT_TRUE(gate->IsAlive());                         // additive
    EXPECT_EQ(world.GetScene().RootObjects().size(), 5u); // the gate and two copies of the scene
}

TEST_F(AssetHelperTest, CancelledSubAssetLoadsAnswerNothingAndReleaseTheirHandles) {
    CancellationTokenSource before;
    before.Cancel();
    CancellationTokenSource during;
    // The results start out filled, so a load that was dropped without an answer would be noticed.
    // The vectors copy the pointers, so each of the four loads has its own result to overwrite.
    std::shared_ptr<Sprite> early = Sprite::Create(nullptr, Rect{}, Vec2{});
    std::shared_ptr<Sprite> late = Sprite::Create(nullptr, Rect{}, Vec2{});
    std::vector<std::shared_ptr<Sprite>> allEarly{early};
    std::vector<std::shared_ptr<Sprite>> allLate{late};
    bool d[4] = {};
    Keep(AssetHelper::LoadSubAssetAsync<Sprite>("IconAtlas", "blue", before.Token()), &early, &d[0]).Forget();
    Keep(AssetHelper::LoadAllSubAssetAsync<Sprite>("IconAtlas", before.Token()), &allEarly, &d[1]).Forget();
    EXPECT_TRUE(d[0] && d[1]) << "a token cancelled before the call ends it without a wait";
    Keep(AssetHelper::LoadSubAssetAsync<Sprite>("IconAtlas", "blue", during.Token()), &late, &d[2]).Forget();
    Keep(AssetHelper::LoadAllSubAssetAsync<Sprite>("IconAtlas", during.Token()), &allLate, &d[3]).Forget();
    // Confirms that both loads are really waiting; otherwise the cancellation below would come too
    // late and test nothing.
    EXPECT_FALSE(d[2] || d[3]);
    during.Cancel(); // while the loads wait
    Step(2);
    ASSERT_TRUE(d[2] && d[3]);
    EXPECT_EQ(early, nullptr);
    EXPECT_EQ(late, nullptr);
    EXPECT_TRUE(allEarly.empty());
    EXPECT_TRUE(allLate.empty());
    EXPECT_EQ(package->GetRefCount("IconAtlas"), 0) << "a cancelled wait kept its handle";
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << log.Text();
}

TEST(AssetHelperWithoutPackage, AnswersNullAndSaysWhy) {
    // There is no fixture here, so a default package left by other code is removed first.
    AssetPackages::Destroy();
    LogCapture log;
    EXPECT_EQ(AssetHelper::LoadAsset<GameObject>("Coin", true), nullptr);
    EXPECT_EQ(AssetHelper::LoadAssetGetOperation<GameObject>("Coin"), nullptr);
    // One line for each call; the helper itself reports this, as there is no package to do it.
    EXPECT_EQ(log.Count("AssetHelper: no default package"), 2);
}

TEST(AssetHelperWithoutPackage, ADefaultPackageNotYetInitialisedReportsItAndAnswersNull) {
    UseTestAssets();
    AssetPackages::Initialize();
    AssetPackages::SetDefaultPackage(AssetPackages::CreatePackage("TestPackage")); // not initialised
    // Created after the package, so the lines counted below come from the loads.
    LogCapture log;
    EXPECT_EQ(AssetHelper::LoadAsset<GameObject>("Coin", true), nullptr);
    EXPECT_EQ(AssetHelper::LoadAsset<TestTable>("TableA", false), nullptr);
    EXPECT_EQ(log.Count("TestPackage: not initialised; cannot load \"Coin\""), 1) << log.Text();
    EXPECT_EQ(log.Count("TestPackage: not initialised; cannot load \"TableA\""), 1) << log.Text();
    EXPECT_FALSE(AssetHelper::GetAssetInfo("Coin").has_value());
    // A default package does exist, so the complaint must come from the package and name the
    // location, not from the helper.
    EXPECT_EQ(log.Count("AssetHelper: no default package"), 0);
    // Done by hand because a plain test has no TearDown to remove the half-made package.
    AssetPackages::Destroy();
}

} // namespace
