/*
 * Tests small UI widgets on a live canvas, each through visible results such as active objects,
 * scale, rotation or position. The widgets are set up first and do their work as the world is
 * stepped, so the number of frames or seconds is part of each expectation.
 */
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "framework/ui/button_toggle.h"
#include "framework/ui/widgets.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using TorvaneFramework::Runtime::UI::ButtonToggle;

namespace {

class WidgetsTest : public testing_support::UiFixture {};

TEST_F(WidgetsTest, ButtonToggleFlipsOnClickAndAlwaysReportsTheSetter) {
    GameObject* go = Element("toggle", {300, 300}, {100, 100});
    go->AddComponent<Button>();
    GameObject* onGo = Create("on", go->transform());
    GameObject* offGo = Create("off", go->transform());
    auto* t = go->AddComponent<ButtonToggle>();
    t->on = onGo;
    t->off = offGo;
    std::vector<bool> seen;
    t->onValueChanged.Subscribe([&](bool v) { seen.push_back(v); });
    Step();
    Tap({300, 300});
    EXPECT_TRUE(t->IsOn());
    EXPECT_TRUE(onGo->ActiveSelf());
    EXPECT_FALSE(offGo->ActiveSelf());
    t->SetIsOn(true); // unchanged value: still raised
    t->SetIsOn(false);
    // The tap gives the first true, the repeated setter call the second, and switching off gives
    // the false.
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(offGo->ActiveSelf());
}

TEST_F(WidgetsTest, MoveInScreenElementLargerThanTheScreenBouncesEveryFrame) {
    GameObject* go = Element("big", {540, 960}, {3000, 3000});
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetAnchors(Vec2(0.5f), Vec2(0.5f));
    rt->SetAnchoredPosition(Vec2(0));
    auto* m = go->AddComponent<MoveInScreen>();
    Step();
    EXPECT_LT(m->xLimit, 0.0f);
    EXPECT_LT(m->yLimit, 0.0f);
    // Inside negative limits every position is "beyond an edge": the direction keeps changing.
    Vec2 before = m->dir;
    Step();
    Vec2 after = m->dir;
    EXPECT_NE(before, after);
    // Only the direction changes; it stays a unit vector, so bouncing does not alter the speed
    // through it.
    EXPECT_NEAR(glm::length(after), 1.0f, 1e-4f);
}

TEST_F(WidgetsTest, AutoRotateTurnsAngleDegreesPerFrame) {
    GameObject* go = Create("spinner");
    auto* r = go->AddComponent<AutoRotate>();
    r->Set({0, 1, 0}, 2.0f);
    // 45 frames at 2 degrees each make 90 degrees. The angle counts per frame, not per second.
    Step(45);
    EXPECT_NEAR(go->transform()->EulerAngles().y, 90.0f, 1e-2f);
}

TEST_F(WidgetsTest, DoScaleWithoutLoopScalesOnceAndStays) {
    GameObject* once = Create("once");
    auto* d = once->AddComponent<DoScale>();
    d->loop = false;
    GameObject* pulse = Create("pulse");
    pulse->AddComponent<DoScale>();
    // Long enough for one full growth to 1.2. The second wait brings the total to 1.05 s, when the
    // looping object has shrunk below 1.1 and the other has not moved.
    StepSeconds(0.6f);
    EXPECT_NEAR(once->transform()->LocalScale().x, 1.2f, 1e-4f);
    StepSeconds(0.45f); // the looping one is on its way back
    EXPECT_NEAR(once->transform()->LocalScale().x, 1.2f, 1e-4f);
    EXPECT_LT(pulse->transform()->LocalScale().x, 1.1f);
}

TEST_F(WidgetsTest, ArrowSitsAtTheTargetsScreenPointAndPointsAtIt) {
    GameObject* camGo = Create("Main Camera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    GameObject* target = Create("target");
    target->transform()->SetPosition({0.5f, 0.5f, 10});
    GameObject* el = Element("arrowWidget", {100, 100}, {80, 80});
    GameObject* arrow = Element("arrow", {40, 40}, {20, 40}, el->transform());
    auto* w = el->AddComponent<UIArrowDirection>();
    w->target = target->transform();
    w->canvas = canvas;
    w->arrow = arrow->transform();
    Step(2);
    Vec3 s = cam->WorldToScreenPoint(target->transform()->Position());
    EXPECT_NEAR(el->transform()->Position().x, s.x, 1e-2f);
    EXPECT_NEAR(el->transform()->Position().y, s.y, 1e-2f);
    // The arrow's z turn aims its up axis from its own position toward the target's world x, y.
    Vec3 from = arrow->transform()->Position();
    Vec3 to = target->transform()->Position();
    // The factor turns radians into degrees. The up axis already points at 90 degrees when
    // unturned, hence the subtraction: for a target straight above, 90 - 90 gives no turn.
    float want = std::atan2(to.y - from.y, to.x - from.x) * 57.29578f - 90.0f;
    float z = arrow->transform()->EulerAngles().z;
    // Compares angles modulo a full turn. With z at 350 and want at -10 the sum is 1080, whose
    // remainder is 0. Adding 720 keeps the value positive for fmod.
    EXPECT_NEAR(std::fmod(z - want + 720.0f, 360.0f), 0.0f, 0.05f);
}

} // namespace
