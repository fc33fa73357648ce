#include <cstdlib>

#include "engine/assets/texture.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/math/mathf.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "tests/engine/render/gl_test_context.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

// Expected 8-bit value of a colour channel, as the GPU rounds it.
int Byte(float v) {
    return static_cast<int>(v * 255.0f + 0.5f);
}

::testing::AssertionResult Near(const Rgba8& got, int r, int g, int b) {
    auto off = [](int a, int e) { return std::abs(a - e) > 1; };
    if (off(got.r, r) || off(got.g, g) || off(got.b, b)) {
        return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                             << ") expected (" << r << "," << g << "," << b << ") +-1";
    }
    return ::testing::AssertionSuccess();
}

class PixelTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        renderer = testing_support::GlTestContext::Renderer({160, 240});
        ASSERT_TRUE(renderer);
        RenderSystem::Install(world, renderer);
        savedAmbient = RenderSettings::AmbientLight();
    }
    void TearDown() override { RenderSettings::SetAmbientLight(savedAmbient); }

    GameObject* AddMesh(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, Vec3 pos) {
        GameObject* go = Create(name);
        go->transform()->SetPosition(pos);
        go->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(mat));
        return go;
    }
    Camera* AddCamera(Vec3 pos, const Color& background) {
        GameObject* go = Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition(pos);
        auto* cam = go->AddComponent<Camera>();
        cam->SetBackgroundColor(background);
        cam->SetFieldOfView(60.0f);
        return cam;
    }
    PixelImage Render() {
        Step(1);
        PixelImage img;
        EXPECT_TRUE(renderer->ReadPixels(img));
        return img;
    }

    std::shared_ptr<GlRenderer> renderer;
    Color savedAmbient;
};

} // namespace

TEST_F(PixelTest, KnownSceneHasTheExpectedColours) {
    const Color background(0.1f, 0.1f, 0.3f);
    Camera* cam = AddCamera({0, 0, -5}, background);
    // Unlit red box in the middle; lit grey quad to the right facing the camera and the light.
    AddMesh("box", Primitives::Box(Vec3(1.0f)), std::make_shared<Material>(ShaderKind::Unlit, Color::Red()), {0, 0, 0});
    auto grey = std::make_shared<Material>(ShaderKind::Lit, Color(0.5f, 0.5f, 0.5f));
    AddMesh("quad", Primitives::Quad(Vec2(0.8f)), grey, {0, 1.6f, 0});
    GameObject* sun = Create("sun");
    sun->AddComponent<Light>()->SetIntensity(0.8f);
    sun->transform()->SetForward({0, 0, 1}); // shines along +z, straight onto the quad's front
    RenderSettings::SetAmbientLight(Color(0.2f, 0.2f, 0.2f));
    // A half-transparent white canvas rectangle over the bottom-left corner.
    RenderSystem::Current()->AddCanvasPass(
        0, [](CanvasDrawer& d) { d.DrawRect(Rect(0, 0, 20, 20), Color(1, 1, 1, 0.5f)); });

    PixelImage img = Render();
    ASSERT_EQ(img.width, 160);
    ASSERT_EQ(img.height, 240);
    EXPECT_EQ(Screen::Width(), 160);
    EXPECT_EQ(Screen::Height(), 240);

    Vec3 centre = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_TRUE(Near(img.AtScreen(int(centre.x), int(centre.y)), 255, 0, 0));
    EXPECT_TRUE(Near(img.AtScreen(150, 120), Byte(0.1f), Byte(0.1f), Byte(0.3f)));
    // Lit: 0.5 x (ambient 0.2 + 0.8 x cos 0).
    Vec3 q = cam->WorldToScreenPoint({0, 1.6f, 0});
    EXPECT_TRUE(Near(img.AtScreen(int(q.x), int(q.y)), Byte(0.5f), Byte(0.5f), Byte(0.5f)));
    // Canvas: half of white over the background.
    int blended = Byte(0.5f * 1.0f + 0.5f * 0.1f);
    EXPECT_TRUE(Near(img.AtScreen(5, 5), blended, blended, Byte(0.5f + 0.5f * 0.3f)));
    // The box's edge lands where world-to-screen says: 0.5 m left of centre, at the front face z=-0.5.
    Vec3 edge = cam->WorldToScreenPoint({-0.5f, 0, -0.5f});
    EXPECT_TRUE(Near(img.AtScreen(int(edge.x) + 2, int(centre.y)), 255, 0, 0));
    EXPECT_TRUE(Near(img.AtScreen(int(edge.x) - 2, int(centre.y)), Byte(0.1f), Byte(0.1f), Byte(0.3f)));
}

