// The asset package: both modes give the same assets, handles count references, asynchronous
// loads finish in the timing step, sub-assets, bundles, raw files, scenes, and bad input.

#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "engine/assets/json_fields.h"
#include "engine/assets/package_manifest.h"
#include "engine/assets/prefab_io.h"
#include "engine/assets/text_asset.h"
#include "engine/async/task.h"
#include "engine/core/time.h"
#include "tests/support/asset_fixture.h"
#include "tests/support/package_description.h"
#include "tests/support/test_layers.h"
#include "tests/support/world_fixture.h"

using namespace engine;

// The fixtures use project layers ("Prop", "Piece", …).
[[maybe_unused]] static const bool kTestLayers = testing_support::DefineTestLayers();
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Creates the package, makes it the default and drives its initialisation through one world step,
// since the operation must still be pending before that step and done after it. A failed
// initialisation also counts as done, so failure shows up as a null result and callers check for
// it. Just one of the two roots is used, chosen by the mode. AssetPackages keeps the package, so
// callers do not delete the returned pointer.
ResourcePackage* Start(World& world, const std::string& name, EPlayMode mode, const std::string& editorRoot = {},
                       const std::string& offlineRoot = {}) {
    AssetPackages::Initialize();
    ResourcePackage* p = AssetPackages::CreatePackage(name);
    AssetPackages::SetDefaultPackage(p);
    auto op = mode == EPlayMode::EditorSimulateMode ? p->InitializeAsync(EditorSimulateModeParameters{editorRoot})
                                                    : p->InitializeAsync(OfflinePlayModeParameters{offlineRoot});
    EXPECT_FALSE(op->IsDone());
    world.Step(1);
    EXPECT_TRUE(op->IsDone());
    return op->Status() == EOperationStatus::Succeed ? p : nullptr;
}

// Packages live in static state outside the fixture, so they would leak from one test into the
// next. Cleaning up in TearDown covers tests that stop early too, because GoogleTest runs it after
// a failed ASSERT as well.
class PackageTest : public WorldFixture {
protected:
    void SetUp() override { UseTestAssets(); }
    void TearDown() override { AssetPackages::Destroy(); }
};

TEST_F(PackageTest, BothModesGiveTheSameAssets) {
    struct Pkg {
        std::string name, editorRoot, offlineRoot;
        // A lower bound on the number of described assets. Without it, two empty maps would
        // compare equal and the test would pass having compared nothing.
        size_t minAssets;
    };
    // The game's own package holds game types, so the game's tests check it the same way.
    const Pkg packages[] = {
        {"TestPackage", "", "", 15},
    };
    for (const Pkg& pkg : packages) {
        // Asset path to description, indexed by mode: 0 is editor simulation, 1 is the offline
        // package. Plain strings are stored because the package they came from is destroyed before
        // the two maps are compared.
        std::map<std::string, std::string> seen[2];
        const EPlayMode modes[2] = {EPlayMode::EditorSimulateMode, EPlayMode::OfflinePlayMode};
        for (int m = 0; m < 2; ++m) {
            ResourcePackage* p = Start(world, pkg.name, modes[m], pkg.editorRoot, pkg.offlineRoot);
            ASSERT_NE(p, nullptr) << pkg.name << " " << m << "\n" << log.Text();
            seen[m] = DescribeAll(*p);
            AssetPackages::Destroy();
        }
        EXPECT_GE(seen[0].size(), pkg.minAssets) << pkg.name;
        EXPECT_EQ(seen[0], seen[1]) << pkg.name;
        // An asset that fails in the same way in both modes would still make the maps equal, so
        // the descriptions are also searched for the marker of a missing asset. Checking the first
        // map is enough once the two are known to match.
        for (auto& [path, description] : seen[0]) {
            EXPECT_EQ(description.find("<no asset>"), std::string::npos) << path << ": " << description;
        }
    }
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << log.Text();
}

