#include <cmath>

#include "engine/anim/spline_path.h"
#include "engine/anim/spline_path_follower.h"
#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

class SplineTest : public testing_support::WorldFixture {
protected:
    SplinePath* MakePath(std::vector<Vec3> points, Vec3 at = Vec3(0.0f)) {
        GameObject* go = Create("path");
        go->transform()->SetPosition(at);
        auto* p = go->AddComponent<SplinePath>();
        p->SetPoints(std::move(points));
        return p;
    }
};

} // namespace

TEST_F(SplineTest, CurvePassesThroughItsPointsInWorldSpace) {
    SplinePath* line = MakePath({{0, 0, 0}, {0, 0, 4}, {0, 0, 10}}, {1, 0, 0});
    EXPECT_NEAR(line->Length(), 10.0f, 1e-3f);
    Vec3 mid = line->GetPointAtDistance(4.0f);
    EXPECT_NEAR(mid.x, 1.0f, 1e-4f);
    EXPECT_NEAR(mid.z, 4.0f, 1e-2f);
    EXPECT_NEAR(glm::length(line->GetTangentAtDistance(5.0f) - Vec3(0, 0, 1)), 0.0f, 1e-3f);

    // Points on a circle of radius 5: the smooth curve's length is close to the circle's, and it
    // passes through every control point.
    std::vector<Vec3> ring;
    for (int i = 0; i < 12; ++i) {
        float a = static_cast<float>(i) / 12.0f * 2.0f * math::kPi;
        ring.push_back({5.0f * std::cos(a), 0.0f, 5.0f * std::sin(a)});
    }
    SplinePath* circle = MakePath(ring);
    circle->SetClosed(true);
    EXPECT_NEAR(circle->Length(), 2.0f * math::kPi * 5.0f, 0.05f);
    for (int i = 0; i < 12; ++i) {
        float d = circle->GetClosestDistance(circle->GetControlPoint(i));
        EXPECT_NEAR(glm::length(circle->GetPointAtDistance(d) - circle->GetControlPoint(i)), 0.0f, 2e-3f);
    }
    // Moving the path object moves the curve.
    circle->transform()->SetPosition({0, 3, 0});
    EXPECT_NEAR(circle->GetPointAtDistance(0.0f).y, 3.0f, 1e-4f);
}

TEST_F(SplineTest, FollowerMovesAtItsSpeedAndStopsAtTheEnd) {
    SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 10}});
    GameObject* runner = Create("runner");
    runner->transform()->SetPosition({0.3f, 0, 2.0f}); // beside the path, 2 m along
    auto* f = runner->AddComponent<SplinePathFollower>();
    f->SetSpeed(4.0f);
    int ends = 0;
    f->onEndReached.Subscribe([&] { ++ends; });

    f->SetSpline(path);
    EXPECT_TRUE(f->IsFollowing());
    EXPECT_NEAR(f->Distance(), 2.0f, 1e-2f); // picked up where it stood
    EXPECT_NEAR(runner->transform()->Position().x, 0.0f, 1e-4f);
    StepSeconds(1.0f);
    EXPECT_NEAR(runner->transform()->Position().z, 6.0f, 0.02f);
    EXPECT_NEAR(glm::length(runner->transform()->Forward() - Vec3(0, 0, 1)), 0.0f, 1e-3f);
    StepSeconds(2.0f);
    EXPECT_NEAR(runner->transform()->Position().z, 10.0f, 1e-3f);
    EXPECT_FALSE(f->IsFollowing());
    EXPECT_EQ(ends, 1);

    // Handing over no spline stops it where it is.
    f->SetSpline(path);
    f->SetDistance(1.0f);
    f->SetSpline(nullptr);
    StepSeconds(0.5f);
    EXPECT_NEAR(runner->transform()->Position().z, 1.0f, 1e-3f);
    EXPECT_FALSE(f->IsFollowing());
}

TEST_F(SplineTest, RefreshPicksUpAChangedPathAndPingPongTurnsBack) {
    SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 10}});
    GameObject* obj = Create("obj");
    auto* f = obj->AddComponent<SplinePathFollower>();
    f->SetStartAtClosestPoint(false);
    f->SetEndBehaviour(SplineEndBehaviour::PingPong);
    f->SetSpeed(10.0f);
    f->SetSpline(path);
    StepSeconds(0.5f);
    path->SetPoints({{5, 0, 0}, {5, 0, 10}});
    f->Refresh();
    EXPECT_NEAR(obj->transform()->Position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(obj->transform()->Position().z, 5.0f, 0.1f);
    StepSeconds(0.8f); // 13 m travelled in all: turned at the end, 3 m back
    EXPECT_NEAR(obj->transform()->Position().z, 7.0f, 0.2f);
    EXPECT_TRUE(f->IsFollowing());
    EXPECT_LT(obj->transform()->Forward().z, -0.99f); // facing back down the path

    // A follower whose spline is destroyed stops; Refresh with none keeps it stopped.
    Destroy(path->gameObject());
    Step(1);
    f->Refresh();
    EXPECT_FALSE(f->IsFollowing());
}

TEST_F(SplineTest, InstantiatedFollowerStartsOnItsTemplateSpline) {
    GameObject* root = Create("level");
    auto* path = Create("path", root->transform())->AddComponent<SplinePath>();
    path->SetPoints({{0, 0, 0}, {0, 0, 20}});
    auto* f = Create("mover", root->transform())->AddComponent<SplinePathFollower>();
    f->SetSpeed(2.0f);
    f->SetStartAtClosestPoint(false);
    f->SetSpline(path);
    f->SetEnabled(false); // the original stays put
    GameObject* copy = Instantiate(*root);
    auto* cf = copy->GetComponentInChildren<SplinePathFollower>(true);
    cf->SetEnabled(true);
    ASSERT_NE(cf->Spline(), nullptr);
    EXPECT_NE(cf->Spline(), path); // remapped to the copy's own path
    StepSeconds(1.0f);
    EXPECT_NEAR(cf->transform()->Position().z, 2.0f, 0.05f);
}
