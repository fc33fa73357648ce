// Loading and instantiating a level: a generated level prefab of 1000 objects (190 nested prop
// instances with overrides, marker objects referencing props by path, an icon texture), in both
// package modes. Cold: a freshly initialised package (nothing cached, no bundle open); warm: the
// package has the level cached. Instantiate: copying the loaded template into a live world (with
// Awake/OnEnable of its components).
//
//     build/release/bench/assets_load/bench_assets_load

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/asset_packages.h"
#include "engine/assets/package_manifest.h"
#include "engine/assets/prefab.h"
#include "engine/assets/texture.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Has one field of each kind the loader must fill: a number, a vector, an object reference, a
// component reference and a texture. The names given to Field match the keys in the prefab text
// below, so the two must change together.
class BenchProp : public Behaviour {
    ENGINE_COMPONENT(BenchProp)
    float speed = 1.0f;
    Vec3 offset{0.0f};
    Ref<GameObject> target;
    Ref<BenchProp> partner;
    std::shared_ptr<Texture> icon;
    void VisitFields(FieldVisitor& v) override {
        Behaviour::VisitFields(v);
        Field(v, "speed", speed);
        Field(v, "offset", offset);
        Field(v, "target", target);
        Field(v, "partner", partner);
        Field(v, "icon", icon);
    }
};
// Points at a prop elsewhere in the level, once as an object and once as a component on that
// prop's Base child, so loading has to resolve paths across nested prefabs.
class BenchMarker : public Behaviour {
    ENGINE_COMPONENT(BenchMarker)
    int index = 0;
    Ref<GameObject> prop;
    Ref<BenchProp> behaviour;
    void VisitFields(FieldVisitor& v) override {
        Behaviour::VisitFields(v);
        Field(v, "index", index);
        Field(v, "prop", prop);
        Field(v, "behaviour", behaviour);
    }
};

// The five are Prop, Body, Head, Base and Shadow, so 190 x 5 = 950 objects come from props.
constexpr int kProps = 190;  // x 5 objects
constexpr int kMarkers = 48; // + root + track = 1000 objects

// Writes the benchmark's package into a temporary folder and packs it, so both modes load the same
// content from different forms. The source files must be complete before packing starts, and the
// destructor removes the whole folder.
struct Content {
    fs::path root;
    fs::path source;
    fs::path offline;
    Content() {
        // The prefabs below name the benchmark's own components.
        TypeRegistry::Register<BenchProp>();
        TypeRegistry::Register<BenchMarker>();
        // The process id in the name keeps two runs at the same time out of each other's files.
        root = fs::temp_directory_path() / ("sr_bench_assets_" + std::to_string(::getpid()));
        source = root / "src" / "BenchPackage";
        offline = root / "out";
        fs::create_directories(source / "Props");
        fs::create_directories(source / "Levels");
        fs::create_directories(source / "Icons");
        // The file name has to stay "icon", because the prop prefab refers to its texture by that
        // name.
        fs::copy_file(SR_BENCH_ICON, source / "Icons" / "icon.png");
        std::ofstream(source / "Props" / "Prop.prefab") << R"({"root": {"name": "Prop", "layer": "Prop",
  "components": [{"$type": "BenchProp", "speed": 2, "target": "Body/Head", "partner": "Base", "icon": "icon"}],
  "children": [
    {"name": "Body", "transform": {"position": [0, 1, 0]}, "children": [{"name": "Head", "transform": {"position": [0, 0.5, 0]}}]},
    {"name": "Base", "components": [{"$type": "BenchProp", "target": ".", "partner": "."}]},
    {"name": "Shadow", "active": false, "transform": {"scale": [1, 0.01, 1]}}
  ]}})";
        std::string level = R"({"root": {"name": "Level", "children": [{"name": "Track", "children": [)";
        // Props stand in three columns, two units apart along z, with varying speeds. Prop 4, for
        // example, gets x = 4 % 3 - 1 = 0, z = 8 and speed 4. The overrides make each instance
        // differ from its template.
        for (int i = 0; i < kProps; ++i) {
            level += std::string(i ? "," : "") + R"({"prefab": "Prop", "name": "Prop )" + std::to_string(i) +
                     R"(", "transform": {"position": [)" + std::to_string(i % 3 - 1) + ", 0, " + std::to_string(i * 2) +
                     R"(]}, "overrides": [{"component": "BenchProp", "fields": {"speed": )" + std::to_string(i % 7) +
                     R"(, "offset": [0, 0.5, 1]}}]})";
        }
        level += "]}";
        for (int i = 0; i < kMarkers; ++i) {
            // Every third prop is referenced. The last marker, 47, names prop 141, which is below
            // 190, so the paths all exist; raising kMarkers above 64 would break that.
            std::string prop = "Track/Prop " + std::to_string(i * 3);
            level += R"(,{"name": "Marker )" + std::to_string(i) +
                     R"(", "components": [{"$type": "BenchMarker", "index": )" + std::to_string(i) + R"(, "prop": ")" +
                     prop + R"(", "behaviour": ")" + prop + R"(/Base"}]})";
        }
        level += "]}}";
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before packing reads it.
        std::ofstream(source / "Levels" / "Level.prefab") << level;
        std::vector<std::string> problems;
        if (!BuildOfflinePackage(source.string(), "BenchPackage", (offline / "BenchPackage").string(), problems)) {
            std::fprintf(stderr, "packing failed\n");
            std::abort();
        }
    }
    ~Content() { fs::remove_all(root); }
};

