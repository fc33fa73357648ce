// Prefabs: nested instances with overrides, references by path, instantiating copies with the
// references remapped, and structural errors of the file format.

#include <map>

#include <gtest/gtest.h>

#include "engine/assets/asset_error.h"
#include "engine/assets/prefab_io.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/math/mathf.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/asset_fixture.h"
#include "tests/support/test_layers.h"
#include "tests/support/world_fixture.h"

using namespace engine;

// The fixtures use project layers ("Prop", "Piece", …).
[[maybe_unused]] static const bool kTestLayers = testing_support::DefineTestLayers();
using namespace testing_support;

namespace {

// Fixture for the tests that load packaged prefabs. Each test gets its own started package in
// SetUp and drops it again in TearDown, so nothing loaded by one test carries over to the next
// through the package.
class PrefabTest : public WorldFixture {
protected:
    void SetUp() override {
        // Must come before StartPackage, so that the package is started on the test assets.
        UseTestAssets();
        package = StartPackage(world, "TestPackage", EPlayMode::EditorSimulateMode);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use package
        // without checking it again. TearDown still runs in that case.
        ASSERT_NE(package, nullptr) << log.Text();
    }
    void TearDown() override { AssetPackages::Destroy(); }
    // Loads synchronously and hands out the template itself, not a copy, so a test that changed it
    // would change what later loads return. The handle is a local that ends with this call, so
    // callers rely on the package to keep the asset loaded while they hold the raw pointer.
    GameObject* Template(const std::string& location) {
        auto h = package->LoadAssetSync<GameObject>(location);
        return h->GetAssetObject<GameObject>();
    }
    static GameObject* Child(GameObject* go, const char* path) { return FindNodeByPath(*go, path); }
    ResourcePackage* package = nullptr;
};

// Gate holds a nested instance of Coin under the name Reward. The test first checks what the
// instance takes from Coin, then what Gate overrides, then where the references land, and last
// that Coin itself kept its own values.
TEST_F(PrefabTest, NestedInstanceKeepsItsTemplateAndTakesTheOverrides) {
    GameObject* gate = Template("Gate");
    ASSERT_NE(gate, nullptr) << log.Text();
    GameObject* reward = Child(gate, "Reward");
    GameObject* post = Child(gate, "Post");
    ASSERT_TRUE(reward && post);
    // From the Coin template.
    EXPECT_EQ(reward->Tag(), "Pickup");
    EXPECT_EQ(reward->Layer(), Layers::NameToLayer("Prop"));
    // The rotation angle is compared with a tolerance, while the positions and scales below must
    // match exactly.
    EXPECT_NEAR(reward->transform()->LocalEulerAngles().y, 45.0f, 1e-3f);
    // Overrides: the instance's own transform, a field, a renamed and deactivated child.
    EXPECT_EQ(reward->transform()->LocalPosition(), Vec3(0, 2, 0));
    auto* rs = reward->GetComponent<Spinner>();
    ASSERT_NE(rs, nullptr);
    // Coin's own speed is 90, as the end of this test shows, so 5 can only come from Gate's
    // override.
    EXPECT_EQ(rs->speed, 5.0f);
    GameObject* hidden = Child(reward, "Hidden");
    ASSERT_NE(hidden, nullptr);
    // Paths use the overridden name: the child that Coin calls Mesh is found as Hidden here, and
    // the old name finds nothing in this instance.
    EXPECT_EQ(Child(reward, "Mesh"), nullptr);
    EXPECT_FALSE(hidden->ActiveSelf());
    EXPECT_EQ(hidden->transform()->LocalPosition(), Vec3(0, 0, 1));
    EXPECT_EQ(hidden->transform()->LocalScale(), Vec3(0.5f, 0.5f, 0.1f));
    // The copied reference follows the node it pointed at; the overridden one points outside.
    EXPECT_EQ(rs->target.Get(), hidden);
    // The partners point at each other across the instance boundary: Reward's Spinner at Post's,
    // which lies outside the instance, and Post's back into it. Both must be resolved to objects
    // of this one Gate tree.
    EXPECT_EQ(rs->partner.Get(), post->GetComponent<Spinner>());
    EXPECT_EQ(post->GetComponent<Spinner>()->partner.Get(), rs);
    EXPECT_EQ(post->GetComponent<Spinner>()->target.Get(), gate);
    auto* gs = gate->GetComponent<Spinner>();
    ASSERT_NE(gs, nullptr);
    EXPECT_EQ(gs->target.Get(), post);
    EXPECT_EQ(gs->partner.Get(), rs);
    EXPECT_EQ(gate->Tag(), "Finish");
    EXPECT_EQ(Child(gate, "Post/Lamp")->Layer(), 9);
    ASSERT_NE(rs->icon, nullptr);
    EXPECT_EQ(rs->icon->Width(), 16);

    // The nested template itself is untouched, and shared with a direct load.
    GameObject* coin = Template("Coin");
    // Loaded after Gate on purpose of order: had the overrides been written into Coin and not into
    // a copy, speed would read 5 here and Mesh would be gone.
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->GetComponent<Spinner>()->speed, 90.0f);
    EXPECT_NE(Child(coin, "Mesh"), nullptr);
    // Equal pointers, so the nested instance refers to the same texture object as Coin and does
    // not load a second one.
    EXPECT_EQ(coin->GetComponent<Spinner>()->icon, rs->icon);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << log.Text();
}

