// The render and animation asset formats, loaded through the asset package from the fixture
// package tests/data/render/ViewPackage (editor simulation).
#include <filesystem>
#include <fstream>

#include "engine/anim/anim_writers.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/assets/asset_packages.h"
#include "engine/assets/asset_paths.h"
#include "engine/assets/resource_package.h"
#include "engine/assets/resources.h"
#include "engine/assets/texture.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_generators.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

// A generator of this test: a strip of quads one cell wide, as many cells as fit in a unit.
[[maybe_unused]] const bool kStrip = MeshGenerators::Register("TestStrip", [](const MeshGeneratorParams& p) {
    // A bad parameter is reported by throwing; the message comes back inside the logged load
    // error, which is what the BadStrip case looks for. A cell size of exactly 0.5 is still
    // accepted.
    if (p.cellSize > 0.5f) {
        throw std::invalid_argument("cells of at most 0.5 fit the strip");
    }
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vec3> v;
    std::vector<std::uint32_t> tris;
    // Adding 0.5 before the cast rounds to the nearest count, so a quotient that lands a hair
    // below a whole number does not lose a cell. A size of 0.25 gives 4.5, cut to 4 cells.
    int cells = static_cast<int>(1.0f / p.cellSize + 0.5f);
    // One more column than there are cells: 4 cells need 5 columns of two vertices, 10 in all.
    // Column i puts its lower vertex at index 2 * i and its upper one right after it.
    for (int i = 0; i <= cells; ++i) {
        float x = static_cast<float>(i) * p.cellSize;
        v.insert(v.end(), {{x, 0, 0}, {x, p.cellSize, 0}});
    }
    for (int i = 0; i < cells; ++i) {
        // b is the lower left corner of cell i, b + 1 the upper left, b + 2 the lower right and b
        // + 3 the upper right. The two triangles share the diagonal from b to b + 3 and turn the
        // same way; cell 1 gives 2, 3, 5 and 2, 5, 4.
        auto b = static_cast<std::uint32_t>(2 * i);
        tris.insert(tris.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
    }
    mesh->SetVertices(v);
    mesh->SetTriangles(tris);
    return mesh;
});

// Receives the animation event "Creak" and keeps its arguments in order of arrival, so a test can
// check how often the event came and with what value.
class Creaker : public Behaviour {
    ENGINE_COMPONENT(Creaker)
public:
    std::vector<MethodArg> calls;
    void Awake() override {
        RegisterMethod("Creak", [this](const MethodArg& a) { calls.push_back(a); });
    }
};

class AssetFormatsTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        AssetPackages::Destroy();
        AssetPaths::SetAssetsRoot(std::string(SR_TEST_DATA_DIR) + "/render");
        Resources::Reset();
        AssetPackages::Initialize();
        package = AssetPackages::CreatePackage("ViewPackage");
        ASSERT_NE(package, nullptr);
        AssetPackages::SetDefaultPackage(package);
        auto op = package->InitializeAsync(EditorSimulateModeParameters{});
        // Initialization finishes over several frames, so the world is stepped until it is done.
        // The limit of ten makes an operation that never completes fail the assertion below
        // instead of hanging the run.
        for (int i = 0; i < 10 && !op->IsDone(); ++i) {
            Step(1);
        }
        ASSERT_EQ(op->Status(), EOperationStatus::Succeed);
    }
    void TearDown() override { AssetPackages::Destroy(); }

    // Null covers no handle, an invalid handle and an asset of another type than T; the reason has
    // to be looked up in the log. The result shares ownership of the asset, so it stays usable
    // after the local handle is gone.
    template <class T> std::shared_ptr<T> Load(const char* location) {
        auto h = package->LoadAssetSync<T>(location);
        return h && h->IsValid() ? std::dynamic_pointer_cast<T>(h->GetAsset()) : nullptr;
    }

    // Borrowed from AssetPackages, so it must not be used after AssetPackages::Destroy().
    ResourcePackage* package = nullptr;
};

} // namespace

