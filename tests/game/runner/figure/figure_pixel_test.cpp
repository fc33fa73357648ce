// The runner figure on screen: her slots show their own colours, and her energy widens her.
#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/runner/figure/runner_body.h"
#include "tests/engine/render/gl_test_context.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

// Renders the figure into a 200 by 300 image and judges her by the pixels. SetUp installs the
// renderer in the world, aims a camera at her from the front over a black background, and dresses
// the four body slots in flat, distinct colours. Render steps the world once, which draws the
// frame, and reads it back; Width counts the lit pixels of one row. World positions become pixels
// through the same camera, so it must not move between a render and the lookup.
class FigurePixelTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        renderer = testing_support::GlTestContext::Renderer({200, 300});
        // A fatal failure here keeps the test body from running, so no test goes on to use a null
        // renderer.
        ASSERT_TRUE(renderer);
        RenderSystem::Install(world, renderer);
        GameObject* camGo = Create("Main Camera");
        camGo->SetTag("MainCamera");
        camGo->transform()->SetPosition({0, 0.95f, 3.2f});
        cam = camGo->AddComponent<Camera>();
        cam->SetBackgroundColor(Color(0, 0, 0));
        cam->SetFieldOfView(40.0f);
        camGo->transform()->LookAt(Vec3(0, 0.95f, 0));
        runner = Create("runner");
        mats.clear();
        for (const Color& c : colors) {
            // Unlit materials put the plain colour on screen, with no shading, which lets the
            // probes compare channels to within 1 of 255.
            mats.push_back(std::make_shared<Material>(ShaderKind::Unlit, c));
        }
        body = RunnerBody::CreateFigure(*runner, RunnerBody::BuildMesh(), mats);
    }
    PixelImage Render() {
        Step(1);
        PixelImage img;
        EXPECT_TRUE(renderer->ReadPixels(img));
        return img;
    }
    // Columns of row `y` (screen, from the bottom) that are not background.
    int Width(const PixelImage& img, int y) {
        int n = 0;
        for (int x = 0; x < img.width; ++x) {
            const Rgba8& p = img.AtScreen(x, y);
            // Black background sums to 0; the threshold of 30 also leaves out very faint edge
            // pixels.
            n += (p.r + p.g + p.b) > 30 ? 1 : 0;
        }
        return n;
    }

    // The index is the body's slot number, so the order decides which part gets which colour.
    const Color colors[4] = {Color::Red(), Color::Green(), Color::Blue(), Color(1, 1, 0)};
    std::vector<std::shared_ptr<Material>> mats;
    std::shared_ptr<GlRenderer> renderer;
    Camera* cam = nullptr;
    GameObject* runner = nullptr;
    SkinnedMeshRenderer* body = nullptr;
};

} // namespace

TEST_F(FigurePixelTest, SlotsShowTheirOwnColours) {
    PixelImage img = Render();
    struct Probe {
        const char* where;
        float x, y;
        int slot;
    };
    const Probe probes[] = {{"belly", 0.0f, 1.06f, RunnerBody::kSkinSlot},
                            {"bust", 0.062f, 1.245f, RunnerBody::kTopSlot},
                            {"thigh", 0.1f, 0.65f, RunnerBody::kLimbSkinSlot},
                            {"briefs", 0.0f, 0.92f, RunnerBody::kBottomSlot}};
    for (const Probe& p : probes) {
        // Find the front surface along -z from in front of her.
        float z = 0.5f;
        // Walks toward her in steps of 2 mm until the distance is no longer positive, so the probe
        // projects a point on the visible front. The bound at -0.5 ends the walk if the ray misses
        // her.
        while (z > -0.5f && RunnerBody::Distance({p.x, p.y, z}) > 0.0f) {
            z -= 0.002f;
        }
        Vec3 s = cam->WorldToScreenPoint({p.x, p.y, z});
        const Color& c = colors[p.slot];
        const Rgba8& got = img.AtScreen(int(s.x), int(s.y));
        EXPECT_NEAR(got.r, c.r * 255, 1) << p.where;
        EXPECT_NEAR(got.g, c.g * 255, 1) << p.where;
        EXPECT_NEAR(got.b, c.b * 255, 1) << p.where;
    }
}

TEST_F(FigurePixelTest, FullBodyIsVisiblyWiderThanSlim) {
    // Rows through the waist, the hips and the thighs, measured at energy 0 and at 100.
    const float heights[] = {1.07f, 0.93f, 0.7f};
    PixelImage slim = Render();
    body->SetBlendShapeWeight(RunnerBody::kBody, 100.0f);
    PixelImage full = Render();
    for (float h : heights) {
        int y = static_cast<int>(cam->WorldToScreenPoint({0, h, 0}).y);
        int a = Width(slim, y);
        int b = Width(full, y);
        EXPECT_GT(a, 10) << "at " << h;
        // Integer arithmetic rounds the limit down: 45 px slim gives 45 * 13 / 10 = 58, so the
        // full body needs at least 59.
        EXPECT_GT(b, a * 13 / 10) << "at " << h << ": " << a << " px slim, " << b << " px full";
    }
    // Her head keeps its size.
    int head = static_cast<int>(cam->WorldToScreenPoint({0, 1.64f, 0}).y);
    // One pixel of slack allows for rounding at the edges.
    EXPECT_NEAR(Width(full, head), Width(slim, head), 1);
}