// Three levels deep: LevelA holds two Gate instances, and each of these holds a Coin instance as
// its Reward. Gate A keeps the 5 that Gate sets over Coin's 90, while Gate B's Reward shows 7, so
// the outermost override wins and reaches only the instance it names.
TEST_F(PrefabTest, OverridesReachIntoInstancesOfInstances) {
    GameObject* level = Template("LevelA");
    ASSERT_NE(level, nullptr) << log.Text();
    EXPECT_EQ(Child(level, "Track/Gate A/Reward")->GetComponent<Spinner>()->speed, 5.0f);
    EXPECT_EQ(Child(level, "Track/Gate B/Reward")->GetComponent<Spinner>()->speed, 7.0f);
    EXPECT_EQ(Child(level, "Track/Gate B")->transform()->LocalPosition(), Vec3(0, 0, 20));
    auto* zoo = level->GetComponent<FieldZoo>();
    ASSERT_NE(zoo, nullptr);
    // References held by the level's own component can lead to a nested instance's root or to a
    // component further down inside it.
    EXPECT_EQ(zoo->node.Get(), Child(level, "Track/Gate B"));
    EXPECT_EQ(zoo->spinner.Get(), Child(level, "Track/Gate B/Post")->GetComponent<Spinner>());
    // A field that refers to a prefab gives the same template object as a direct load, not an
    // instance of it.
    EXPECT_EQ(zoo->prefab->Root(), Template("Coin"));
    ASSERT_NE(zoo->table, nullptr);
    EXPECT_EQ(zoo->table->datas.size(), 2u);
    ASSERT_NE(zoo->sprite, nullptr);
    // The sprite and the second entry of the texture list share one texture object.
    EXPECT_EQ(zoo->sprite->GetTexture(), zoo->textures[1]);
}

// Makes one copy under a parent and one without, then checks placement, remapped references, which
// objects came alive, and that destroying a copy does not reach the template.
TEST_F(PrefabTest, InstantiateCopiesTheTemplateAndRemapsItsReferences) {
    GameObject* gate = Template("Gate");
    ASSERT_NE(gate, nullptr);
    Transform* parent = Create("Parent")->transform();
    parent->SetPosition({100, 0, 0});
    GameObject* a = Instantiate(*gate, parent);
    GameObject* b = Instantiate(*gate, nullptr);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->IsLive());
    EXPECT_EQ(a->transform()->Parent(), parent);
    Vec3 rewardAt = Child(a, "Reward")->transform()->Position();
    // The copy keeps its stored local transform under the new parent: x 100 comes from the parent,
    // y 2 from Reward's local position (0, 2, 0), and z 40 is left for the gate's own transform.
    EXPECT_NEAR(glm::distance(rewardAt, Vec3(100, 2, 40)), 0.0f, 1e-4f);
    auto* post = Child(a, "Post")->GetComponent<Spinner>();
    auto* reward = Child(a, "Reward")->GetComponent<Spinner>();
    // References into the tree point into the copy; the asset stays shared.
    EXPECT_EQ(post->target.Get(), a);
    EXPECT_EQ(post->partner.Get(), reward);
    EXPECT_EQ(reward->target.Get(), Child(a, "Reward/Hidden"));
    EXPECT_EQ(reward->icon, Child(gate, "Reward")->GetComponent<Spinner>()->icon);
    // The second copy has its own partner, so remapping is done per copy and two copies never
    // point into each other here.
    EXPECT_NE(Child(b, "Post")->GetComponent<Spinner>()->partner.Get(), reward);
    // Only the copies come alive.
    EXPECT_EQ(post->awakeCalls, 1);
    EXPECT_EQ(Child(gate, "Post")->GetComponent<Spinner>()->awakeCalls, 0);
    EXPECT_FALSE(gate->IsLive());
    // Destroying a copy leaves the template as it was.
    Destroy(a);
    // A frame passes after Destroy, so the template is checked once the destruction has had its
    // chance to take effect.
    Step();
    EXPECT_EQ(Child(gate, "Post")->GetComponent<Spinner>()->partner.Get(),
              Child(gate, "Reward")->GetComponent<Spinner>());
}

