/*
 * Four independent behaviours that move, spin, scale or aim the object they sit on. MoveInScreen,
 * AutoRotate and UIArrowDirection work every frame, while DoScale hands its whole job to a tween
 * in Start. MoveInScreen and UIArrowDirection look up their own rectangle in Start, and their
 * frame step returns early while it is missing.
 */
#include "framework/ui/widgets.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "framework/utils/engine_util.h"

namespace {
// Very short vectors give zero instead of a division by almost nothing. A zero direction means the
// element stands still.
engine::Vec2 NormalizedOrZero(engine::Vec2 v) {
    float len = glm::length(v);
    return len <= 0.00001f ? engine::Vec2(0.0f) : v / len;
}
} // namespace

// The limits are distances to either side of anchored position zero. With a screen 1920 wide, an
// element 100 wide and an xOffset of 10, xLimit is 960 - 50 - 10 = 900.
void MoveInScreen::ComputeLimits() {
    engine::Vec2 size = rect ? rect->Size() : engine::Vec2(0.0f);
    xLimit = static_cast<float>(engine::Screen::Width() / 2) - size.x * 0.5f - xOffset;
    yLimit = static_cast<float>(engine::Screen::Height() / 2) - size.y * 0.5f - yOffset;
}

void MoveInScreen::Start() {
    rect = dynamic_cast<engine::RectTransform*>(transform());
    ComputeLimits();
    engine::Vec2 target(engine::Random::Range(-xLimit, xLimit), engine::Random::Range(-yLimit, yLimit));
    engine::Vec2 p = rect ? rect->AnchoredPosition() : engine::Vec2(0.0f);
    dir = NormalizedOrZero(target - p);
}

void MoveInScreen::RandomMove() {
    if (!rect) {
        return;
    }
    engine::Vec2 p = rect->AnchoredPosition();
    if (p.x >= xLimit || p.x <= -xLimit || p.y >= yLimit || p.y <= -yLimit) {
        // Reflect the direction at the tangent of the circle through p, then mirror x.
        engine::Vec2 n = NormalizedOrZero(p);
        engine::Vec2 m = NormalizedOrZero(engine::Vec2(-n.y, n.x));
        engine::Vec2 r = dir - 2.0f * glm::dot(m, dir) * m;
        dir = NormalizedOrZero(engine::Vec2(-r.x, r.y));
    }
    // The frame time keeps the speed independent of the frame rate: at a moveSpeed of 100, a frame
    // of 0.02 seconds moves the element 2 units.
    engine::Vec2 step = dir * engine::Time::DeltaTime() * moveSpeed;
    transform()->Translate(engine::Vec3(step, 0.0f), engine::Space::Self);
}

void MoveInScreen::OnReset() {
    // An event may call this before Start has run, so the rectangle and the limits are prepared
    // here if needed. The direction is left as it was.
    if (!rect) {
        rect = dynamic_cast<engine::RectTransform*>(transform());
        ComputeLimits();
    }
    if (rect) {
        rect->SetAnchoredPosition(
            engine::Vec2(engine::Random::Range(-xLimit, xLimit), engine::Random::Range(-yLimit, yLimit)));
    }
}

void MoveInScreen::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    engine::Field(v, "moveSpeed", moveSpeed);
}

void AutoRotate::Update() {
    // The frame time only scales the axis: the turn is `angle` degrees per frame.
    transform()->Rotate(axis * engine::Time::DeltaTime(), angle, engine::Space::World);
}

void AutoRotate::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    engine::Field(v, "axis", axis);
    engine::Field(v, "angle", angle);
}

void DoScale::Start() {
    // The engine:: prefix is needed, because inside this class plain DoScale names the class
    // itself.
    engine::Tween t = engine::DoScale(transform(), scale, time);
    // Without loop the tween runs once and the object stays at the new scale.
    if (loop) {
        t.SetLoops(loopCount, engine::LoopType::Yoyo);
    }
}

void DoScale::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    engine::Field(v, "scale", scale);
    engine::Field(v, "time", time);
    engine::Field(v, "loop", loop);
    engine::Field(v, "loopCount", loopCount);
}

void UIArrowDirection::Start() {
    rect = dynamic_cast<engine::RectTransform*>(transform());
}

void UIArrowDirection::Direction() {
    using TorvaneFramework::Runtime::Utils::EngineUtil;
    engine::Camera* cam = engine::Camera::Main();
    if (!cam || !target || !canvas || !rect) {
        return;
    }
    engine::Vec3 s = cam->WorldToScreenPoint(target->Position());
    // Worked out again each frame from the canvas and the element's own size, so a change of
    // either is followed.
    engine::Rect area = EngineUtil::CalRectByCanvas(*canvas, rect->Size());
    engine::Vec2 q = EngineUtil::ClampRectPos(engine::Vec2(s), area);
    transform()->SetPosition(engine::Vec3(q.x, q.y, 0.0f));
    if (arrow) {
        arrow->SetEulerAngles(EngineUtil::LookAt2D(*arrow, target->Position()));
    }
}

void UIArrowDirection::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    engine::Field(v, "target", target);
    engine::Field(v, "canvas", canvas);
    engine::Field(v, "arrow", arrow);
}
