#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/core/screen.h"
#include "engine/render/texture.h"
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
        savedAmbient = RenderSettings::ambientLight();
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
    Image Render() {
        Step(1);
        Image img;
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

    Image img = Render();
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