// Resolver for the format tests that needs no files. It knows one location, "Other", whose root
// has a single child "Leaf", and throws for the rest, which lets the table below test both a
// working and a missing nested prefab.
class OnePrefab final : public AssetResolver {
public:
    OnePrefab() {
        // The nodes are created in the prefab's own template scene, so they live as long as the
        // prefab that the resolver shares out.
        prefab = std::make_shared<Prefab>();
        GameObject* r = prefab->Templates().CreateGameObject("Other");
        prefab->Templates().CreateGameObject("Leaf", r->transform());
        prefab->SetRoot(r);
    }
    std::shared_ptr<Asset> Resolve(std::string_view location, std::type_index) override {
        if (location != "Other") {
            // ReadPrefab is expected to turn this into an AssetLoadError that carries the JSON
            // path of the reference, as the "Missing" case checks.
            throw AssetReferenceError("no asset \"" + std::string(location) + "\"");
        }
        return prefab;
    }
    std::shared_ptr<Prefab> prefab;
};

// Each case is a text that must be refused. The path has to match exactly, while cause only has to
// occur somewhere in the message. An empty path means the path is not compared, as for text that
// fails before there is a document to point into.
TEST(PrefabFormat, StructuralErrorsNameTheirPath) {
    struct Case {
        std::string text;
        const char* path;
        const char* cause;
    };
    std::string deep = R"({"root": )";
    // Each pass opens one object and one array, so 300 passes add 600 open brackets, well past the
    // limit of 200 levels however a level is counted.
    for (int i = 0; i < 300; ++i) {
        deep += R"({"children": [)";
    }
    deep += "{}";
    // Closes in the reverse order, array before object, so the text is well-formed and depth is
    // the only thing to refuse.
    for (int i = 0; i < 300; ++i) {
        deep += "]}";
    }
    deep += "}";
    // In the first case the third line is four spaces, "name" with its colon and a space up to
    // column 12, "x" in 13 to 15 and a comma in 16. The second comma, at column 17, is the one
    // reported.
    const Case cases[] = {
        {"{\n  \"root\": {\n    \"name\": \"x\",,\n  }\n}", "", "malformed JSON: parse error at line 3, column 17"},
        {R"({"root": {"name": 1e999}})", "", "malformed JSON: number overflow parsing '1e999'"},
        {"[]", "$", "expected an object, got an array"},
        {"{}", "$", "a prefab needs \"root\""},
        {R"({"root": {}, "extra": 1})", "$.extra", "unknown key \"extra\""},
        {R"({"root": {"name": 3}})", "$.root.name", "expected a string, got a number"},
        {R"({"root": {"nmae": "x"}})", "$.root.nmae", "unknown key \"nmae\""},
        {R"({"root": {"active": "no"}})", "$.root.active", "expected true or false"},
        {R"({"root": {"layer": "Nope"}})", "$.root.layer", "unknown layer \"Nope\""},
        {R"({"root": {"layer": 40}})", "$.root.layer", "layer 40 is out of range"},
        {R"({"root": {"components": [{"speed": 1}]}})", "$.root.components[0]", "needs \"$type\""},
        {R"({"root": {"components": [{"$type": "NoSuch"}]}})", "$.root.components[0].$type",
         "unknown component type \"NoSuch\""},
        {R"({"root": {"components": [{"$type": "Transform"}]}})", "$.root.components[0].$type", "is a transform"},
        {R"({"root": {"transform": {"$type": "Spinner"}}})", "$.root.transform.$type", "is not a transform class"},
        {R"({"root": {"transform": {"position": [0, 0]}}})", "$.root.transform.position", "array of 3 numbers"},
        {R"({"root": {"children": {}}})", "$.root.children", "expected an array"},
        {R"({"root": {"children": [{}, 5]}})", "$.root.children[1]", "expected an object, got a number"},
        {R"({"root": {"children": [{"prefab": "Missing"}]}})", "$.root.children[0].prefab", "no asset \"Missing\""},
        {R"({"root": {"prefab": "Other", "components": []}})", "$.root.components", "unknown key"},
        {R"({"root": {"prefab": "Other", "overrides": [{"path": "Nope"}]}})", "$.root.overrides[0].path",
         "no object at path \"Nope\" in the instance of \"Other\""},
        {R"({"root": {"prefab": "Other", "overrides": [{"component": "Spinner", "fields": {}}]}})",
         "$.root.overrides[0].component", "has no Spinner component"},
        {R"({"root": {"prefab": "Other", "overrides": [{"path": "Leaf", "fields": {}}]}})", "$.root.overrides[0]",
         "needs both \"component\" and \"fields\""},
        {deep, "", "nested deeper than 200 levels"},
    };
    OnePrefab resolver;
    for (const Case& c : cases) {
        AssetSource src;
        src.file = "p.prefab";
        // The span only views the text, so the string must outlive the read. It does, since c
        // refers to an element of the table.
        src.bytes = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(c.text.data()), c.text.size());
        src.resolver = &resolver;
        try {
            ReadPrefab(src);
            // A non-fatal failure, so the remaining cases still run and one wrongly accepted text
            // does not hide others.
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const AssetLoadError& e) {
            if (std::string(c.path).empty()) {
                EXPECT_NE(e.Cause().find(c.cause), std::string::npos) << e.what();
            } else {
                EXPECT_EQ(e.JsonPath(), c.path) << e.what();
                EXPECT_NE(e.Cause().find(c.cause), std::string::npos) << e.what();
            }
        }
    }
}

