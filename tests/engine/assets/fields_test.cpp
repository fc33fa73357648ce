// Fields as JSON: every field kind survives a write and a read, files spell values the way the
// format says, and each kind of wrong value is an error naming its JSON path.

#include <map>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/asset_error.h"
#include "engine/assets/json_fields.h"
#include "engine/assets/prefab_io.h"
#include "engine/math/mathf.h"
#include "tests/support/asset_fixture.h"
#include "tests/support/test_layers.h"

using namespace engine;

// The fixtures use project layers ("Prop", "Piece", …).
[[maybe_unused]] static const bool kTestLayers = testing_support::DefineTestLayers();
using namespace testing_support;

namespace {

// Resolves asset references from a fixed table.
class MapResolver final : public AssetResolver {
public:
    // std::less<> lets find() take the string_view as it is, without building a std::string for
    // the lookup.
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> assets;
    // The requested type is ignored, so an asset of the wrong type is handed out as well. That
    // leaves the type check to the field reader, which the case of "Table" in a texture field
    // depends on.
    std::shared_ptr<Asset> Resolve(std::string_view location, std::type_index) override {
        auto it = assets.find(location);
        if (it == assets.end()) {
            // The resolver knows the location but not the place in the file; the reader adds the
            // file and the JSON path to this message.
            throw AssetReferenceError("no asset \"" + std::string(location) + "\"");
        }
        return it->second;
    }
    // The location is set to the table key because the writer spells a reference by the asset's
    // location: what is written can then be looked up here again. Adding a location twice replaces
    // the first asset.
    template <class T> std::shared_ptr<T> Add(const std::string& location, std::shared_ptr<T> a) {
        a->SetLocation(location);
        a->SetName(location);
        assets[location] = a;
        return a;
    }
};

// The source views the text without copying it, so the string must live until the read is over. A
// temporary passed within the same full expression as the read does.
AssetSource SourceOf(const std::string& text, AssetResolver* resolver, std::string file = "test.prefab") {
    AssetSource s;
    s.file = std::move(file);
    s.location = "test";
    s.name = "test";
    s.extension = ".prefab";
    s.bytes = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    s.resolver = resolver;
    return s;
}

// The fixture keeps typed pointers to the assets in the resolver's table, so a test can check that
// a field read back points to the very same asset and not to an equal one.
class FieldsTest : public ::testing::Test {
protected:
    FieldsTest() {
        red = resolver.Add("red", std::make_shared<Texture>(1, 1, std::vector<std::uint8_t>{255, 0, 0, 255}));
        blue = resolver.Add("blue", std::make_shared<Texture>(1, 1, std::vector<std::uint8_t>{0, 0, 255, 255}));
        // Cut from red, so the texture has to exist first.
        sprite = resolver.Add("dot", Sprite::Create(red, Rect{0, 0, 1, 1}, Vec2(0.5f, 0.5f)));
        other = resolver.Add("Other", std::make_shared<Prefab>());
        // The root object is created among the prefab's own templates, not in a running world.
        other->SetRoot(other->Templates().CreateGameObject("Other"));
        table = resolver.Add("Table", std::make_shared<TestTable>());
    }
    MapResolver resolver;
    std::shared_ptr<Texture> red, blue;
    std::shared_ptr<Sprite> sprite;
    std::shared_ptr<Prefab> other;
    std::shared_ptr<TestTable> table;
};

TEST_F(FieldsTest, EveryFieldKindSurvivesWriteAndRead) {
    Prefab original;
    GameObject* root = original.Templates().CreateGameObject("Root");
    GameObject* a = original.Templates().CreateGameObject("A", root->transform());
    // Two siblings with the same name, so a path by names could not tell them apart and the
    // references to them must be written by child index.
    GameObject* twin1 = original.Templates().CreateGameObject("Twin", a->transform());
    GameObject* twin2 = original.Templates().CreateGameObject("Twin", a->transform());
    auto* spin = twin2->AddComponent<Spinner>();
    spin->speed = 0.1f;
    spin->icon = blue;
    auto* z = root->AddComponent<FieldZoo>();
    z->SetEnabled(false);
    z->flag = true;
    z->count = -42;
    z->big = 9007199254740993LL; // not representable as a double
    // A float with no exact binary form. The file must show the short 0.1 and not the digits it
    // gets when widened to double.
    z->ratio = 0.1f;
    z->precise = 1.0 / 3.0;
    z->label = "quote \" and unicode \xC3\xA9";
    z->v2 = {1.5f, -2.0f};
    // Very small and very large values in one vector, to catch a writer with a fixed number of
    // decimals.
    z->v3 = {1e-7f, 3.0f, 1e20f};
    z->v4 = {1, 2, 3, 4};
    z->turn = math::Euler({10.0f, 20.0f, 30.0f});
    z->tint = Color{0.25f, 0.5f, 0.75f, 0.5f};
    z->area = Rect{1, 2, 30, 40};
    z->mood = Mood::Angry;
    z->plain = Plain::One;
    z->node = twin1;
    z->spinner = spin;
    z->where = a->transform();
    z->texture = red;
    z->sprite = sprite;
    z->prefab = other;
    z->table = table;
    z->row.ID = 7;
    z->row.TemplatePath = "Levels/L7";
    z->row.mood = Mood::Happy;
    z->ints = {1, -2, 3};
    z->bools = {true, false, true};
    z->strings = {"", "x"};
    z->points = {{1, 2, 3}, {4, 5, 6}};
    z->turns = {math::Euler({0.0f, 90.0f, 0.0f})};
    z->colors = {Color{1, 0, 0, 1}};
    z->moods = {Mood::Happy, Mood::Calm};
    // The first row keeps its defaults, so a list element with nothing set is written and read
    // too.
    z->rows.resize(2);
    z->rows[1].ID = 9;
    // A null between two objects must keep its place, and root stands for a reference to the
    // object at the top.
    z->nodes = {a, nullptr, root};
    z->textures = {blue, nullptr, red};
    // The empty inner list must survive as a list of its own, or the third one would move up.
    z->grid = {{1, 2}, {}, {3}};
    a->SetTag("Tagged");
    a->SetLayer(9);
    a->transform()->SetLocalPosition({1, 2, 3});
    // twin1 is also the target of the node field, so a reference to an inactive object is covered
    // as well.
    twin1->SetActive(false);

    std::string text = WritePrefabJson(*root);
    auto json = nlohmann::json::parse(text);
    // FieldZoo is the sole component added to the root, so it is at index 0.
    const auto& zj = json["root"]["components"][0];
    // The file spells values as documented.
    EXPECT_EQ(zj["$type"], "FieldZoo");
    EXPECT_EQ(zj["ratio"].dump(), "0.1");
    EXPECT_EQ(zj["turn"], nlohmann::json::parse("[10.0, 20.0, 30.0]"));
    EXPECT_EQ(zj["mood"], "Angry");
    EXPECT_EQ(zj["plain"], 1);
    // "#0" is the child index under A, used because both children are called "Twin". A itself is
    // unique among its siblings and is written by name, as the where field below shows.
    EXPECT_EQ(zj["node"], "A/#0");
    EXPECT_EQ(zj["spinner"], "A/#1");
    EXPECT_EQ(zj["where"], "A");
    EXPECT_EQ(zj["texture"], "red");
    EXPECT_EQ(zj["nodes"], nlohmann::json::parse(R"(["A", null, "."])"));
    // The layer was set as number 9 and is written under its project name, which is why the test
    // layers have to be defined before.
    EXPECT_EQ(json["root"]["children"][0]["layer"], "Piece");

    std::shared_ptr<Prefab> copy = ReadPrefab(SourceOf(text, &resolver));
    ASSERT_TRUE(copy && copy->Root());
    // Writing the copy must give the same text. This alone would miss a field that both the writer
    // and the reader skip, so the values are checked one by one below.
    EXPECT_EQ(WritePrefabJson(*copy->Root()), text);

    auto* c = copy->Root()->GetComponent<FieldZoo>();
    ASSERT_NE(c, nullptr);
    // The copy of A. References inside the prefab are compared with the objects of the copy, since
    // they must not point back into the original.
    GameObject* ca = copy->Root()->transform()->GetChild(0)->gameObject();
    EXPECT_FALSE(c->Enabled());
    EXPECT_TRUE(c->flag);
    EXPECT_EQ(c->count, -42);
    EXPECT_EQ(c->big, 9007199254740993LL);
    EXPECT_EQ(c->ratio, 0.1f);
    EXPECT_EQ(c->precise, 1.0 / 3.0);
    EXPECT_EQ(c->label, z->label);
    EXPECT_EQ(c->v3, z->v3);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1. The tolerance is needed because the turn goes through Euler angles in the file.
    EXPECT_NEAR(std::abs(glm::dot(c->turn, z->turn)), 1.0f, 1e-6f);
    EXPECT_EQ(c->tint.b, 0.75f);
    EXPECT_EQ(c->area.height, 40.0f);
    EXPECT_EQ(c->mood, Mood::Angry);
    EXPECT_EQ(c->plain, Plain::One);
    EXPECT_EQ(c->node.Get(), ca->transform()->GetChild(0)->gameObject());
    EXPECT_EQ(c->spinner.Get(), ca->transform()->GetChild(1)->gameObject()->GetComponent<Spinner>());
    EXPECT_EQ(c->where.Get(), ca->transform());
    // Compares pointers: the location "red" must lead back through the resolver to the same
    // texture.
    EXPECT_EQ(c->texture, red);
    EXPECT_EQ(c->sprite, sprite);
    EXPECT_EQ(c->prefab, other);
    EXPECT_EQ(c->table, table);
    EXPECT_EQ(c->row.TemplatePath, "Levels/L7");
    EXPECT_EQ(c->row.mood, Mood::Happy);
    EXPECT_EQ(c->ints, z->ints);
    EXPECT_EQ(c->bools, z->bools);
    EXPECT_EQ(c->strings, z->strings);
    EXPECT_EQ(c->points, z->points);
    EXPECT_EQ(c->moods, z->moods);
    ASSERT_EQ(c->rows.size(), 2u);
    EXPECT_EQ(c->rows[1].ID, 9);
    ASSERT_EQ(c->nodes.size(), 3u);
    EXPECT_EQ(c->nodes[0].Get(), ca);
    EXPECT_EQ(c->nodes[1].Get(), nullptr);
    EXPECT_EQ(c->nodes[2].Get(), copy->Root());
    EXPECT_EQ(c->textures, z->textures);
    // Covers the inner lists with their sizes, the empty one included.
    EXPECT_EQ(c->grid, z->grid);
    EXPECT_EQ(ca->Tag(), "Tagged");
    EXPECT_EQ(ca->Layer(), 9);
    EXPECT_EQ(ca->transform()->LocalPosition(), Vec3(1, 2, 3));
    EXPECT_FALSE(ca->transform()->GetChild(0)->gameObject()->ActiveSelf());
    EXPECT_FALSE(ca->transform()->GetChild(0)->gameObject()->ActiveInHierarchy());
    EXPECT_EQ(ca->transform()->GetChild(1)->gameObject()->GetComponent<Spinner>()->icon, blue);
}

TEST_F(FieldsTest, DataAssetRoundTripAndRegisteredClass) {
    TestTable t;
    t.scale = 0.5f;
    t.datas.resize(2);
    t.datas[0].ID = 1001;
    t.datas[1].TemplatePath = "Skins/Two";
    t.datas[1].mood = Mood::Angry;
    std::string text = WriteDataAssetJson(t);
    EXPECT_EQ(nlohmann::json::parse(text)["$type"], "TestTable");
    // No resolver is needed, as the table's text refers to no other asset.
    auto read = std::dynamic_pointer_cast<TestTable>(ReadDataAsset(SourceOf(text, nullptr, "t.asset")));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(WriteDataAssetJson(*read), text);
    EXPECT_EQ(read->datas[0].ID, 1001);
    EXPECT_EQ(read->datas[1].mood, Mood::Angry);

    // In turn: an object without "$type", a type that is not registered, and a document that is
    // not an object at all.
    for (const char* bad : {R"({"datas": []})", R"({"$type": "NoSuchTable"})", R"([1, 2])"}) {
        EXPECT_THROW(ReadDataAsset(SourceOf(bad, nullptr, "t.asset")), AssetLoadError) << bad;
    }
}

// One wrong value for one field of FieldZoo. The value is raw JSON text, so a string needs its own
// quotes, and the cause is a part of the expected message.
struct BadField {
    const char* field;
    const char* value;
    const char* path; // JSON path below the component
    const char* cause;
};

TEST_F(FieldsTest, WrongValuesNameTheirPath) {
    // The range cases lie just outside their types or far beyond: 3000000000 is over the
    // 2147483647 of a 32 bit integer, 18446744073709551615 is the largest unsigned 64 bit value
    // and too big for a signed one, and 1e300 is far over the float limit of about 3.4e38. For
    // nested values the path goes down to the element, as in .rows[1].ID.
    const BadField cases[] = {
        {"count", R"("seven")", ".count", "expected an integer, got a string"},
        {"count", "1.5", ".count", "expected an integer, got 1.5"},
        {"count", "3000000000", ".count", "out of range"},
        {"big", "18446744073709551615", ".big", "out of range"},
        {"flag", "1", ".flag", "expected true or false, got a number"},
        {"ratio", "[1]", ".ratio", "expected a number, got an array"},
        {"ratio", "1e300", ".ratio", "out of range"},
        {"label", "null", ".label", "expected a string, got null"},
        {"v3", "[1, 2]", ".v3", "expected an array of 3 numbers, got an array of 2"},
        {"v3", R"([1, "x", 3])", ".v3[1]", "expected a number, got a string"},
        {"turn", "[0, 0, 0, 1]", ".turn", "expected an array of 3 numbers"},
        {"tint", "[1, 1]", ".tint", "expected an array of 3 or 4 numbers"},
        {"mood", R"("Sad")", ".mood", "unknown value \"Sad\" (one of Calm, Happy, Angry)"},
        {"mood", "true", ".mood", "expected a name or an integer, got a boolean"},
        {"plain", R"("One")", ".plain", "this enum has no names"},
        {"node", R"("Nowhere")", ".node", "no object at path \"Nowhere\""},
        {"node", "3", ".node", "expected a path (string) or null, got a number"},
        {"spinner", R"(".")", ".spinner", "has no testing_support::Spinner component"},
        {"texture", "5", ".texture", "expected an asset location (string) or null, got a number"},
        {"texture", R"("Missing")", ".texture", "no asset \"Missing\""},
        {"texture", R"("Table")", ".texture",
         "\"Table\" is a testing_support::TestTable, the field needs a engine::Texture"},
        {"row", "[]", ".row", "expected an object, got an array"},
        {"rows", "{}", ".rows", "expected an array, got an object"},
        {"rows", R"([{}, {"ID": "x"}])", ".rows[1].ID", "expected an integer, got a string"},
        {"rows", R"([{"Id": 1}])", ".rows[0].Id", "unknown field \"Id\""},
        {"grid", R"([[1], ["a"]])", ".grid[1][0]", "expected an integer, got a string"},
        {"sped", "1", ".sped", "unknown field \"sped\" (FieldZoo declares no such field)"},
    };
    for (const BadField& c : cases) {
        // Pastes the field into a prefab with one object and one component. The second case gives
        // {"$type": "FieldZoo", "count": 1.5} as the component, so the error's path must be
        // $.root.components[0].count.
        std::string text = std::string(R"({"root": {"name": "R", "components": [{"$type": "FieldZoo", ")") + c.field +
                           "\": " + c.value + "}]}}";
        try {
            ReadPrefab(SourceOf(text, &resolver, "bad.prefab"));
            // Reached when the reader took the value without an error; the loop goes on, so one
            // run shows all the values that were accepted.
            ADD_FAILURE() << c.field << " = " << c.value << " was accepted";
        } catch (const AssetLoadError& e) {
            EXPECT_EQ(e.File(), "bad.prefab");
            // The path must match in full, while the cause below is searched for as a part of the
            // message.
            EXPECT_EQ(e.JsonPath(), std::string("$.root.components[0]") + c.path) << c.field << " = " << c.value;
            EXPECT_NE(e.Cause().find(c.cause), std::string::npos) << e.what();
        }
    }
}

} // namespace