TEST_F(AssetFormatsTest, MeshesMaterialsClipsAndControllersLoad) {
    auto crate = Load<Mesh>("Crate");
    ASSERT_TRUE(crate);
    // A plain box with four vertices on each of its six faces has 24, and the crate must have
    // more.
    EXPECT_GT(crate->VertexCount(), 24);
    EXPECT_NEAR(crate->GetBounds().Size().x, 1.0f, 1e-4f);

    auto tri = Load<Mesh>("Triangle");
    ASSERT_TRUE(tri);
    EXPECT_EQ(tri->VertexCount(), 3);
    EXPECT_EQ(tri->Normals().size(), 3u); // computed when the file gives none
    // The first index is the vertex, the second the influence: the second bone of vertex 1 has
    // half the weight.
    EXPECT_FLOAT_EQ(tri->BoneWeights()[1].weight[1], 0.5f);
    ASSERT_EQ(tri->Bindposes().size(), 2u);
    EXPECT_FLOAT_EQ(tri->Bindposes()[1][3][0], -1.0f); // column by column: the translation is last
    EXPECT_EQ(tri->GetBlendShapeIndex("Up"), 0);

    auto red = Load<Material>("Red");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->Shader(), ShaderKind::Unlit);
    EXPECT_EQ(red->GetColor(), Color::Red());
    auto checker = Load<Material>("Checker");
    ASSERT_TRUE(checker && checker->MainTexture());
    EXPECT_TRUE(checker->DoubleSided());
    EXPECT_EQ(checker->MainTexture()->Width(), 2);
    EXPECT_EQ(checker->MainTexture()->GetPixel(0, 0), Color::Green()); // the top row

    auto open = Load<AnimationClip>("Open");
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->IsLooping());
    EXPECT_FLOAT_EQ(open->Length(), 1.0f);
    ASSERT_EQ(open->Events().size(), 1u);
    // std::get throws when the variant holds another type, so this also requires that the 3 was
    // read as an int and not as a float.
    EXPECT_EQ(std::get<int>(open->Events()[0].parameter), 3);

    auto controller = Load<AnimatorController>("CrateController");
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->DefaultState(), "Shut");
    ASSERT_NE(controller->GetState("Opening"), nullptr);
    EXPECT_EQ(controller->GetState("Opening")->motion, open); // the same cached clip
    EXPECT_EQ(controller->GetState("Opening")->speedParameter, "Speed");
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << log.Text();
}

TEST_F(AssetFormatsTest, PrefabComponentsUseTheLoadedAssetsAndAnimate) {
    auto handle = package->LoadAssetSync<GameObject>("CrateProp");
    ASSERT_TRUE(handle && handle->IsValid()) << log.Text();
    GameObject* crate = handle->InstantiateSync();
    ASSERT_NE(crate, nullptr);
    // Added to the object that carries the Animator, and before the trigger is set, so that
    // "Creak" is registered by the time the clip reaches its event.
    auto* creaker = crate->AddComponent<Creaker>();
    EXPECT_EQ(crate->GetComponent<MeshRenderer>()->SharedMaterial()->GetColor(), Color::Red());
    auto* cam = crate->GetComponentInChildren<Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->FieldOfView(), 50.0f);
    auto* animator = crate->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    Transform* lid = crate->transform()->Find("Lid");
    Step(2);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Shut");
    animator->SetTrigger("Open");
    // The clip lasts 1 s and does not loop, so after 1.1 s the lid is expected to rest in its last
    // pose. A looping clip would have started over by then.
    StepSeconds(1.1f);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Opening");
    // The angle is read back as 270, the same turn as -90 degrees.
    EXPECT_NEAR(lid->LocalEulerAngles().x, 270.0f, 0.1f);
    EXPECT_NEAR(lid->LocalPosition().z, 0.5f, 1e-3f);
    // Exactly one call: the event must not fire again while the finished clip holds its last pose.
    ASSERT_EQ(creaker->calls.size(), 1u);
    EXPECT_EQ(std::get<int>(creaker->calls[0]), 3);
}