TEST_F(PixelTest, BlobShadowDarkensTheGroundAndParticlesAddLight) {
    AddCamera({0, 6, -6}, Color(0, 0, 0))->transform()->LookAt(Vec3(0, 0, 0));
    auto ground = std::make_shared<Material>(ShaderKind::Unlit, Color(0.5f, 0.5f, 0.5f));
    AddMesh("ground", Primitives::Plane(Vec2(20.0f)), ground, {0, 0, 0});
    GameObject* ball = AddMesh("ball", Primitives::Sphere(0.3f),
                               std::make_shared<Material>(ShaderKind::Unlit, Color::Blue()), {0, 1, 0});
    auto* shadow = ball->AddComponent<BlobShadow>();
    shadow->maxHeight = 3.0f;
    shadow->opacity = 0.6f;
    BlobShadow::SetGroundProbe([](Vec3 from, float maxDistance, Vec3& point, Vec3& normal) {
        if (from.y < 0.0f || from.y > maxDistance) {
            return false;
        }
        point = Vec3(from.x, 0.0f, from.z);
        normal = Vec3(0, 1, 0);
        return true;
    });
    // One big additive red particle hanging over the ground to the right.
    GameObject* fx = Create("fx");
    fx->transform()->SetPosition({2.5f, 0.5f, 0});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->Main().startSpeedMin = ps->Main().startSpeedMax = 0.0f;
    ps->Main().startSizeMin = ps->Main().startSizeMax = 1.5f;
    ps->Main().startLifetimeMin = ps->Main().startLifetimeMax = 10.0f;
    ps->Main().startColorA = ps->Main().startColorB = Color(1, 0, 0, 1);
    ps->colorOverLifetimeEnd = Color::White();
    ps->additive = true;
    ps->Emission().rateOverTime = 0.0f;
    ps->Emission().bursts = {ParticleBurst(0.0f, 1)};
    ps->Play();

    PixelImage img = Render();
    BlobShadow::SetGroundProbe(nullptr);
    Camera* cam = Camera::Main();
    // Fade at 1 m of 3: opacity 0.6 x 2/3 = 0.4 at the solid core.
    EXPECT_NEAR(shadow->LastOpacity(), 0.4f, 1e-4f);
    Vec3 under = cam->WorldToScreenPoint({0, 0.01f, 0});
    EXPECT_TRUE(
        Near(img.AtScreen(int(under.x), int(under.y)), Byte(0.5f * 0.6f), Byte(0.5f * 0.6f), Byte(0.5f * 0.6f)));
    Vec3 away = cam->WorldToScreenPoint({-3, 0, 0});
    EXPECT_TRUE(Near(img.AtScreen(int(away.x), int(away.y)), Byte(0.5f), Byte(0.5f), Byte(0.5f)));
    // The particle's centre: red added to the grey ground.
    Vec3 spark = cam->WorldToScreenPoint({2.5f, 0.5f, 0});
    Rgba8 s = img.AtScreen(int(spark.x), int(spark.y));
    EXPECT_EQ(s.r, 255);
    EXPECT_TRUE(Near(Rgba8{0, s.g, s.b, 255}, 0, Byte(0.5f), Byte(0.5f)));
}

TEST_F(PixelTest, SkinnedMeshSlotsShowTheirOwnColours) {
    Camera* cam = AddCamera({0, 0, -4}, Color(0, 0, 0));
    // Four quads in a row, one sub-mesh each, all on one bone that stands 0.35 to the right: the probes land in the
    // gaps of the unskinned row.
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vec3> v;
    for (int q = 0; q < 4; ++q) {
        float x = -1.4f + 0.7f * static_cast<float>(q);
        v.insert(v.end(), {{x, -0.5f, 0}, {x, 0.5f, 0}, {x + 0.6f, 0.5f, 0}, {x + 0.6f, -0.5f, 0}});
    }
    mesh->SetVertices(v);
    for (int q = 0; q < 4; ++q) {
        auto b = static_cast<std::uint32_t>(q * 4);
        mesh->SetTriangles({b, b + 1, b + 2, b, b + 2, b + 3}, q);
    }
    mesh->RecalculateNormals();
    BoneWeight onBone;
    onBone.weight = {1, 0, 0, 0};
    mesh->SetBoneWeights(std::vector<BoneWeight>(v.size(), onBone));
    mesh->SetBindposes({Mat4(1.0f)});
    GameObject* bone = Create("bone");
    bone->transform()->SetPosition({0.35f, 0, 0});
    GameObject* figure = Create("figure");
    auto* smr = figure->AddComponent<SkinnedMeshRenderer>();
    smr->SetSharedMesh(mesh);
    smr->SetBones({Ref<Transform>(bone->transform())});
    const Color colors[4] = {Color::Red(), Color::Green(), Color::Blue(), Color(1, 1, 0)};
    std::vector<std::shared_ptr<Material>> mats;
    for (const Color& c : colors) {
        mats.push_back(std::make_shared<Material>(ShaderKind::Unlit, c));
    }
    smr->SetSharedMaterials(mats);
    PixelImage img = Render();
    for (int q = 0; q < 4; ++q) {
        // Quad q's centre, moved with the bone.
        Vec3 s = cam->WorldToScreenPoint({-1.4f + 0.7f * static_cast<float>(q) + 0.3f + 0.35f, 0, 0});
        const Color& c = colors[q];
        EXPECT_TRUE(Near(img.AtScreen(int(s.x), int(s.y)), Byte(c.r), Byte(c.g), Byte(c.b))) << "slot " << q;
    }
}