// A class its module forgot to register: code can add it, files cannot name it.
class NotInAnyRegisterFunction : public Behaviour {
    ENGINE_COMPONENT(NotInAnyRegisterFunction)
};

// Shows the two ways to add a component: by type, which works without the registry, and by name,
// which needs it. The failing lookups must run before Register below, since nothing here takes a
// registration back.
TEST(PrefabFormat, AClassNoModuleRegisteredFailsEveryLoadThatNamesIt) {
    const std::string text = R"({"root": {"components": [{"$type": "NotInAnyRegisterFunction"}]}})";
    AssetSource src;
    src.file = "forgotten.prefab";
    src.bytes = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    // Adding it by type first (as game code might) does not make files able to name it.
    Scene s;
    GameObject* go = s.CreateGameObject("Code");
    ASSERT_NE(go->AddComponent<NotInAnyRegisterFunction>(), nullptr);
    // Starts capturing only now, so the log holds what the lookup by name reports and nothing from
    // the typed add above.
    LogCapture log;
    EXPECT_EQ(go->AddComponent("NotInAnyRegisterFunction"), nullptr);
    EXPECT_TRUE(log.Contains("unknown component type \"NotInAnyRegisterFunction\" (not registered"));
    try {
        ReadPrefab(src);
        ADD_FAILURE() << "a prefab named an unregistered class and loaded";
    } catch (const AssetLoadError& e) {
        EXPECT_EQ(e.JsonPath(), "$.root.components[0].$type");
        // The message spells out the registration call that is needed, so whoever meets the error
        // knows the remedy.
        EXPECT_NE(e.Cause().find("TypeRegistry::Register<NotInAnyRegisterFunction>()"), std::string::npos) << e.what();
    }
    TypeRegistry::Register<NotInAnyRegisterFunction>();
    // The same source reads well now. Its bytes still view text, which is unchanged, so the
    // registration is the only difference.
    std::shared_ptr<Prefab> p = ReadPrefab(src);
    EXPECT_NE(p->Root()->GetComponent<NotInAnyRegisterFunction>(), nullptr);
}

