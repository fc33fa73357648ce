// The bot's judgement and hands, apart from the game: what it makes of a prop, the route it
// plans through what it sees, and how its drags follow a route under the runner's steering rules.

#include <gtest/gtest.h>

#include <cmath>

#include "game/autoplay/perception.h"
#include "game/autoplay/route_planner.h"
#include "game/autoplay/steering.h"

using namespace autoplay;

namespace {

Sight RunnerAt(float x, float z, float energy) {
    Sight s;
    s.runner.present = true;
    s.runner.canMove = true;
    s.runner.position = {x, 0.0f, z};
    s.runner.energy = energy;
    return s;
}

SeenProp Prop(SightKind kind, float x0, float x1, float z0, float z1, float energy = 0.0f, float threshold = 0.0f) {
    SeenProp p;
    p.kind = kind;
    p.min = {x0, 0.0f, z0};
    p.max = {x1, 1.0f, z1};
    p.energy = energy;
    p.threshold = threshold;
    return p;
}

// The lowest and highest x the route takes over [z0, z1].
std::pair<float, float> Span(const Route& r, float z0, float z1) {
    float lo = 1e9f, hi = -1e9f;
    for (float z = z0; z <= z1; z += 0.25f) {
        lo = std::min(lo, r.At(z));
        hi = std::max(hi, r.At(z));
    }
    return {lo, hi};
}

} // namespace

TEST(AutoplayPerception, KindsByClassAndEnergy) {
    const struct {
        const char* type;
        float energy;
        SightKind kind;
    } cases[] = {
        {"Consumables", 10, SightKind::Gain},   {"Consumables", -20, SightKind::Loss},
        {"Obstacle", 0, SightKind::Hurt},       {"CollisionProp", 0, SightKind::Hurt},
        {"Enemy_Female", -10, SightKind::Hurt}, {"Enemy_Girl", 10, SightKind::Gain},
        {"Treadmill", -2, SightKind::Drain},    {"Water", 0, SightKind::Deadly},
        {"Spone", 0, SightKind::Hole},          {"BreakWall", 0, SightKind::Wall},
        {"Slideway", 0, SightKind::Slideway},   {"ClothingProp", 0, SightKind::Gate},
        {"SkinPeeler", 0, SightKind::Gate},     {"SingleLogBridge", 0, SightKind::Narrow},
        {"GlassBridge", 0, SightKind::Narrow},  {"Trampoline", 0, SightKind::Jump},
        {"LevelEnd", 0, SightKind::Finish},     {"Fan", 0, SightKind::Neutral},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KindOf(c.type, c.energy), c.kind) << c.type << " " << c.energy;
    }
}

TEST(AutoplayRoute, KeepsClearOfWhatKnocksHerBack) {
    // A barrier over the left half, 12 m ahead, the runner on its line: the route passes right of
    // it by her half width at least, and a pillar in the middle further on sends her to a side.
    Sight s = RunnerAt(-0.8f, 0.0f, 50.0f);
    s.props.push_back(Prop(SightKind::Hurt, -1.9f, -0.1f, 11.8f, 12.2f));
    s.props.push_back(Prop(SightKind::Hurt, -0.4f, 0.4f, 24.6f, 25.4f));
    const Route r = PlanRoute(s);
    auto [lo, hi] = Span(r, 11.5f, 12.5f);
    EXPECT_GT(lo, -0.1f + 0.3f) << "route at the barrier: " << lo << ".." << hi;
    auto [plo, phi] = Span(r, 24.3f, 25.7f);
    EXPECT_TRUE(phi < -0.4f - 0.3f || plo > 0.4f + 0.3f) << "route at the pillar: " << plo << ".." << phi;
}

TEST(AutoplayRoute, TakesThePickUpsTheNextJudgeWants) {
    // A gain on the left and a loss on the right, both 10 m ahead; what lies after them decides.
    const struct {
        SightKind judge;
        float threshold;
        float energy;
        bool goesLeft; // through the gain (its box reaches to -0.75; her body is 0.3 wide a side)
    } cases[] = {
        {SightKind::Wall, 60.0f, 40.0f, true},     // a break wall wants her strong
        {SightKind::Slideway, 30.0f, 20.0f, true}, // a slideway drops a slim runner
        {SightKind::Hole, 50.0f, 60.0f, false},    // a hole holds a big one
    };
    for (const auto& c : cases) {
        Sight s = RunnerAt(0.0f, 0.0f, c.energy);
        s.props.push_back(Prop(SightKind::Gain, -1.65f, -0.75f, 9.55f, 10.45f, 20.0f));
        s.props.push_back(Prop(SightKind::Loss, 0.75f, 1.65f, 9.55f, 10.45f, -20.0f));
        s.props.push_back(Prop(c.judge, -2.0f, 2.0f, 30.0f, 31.0f, 0.0f, c.threshold));
        const Route r = PlanRoute(s);
        const float x = r.At(10.0f);
        if (c.goesLeft) {
            EXPECT_LT(x, -0.6f) << static_cast<int>(c.judge);
            EXPECT_FLOAT_EQ(r.EnergyAt(30.0f), c.energy + 20.0f);
        } else {
            EXPECT_GT(x, 0.6f) << static_cast<int>(c.judge);
            EXPECT_FLOAT_EQ(r.EnergyAt(30.0f), c.energy - 20.0f);
        }
    }
}

