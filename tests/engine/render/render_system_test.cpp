#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/render/render_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

class RenderSystemTest : public testing_support::WorldFixture {
protected:
    MeshRenderer* AddBox(const char* name, Vec3 pos, std::shared_ptr<Material> m) {
        GameObject* go = Create(name);
        go->transform()->SetPosition(pos);
        go->AddComponent<MeshFilter>()->SetSharedMesh(box);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(m));
        return r;
    }
    std::shared_ptr<Mesh> box = Primitives::Box();
};

} // namespace

TEST_F(RenderSystemTest, NullRendererRunsTheWholeFrameWithoutPixels) {
    RenderSystem& rs = RenderSystem::Install(world);
    EXPECT_EQ(rs.GetRenderer().Name(), "Null");
    EXPECT_EQ(rs.GetRenderer().FramebufferSize(), IVec2(Screen::Width(), Screen::Height()));
    Create("cam")->AddComponent<Camera>();
    auto mat = std::make_shared<Material>(ShaderKind::Lit, Color::Red());
    MeshRenderer* front = AddBox("front", {0, 0, 5}, mat);
    MeshRenderer* behind = AddBox("behind", {0, 0, -5}, mat);

    std::vector<std::string> order;
    bool sawPixels = true;
    GameObject* owner = Create("owner");
    rs.AddCanvasPass(RenderSystem::kPopupCanvasOrder, [&](CanvasDrawer&) { order.push_back("popup"); });
    rs.AddCanvasPass(RenderSystem::kDefaultCanvasOrder, [&](CanvasDrawer& d) {
        order.push_back("default");
        sawPixels = d.DrawsPixels();
        d.DrawRect(Rect(0, 0, 10, 10), Color::White()); // accepted, draws nothing
    });
    rs.AddCanvasPass(
        RenderSystem::kOverlayOrder, [&](CanvasDrawer&) { order.push_back("overlay"); }, owner);
    Step(1);
    EXPECT_EQ(order, (std::vector<std::string>{"default", "popup", "overlay"}));
    EXPECT_FALSE(sawPixels);
    EXPECT_TRUE(front->IsVisible());
    EXPECT_FALSE(behind->IsVisible());
    // Culling still runs (visibility above), but a backend without pixels is handed no draws.
    EXPECT_EQ(rs.GetRenderer().Stats().drawCalls, 0);
    PixelImage img;
    EXPECT_FALSE(rs.GetRenderer().ReadPixels(img));
    EXPECT_TRUE(img.Empty());

    // A pass whose owner is destroyed is dropped; one removed by id is gone.
    Destroy(owner);
    order.clear();
    Step(1);
    EXPECT_EQ(order, (std::vector<std::string>{"default", "popup"}));
    EXPECT_EQ(rs.FramesRendered(), 2);
}

TEST_F(RenderSystemTest, MaterialsGetPerRendererCopiesOnWriteAccess) {
    auto shared = std::make_shared<Material>(ShaderKind::Lit, Color::White());
    MeshRenderer* a = AddBox("a", {0, 0, 5}, shared);
    MeshRenderer* b = AddBox("b", {1, 0, 5}, shared);
    a->GetMaterial()->SetColor(Color::Red());
    EXPECT_EQ(a->GetMaterial()->GetColor(), Color::Red()); // the same copy on later calls
    EXPECT_EQ(shared->GetColor(), Color::White());
    EXPECT_EQ(b->SharedMaterial(), shared);
    // A copy of an object makes its own copy again rather than sharing the original's.
    GameObject* c = Instantiate(*a->gameObject());
    auto* cr = c->GetComponent<MeshRenderer>();
    EXPECT_EQ(cr->SharedMaterial()->GetColor(), Color::Red());
    cr->GetMaterial()->SetColor(Color::Blue());
    EXPECT_EQ(a->GetMaterial()->GetColor(), Color::Red());
    // Assigning a set of materials uses them as given until materials() is asked for.
    auto m1 = std::make_shared<Material>(ShaderKind::Unlit, Color::Green());
    b->SetMaterials({m1, m1});
    EXPECT_EQ(b->SharedMaterials()[1], m1);
    auto copies = b->Materials();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(copies[0], m1);
    EXPECT_NE(copies[0], copies[1]);
}

TEST(ParticleSystemTest, BurstsRatesAndTheMainDuration) {
    World world;
    GameObject* go = world.CreateGameObject("fx");
    auto* ps = go->AddComponent<ParticleSystem>();
    EXPECT_TRUE(ps->IsPlaying()); // plays on awake by default
    ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    auto run = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) {
            ps->Simulate(1.0f / 60.0f);
        }
    };
    ps->Main().duration = 2.0f;
    ps->Main().loop = false;
    ps->Main().startLifetimeMin = ps->Main().startLifetimeMax = 0.5f;
    ps->Main().maxParticles = 100;
    ps->Emission().rateOverTime = 10.0f;
    ps->Emission().bursts = {ParticleBurst(0.0f, 5), ParticleBurst(1.0f, 7)};
    ps->Play();
    run(0.1f);
    EXPECT_EQ(ps->ParticleCount(), 5 + 1);  // the first burst and 0.1 s of the stream
    run(0.45f);                             // 0.55 s: the burst particles (0.5 s life) have died
    EXPECT_NEAR(ps->ParticleCount(), 5, 1); // the stream's last half second
    run(0.5f);                              // 1.05 s: the second burst
    EXPECT_NEAR(ps->ParticleCount(), 5 + 7, 1);
    run(1.0f); // past the 2 s duration: emission ends
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->IsPlaying()); // particles still alive
    run(0.6f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsStopped());

    // The particle budget caps bursts; gravity pulls particles down.
    ps->Main().maxParticles = 20;
    ps->Main().gravityModifier = 1.0f;
    ps->Main().startSpeedMin = ps->Main().startSpeedMax = 0.0f;
    ps->Emission().rateOverTime = 0.0f;
    ps->Emission().bursts = {ParticleBurst(0.0f, 50)};
    ps->Play();
    run(0.25f);
    EXPECT_EQ(ps->ParticleCount(), 20);
    EXPECT_NEAR(ps->Particles()[0].velocity.y, -9.81f * 0.25f, 0.2f);
}