TEST_F(PackageTest, HandlesShareTheCachedAssetAndCountReferences) {
    ResourcePackage* p = Start(world, "TestPackage", EPlayMode::OfflinePlayMode);
    ASSERT_NE(p, nullptr) << log.Text();
    // Locations are case sensitive: "Coin" is the prefab Props/Coin.prefab and "coin" is the
    // texture Icons/coin.png. The two are counted apart below.
    auto h1 = p->LoadAssetSync<GameObject>("Coin");
    auto h2 = p->LoadAssetSync<GameObject>("Props/Coin"); // by path: the same asset
    auto tex = p->LoadAssetSync<Texture>("coin");
    ASSERT_EQ(h1->Status(), EOperationStatus::Succeed);
    EXPECT_EQ(h1->AssetObject(), h2->AssetObject());
    EXPECT_EQ(h1->GetAssetInfo().assetPath, "Props/Coin.prefab");
    EXPECT_EQ(h1->GetAssetInfo().bundleName, "Props");
    // The count is per asset, not per spelling of its location: h1 came by short name and h2 by
    // path, which makes 2. The texture stays at 1 although the prefab's icon refers to it too, so
    // references between assets do not add to the count.
    EXPECT_EQ(p->GetRefCount("Coin"), 2);
    EXPECT_EQ(p->GetRefCount("coin"), 1);
    // The template's icon is the texture the package hands out.
    EXPECT_EQ(h1->GetAssetObject<GameObject>()->GetComponent<Spinner>()->icon, tex->GetAssetObject<Texture>());

    // A plain shared pointer, not a handle, so it does not add to the package's count. It has to
    // be taken before tex is released, because a released handle gives null.
    std::shared_ptr<Texture> kept = tex->GetAssetObject<Texture>();
    h1->Release();
    h1->Release(); // once only
    // Two handles minus one release leaves 1. If the second Release on h1 counted again, this
    // would be 0 and the unload below could drop the prefab while h2 still uses it.
    EXPECT_EQ(p->GetRefCount("Coin"), 1);
    EXPECT_EQ(h1->AssetObject(), nullptr);
    EXPECT_FALSE(h1->IsValid());
    EXPECT_EQ(h1->InstantiateSync(), nullptr);
    p->UnloadUnusedAssets();
    EXPECT_EQ(p->LoadAssetSync<GameObject>("Coin")->AssetObject(), h2->AssetObject()); // still held by h2
    h2->Release();
    tex->Release();
    p->UnloadUnusedAssets();
    auto again = p->LoadAssetSync<Texture>("coin");
    EXPECT_EQ(again->GetAssetObject<Texture>(), kept); // still alive through `kept`: found again
    EXPECT_EQ(kept->Width(), 16);

    // A handle made from another package outlives it harmlessly.
    AssetPackages::DestroyPackage("TestPackage");
    EXPECT_FALSE(again->IsValid());
    EXPECT_EQ(again->AssetObject(), nullptr);
    // Destroying the package cuts off the handle but not the texture, which lives as long as the
    // shared pointer does.
    EXPECT_EQ(kept->Height(), 16);
}

// The operation and the token are taken by value because a coroutine copies its parameters into
// its frame, which keeps them usable across the suspension. resumedAt is a bare pointer, so the
// variable behind it must outlive the task. The result is what Wait reports: true when the
// operation finished, false when the token was cancelled first.
Task<bool> AwaitOperation(std::shared_ptr<AsyncOperationBase> op, CancellationToken token, int* resumedAt) {
    bool done = co_await op->Wait(token);
    *resumedAt = Time::FrameCount();
    co_return done;
}

