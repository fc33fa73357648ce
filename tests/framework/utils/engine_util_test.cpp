/*
 * Checks the curve and aiming helpers against answers worked out by hand. The curve tests build on
 * each other: the fixed-degree Bezier points are compared with written-out weights first, and
 * those functions then serve as the reference for the sampled curves and for the one that takes
 * scene nodes. The aiming tests apply the returned rotation and look at where the up or forward
 * axis ends up. Tests that need transforms run in a world fixture.
 */
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "framework/utils/engine_util.h"
#include "tests/support/world_fixture.h"

using engine::Transform;
using engine::Vec3;
using TorvaneFramework::Runtime::Utils::EngineUtil;

namespace {

constexpr float kTol = 1e-4f;

// Uses an absolute tolerance per component. A failure is reported at these lines, not at the
// caller's.
void ExpectVec(Vec3 a, Vec3 b, float tol = kTol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

const Vec3 kP0(0, 0, 0), kP1(5, 10, 0), kP2(10, 0, 2), kP3(14, 6, -3);

TEST(EngineUtilTest, BezierPoints) {
    // The expected points are the Bernstein weights written out: for the quadratic, t = 0.25 gives
    // 0.75 * 0.75 = 0.5625, 2 * 0.75 * 0.25 = 0.375 and 0.25 * 0.25 = 0.0625.
    struct Case {
        float t;
        Vec3 quadratic, cubic;
    } cases[] = {
        {0, kP0, kP0},
        {1, kP2, kP3},
        {0.5f, (kP0 + 2.0f * kP1 + kP2) / 4.0f, (kP0 + 3.0f * kP1 + 3.0f * kP2 + kP3) / 8.0f},
        {0.25f, 0.5625f * kP0 + 0.375f * kP1 + 0.0625f * kP2,
         0.421875f * kP0 + 0.421875f * kP1 + 0.140625f * kP2 + 0.015625f * kP3},
        // t is not clamped: the curve continues past its ends.
        {2, kP0 - 4.0f * kP1 + 4.0f * kP2, -kP0 + 6.0f * kP1 - 12.0f * kP2 + 8.0f * kP3},
    };
    for (const Case& c : cases) {
        ExpectVec(EngineUtil::Bezier_2(kP0, kP1, kP2, c.t), c.quadratic);
        ExpectVec(EngineUtil::Bezier_3(kP0, kP1, kP2, kP3, c.t), c.cubic);
    }
}

TEST(EngineUtilTest, BezierCurveWithThreePointCountsFollowFloatSteps) {
    // 50 steps of 0.02f reach just below 1 and still pass; 10 steps of 0.1f reach just above 1.
    // With 3 the float sum of thirds lands below 1 (a double sum would land above).
    struct Case {
        // Samples run while the float sum of steps has not passed 1, then the end handle is added:
        // 1 gives t = 0, t = 1 and the handle, three points; 0 gives just the start and the
        // handle.
        int vertexCount;
        size_t points;
    } cases[] = {{50, 52}, {10, 11}, {3, 5}, {1, 3}, {0, 2}};
    const std::vector<Vec3> handles{kP0, kP1, kP2, kP3}; // the fourth handle is not used
    for (const Case& c : cases) {
        std::vector<Vec3> curve = EngineUtil::BezierCurveWithThree(handles, c.vertexCount);
        ASSERT_EQ(curve.size(), c.points) << c.vertexCount;
        EXPECT_EQ(curve.front(), kP0);
        EXPECT_EQ(curve.back(), kP2);
        float t = 0;
        float step = c.vertexCount > 0 ? 1.0f / static_cast<float>(c.vertexCount) : 0.0f;
        // The last point is left out because it is the handle itself, checked exactly above. With
        // a count of 0 just the start is compared, so the zero step does no harm.
        for (size_t i = 0; i + 1 < curve.size(); ++i, t += step) {
            ExpectVec(curve[i], EngineUtil::Bezier_2(kP0, kP1, kP2, t));
        }
    }
    // With 50 the last two points almost coincide.
    std::vector<Vec3> fifty = EngineUtil::BezierCurveWithThree(handles, 50);
    ExpectVec(fifty[50], fifty[51], 1e-4f);
}

TEST(EngineUtilTest, BezierCurveWithThreeDegenerateHandlesAndBadInput) {
    // Handles on one line give points on that line, in order.
    std::vector<Vec3> line = EngineUtil::BezierCurveWithThree({{0, 1, 2}, {3, 1, 2}, {9, 1, 2}}, 20);
    for (size_t i = 0; i < line.size(); ++i) {
        EXPECT_FLOAT_EQ(line[i].y, 1);
        EXPECT_FLOAT_EQ(line[i].z, 2);
        if (i > 0) {
            // Here x = 6t + 3t * t, which grows over the whole range; equality is allowed since
            // the last sample may fall on the end handle.
            EXPECT_GE(line[i].x, line[i - 1].x);
        }
    }
    std::vector<Vec3> same = EngineUtil::BezierCurveWithThree({{4, 5, 6}, {4, 5, 6}, {4, 5, 6}}, 10);
    for (Vec3 p : same) {
        EXPECT_EQ(p, Vec3(4, 5, 6));
    }
    // Two handles are too few and a negative count is refused, whereas the 0 above is valid.
    EXPECT_THROW(EngineUtil::BezierCurveWithThree({kP0, kP1}, 10), std::invalid_argument);
    EXPECT_THROW(EngineUtil::BezierCurveWithThree({kP0, kP1, kP2}, -5), std::invalid_argument);
}

class EngineUtilWorldTest : public testing_support::WorldFixture {
protected:
    // Positions are set in world space: kP1 ends up at local (-95, 10, 0) under the parent, so a
    // helper reading local positions would be 100 off in x.
    std::vector<Transform*> Nodes(std::initializer_list<Vec3> positions) {
        // Under a moved parent, so that world positions (not local ones) must be read.
        Transform* parent = Create("path")->transform();
        parent->SetPosition({100, 0, 0});
        std::vector<Transform*> out;
        for (Vec3 p : positions) {
            Transform* t = Create("node", parent)->transform();
            t->SetPosition(p);
            out.push_back(t);
        }
        return out;
    }
};

TEST_F(EngineUtilWorldTest, UnlimitBezierMatchesTheFixedDegreeCurves) {
    std::vector<Transform*> three = Nodes({kP0, kP1, kP2});
    std::vector<Transform*> four = Nodes({kP0, kP1, kP2, kP3});
    for (float t : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f}) {
        ExpectVec(EngineUtil::UnlimitBezierCurve(three, t), EngineUtil::Bezier_2(kP0, kP1, kP2, t));
        ExpectVec(EngineUtil::UnlimitBezierCurve(four, t), EngineUtil::Bezier_3(kP0, kP1, kP2, kP3, t));
    }
    // t is clamped to [0, 1]; one node is a point.
    ExpectVec(EngineUtil::UnlimitBezierCurve(four, 1.5f), kP3);
    ExpectVec(EngineUtil::UnlimitBezierCurve(four, -1), kP0);
    ExpectVec(EngineUtil::UnlimitBezierCurve(Nodes({kP1}), 0.3f), kP1);
    EXPECT_THROW(EngineUtil::UnlimitBezierCurve({}, 0.5f), std::invalid_argument);
    std::vector<Transform*> withNull{three[0], nullptr};
    EXPECT_THROW(EngineUtil::UnlimitBezierCurve(withNull, 0.5f), std::invalid_argument);

    std::vector<Vec3> curve = EngineUtil::BezierCurveWithUnlimitPoints(four, 10);
    // The counts match the three-handle curve: 10 gives 11 points and 50 gives 52.
    ASSERT_EQ(curve.size(), 11u);
    ExpectVec(curve.front(), kP0);
    EXPECT_EQ(curve.back(), four.back()->Position());
    ASSERT_EQ(EngineUtil::BezierCurveWithUnlimitPoints(four, 50).size(), 52u);
}

TEST_F(EngineUtilWorldTest, LookAt2DTurnsTheUpAxisTowardTheTarget) {
    Transform* arrow = Create("arrow")->transform();
    struct Case {
        // The angle is measured from the up axis and positive turns go toward -x, so a target on
        // +x needs -90; straight down comes out as -180, not 180.
        Vec3 to;
        float z;
    } cases[] = {{{1, 0, 0}, -90}, {{0, 1, 0}, 0}, {{-1, 0, 0}, 90}, {{0, -1, 0}, -180}, {{1, 1, 0}, -45}};
    // The answer is an absolute angle, so the starting rotation must not leak into it.
    for (float startZ : {0.0f, 30.0f, 250.0f}) {
        for (const Case& c : cases) {
            arrow->SetEulerAngles({0, 0, startZ});
            Vec3 angles = EngineUtil::LookAt2D(*arrow, c.to);
            EXPECT_NEAR(angles.x, 0, kTol);
            EXPECT_NEAR(angles.y, 0, kTol);
            EXPECT_NEAR(angles.z, c.z, 1e-3f) << "from z " << startZ;
            arrow->SetEulerAngles(angles);
            ExpectVec(arrow->Up(), glm::normalize(c.to));
        }
    }
    // Measured from the node's position.
    arrow->SetPosition({2, 3, 0});
    arrow->SetEulerAngles({0, 0, 0});
    EXPECT_NEAR(EngineUtil::LookAt2D(*arrow, {2, 10, 0}).z, 0, kTol);
    EXPECT_NEAR(EngineUtil::LookAt2D(*arrow, {5, 3, 0}).z, -90, kTol);

    // This overload takes two points and returns a quaternion; it also aims out of the plane, as
    // the (0, 0, 5) offset shows.
    for (Vec3 to : {Vec3(3, 4, 0), Vec3(-1, 0, 0), Vec3(0, 0, 5)}) {
        engine::Quat q = EngineUtil::LookAt2D(Vec3(1, 1, 1), Vec3(1, 1, 1) + to);
        ExpectVec(q * engine::math::kUp, glm::normalize(to));
    }
}

TEST_F(EngineUtilWorldTest, LookAtTurnsAboutTheVerticalOnly) {
    Transform* node = Create("node")->transform();
    node->SetPosition({1, 0, 1});
    node->SetEulerAngles({0, 30, 0});
    Vec3 target(-3, 5, 4);
    EngineUtil::LookAt(*node, target);
    // From (1, 0, 1) the offset is (-4, 5, 3); dropping the height and dividing by 5 gives (-0.8,
    // 0, 0.6).
    Vec3 flat = glm::normalize(Vec3(target.x - 1, 0, target.z - 1));
    ExpectVec(node->Forward(), flat);
    ExpectVec(node->Up(), {0, 1, 0});

    engine::Quat q = EngineUtil::LookAt(Vec3(1, 2, 3), Vec3(4, -7, -1));
    ExpectVec(q * engine::math::kForward, glm::normalize(Vec3(3, 0, -4)));
    ExpectVec(q * engine::math::kUp, {0, 1, 0});
}

TEST_F(EngineUtilWorldTest, InspectorRotationIsLocalAndSigned) {
    Transform* parent = Create("parent")->transform();
    parent->SetEulerAngles({0, 90, 0});
    Transform* child = Create("child", parent)->transform();
    // A yaw of 200 must come back as 200 - 360 = -160, and the parent's 90 must not be added.
    child->SetLocalEulerAngles({-10, 200, 30});
    ExpectVec(EngineUtil::GetInspectorRotationValue(*child), {-10, -160, 30});
    child->SetLocalEulerAngles({5, 20, 190});
    ExpectVec(EngineUtil::GetInspectorRotationValue(*child), {5, 20, -170});
}

} // namespace