// Fixes the path syntax on a small tree: R has the children A and "x/y", A has two children both
// named B, and Outside is a separate root.
TEST(PrefabFormat, PathsFromTheRoot) {
    Scene s;
    GameObject* root = s.CreateGameObject("R");
    GameObject* a = s.CreateGameObject("A", root->transform());
    GameObject* b1 = s.CreateGameObject("B", a->transform());
    GameObject* b2 = s.CreateGameObject("B", a->transform());
    GameObject* odd = s.CreateGameObject("x/y", root->transform());
    GameObject* outside = s.CreateGameObject("Outside");
    EXPECT_EQ(FindNodeByPath(*root, "."), root);
    EXPECT_EQ(FindNodeByPath(*root, "A/B"), b1);
    // "#n" picks a child by its position counted from zero. A plain name finds the first match, so
    // the second B can only be reached this way.
    EXPECT_EQ(FindNodeByPath(*root, "A/#1"), b2);
    // The slash separates path steps, so a node named "x/y" cannot be found by name and needs its
    // index.
    EXPECT_EQ(FindNodeByPath(*root, "#1"), odd);
    // A has children 0 and 1, so "#2" is past the end. The others are an empty path, empty steps
    // in the middle or at the end, an index without digits or with a letter, and an unknown name.
    // Each gives null, not the nearest match.
    for (const char* none : {"", "A//B", "A/#2", "A/#", "A/#x", "C", "A/"}) {
        EXPECT_EQ(FindNodeByPath(*root, none), nullptr) << none;
    }
    // Whatever path is written for a node must lead back to that same node, including the root,
    // the duplicate name and the name with a slash.
    for (GameObject* n : {root, a, b1, b2, odd}) {
        auto p = NodePathOf(*root, *n);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(FindNodeByPath(*root, *p), n) << *p;
    }
    // A component can be passed as well as a node, and gives the path of the node it sits on.
    EXPECT_EQ(*NodePathOf(*root, *b2->transform()), "A/#1");
    EXPECT_FALSE(NodePathOf(*root, *outside).has_value());
}

} // namespace

namespace {

TEST(PrefabFormat, TransformClassOfTheUiModule) {
    const std::string text = R"({"root": {"name": "Panel",
        "transform": {"$type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -20]},
        "children": [{"name": "Label", "transform": {"$type": "RectTransform", "pivot": [0, 1],
                      "anchoredPosition": [10, -5], "sizeDelta": [200, 40]}}]}})";
    AssetSource src;
    src.file = "panel.prefab";
    src.bytes = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    std::shared_ptr<Prefab> p = ReadPrefab(src);
    // The cast gives null for a plain Transform, so this proves that "$type" chose the class.
    auto* panel = dynamic_cast<RectTransform*>(p->Root()->transform());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->AnchorMax(), Vec2(1, 1));
    auto* label = dynamic_cast<RectTransform*>(FindNodeByPath(*p->Root(), "Label")->transform());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Pivot(), Vec2(0, 1));
    EXPECT_EQ(label->AnchoredPosition(), Vec2(10, -5));
    EXPECT_EQ(label->SizeDelta(), Vec2(200, 40));

    std::string written = WritePrefabJson(*p->Root());
    EXPECT_NE(written.find("\"$type\": \"RectTransform\""), std::string::npos);
    // The source must be pointed at the new text, which has to stay alive during the read.
    src.bytes = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(written.data()), written.size());
    // Writing, reading and writing again must give identical text, so no value is lost or changed
    // on the way. The temporary prefab lives to the end of the full expression, which keeps its
    // root valid while it is written.
    EXPECT_EQ(WritePrefabJson(*ReadPrefab(src)->Root()), written);

    // Instantiate puts its copy into a world; the reading and writing above ran without one in
    // this test.
    World world;
    GameObject* copy = Instantiate(*p->Root(), nullptr);
    ASSERT_NE(dynamic_cast<RectTransform*>(copy->transform()->GetChild(0)), nullptr);
    EXPECT_EQ(dynamic_cast<RectTransform*>(copy->transform()->GetChild(0))->AnchoredPosition(), Vec2(10, -5));
}

} // namespace