TEST_F(PackageTest, AsynchronousLoadsFinishInTheTimingStep) {
    ResourcePackage* p = Start(world, "TestPackage", EPlayMode::EditorSimulateMode);
    ASSERT_NE(p, nullptr);
    auto h = p->LoadAssetAsync<GameObject>("Gate");
    // The request only queues the load. Status and object stay in this state until the world
    // steps, even though the same asset could have been loaded synchronously.
    EXPECT_EQ(h->Status(), EOperationStatus::Processing);
    EXPECT_EQ(h->AssetObject(), nullptr);
    // Starts at -1, a value the expected frame + 1 cannot equal, so a wait that never resumed
    // cannot pass by chance.
    int resumedAt = -1;
    Task<bool> wait = AwaitOperation(h, {}, &resumedAt);
    CancellationTokenSource cancel;
    int cancelledAt = -1;
    Task<bool> cancelled = AwaitOperation(p->LoadAssetAsync<GameObject>("LevelA"), cancel.Token(), &cancelledAt);
    cancel.Cancel();
    // Read before the step, which advances the counter by one. If it is 5 here, the waiting
    // coroutine must record 6: it resumes within the step that ran the load, not a frame later.
    int frame = Time::FrameCount();
    Step();
    ASSERT_TRUE(wait.IsCompleted());
    EXPECT_TRUE(wait.Result());
    EXPECT_EQ(resumedAt, frame + 1); // the frame the load ran in
    EXPECT_EQ(h->Status(), EOperationStatus::Succeed);
    ASSERT_NE(h->GetAssetObject<GameObject>(), nullptr);
    EXPECT_EQ(h->GetAssetObject<GameObject>()->Name(), "Gate");
    ASSERT_TRUE(cancelled.IsCompleted());
    // Cancelling ends the wait with false as an ordinary result, so code that awaits has to look
    // at the value to tell the two outcomes apart.
    EXPECT_FALSE(cancelled.Result());

    // Released before it ran: it does no work and holds nothing.
    auto dropped = p->LoadAssetAsync<GameObject>("Coin");
    dropped->Release();
    Step();
    EXPECT_EQ(dropped->Status(), EOperationStatus::Failed);
    EXPECT_EQ(p->GetRefCount("Coin"), 0);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << log.Text();
}

TEST_F(PackageTest, SubAssetsBundlesRawFilesAndInfo) {
    ResourcePackage* p = Start(world, "TestPackage", EPlayMode::OfflinePlayMode);
    ASSERT_NE(p, nullptr);
    auto subs = p->LoadSubAssetsSync("IconAtlas", AssetType::Of<SpriteAtlas>());
    std::vector<std::string> names;
    for (auto& a : subs->SubAssetObjects()) {
        names.push_back(a->Name());
    }
    // The list starts with the atlas itself, followed by its parts. Of these four names two belong
    // to sprites, which is why the count filtered by class further down is 2 and not 4.
    EXPECT_EQ(names, (std::vector<std::string>{"IconAtlas", "red", "blue", "sheet"}));
    auto blue = subs->GetSubAssetObject<Sprite>("blue");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->GetRect().x, 16.0f);
    EXPECT_EQ(blue->Pivot(), Vec2(0, 0));
    EXPECT_EQ(blue->Border(), Vec4(2, 2, 2, 2));
    EXPECT_EQ(blue->PixelsPerUnit(), 16.0f);
    // A sub-asset's location is the location of its container, then '#', then its own name.
    EXPECT_EQ(blue->Location(), "IconAtlas#blue");
    EXPECT_EQ(subs->GetSubAssetObjects<Sprite>().size(), 2u);
    // The name exists but belongs to a sprite. Name and class must both match, otherwise the
    // lookup gives null.
    EXPECT_EQ(subs->GetSubAssetObject<Texture>("blue"), nullptr);

    // A PNG asked for as a sprite: the whole image over the shared texture.
    auto sprite = p->LoadAssetSync<Sprite>("coin")->GetAssetObject<Sprite>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetRect().width, 16.0f);
    EXPECT_EQ(sprite->Pivot(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite->GetTexture(), p->LoadAssetSync<Texture>("coin")->GetAssetObject<Texture>());
    auto star = p->LoadAssetSync<Sprite>("star")->GetAssetObject<Sprite>();
    ASSERT_NE(star, nullptr);
    // Four different values, so a loader that swapped two sides of the border would be caught.
    EXPECT_EQ(star->Border(), Vec4(1, 2, 3, 4));
    EXPECT_EQ(star->GetTexture()->GetPixel(20, 3).b, 1.0f);

    // Everything of a class stored together with a location, in path order.
    auto screens = p->LoadAllAssetsSync("MenuForm", AssetType::Of<TestScreen>())->GetAllAssetObjects<TestScreen>();
    // "MenuForm" only picks the bundle here, and the requested class picks what comes back from
    // it. The UI bundle gives two TestScreen objects, three prefabs and one texture, so one of the
    // prefabs has no TestScreen.
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0]->title, "Game");
    EXPECT_EQ(screens[1]->title, "Menu");
    // The screens are components on the package's templates, not on instances, so their objects
    // are not live in the world.
    EXPECT_FALSE(screens[0]->gameObject()->IsLive());
    EXPECT_EQ(p->LoadAllAssetsSync("MenuForm", AssetType::Of<GameObject>())->AllAssetObjects().size(), 3u);
    auto textures = p->LoadAllAssetsSync("MenuForm", AssetType::Of<Texture>())->GetAllAssetObjects<Texture>();
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0]->Name(), "Backdrop");
    // A class with no match in the bundle gives an empty list and no error line, as the error
    // count at the end of the test confirms.
    EXPECT_TRUE(p->LoadAllAssetsSync("MenuForm", AssetType::Of<TestTable>())->AllAssetObjects().empty());

    auto raw = p->LoadRawFileSync("blob");
    // The bytes include 0 and 255, so data cut at a zero byte, or changed by text conversion,
    // would show up here.
    EXPECT_EQ(raw->GetRawFileData(), (std::vector<std::uint8_t>{0, 1, 2, 255}));
    auto notes = p->LoadAssetSync<TextAsset>("notes")->GetAssetObject<TextAsset>();
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->Text(), "Notes about the test package.\nSecond line.\n");
    // Asked for by the base class DataAsset, the object still arrives as its concrete class, so it
    // can be fetched as TestTable.
    auto table = p->LoadAssetSync<DataAsset>("TableA")->GetAssetObject<TestTable>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->scale, 2.5f);
    EXPECT_EQ(table->datas[1].mood, Mood::Angry);

    auto info = p->GetAssetInfo("GameForm");
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->bundleName, "UI");
    EXPECT_EQ(info->assetPath, "UI/GameForm.prefab");
    // Asking about an unknown location is not an error: it gives an empty optional and logs
    // nothing, unlike loading from one.
    EXPECT_FALSE(p->GetAssetInfo("Nope").has_value());
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << log.Text();
}