TEST(AutoplayRoute, MeetsASlidewayAndAHoleAfterItEachWithAnEnergyItLetsThrough) {
    // At 20 she needs 30 for the slideway and under 40 for the hole behind it: only the big burger
    // (to 40, for the chutes) and then the dumbbell (to 30, for the hole) do both.
    Sight s = RunnerAt(0.0f, 0.0f, 20.0f);
    s.props.push_back(Prop(SightKind::Gain, -1.65f, -0.75f, 9.55f, 10.45f, 20.0f));
    s.props.push_back(Prop(SightKind::Loss, 0.75f, 1.65f, 19.55f, 20.45f, -10.0f));
    s.props.push_back(Prop(SightKind::Slideway, -2.0f, 2.0f, 15.0f, 16.0f, 0.0f, 30.0f));
    s.props.push_back(Prop(SightKind::Hole, -2.0f, 2.0f, 35.0f, 37.0f, 0.0f, 40.0f));
    const Route r = PlanRoute(s);
    EXPECT_LT(r.At(10.0f), -0.6f);
    EXPECT_GT(r.At(20.0f), 0.6f);
    EXPECT_FLOAT_EQ(r.EnergyAt(15.0f), 40.0f);
    EXPECT_FLOAT_EQ(r.EnergyAt(35.0f), 30.0f);
}

TEST(AutoplayRoute, OnASlidewayTheRouteKeepsToTheLanesAndSwitchesForAPickUp) {
    // Lanes at -1.3, 0 and 1.3 from z 0 to 30; a gain on the right lane at 20 that the break wall
    // at 40 wants (she is at 30, it takes 40).
    Sight s = RunnerAt(0.0f, 0.0f, 30.0f);
    SeenProp slideway = Prop(SightKind::Slideway, -2.0f, 2.0f, -4.0f, 30.0f, 0.0f, 30.0f);
    slideway.lanes = {-1.3f, 0.0f, 1.3f};
    slideway.rideStart = 0.0f;
    slideway.rideEnd = 30.0f;
    s.props.push_back(slideway);
    s.props.push_back(Prop(SightKind::Gain, 0.85f, 1.75f, 19.55f, 20.45f, 10.0f));
    s.props.push_back(Prop(SightKind::Wall, -2.0f, 2.0f, 40.0f, 41.0f, 0.0f, 40.0f));
    const Route r = PlanRoute(s);
    EXPECT_NEAR(r.At(20.0f), 1.3f, 0.25f);
    EXPECT_NEAR(r.At(2.0f), 0.0f, 0.25f) << "on the middle lane until the switch";
    s.runner.mode = RunnerMode::Slideway;
    EXPECT_EQ(LaneDrag(s.runner, r, slideway.lanes), 0.0f) << "the switch is not due yet";
    s.runner.position.z = 14.0f;
    EXPECT_EQ(LaneDrag(s.runner, r, slideway.lanes), 1.0f) << "swipe right in time for the pick-up";
    s.runner.position.x = 1.3f;
    EXPECT_EQ(LaneDrag(s.runner, r, slideway.lanes), 0.0f) << "there";
}

TEST(AutoplayRoute, StaysOnABridgeAndAvoidsAHoleTooSmallForHer) {
    Sight s = RunnerAt(1.2f, 0.0f, 70.0f);
    s.props.push_back(Prop(SightKind::Narrow, -1.0f, 1.0f, 15.0f, 25.0f));
    s.props.push_back(Prop(SightKind::Hole, 0.2f, 2.0f, 35.0f, 37.0f, 0.0f, 40.0f));
    const Route r = PlanRoute(s);
    auto [lo, hi] = Span(r, 15.0f, 25.0f);
    EXPECT_GE(lo, -0.7f);
    EXPECT_LE(hi, 0.7f);
    auto [hlo, hhi] = Span(r, 35.0f, 37.0f);
    EXPECT_LT(hhi, 0.2f - 0.3f) << hlo;
}

TEST(AutoplaySteering, DragsFollowARouteWithoutOvershooting) {
    // Closed loop on the steering's own rules: from the middle to a lane 1.2 to the right.
    Route route;
    route.z0 = 0.0f;
    route.x.assign(200, 1.2f);
    SeenRunner r;
    r.present = true;
    r.canMove = true;
    SteeringState state;
    SteeringModel model; // the runner: the steering's rules with the template's numbers
    engine::Vec3 runnerSwipe{0.0f};
    float worst = 0.0f;
    int arrived = -1;
    for (int frame = 0; frame < 120; ++frame) {
        const float d = ChooseDrag(r, route, state, model.dt);
        EXPECT_GE(d, -1.0f);
        EXPECT_LE(d, 1.0f);
        model.Step(r.position, r.yaw, runnerSwipe, d);
        worst = std::max(worst, r.position.x);
        if (arrived < 0 && std::abs(r.position.x - 1.2f) < 0.1f) {
            arrived = frame;
        }
    }
    EXPECT_GE(arrived, 0);
    EXPECT_LT(arrived, 45) << "half a second and a bit to cross a lane";
    EXPECT_LT(worst, 1.45f);
    EXPECT_NEAR(r.position.x, 1.2f, 0.1f);
    EXPECT_NEAR(r.yaw, 0.0f, 3.0f) << "she ends up running straight";
}

TEST(AutoplaySteering, BalanceDragsAgainstTheRoll) {
    SeenRunner r;
    r.onLogBridge = true;
    r.bridgeAngle = 12.0f;
    EXPECT_GT(BalanceDrag(r), 0.0f);
    r.bridgeAngle = -12.0f;
    EXPECT_LT(BalanceDrag(r), 0.0f);
    r.bridgeAngle = 0.5f;
    EXPECT_EQ(BalanceDrag(r), 0.0f);
}