TEST_F(AssetFormatsTest, BadFilesNameTheFileAndTheProblem) {
    struct Case {
        const char* location;
        // Picks the type to load the location as. A row with none of the first three set is loaded
        // as a clip.
        bool mesh, material, controller, clip;
        const char* says;
    };
    // The last column is a part of the expected message, not all of it. Where a value is out of
    // range the message gives the value and the limits: index 7 is refused because three vertices
    // allow 0 to 2.
    const Case cases[] = {
        {"BadIndex", true, false, false, false, "$.subMeshes[0][2]: index 7 out of range (3 vertices)"},
        {"BadPrimitive", true, false, false, false, "$.primitive: unknown primitive \"Torus\""},
        {"BadBoth", true, false, false, false, "exactly one of \"primitive\", \"generator\" or \"vertices\""},
        {"BadSize", true, false, false, false, "$.radius: must be a positive number up to 10000, not -2"},
        {"BadSegments", true, false, false, false, "$.segments: must be a whole number from 1 to 256, not 2000000000"},
        {"BadExtent", true, false, false, false, "$.size: must be a positive number up to 10000"},
        {"BadGenerator", true, false, false, false, "$.generator: unknown generator \"NoSuchGenerator\" (registered: "},
        {"BadStrip", true, false, false, false, "generator \"TestStrip\": cells of at most 0.5 fit the strip"},
        {"BadShader", false, true, false, false, "BadShader.mat: $.shader"},
        {"BadController", false, false, true, false, "goes to unknown state 'B'"},
        {"BadClip", false, false, false, true, "key 0 has time -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        // Without this the error count below would include the errors of the cases before.
        log.Clear();
        // The branches give shared pointers to different types, which have no common type for the
        // conditional operator; turning them into bool first makes it compile.
        bool loaded = c.mesh         ? static_cast<bool>(Load<Mesh>(c.location))
                      : c.material   ? static_cast<bool>(Load<Material>(c.location))
                      : c.controller ? static_cast<bool>(Load<AnimatorController>(c.location))
                                     : static_cast<bool>(Load<AnimationClip>(c.location));
        EXPECT_FALSE(loaded);
        // One broken file must give one error, not a second one from a layer further up.
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1) << log.Text();
        EXPECT_TRUE(log.Contains(c.says)) << log.Text();
        EXPECT_TRUE(log.Contains(c.location)) << log.Text();
    }
}

TEST_F(AssetFormatsTest, GeneratedMeshesComeFromTheRegisteredGenerator) {
    auto strip = Load<Mesh>("Strip");
    ASSERT_NE(strip, nullptr) << log.Text();
    EXPECT_EQ(strip->VertexCount(), 10); // four cells of 0.25: the file's cell size reached the generator
    // The whole log must be empty here, warnings included, so this has to stand before the load of
    // BadGenerator, which logs an error.
    EXPECT_TRUE(log.Text().empty()) << log.Text();
    // The error names the generators there are, so a typo is easy to see.
    EXPECT_FALSE(Load<Mesh>("BadGenerator"));
    EXPECT_TRUE(log.Contains("TestStrip")) << log.Text();
}

TEST_F(AssetFormatsTest, WrittenClipsAndControllersReadBackTheSame) {
    // Tools write clips and controllers with the writers; what they write must load as the same.
    auto open = Load<AnimationClip>("Open");
    auto controller = Load<AnimatorController>("CrateController");
    ASSERT_TRUE(open && controller) << log.Text();
    const std::filesystem::path root = dataFolder.Path() / "RoundTrip";
    std::filesystem::create_directories(root / "Anim");
    // The controller finds its clips by location, so they must lie in the new package beside it,
    // or its states could not get their motions back.
    for (const char* clip : {"Open", "Shut"}) {
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before the package reads it.
        std::ofstream(root / "Anim" / (std::string(clip) + ".anim")) << WriteClipJson(*Load<AnimationClip>(clip));
    }
    std::ofstream(root / "Anim" / "Written.controller") << WriteControllerJson(*controller);
    // The old package has to stay until here because the loop above still loads from it. Starting
    // the package system anew makes the loads below read the written files instead of cached
    // assets; open and controller live on through their shared pointers.
    AssetPackages::Destroy();
    AssetPackages::Initialize();
    ResourcePackage* again = AssetPackages::CreatePackage("RoundTrip");
    // The folder is passed explicitly, since it lies outside the assets root set in SetUp.
    auto op = again->InitializeAsync(EditorSimulateModeParameters{root.string()});
    Step(2);
    ASSERT_EQ(op->Status(), EOperationStatus::Succeed) << log.Text();
    auto clip = again->LoadAssetSync<AnimationClip>("Open")->GetAssetObject<AnimationClip>();
    auto written = again->LoadAssetSync<AnimatorController>("Written")->GetAssetObject<AnimatorController>();
    ASSERT_TRUE(clip && written) << log.Text();
    // Comparing the written text covers whatever the writer puts into the file, without a list of
    // fields here.
    EXPECT_EQ(WriteClipJson(*clip), WriteClipJson(*open));
    EXPECT_EQ(clip->Events().size(), open->Events().size());
    EXPECT_EQ(WriteControllerJson(*written), WriteControllerJson(*controller));
    ASSERT_NE(written->GetState("Opening"), nullptr);
    EXPECT_EQ(written->GetState("Opening")->motion, clip); // clips are referred to by location
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << log.Text();
}