// Built on first use and then shared by the benchmarks, so the files are written and packed once
// per process.
Content& Files() {
    static Content c;
    return c;
}

// With no world the initialisation runs at once; with one it runs in the next timing step.
ResourcePackage* StartPackage(EPlayMode mode) {
    // Tearing everything down first gives each caller a package with nothing cached from an
    // earlier run.
    AssetPackages::Destroy();
    AssetPackages::Initialize();
    ResourcePackage* p = AssetPackages::CreatePackage("BenchPackage");
    // The editor mode is given the package's own folder, while the offline mode is given the
    // folder that contains BenchPackage.
    auto op = mode == EPlayMode::EditorSimulateMode
                  ? p->InitializeAsync(EditorSimulateModeParameters{Files().source.string()})
                  : p->InitializeAsync(OfflinePlayModeParameters{Files().offline.string()});
    AssetPackages::Update();
    if (op->Status() != EOperationStatus::Succeed) {
        std::fprintf(stderr, "initialisation failed: %s\n", op->Error().c_str());
        std::abort();
    }
    return p;
}

// Counts the object itself plus everything below it, inactive children such as Shadow included, as
// long as they are in the transform's child list.
int CountObjects(const GameObject& go) {
    int n = 1;
    for (Transform* c : go.transform()->Children()) {
        n += CountObjects(*c->gameObject());
    }
    return n;
}

// Times only the load call. Starting the package, checking the result, counting and tearing down
// all happen with the clock paused, and the teardown at the end of each round makes the next load
// cold again.
void ColdLoad(benchmark::State& state, EPlayMode mode) {
    LogCapture quiet;
    int objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResourcePackage* p = StartPackage(mode);
        state.ResumeTiming();
        auto h = p->LoadAssetSync<GameObject>("Level");
        state.PauseTiming();
        GameObject* root = h->GetAssetObject<GameObject>();
        if (!root) {
            // The captured log becomes the error text, since the capture holds the loader's own
            // messages.
            state.SkipWithError(quiet.Text().c_str());
            break;
        }
        objects = CountObjects(*root);
        AssetPackages::Destroy();
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
}

// The same, with the package's initialisation (scanning the folder or reading the manifest) timed too.
void InitAndColdLoad(benchmark::State& state, EPlayMode mode) {
    LogCapture quiet;
    for (auto _ : state) {
        ResourcePackage* p = StartPackage(mode);
        auto h = p->LoadAssetSync<GameObject>("Level");
        benchmark::DoNotOptimize(h->AssetObject());
        state.PauseTiming();
        // Destroyed off the clock, so the next round's timed start finds the old package already
        // gone.
        AssetPackages::Destroy();
        state.ResumeTiming();
    }
}

void WarmLoad(benchmark::State& state, EPlayMode mode) {
    LogCapture quiet;
    ResourcePackage* p = StartPackage(mode);
    // This first load fills the cache before timing starts, and its handle is released at once so
    // that the loop begins with none held.
    p->LoadAssetSync<GameObject>("Level")->Release();
    for (auto _ : state) {
        auto h = p->LoadAssetSync<GameObject>("Level");
        benchmark::DoNotOptimize(h->AssetObject());
        // Released inside the timed part, so the figure covers taking and giving back a handle,
        // and handles do not pile up over the iterations.
        h->Release();
    }
    AssetPackages::Destroy();
}

// Loads the level once, before the loop, so only the copying is timed. The handle stays held
// throughout because each copy is made from its template.
void InstantiateLevel(benchmark::State& state, EPlayMode mode) {
    LogCapture quiet;
    World world;
    ResourcePackage* p = StartPackage(mode);
    auto h = p->LoadAssetSync<GameObject>("Level");
    GameObject* level = h->GetAssetObject<GameObject>();
    for (auto _ : state) {
        GameObject* copy = Instantiate(*level, nullptr);
        state.PauseTiming();
        // Removing the copy and stepping the world once are left out of the timing; without them
        // each iteration would add another 1000 objects to the world.
        Destroy(copy);
        world.Step(1, 1.0f / 60.0f);
        state.ResumeTiming();
    }
    // Counted on the template, so it must come before the packages are destroyed.
    state.counters["objects"] = CountObjects(*level);
    AssetPackages::Destroy();
}

// Each function is registered once per mode, with the mode passed as its extra argument.
BENCHMARK_CAPTURE(ColdLoad, Editor, EPlayMode::EditorSimulateMode)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ColdLoad, Offline, EPlayMode::OfflinePlayMode)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(InitAndColdLoad, Editor, EPlayMode::EditorSimulateMode)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(InitAndColdLoad, Offline, EPlayMode::OfflinePlayMode)->Unit(benchmark::kMillisecond);
// Warm loads are reported in microseconds, as they only fetch a level that is already cached.
BENCHMARK_CAPTURE(WarmLoad, Editor, EPlayMode::EditorSimulateMode)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WarmLoad, Offline, EPlayMode::OfflinePlayMode)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(InstantiateLevel, Editor, EPlayMode::EditorSimulateMode)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(InstantiateLevel, Offline, EPlayMode::OfflinePlayMode)->Unit(benchmark::kMillisecond);

} // namespace
