/*
 * Tests camera, dragging and animator helpers in a small world built for each test. Objects are
 * created through the fixture, and where a helper depends on input or animation state a frame is
 * stepped before its result is read.
 */
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/input/scripted_input.h"
#include "engine/render/camera.h"
#include "framework/utils/camera_extensions.h"
#include "framework/utils/engine_util.h"
#include "tests/support/world_fixture.h"

using namespace engine;
using TorvaneFramework::Runtime::Utils::EngineUtil;
namespace ext = TorvaneFramework::Runtime::Extensions;

namespace {

class RenderHelpersTest : public testing_support::WorldFixture {
protected:
    // The 60 degree field of view fixes the sizes expected below. Drag3DObject takes no camera
    // argument, so its test relies on this one being found.
    Camera* MakeCamera() {
        GameObject* go = Create("Main Camera");
        go->SetTag("MainCamera");
        auto* cam = go->AddComponent<Camera>();
        cam->SetFieldOfView(60.0f);
        return cam;
    }
};

TEST_F(RenderHelpersTest, VisibilityAndViewSizeFollowTheFrustum) {
    Camera* cam = MakeCamera();
    EXPECT_TRUE(ext::IsObjectVisible(*cam, Bounds(Vec3(0, 0, 10), Vec3(1))));
    EXPECT_FALSE(ext::IsObjectVisible(*cam, Bounds(Vec3(0, 0, -10), Vec3(1)))); // behind
    EXPECT_FALSE(ext::IsObjectVisible(*cam, Bounds(Vec3(100, 0, 10), Vec3(1))));
    Vec2 size = ext::CalculateViewportWorldSizeAtDistance(*cam, 10.0f, 0.5f);
    // Half of 60 degrees is 0.5236 radians, so the height is 20 * tan(30°), about 11.55. The width
    // is that times the aspect, which comes from the camera if none is given.
    EXPECT_NEAR(size.y, 2 * 10 * std::tan(0.5236f), 1e-3f);
    EXPECT_NEAR(size.x, size.y * 0.5f, 1e-4f);
    EXPECT_NEAR(ext::CalculateViewportWorldSizeAtDistance(*cam, 10.0f).x, size.y * cam->Aspect(), 1e-3f);
}

TEST_F(RenderHelpersTest, DragKeepsTheObjectsDepthUnderThePointer) {
    Camera* cam = MakeCamera();
    Vec3 obj(1, 2, 8);
    Vec3 screen = cam->WorldToScreenPoint(obj);
    ScriptInput().Move(Vec2(screen.x, screen.y));
    // The pointer move has to be processed by a frame before the helper can see it.
    Step();
    Vec3 back = EngineUtil::Drag3DObject(obj);
    EXPECT_NEAR(back.x, obj.x, 1e-2f);
    EXPECT_NEAR(back.y, obj.y, 1e-2f);
    EXPECT_NEAR(back.z, obj.z, 1e-2f);
}

TEST_F(RenderHelpersTest, ClipLengthSumsTheCurrentStatesClipsAndLogsIt) {
    auto a = std::make_shared<AnimationClip>();
    a->SetLength(1.5f);
    auto b = std::make_shared<AnimationClip>();
    b->SetLength(0.5f);
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->AddParameter("Speed", AnimatorParameterType::Float);
    // At 0.5 both clips take part. Their full lengths are added, 1.5 + 0.5 = 2, and not weighted,
    // which would give 1.
    ctrl->AddBlendState("Move", "Speed", {BlendChild{a, 0.0f}, BlendChild{b, 1.0f}});
    GameObject* go = Create("Runner");
    auto* anim = go->AddComponent<Animator>();
    anim->SetRuntimeAnimatorController(ctrl);
    anim->SetFloat("Speed", 0.5f);
    Step();
    EXPECT_FLOAT_EQ(EngineUtil::GetAnimatorAllClipLength(*anim), 2.0f);
    EXPECT_EQ(log.Count("Runner , anim length:2"), 1);
}

} // namespace