TEST_F(PackageTest, AssetClassesOfOtherModulesLoadThroughTheirRegisteredLoader) {
    ResourcePackage* p = Start(world, "TestPackage", EPlayMode::OfflinePlayMode);
    ASSERT_NE(p, nullptr);
    GameObject* crate = p->LoadAssetSync<GameObject>("Crate")->GetAssetObject<GameObject>();
    ASSERT_NE(crate, nullptr) << log.Text();
    auto mesh = crate->GetComponent<MeshHolder>()->mesh;
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertices.size(), 3u);
    EXPECT_EQ(mesh->Location(), "CrateMesh");
    // The mesh loader gets its texture through the package, so the mesh shares the cached object
    // instead of decoding its own copy.
    EXPECT_EQ(mesh->texture, p->LoadAssetSync<Texture>("coin")->GetAssetObject<Texture>());
    // The same file by location or by path is one shared asset, also when loaded directly.
    EXPECT_EQ(FindNodeByPath(*crate, "Lid")->GetComponent<MeshHolder>()->mesh, mesh);
    EXPECT_EQ(p->LoadAssetSync<TestMesh>("Meshes/CrateMesh")->GetAssetObject<TestMesh>(), mesh);
    // A prefab asked for as a mesh: another class, null.
    EXPECT_EQ(p->LoadAssetSync<TestMesh>("Crate")->AssetObject(), nullptr);
    // The one error is the mismatched load just above. Any other number means that an earlier load
    // failed or that the mismatch was not reported once.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1) << log.Text();
}