TEST_F(PixelTest, TexturedQuadShowsTheImageUpright) {
    AddCamera({0, 0, -3}, Color(0, 0, 0));
    // 2 x 2 image, rows from the top: green over blue.
    std::vector<std::uint8_t> px = {0, 255, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    auto tex = std::make_shared<Texture>(2, 2, px);
    auto mat = std::make_shared<Material>(ShaderKind::Unlit);
    mat->SetMainTexture(tex);
    AddMesh("quad", Primitives::Quad(Vec2(2.0f)), mat, {0, 0, 0});
    PixelImage img = Render();
    Camera* cam = Camera::Main();
    Vec3 top = cam->WorldToScreenPoint({0, 0.6f, 0});
    Vec3 bottom = cam->WorldToScreenPoint({0, -0.6f, 0});
    EXPECT_TRUE(Near(img.AtScreen(int(top.x), int(top.y)), 0, 255, 0));
    EXPECT_TRUE(Near(img.AtScreen(int(bottom.x), int(bottom.y)), 0, 0, 255));
}

namespace {

// A 1 x 2 x 1 box on two bones (bone 1 at y = 0 carries the upper half) with a blend shape that
// widens it by 0.5 on each side.
std::shared_ptr<Mesh> TwoBoneBox() {
    auto mesh = Primitives::Box(Vec3(1, 2, 1));
    std::vector<BoneWeight> weights;
    std::vector<Vec3> wider;
    for (const Vec3& v : mesh->Vertices()) {
        BoneWeight w;
        w.boneIndex = {v.y > 0 ? 1 : 0, 0, 0, 0};
        w.weight = {1, 0, 0, 0};
        weights.push_back(w);
        wider.push_back({v.x > 0 ? 0.5f : -0.5f, 0, 0});
    }
    mesh->SetBoneWeights(weights);
    mesh->SetBindposes({Mat4(1.0f), Mat4(1.0f)});
    mesh->AddBlendShape("Wide", wider);
    return mesh;
}

int CountDifferent(const PixelImage& a, const PixelImage& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            Rgba8 p = a.At(x, y);
            Rgba8 q = b.At(x, y);
            n += std::abs(p.r - q.r) > 1 || std::abs(p.g - q.g) > 1 || std::abs(p.b - q.b) > 1;
        }
    }
    return n;
}

} // namespace

TEST_F(PixelTest, SkinnedMeshIsDrawnInThePoseOfItsFrame) {
    AddCamera({0, 0, -6}, Color(0, 0, 0));
    auto red = std::make_shared<Material>(ShaderKind::Unlit, Color::Red());
    GameObject* root = Create("figure");
    Transform* bone0 = Create("bone0", root->transform())->transform();
    Transform* bone1 = Create("bone1", bone0)->transform();
    auto* skin = Create("skin", root->transform())->AddComponent<SkinnedMeshRenderer>();
    skin->SetSharedMesh(TwoBoneBox());
    skin->SetBones({bone0, bone1});
    skin->SetSharedMaterial(red);
    PixelImage rest = Render();
    EXPECT_EQ(skin->DeformCount(), 1);
    Render();
    EXPECT_EQ(skin->DeformCount(), 1) << "an unchanged pose is not deformed again";

    // A new pose drawn in the same frame it was set equals its baked mesh drawn as a plain mesh.
    bone1->SetLocalRotation(math::Euler(0, 0, 30));
    skin->SetBlendShapeWeight(0, 60);
    PixelImage posed = Render();
    EXPECT_EQ(skin->DeformCount(), 2);
    auto baked = std::make_shared<Mesh>();
    skin->BakeMesh(*baked);
    skin->gameObject()->SetActive(false);
    AddMesh("baked", baked, red, {0, 0, 0});
    PixelImage reference = Render();
    EXPECT_GT(CountDifferent(rest, posed), 500) << "the pose changes the picture";
    EXPECT_LE(CountDifferent(posed, reference), 20) << "of " << posed.width * posed.height;

    // Out of every camera's view it is neither drawn nor deformed, whatever its pose does.
    skin->gameObject()->SetActive(true);
    Camera::Main()->transform()->SetEulerAngles({0, 180, 0});
    int before = skin->DeformCount();
    for (int i = 0; i < 5; ++i) {
        bone1->SetLocalRotation(math::Euler(0, 0, 10.0f * i));
        Render();
    }
    EXPECT_FALSE(skin->IsVisible());
    EXPECT_EQ(skin->DeformCount(), before);
}