TEST_F(RenderSystemTest, DrawablesAndCamerasAreListedWhileEnabledOnActiveObjects) {
    // Made before the render system is installed: enabling it created the system.
    MeshRenderer* a = AddBox("a", {0, 0, 5}, nullptr);
    RenderSystem& rs = RenderSystem::Install(world);
    MeshRenderer* b = AddBox("b", {1, 0, 5}, nullptr);
    GameObject* fx = Create("fx");
    fx->AddComponent<ParticleSystem>();
    EXPECT_EQ(rs.DrawableCount(), 3u);

    a->SetEnabled(false);
    EXPECT_EQ(rs.DrawableCount(), 2u);
    b->gameObject()->SetActive(false);
    fx->SetActive(false);
    EXPECT_EQ(rs.DrawableCount(), 0u);
    a->SetEnabled(true);
    b->gameObject()->SetActive(true);
    EXPECT_EQ(rs.DrawableCount(), 2u);
    Destroy(a->gameObject());
    EXPECT_EQ(rs.DrawableCount(), 1u);

    // Only the listed drawables are drawn: a disabled one is not culled (nor marked visible).
    Camera* plain = Create("plain")->AddComponent<Camera>();
    GameObject* mainGo = Create("main");
    mainGo->SetTag("MainCamera");
    Camera* tagged = mainGo->AddComponent<Camera>();
    tagged->SetDepth(-1);
    b->SetEnabled(false);
    Step(1);
    EXPECT_FALSE(b->IsVisible());
    b->SetEnabled(true);
    Step(1);
    EXPECT_TRUE(b->IsVisible());

    EXPECT_EQ(Camera::Main(), tagged);
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{tagged, plain}));
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), plain);
    Destroy(plain->gameObject());
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_TRUE(Camera::AllCameras().empty());
}

TEST_F(RenderSystemTest, NullRendererCullsSkinnedMeshesWithoutDeformingThem) {
    RenderSystem::Install(world);
    Create("cam")->AddComponent<Camera>();
    GameObject* root = Create("figure");
    root->transform()->SetPosition({0, 0, 5});
    Transform* bone = Create("bone", root->transform())->transform();
    auto mesh = Primitives::Box();
    mesh->SetBoneWeights(std::vector<BoneWeight>(mesh->Vertices().size()));
    mesh->SetBindposes({Mat4(1.0f)});
    mesh->AddBlendShape("Up", std::vector<Vec3>(mesh->Vertices().size(), Vec3(0, 1, 0)));
    auto* skin = Create("skin", root->transform())->AddComponent<SkinnedMeshRenderer>();
    skin->SetSharedMesh(mesh);
    skin->SetBones({bone});
    for (int i = 0; i < 10; ++i) {
        bone->SetLocalRotation(math::Euler(0, 10.0f * i, 0));
        skin->SetBlendShapeWeight(0, 10.0f * i);
        Step(1);
    }
    EXPECT_TRUE(skin->IsVisible());
    EXPECT_EQ(skin->DeformCount(), 0);
    // The culling box holds the pose: the blend shape lifts the box by up to 0.9 here.
    Bounds box = skin->GetBounds();
    EXPECT_GE(box.Max().y, 0.5f + 0.9f - 1e-4f);
    EXPECT_LE(box.Min().y, -0.5f + 1e-4f);
    // Asking for the mesh deforms it on demand.
    Mesh baked;
    skin->BakeMesh(baked);
    EXPECT_EQ(skin->DeformCount(), 1);
}

TEST_F(RenderSystemTest, TheActiveLightIsTheFirstEnabledOneAndGoesWithItsObject) {
    EXPECT_EQ(Light::Active(), nullptr);
    Light* sun = Create("sun")->AddComponent<Light>();
    Light* lamp = Create("lamp")->AddComponent<Light>();
    EXPECT_EQ(Light::Active(), sun);
    sun->SetEnabled(false);
    EXPECT_EQ(Light::Active(), lamp);
    sun->SetEnabled(true); // enabled again: after the lamp now
    EXPECT_EQ(Light::Active(), lamp);
    lamp->gameObject()->SetActive(false);
    EXPECT_EQ(Light::Active(), sun);
    Destroy(sun->gameObject());
    EXPECT_EQ(Light::Active(), nullptr);
    lamp->gameObject()->SetActive(true);
    EXPECT_EQ(Light::Active(), lamp);
}
