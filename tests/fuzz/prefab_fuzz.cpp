// libFuzzer target for the prefab, scene and data-asset readers (docs/assets.md, "Fuzzing").
// Every input must either load or fail with AssetLoadError; whatever loads must write out, read
// back from what was written, and instantiate into a world. Anything else (a crash, a sanitizer
// report, another exception, a written file that does not read back) is a finding.

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "engine/assets/asset_error.h"
#include "engine/assets/json_fields.h"
#include "engine/assets/prefab_io.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "tests/support/asset_fixture.h"

using namespace engine;

namespace {

AssetSource Source(const std::string& file, const std::uint8_t* data, size_t size, AssetResolver* resolver) {
    AssetSource s;
    s.file = file;
    s.location = "fuzz";
    s.name = "fuzz";
    s.extension = ".prefab";
    s.bytes = std::span<const std::uint8_t>(data, size);
    s.resolver = resolver;
    return s;
}

// A few assets the inputs may refer to: a texture, a sprite, a table and a nested prefab.
class FuzzResolver final : public AssetResolver {
public:
    FuzzResolver() {
        auto tex = std::make_shared<Texture>(2, 2, std::vector<std::uint8_t>(16, 255));
        Add("Tex", tex);
        Add("Dot", Sprite::Create(tex, Rect{0, 0, 1, 1}, Vec2(0.5f, 0.5f)));
        Add("Table", std::make_shared<testing_support::TestTable>());
        const std::string nested = R"({"root": {"name": "Nested", "components": [{"$type": "Spinner", "target": "Child",
            "icon": "Tex"}], "children": [{"name": "Child", "components": [{"$type": "FieldZoo"}]}]}})";
        Add("Nested", ReadPrefab(Source("nested.prefab", reinterpret_cast<const std::uint8_t*>(nested.data()),
                                        nested.size(), this)));
    }
    std::shared_ptr<Asset> Resolve(std::string_view location, std::type_index) override {
        auto it = assets_.find(std::string(location));
        if (it == assets_.end()) {
            throw AssetReferenceError("no asset \"" + std::string(location) + "\"");
        }
        return it->second;
    }

private:
    void Add(const std::string& location, std::shared_ptr<Asset> a) {
        a->SetLocation(location);
        a->SetName(location);
        assets_[location] = std::move(a);
    }
    std::map<std::string, std::shared_ptr<Asset>> assets_;
};

[[noreturn]] void Finding(const char* what, const std::string& detail) {
    std::fprintf(stderr, "FINDING: %s\n%s\n", what, detail.c_str());
    std::abort();
}

void CheckTree(const GameObject& root, FuzzResolver& resolver, World& world) {
    std::string text = WritePrefabJson(root);
    try {
        ReadPrefab(
            Source("written.prefab", reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), &resolver));
    } catch (const std::exception& e) {
        Finding("a written prefab does not read back", std::string(e.what()) + "\n" + text);
    }
    GameObject* copy = Instantiate(root, nullptr);
    if (!copy) {
        Finding("instantiate answered null", text);
    }
    Destroy(copy);
    world.Step(1, 1.0f / 60.0f);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::RegisterModuleTypes(); // the engine's classes; the fixture registers its own
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static LogCapture quiet; // readers never log, but Instantiate may
    static World world;
    static FuzzResolver resolver;
    try {
        std::shared_ptr<Prefab> p = ReadPrefab(Source("fuzz.prefab", data, size, &resolver));
        if (p && p->Root()) {
            CheckTree(*p->Root(), resolver, world);
        }
    } catch (const AssetLoadError&) {
    }
    try {
        std::shared_ptr<SceneAsset> s = ReadSceneAsset(Source("fuzz.scene", data, size, &resolver));
        for (GameObject* r : s->Roots()) {
            CheckTree(*r, resolver, world);
        }
    } catch (const AssetLoadError&) {
    }
    try {
        std::shared_ptr<DataAsset> d = ReadDataAsset(Source("fuzz.asset", data, size, &resolver));
        std::string text = WriteDataAssetJson(*d);
        ReadDataAsset(
            Source("written.asset", reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), &resolver));
    } catch (const AssetLoadError&) {
    }
    quiet.Clear();
    return 0;
}