TEST_F(PackageTest, FailedLoadsLogOneLineAndHoldNothing) {
    ResourcePackage* p = Start(world, "TestPackage", EPlayMode::EditorSimulateMode);
    ASSERT_NE(p, nullptr);
    struct Case {
        const char* location;
        // The requested class is a template argument, so each case wraps its own call in a
        // function to let cases of different classes share one array.
        std::function<std::shared_ptr<AssetHandle>(const char*)> load;
        const char* line;
    };
    // Three kinds of failure: nothing at the location, an asset of another class, and a file that
    // no loader reads. The whole line is compared, so a change to a message's wording must be made
    // here too.
    const Case cases[] = {
        {"Nope", [p](const char* l) { return p->LoadAssetSync<GameObject>(l); },
         "TestPackage: no asset at location \"Nope\""},
        {"coin", [p](const char* l) { return p->LoadAssetSync<GameObject>(l); },
         "TestPackage: \"coin\" (Icons/coin.png) is not a prefab; it cannot be loaded as engine::GameObject"},
        {"TableA", [p](const char* l) { return p->LoadAssetSync<Texture>(l); },
         "TestPackage: \"TableA\" is a testing_support::TestTable, not a engine::Texture"},
        {"Panel", [p](const char* l) { return p->LoadAssetSync<TestScreen>(l); },
         "TestPackage: \"Panel\" is a engine::Prefab, not a testing_support::TestScreen"},
        {"blob", [p](const char* l) { return p->LoadAssetSync<Texture>(l); },
         "TestPackage: \"blob\" is a engine::TextAsset, not a engine::Texture"},
        {"level", [p](const char* l) { return p->LoadAssetSync<Asset>(l); },
         "TestPackage: no loader reads Text/level.dat (as engine::Asset)"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the check for exactly one line counts this load alone.
        log.Clear();
        auto h = c.load(c.location);
        // A failed load still returns a handle, not null, so callers can query it directly. Its
        // object and any instance made from it are null, and the reference count is 0 even for a
        // location that does not exist.
        EXPECT_EQ(h->Status(), EOperationStatus::Failed) << c.location;
        EXPECT_EQ(h->AssetObject(), nullptr);
        EXPECT_EQ(h->InstantiateSync(), nullptr);
        EXPECT_EQ(p->GetRefCount(c.location), 0);
        ASSERT_EQ(log.Lines().size(), 1u) << log.Text();
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_EQ(log.Lines()[0].text, c.line);
    }
    // Before initialisation every load fails with the reason.
    ResourcePackage* early = AssetPackages::CreatePackage("Early");
    log.Clear();
    EXPECT_EQ(early->LoadAssetSync<GameObject>("Coin")->Status(), EOperationStatus::Failed);
    EXPECT_TRUE(log.Contains("Early: not initialised")) << log.Text();
}

TEST_F(PackageTest, SceneLoadsReplaceOrJoinTheWorld) {
    ResourcePackage* p = Start(world, "TestPackage", EPlayMode::EditorSimulateMode);
    ASSERT_NE(p, nullptr);
    // A Ref reads as null once its object is destroyed, which lets the test ask about the object
    // after the scene load has removed it.
    Ref<GameObject> before = Create("Before");
    auto single = p->LoadSceneAsync("Main");
    EXPECT_FALSE(single->IsDone());
    Step();
    ASSERT_EQ(single->Status(), EOperationStatus::Succeed) << log.Text();
    const LoadedScene& scene = single->SceneObject();
    EXPECT_EQ(scene.name, "Main");
    ASSERT_EQ(scene.roots.size(), 2u);
    EXPECT_EQ(scene.roots[0]->Name(), "Entrance");
    EXPECT_EQ(scene.roots[0]->transform()->Position(), Vec3(0, 0, 5));
    EXPECT_TRUE(scene.roots[0]->IsLive());
    // Instantiating a scene wakes its objects exactly once, including those below the roots.
    EXPECT_EQ(FindNodeByPath(*scene.roots[0], "Reward")->GetComponent<Spinner>()->awakeCalls, 1);
    EXPECT_EQ(before.Get(), nullptr); // single mode: destroyed
    // The scene's two roots alone. With "Before" still there it would be 3.
    EXPECT_EQ(world.GetScene().RootObjects().size(), 2u);

    auto suspended = p->LoadSceneAsync("Main", LoadSceneMode::Additive, /*activateOnLoad=*/false);
    // One step was enough for the load above, so after three steps it is the suspension that holds
    // this one back, not a lack of time. Progress stops at 0.9 and none of its objects have joined
    // the world.
    Step(3);
    EXPECT_FALSE(suspended->IsDone());
    EXPECT_FLOAT_EQ(suspended->Progress(), 0.9f);
    EXPECT_EQ(world.GetScene().RootObjects().size(), 2u);
    // Activation happens inside this call, with no further step: the operation is done at once and
    // the two new roots bring the world from 2 to 4. A second call has nothing left to release and
    // returns false.
    EXPECT_TRUE(suspended->UnSuspend());
    EXPECT_TRUE(suspended->IsDone());
    EXPECT_FALSE(suspended->UnSuspend());
    EXPECT_EQ(world.GetScene().RootObjects().size(), 4u);
    EXPECT_TRUE(scene.roots[0]); // additive: the first load's objects stay

    auto notScene = p->LoadSceneAsync("Gate");
    Step();
    EXPECT_EQ(notScene->Status(), EOperationStatus::Failed);
    EXPECT_TRUE(log.Contains("\"Gate\" is not a scene file")) << log.Text();
}

// One expected failure. The file is the one at fault, which need not be the one asked for: loading
// "uses_broken" blames broken.png. The detail is just the beginning of what follows the file name,
// so "image does not decode (" leaves the reason open.
struct BadAsset {
    const char* location;
    const char* file;
    const char* detail;
};

TEST_F(PackageTest, BadInputIsOneErrorLineAndTheRestKeepsWorking) {
    // In the loop case loop_a includes loop_b, which includes loop_a again. The fault is found
    // while reading loop_b, so that file is named first and the reference from loop_a follows in
    // brackets.
    const BadAsset cases[] = {
        {"malformed", "BadPackage/Bad/malformed.prefab", ": malformed JSON: parse error at line 3, column 22"},
        {"unknown_component", "BadPackage/Bad/unknown_component.prefab",
         ": $.root.children[0].components[0].$type: unknown component type \"NoSuchComponent\""},
        {"wrong_type", "BadPackage/Bad/wrong_type.prefab",
         ": $.root.components[0].speed: expected a number, got a string"},
        {"missing_asset", "BadPackage/Bad/missing_asset.prefab",
         ": $.root.components[0].icon: no asset \"nothing_here\" in package BadPackage"},
        {"loop_a", "BadPackage/Bad/loop_b.prefab",
         ": $.root.children[0].prefab: \"loop_a\" includes itself (loop_a -> loop_b -> loop_a) (referenced from "
         "BadPackage/Bad/loop_a.prefab at $.root.children[0].prefab)"},
        {"broken", "BadPackage/Bad/broken.png", ": image does not decode ("},
        {"uses_broken", "BadPackage/Bad/broken.png",
         ": image does not decode (unknown image type) (referenced from BadPackage/Bad/uses_broken.prefab at "
         "$.root.components[0].icon)"},
    };
    // The same expected lines serve both modes, so errors must name the source file's path even
    // when the asset comes out of a bundle.
    for (EPlayMode mode : {EPlayMode::EditorSimulateMode, EPlayMode::OfflinePlayMode}) {
        ResourcePackage* p = Start(world, "BadPackage", mode);
        ASSERT_NE(p, nullptr) << log.Text();
        for (const BadAsset& c : cases) {
            log.Clear();
            auto h = std::string(c.location) == "broken" ? p->LoadAssetSync<Texture>(c.location)
                                                         : p->LoadAssetSync<GameObject>(c.location);
            EXPECT_EQ(h->AssetObject(), nullptr) << c.location;
            EXPECT_EQ(h->Status(), EOperationStatus::Failed);
            // Nested failures must also give a single line: the inner fault is reported with its
            // chain of references, not once per level. "uses_broken" is loaded after "broken" has
            // already failed and must still report in full.
            ASSERT_EQ(log.Lines().size(), 1u) << c.location << "\n" << log.Text();
            EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
            // Searching backwards from position 0 can only match at the start, so a result of 0
            // means that the line begins with the expected text.
            EXPECT_EQ(log.Lines()[0].text.rfind(std::string("Asset load failed: ") + c.file + c.detail, 0), 0u)
                << log.Lines()[0].text;
        }
        // Nothing bad was cached, and the good assets load.
        log.Clear();
        auto fine = p->LoadAssetSync<GameObject>("fine");
        ASSERT_NE(fine->GetAssetObject<GameObject>(), nullptr) << log.Text();
        EXPECT_NE(fine->InstantiateSync(), nullptr);
        // This location already failed in the loop above. It must fail and log again, which shows
        // that the earlier result was not kept, and the count of 1 also shows that "fine" logged
        // no error.
        EXPECT_EQ(p->LoadAssetSync<GameObject>("wrong_type")->AssetObject(), nullptr);
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
        AssetPackages::Destroy();
    }
}

// A scratch directory for one test, removed at the end of the scope, also when an ASSERT returns
// early. Create it inside a running test, because the name comes from the current test's info,
// which is null outside one.
class TempDir {
public:
    TempDir() {
        path_ = fs::temp_directory_path() /
                ("sr_assets_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The name can repeat between runs, so anything left by a run that ended before its
        // destructor is cleared first.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Creates the missing directories and replaces an existing file. Binary mode keeps line endings as
// given, and the temporary stream closes at the end of the statement, so the file is complete when
// the next line reads it.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST_F(PackageTest, OfflinePackageDamageAndDuplicateLocations) {
    TempDir tmp;
    fs::path src = tmp.Path() / "src" / "Pack";
    Write(src / "A" / "one.txt", "one");
    Write(src / "B" / "two.txt", "two");
    Write(src / "top.txt", "top");
    // Directories whose name starts with a dot are left out of the package. The lookup of "x"
    // further down checks this.
    Write(src / ".hidden" / "x.txt", "hidden");
    std::vector<std::string> problems;
    fs::path out = tmp.Path() / "out";
    ASSERT_TRUE(BuildOfflinePackage(src.string(), "Pack", (out / "Pack").string(), problems));
    EXPECT_TRUE(fs::exists(out / "Pack" / "A.bundle"));
    // Each top directory becomes a bundle of its own name. Files that lie directly in the
    // package's directory, here top.txt, go into "_root".
    EXPECT_TRUE(fs::exists(out / "Pack" / "_root.bundle"));

    // Damage one bundle: its assets fail with the reason, the other bundle still loads.
    {
        // Opening for both reading and writing keeps the content, where writing alone would empty
        // the file. Overwriting the last byte leaves the size unchanged, so a size check would not
        // notice it. The block closes the file before the package is started.
        std::fstream f(out / "Pack" / "A.bundle", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-1, std::ios::end);
        f.put('X');
    }
    // The offline root is the directory above the package: with `out` given, the files are found
    // in out/Pack. Initialisation succeeds despite the damaged bundle, and the fault appears when
    // an asset is loaded from it.
    ResourcePackage* p = Start(world, "Pack", EPlayMode::OfflinePlayMode, "", out.string());
    ASSERT_NE(p, nullptr) << log.Text();
    EXPECT_FALSE(p->GetAssetInfo("x").has_value());
    log.Clear();
    EXPECT_EQ(p->LoadAssetSync<TextAsset>("one")->AssetObject(), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u) << log.Text();
    EXPECT_NE(log.Lines()[0].text.find("Pack/A/one.txt: bundle A.bundle does not match the manifest"),
              std::string::npos)
        << log.Text();
    EXPECT_EQ(p->LoadAssetSync<TextAsset>("two")->GetAssetObject<TextAsset>()->Text(), "two");
    EXPECT_EQ(p->GetAssetInfo("top")->bundleName, "_root");
    AssetPackages::Destroy();

    // No offline package there: the initialisation fails and says where it looked.
    log.Clear();
    EXPECT_EQ(Start(world, "Missing", EPlayMode::OfflinePlayMode, "", out.string()), nullptr);
    EXPECT_TRUE(log.Contains("Missing: initialisation failed: no offline package at")) << log.Text();
    AssetPackages::Destroy();

    // Two files with one location: the packer refuses, editor simulation reports and keeps the first.
    Write(src / "B" / "one.json", "{}");
    problems.clear();
    // A location is the file name without its extension, so A/one.txt and B/one.json both become
    // "one".
    EXPECT_FALSE(BuildOfflinePackage(src.string(), "Pack", (out / "Pack").string(), problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("location \"one\" is used by A/one.txt and B/one.json"), std::string::npos);
    log.Clear();
    // Unlike the offline root, the editor root is the package's own source directory, src/Pack,
    // not its parent.
    p = Start(world, "Pack", EPlayMode::EditorSimulateMode, src.string());
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(log.Contains("location \"one\" is used by A/one.txt and B/one.json")) << log.Text();
    EXPECT_EQ(p->GetAssetInfo("one")->assetPath, "A/one.txt");
    // The file that lost the short name is still reachable by its path.
    EXPECT_EQ(p->GetAssetInfo("B/one")->assetPath, "B/one.json");
}

} // namespace
