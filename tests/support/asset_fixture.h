#pragma once
// Shared by the asset tests: the component and data-asset classes the fixture packages under
// tests/data/assets use, and helpers that point the asset roots at the fixtures and bring a
// package up in either mode. Link engine_assets.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/asset_packages.h"
#include "engine/assets/asset_paths.h"
#include "engine/assets/data_asset.h"
#include "engine/assets/json_fields.h"
#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/assets/sprite.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

namespace testing_support {
enum class Mood { Calm = 0, Happy = 1, Angry = 5 };
enum class Plain { Zero = 0, One = 1 }; // no names: numbers in files
} // namespace testing_support

ENGINE_ENUM_NAMES(testing_support::Mood, {"Calm", 0}, {"Happy", 1}, {"Angry", 5});

namespace testing_support {

/// A row of a table.
struct Row : engine::Serializable {
    int ID = 0;
    std::string TemplatePath;
    Mood mood = Mood::Calm;
    void VisitFields(engine::FieldVisitor& v) override {
        engine::Field(v, "ID", ID);
        engine::Field(v, "TemplatePath", TemplatePath);
        engine::Field(v, "mood", mood);
    }
};

/// A small behaviour with references: spins its object, points at a target and a partner.
class Spinner : public engine::Behaviour {
    ENGINE_COMPONENT(Spinner)
    float speed = 1.0f;
    engine::Ref<engine::GameObject> target;
    engine::Ref<Spinner> partner;
    std::shared_ptr<engine::Texture> icon;
    int awakeCalls = 0;
    void Awake() override { ++awakeCalls; }
    void VisitFields(engine::FieldVisitor& v) override {
        Behaviour::VisitFields(v);
        engine::Field(v, "speed", speed);
        engine::Field(v, "target", target);
        engine::Field(v, "partner", partner);
        engine::Field(v, "icon", icon);
    }
};

/// A table asset.
class TestTable : public engine::DataAsset {
    ENGINE_DATA_ASSET(TestTable)
    std::vector<Row> datas;
    float scale = 1.0f;
    void VisitFields(engine::FieldVisitor& v) override {
        DataAsset::VisitFields(v);
        engine::Field(v, "datas", datas);
        engine::Field(v, "scale", scale);
    }
};

/// Every field kind, for round trips.
class FieldZoo : public engine::Behaviour {
    ENGINE_COMPONENT(FieldZoo)
    bool flag = false;
    int count = 0;
    long long big = 0;
    float ratio = 0.0f;
    double precise = 0.0;
    std::string label;
    engine::Vec2 v2{0.0f};
    engine::Vec3 v3{0.0f};
    engine::Vec4 v4{0.0f};
    engine::Quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Color tint{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Rect area{0.0f, 0.0f, 0.0f, 0.0f};
    Mood mood = Mood::Calm;
    Plain plain = Plain::Zero;
    engine::Ref<engine::GameObject> node;
    engine::Ref<Spinner> spinner;
    engine::Ref<engine::Transform> where;
    std::shared_ptr<engine::Texture> texture;
    std::shared_ptr<engine::Sprite> sprite;
    std::shared_ptr<engine::Prefab> prefab;
    std::shared_ptr<TestTable> table;
    Row row;
    std::vector<int> ints;
    std::vector<bool> bools;
    std::vector<std::string> strings;
    std::vector<engine::Vec3> points;
    std::vector<engine::Quat> turns;
    std::vector<engine::Color> colors;
    std::vector<Mood> moods;
    std::vector<Row> rows;
    std::vector<engine::Ref<engine::GameObject>> nodes;
    std::vector<std::shared_ptr<engine::Texture>> textures;
    std::vector<std::vector<int>> grid;
    void VisitFields(engine::FieldVisitor& v) override {
        Behaviour::VisitFields(v);
        using engine::Field;
        Field(v, "flag", flag);
        Field(v, "count", count);
        Field(v, "big", big);
        Field(v, "ratio", ratio);
        Field(v, "precise", precise);
        Field(v, "label", label);
        Field(v, "v2", v2);
        Field(v, "v3", v3);
        Field(v, "v4", v4);
        Field(v, "turn", turn);
        Field(v, "tint", tint);
        Field(v, "area", area);
        Field(v, "mood", mood);
        Field(v, "plain", plain);
        Field(v, "node", node);
        Field(v, "spinner", spinner);
        Field(v, "where", where);
        Field(v, "texture", texture);
        Field(v, "sprite", sprite);
        Field(v, "prefab", prefab);
        Field(v, "table", table);
        Field(v, "row", row);
        Field(v, "ints", ints);
        Field(v, "bools", bools);
        Field(v, "strings", strings);
        Field(v, "points", points);
        Field(v, "turns", turns);
        Field(v, "colors", colors);
        Field(v, "moods", moods);
        Field(v, "rows", rows);
        Field(v, "nodes", nodes);
        Field(v, "textures", textures);
        Field(v, "grid", grid);
    }
};

/// A screen-like component: the root of the UI templates in the fixture package.
class TestScreen : public engine::Behaviour {
    ENGINE_COMPONENT(TestScreen)
    std::string title;
    void VisitFields(engine::FieldVisitor& v) override {
        Behaviour::VisitFields(v);
        engine::Field(v, "title", title);
    }
};

/// An asset class of "another module": registered with the loader registry the way the renderer
/// registers meshes (a file of JSON fields, extension .testmesh).
class TestMesh : public engine::Asset, public engine::Serializable {
public:
    std::vector<engine::Vec3> vertices;
    std::shared_ptr<engine::Texture> texture;
    void VisitFields(engine::FieldVisitor& v) override {
        engine::Field(v, "vertices", vertices);
        engine::Field(v, "texture", texture);
    }
};

/// Holds a mesh, like a renderer component would.
class MeshHolder : public engine::Behaviour {
    ENGINE_COMPONENT(MeshHolder)
    std::shared_ptr<TestMesh> mesh;
    void VisitFields(engine::FieldVisitor& v) override {
        Behaviour::VisitFields(v);
        engine::Field(v, "mesh", mesh);
    }
};

inline const bool kAssetFixtureTypes = [] {
    engine::RegisterJsonFieldsLoader<TestMesh>({".testmesh"});
    engine::TypeRegistry::Register<MeshHolder>();
    engine::TypeRegistry::Register<Spinner>();
    engine::TypeRegistry::Register<FieldZoo>();
    engine::TypeRegistry::Register<TestScreen>();
    engine::DataAssetRegistry::Register<TestTable>();
    return true;
}();

/// tests/data/assets (passed by CMake as SR_TEST_DATA_DIR).
inline std::string TestAssetsRoot() {
    return std::string(SR_TEST_DATA_DIR) + "/assets";
}
/// The build folder holding the packed fixture packages (passed by CMake as SR_TEST_PACKAGES_DIR).
inline std::string TestPackagesRoot() {
    return SR_TEST_PACKAGES_DIR;
}

/// Points the asset roots at the fixtures and starts from a clean package system.
inline void UseTestAssets() {
    engine::AssetPackages::Destroy();
    engine::AssetPaths::SetAssetsRoot(TestAssetsRoot());
    engine::AssetPaths::SetPackagesRoot(TestPackagesRoot());
    engine::Resources::Reset();
}

/// Creates `name`, makes it the default and initialises it in `mode`, stepping `world` until the
/// initialisation is done. Null when it failed.
inline engine::ResourcePackage* StartPackage(engine::World& world, const std::string& name, engine::EPlayMode mode) {
    engine::AssetPackages::Initialize();
    engine::ResourcePackage* p = engine::AssetPackages::CreatePackage(name);
    if (!p) {
        return nullptr;
    }
    engine::AssetPackages::SetDefaultPackage(p);
    std::shared_ptr<engine::InitializationOperation> op =
        mode == engine::EPlayMode::EditorSimulateMode ? p->InitializeAsync(engine::EditorSimulateModeParameters{})
                                                      : p->InitializeAsync(engine::OfflinePlayModeParameters{});
    for (int i = 0; i < 10 && !op->IsDone(); ++i) {
        world.Step(1, 1.0f / 60.0f);
    }
    return op->Status() == engine::EOperationStatus::Succeed ? p : nullptr;
}

} // namespace testing_support
