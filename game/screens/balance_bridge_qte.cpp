/*
 * Turns the needle after the runner's bridge roll and switches the gauge's pictures. `OnEnable`
 * sets the starting state and `Update` carries it on; both finish with `ShowDial`. The runner is
 * looked up afresh each time, so a new one is followed without any subscription, and having none
 * counts as a roll of 0 and off the bridge.
 */
#include "game/screens/balance_bridge_qte.h"

#include "engine/math/mathf.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/game_ctr.h"
#include "game/runner/player.h"

namespace {
// Null before the game controller exists.
Player* CurrentRunner() {
    return GameCtr::HasInstance() ? GameCtr::Instance().GetPlayer() : nullptr;
}
} // namespace

void BalanceBridgeQTE::OnEnable() {
    if (point) {
        point->SetRotation(engine::Quat(1, 0, 0, 0));
    }
    ShowDial();
}

void BalanceBridgeQTE::Update() {
    Player* runner = CurrentRunner();
    if (point) {
        const float angle = runner ? runner->CurrentBridgeAngle() : 0.0f;
        const engine::Quat target = engine::math::AngleAxis(angle, engine::Vec3(0, 0, 1));
        // Half of the remaining turn each frame.
        point->SetRotation(engine::math::Slerp(point->Rotation(), target, 0.5f));
    }
    ShowDial();
}

void BalanceBridgeQTE::ShowDial() {
    if (engine::GameObject* go = dial.Get()) {
        Player* runner = CurrentRunner();
        const bool onBridge = runner && runner->isEnterSingleLogBridge;
        // Runs each frame, so the object is touched only when its state has to change.
        if (go->ActiveSelf() != onBridge) {
            go->SetActive(onBridge);
        }
    }
}

void BalanceBridgeQTE::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    engine::Field(v, "point", point);
    engine::Field(v, "arrow", arrow);
    engine::Field(v, "dial", dial);
}
