#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/render/geometry_utility.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

class CameraTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        Screen::SetSize(200, 400); // portrait, aspect 0.5
        GameObject* go = Create("Main Camera");
        go->SetTag("MainCamera");
        cam = go->AddComponent<Camera>();
        cam->SetFieldOfView(90.0f);
        cam->SetNearClipPlane(0.5f);
        cam->SetFarClipPlane(100.0f);
    }
    void TearDown() override { Screen::SetSize(1080, 1920); }
    Camera* cam = nullptr;
};

void ExpectNear(Vec3 a, Vec3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

} // namespace

TEST_F(CameraTest, WorldToScreenOfKnownPoints) {
    struct Case {
        Vec3 cameraPos;
        Vec3 cameraEuler;
        Vec3 world;
        Vec3 screen;
    };
    // 90 degree vertical view: at 10 m the view is 20 m tall and 10 m wide (portrait).
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {100, 200, 10}},
        {{0, 0, 0}, {0, 0, 0}, {0, 10, 10}, {100, 400, 10}}, // top edge
        {{0, 0, 0}, {0, 0, 0}, {5, -5, 10}, {200, 100, 10}}, // right edge, a quarter up
        {{0, 0, 0}, {0, 0, 0}, {-2.5f, 0, 5}, {0, 200, 5}},  // left edge nearer
        {{0, 0, 0}, {0, 90, 0}, {10, 0, 0}, {100, 200, 10}}, // yawed right: looks along +x
        {{0, 0, 0}, {90, 0, 0}, {0, -4, 0}, {100, 200, 4}},  // pitched down: looks along -y
        {{1, 2, 3}, {0, 0, 0}, {1, 2, 13}, {100, 200, 10}},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, -3}, {100, 200, -3}}, // behind: negative depth
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "world (" << c.world.x << "," << c.world.y << "," << c.world.z << ")");
        cam->transform()->SetPosition(c.cameraPos);
        cam->transform()->SetEulerAngles(c.cameraEuler);
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, 1e-3f);
    }
    EXPECT_EQ(Camera::Main(), cam);
    EXPECT_NEAR(cam->Aspect(), 0.5f, 1e-6f);
}

TEST_F(CameraTest, ScreenToWorldInvertsWorldToScreen) {
    cam->transform()->SetPosition({3, 4, -8});
    cam->transform()->SetEulerAngles({20, -35, 5});
    for (bool ortho : {false, true}) {
        cam->SetOrthographic(ortho);
        cam->SetOrthographicSize(6.0f);
        for (Vec3 p : {Vec3(0, 0, 0), Vec3(2, -1, 5), Vec3(-4, 6, 12)}) {
            Vec3 s = cam->WorldToScreenPoint(p);
            ExpectNear(cam->ScreenToWorldPoint(s), p, 2e-3f);
        }
    }
    cam->SetOrthographic(false);
    // The ray through the screen centre runs along the camera's forward axis from the near plane.
    Ray r = cam->ScreenPointToRay({100, 200, 0});
    ExpectNear(r.direction, cam->transform()->Forward(), 1e-4f);
    ExpectNear(r.origin, cam->transform()->Position() + cam->transform()->Forward() * 0.5f, 1e-3f);
    // A screen point at depth z lies z in front of the camera.
    Vec3 w = cam->ScreenToWorldPoint({37, 300, 7});
    EXPECT_NEAR(glm::dot(w - cam->transform()->Position(), cam->transform()->Forward()), 7.0f, 1e-3f);
}

TEST_F(CameraTest, FrustumPlanesFaceInwardsAndCullBoxes) {
    cam->transform()->SetPosition({0, 0, 0});
    auto planes = GeometryUtility::CalculateFrustumPlanes(*cam);
    for (const Plane& p : planes) {
        EXPECT_GT(p.GetDistanceToPoint({0, 0, 10}), 0.0f); // a point in view is inside every plane
        EXPECT_NEAR(glm::length(p.normal), 1.0f, 1e-5f);
    }
    EXPECT_NEAR(planes[4].GetDistanceToPoint({0, 0, 0.5f}), 0.0f, 1e-4f); // near plane
    EXPECT_NEAR(planes[5].GetDistanceToPoint({0, 0, 100}), 0.0f, 1e-2f);  // far plane
    struct Case {
        Vec3 centre;
        bool visible;
    };
    const Case cases[] = {
        {{0, 0, 10}, true},   {{0, 0, -5}, false},   {{0, 0, 0.2f}, true},                     // crosses the near plane
        {{20, 0, 10}, false}, {{-20, 0, 10}, false}, {{0, 25, 10}, false}, {{6, 0, 10}, true}, // sticks in
        {{0, 0, 200}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GeometryUtility::TestPlanesAABB(planes, Bounds(c.centre, Vec3(2.0f))), c.visible)
            << c.centre.x << "," << c.centre.y << "," << c.centre.z;
    }
}
