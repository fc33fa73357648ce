// The render and animation asset formats, loaded through the asset package from the fixture
// package tests/data/render/ViewPackage (editor simulation).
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
#include "engine/render/mesh_renderer.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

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
        for (int i = 0; i < 10 && !op->IsDone(); ++i) {
            Step(1);
        }
        ASSERT_EQ(op->Status(), EOperationStatus::Succeed);
    }
    void TearDown() override { AssetPackages::Destroy(); }

    template <class T> std::shared_ptr<T> Load(const char* location) {
        auto h = package->LoadAssetSync<T>(location);
        return h && h->IsValid() ? std::dynamic_pointer_cast<T>(h->GetAsset()) : nullptr;
    }

    ResourcePackage* package = nullptr;
};

} // namespace

TEST_F(AssetFormatsTest, MeshesMaterialsClipsAndControllersLoad) {
    auto crate = Load<Mesh>("Crate");
    ASSERT_TRUE(crate);
    EXPECT_GT(crate->vertexCount(), 24);
    EXPECT_NEAR(crate->bounds().size().x, 1.0f, 1e-4f);

    auto tri = Load<Mesh>("Triangle");
    ASSERT_TRUE(tri);
    EXPECT_EQ(tri->vertexCount(), 3);
    EXPECT_EQ(tri->normals().size(), 3u); // computed when the file gives none
    EXPECT_FLOAT_EQ(tri->boneWeights()[1].weight[1], 0.5f);
    ASSERT_EQ(tri->bindposes().size(), 2u);
    EXPECT_FLOAT_EQ(tri->bindposes()[1][3][0], -1.0f); // column by column: the translation is last
    EXPECT_EQ(tri->GetBlendShapeIndex("Up"), 0);

    auto runner = Load<Mesh>("Runner");
    ASSERT_TRUE(runner);
    EXPECT_EQ(runner->blendShapeCount(), 3);
    EXPECT_EQ(runner->subMeshCount(), 4);

    auto red = Load<Material>("Red");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->shader(), ShaderKind::Unlit);
    EXPECT_EQ(red->color(), Color::Red());
    auto checker = Load<Material>("Checker");
    ASSERT_TRUE(checker && checker->mainTexture());
    EXPECT_TRUE(checker->doubleSided());
    EXPECT_EQ(checker->mainTexture()->Width(), 2);
    EXPECT_EQ(checker->mainTexture()->GetPixel(0, 0), Color::Green()); // the top row

    auto open = Load<AnimationClip>("Open");
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->isLooping());
    EXPECT_FLOAT_EQ(open->length(), 1.0f);
    ASSERT_EQ(open->events().size(), 1u);
    EXPECT_EQ(std::get<int>(open->events()[0].parameter), 3);

    auto controller = Load<AnimatorController>("CrateController");
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->defaultState(), "Shut");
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
    auto* creaker = crate->AddComponent<Creaker>();
    EXPECT_EQ(crate->GetComponent<MeshRenderer>()->sharedMaterial()->color(), Color::Red());
    auto* cam = crate->GetComponentInChildren<Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 50.0f);
    auto* animator = crate->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    Transform* lid = crate->transform()->Find("Lid");
    Step(2);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Shut");
    animator->SetTrigger("Open");
    StepSeconds(1.1f);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Opening");
    EXPECT_NEAR(lid->LocalEulerAngles().x, 270.0f, 0.1f);
    EXPECT_NEAR(lid->LocalPosition().z, 0.5f, 1e-3f);
    ASSERT_EQ(creaker->calls.size(), 1u);
    EXPECT_EQ(std::get<int>(creaker->calls[0]), 3);
}

TEST_F(AssetFormatsTest, BadFilesNameTheFileAndTheProblem) {
    struct Case {
        const char* location;
        bool mesh, material, controller, clip;
        const char* says;
    };
    const Case cases[] = {
        {"BadIndex", true, false, false, false, "$.subMeshes[0][2]: index 7 out of range (3 vertices)"},
        {"BadPrimitive", true, false, false, false, "$.primitive: unknown primitive \"Torus\""},
        {"BadBoth", true, false, false, false, "exactly one of \"primitive\", \"generator\" or \"vertices\""},
        {"BadSize", true, false, false, false, "$.radius: must be a positive number up to 10000, not -2"},
        {"BadSegments", true, false, false, false, "$.segments: must be a whole number from 1 to 256, not 2000000000"},
        {"BadExtent", true, false, false, false, "$.size: must be a positive number up to 10000"},
        {"BadShader", false, true, false, false, "BadShader.mat: $.shader"},
        {"BadController", false, false, true, false, "goes to unknown state 'B'"},
        {"BadClip", false, false, false, true, "key 0 has time -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        log.Clear();
        bool loaded = c.mesh         ? static_cast<bool>(Load<Mesh>(c.location))
                      : c.material   ? static_cast<bool>(Load<Material>(c.location))
                      : c.controller ? static_cast<bool>(Load<AnimatorController>(c.location))
                                     : static_cast<bool>(Load<AnimationClip>(c.location));
        EXPECT_FALSE(loaded);
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1) << log.Text();
        EXPECT_TRUE(log.Contains(c.says)) << log.Text();
        EXPECT_TRUE(log.Contains(c.location)) << log.Text();
    }
}