TEST_F(PixelTest, EdgeSmoothingBlendsEdgesAndKeepsFlatAreasExact) {
    AddCamera({0, 0, -5}, Color(0, 0, 0.2f));
    GameObject* box = AddMesh("box", Primitives::Box(Vec3(2.0f)),
                              std::make_shared<Material>(ShaderKind::Unlit, Color(1, 0.8f, 0.2f)), {0, 0, 0});
    box->transform()->SetEulerAngles({0, 0, 30}); // slanted edges step across the pixel grid
    auto mixed = [](const PixelImage& img) {
        int n = 0;
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                Rgba8 p = img.At(x, y);
                bool background = p.r <= 1 && p.g <= 1 && std::abs(p.b - Byte(0.2f)) <= 1;
                bool inside = p.r >= 254 && std::abs(p.g - Byte(0.8f)) <= 1 && std::abs(p.b - Byte(0.2f)) <= 1;
                n += !background && !inside;
            }
        }
        return n;
    };
    renderer->SetEdgeSmoothing(false);
    PixelImage sharp = Render();
    renderer->SetEdgeSmoothing(true);
    PixelImage smooth = Render();
    EXPECT_TRUE(renderer->EdgeSmoothing());
    EXPECT_LT(mixed(sharp), 10);
    EXPECT_GT(mixed(smooth), 150) << "pixels along the edges take colours between the two sides";
    // Away from the edges the two pictures are the same.
    Camera* cam = Camera::Main();
    for (Vec3 p : {Vec3(0, 0, -1), Vec3(0.5f, 0.3f, -1), Vec3(-2.5f, 2.0f, 0), Vec3(2.5f, -2.0f, 0)}) {
        Vec3 s = cam->WorldToScreenPoint(p);
        EXPECT_EQ(sharp.AtScreen(int(s.x), int(s.y)), smooth.AtScreen(int(s.x), int(s.y)));
    }
}

TEST_F(PixelTest, SmoothedSceneDrawnInSeveralPartsKeepsColourAndDepthAcrossThem) {
    Camera* cam = AddCamera({0, 0, -5}, Color(0, 0, 0));
    // Three overlapping squares of 20 000 triangles each (large enough on screen to be drawn in
    // full), one behind the other: every square is
    // handed to the rasteriser in a part of its own, so each one is depth-tested against pixels
    // that an earlier part drew, whatever order the queue draws them in.
    struct Square {
        float x, z;
        Color color;
    };
    const Square squares[] = {{-0.9f, 0.0f, Color::Red()}, {0.0f, 1.0f, Color::Green()}, {0.9f, 2.0f, Color::Blue()}};
    for (const Square& sq : squares) {
        auto mat = std::make_shared<Material>(ShaderKind::Unlit, sq.color);
        mat->SetDoubleSided(true);
        GameObject* go = AddMesh("square", Primitives::Plane(Vec2(3.0f), 100), mat, {sq.x, 0, sq.z});
        go->transform()->SetEulerAngles({-90, 0, 0}); // faces the camera
    }
    ASSERT_TRUE(renderer->EdgeSmoothing());
    PixelImage img = Render();
    EXPECT_GE(renderer->Stats().triangles, 3 * GlRenderer::kSceneFlushTriangles);
    // Points on each square, chosen so that the nearest surface along the ray is that square:
    // the red one in front of both others, the green one in front of the blue one, the blue one
    // where nothing is in front of it.
    const struct {
        Vec3 point;
        int r, g, b;
    } expected[] = {{{0.0f, 0.0f, 0.0f}, 255, 0, 0},
                    {{-1.5f, 0.8f, 0.0f}, 255, 0, 0},
                    {{1.0f, 0.0f, 1.0f}, 0, 255, 0},
                    {{2.0f, -0.8f, 2.0f}, 0, 0, 255}};
    for (const auto& e : expected) {
        Vec3 s = cam->WorldToScreenPoint(e.point);
        EXPECT_TRUE(Near(img.AtScreen(int(s.x), int(s.y)), e.r, e.g, e.b))
            << "at (" << e.point.x << ", " << e.point.y << ", " << e.point.z << ")";
    }
}
