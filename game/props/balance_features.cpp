// The balance features: the glass bridge and its panes, the single-log bridge, trampolines and
// treadmills.

#include "engine/core/layers.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/force_mode.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/tween/transform_tweens.h"
#include "framework/ui/ui_controller.h"
#include "game/props/glass_bridge.h"
#include "game/props/glass_bridge_piece.h"
#include "game/props/single_log_bridge.h"
#include "game/props/trampoline.h"
#include "game/props/trampoline_trigger.h"
#include "game/props/treadmill.h"
#include "game/runner/player.h"
#include "game/screens/game_form.h"

// ---- Glass bridge ----

void GlassBridge::OnTriggerEnterPlayerAsync(Player& p) {
    Prop::OnTriggerEnterPlayerAsync(p);
    p.EnterGlassBridge();
    // FixedUpdate does nothing until this reference is set.
    player = &p;
}

void GlassBridge::OnTriggerExitPlayer(Player& p) {
    p.ExitGlassBridge();
}

// Each physics step, looks for a pane under the runner, along her own down axis rather than the
// world's, and cracks it if she is heavy enough.
void GlassBridge::FixedUpdate() {
    Player* p = player.Get();
    if (!p) {
        return;
    }
    engine::Transform* t = p->transform();
    const bool found =
        engine::Physics::Raycast(t->Position(), -t->Up(), kRayLength, engine::Layers::GetMask("Piece"), hit);
    // The limit itself still holds: energy equal to `kHeavyEnergy` cracks nothing.
    if (!found || p->GetEnergy() <= kHeavyEnergy || !hit.collider) {
        return;
    }
    if (auto* piece = hit.collider->gameObject()->GetComponent<GlassBridgePiece>()) {
        // Read before `DoAnim`, which sets the flag; read afterwards, it would be true and the
        // event would never be raised.
        const bool cracks = !piece->isAnimed;
        piece->DoAnim();
        if (cracks) {
            onPaneCracked.Raise();
        }
    }
}

void GlassBridgePiece::Awake() {
    // The resting world height, taken before any drop, from which `DoAnim` measures its target.
    originY = transform()->Position().y;
}

void GlassBridgePiece::DoAnim() {
    if (isAnimed) {
        return;
    }
    // Set at once, because the bridge may call again on the next physics step while the pane is
    // still moving.
    isAnimed = true;
    const float offset = engine::Random::Range(yMin, yMax);
    // The offset is added to the resting height: a pane at 2 with an offset of -0.3 ends at 1.7
    // after 0.1 s.
    engine::DoMoveY(transform(), originY + offset, 0.1f).SetEase(engine::Ease::Linear);
    for (auto* chips : gameObject()->GetComponentsInChildren<engine::ParticleSystem>()) {
        chips->Play(false);
    }
}

// ---- Single-log bridge ----

void SingleLogBridge::ShowGameForm() {
    TorvaneFramework::Runtime::UI::UIController::Instance().Get<GameForm>(true);
}

void SingleLogBridge::OnTriggerEnterPlayerAsync(Player& p) {
    Prop::OnTriggerEnterPlayerAsync(p);
    player = &p;
    p.EnterSingleLogBridge();
    ShowGameForm();
}

// Passes the bridge itself along, which the enter and exit calls do not.
void SingleLogBridge::OnTriggerStayPlayer(Player& p) {
    p.StaySingleLogBridge(*this);
}

void SingleLogBridge::OnTriggerExitPlayer(Player& p) {
    p.ExitSingleLogBridge();
    ShowGameForm();
}

// ---- Trampoline ----

void Trampoline::OnTriggerEnterPlayerAsync(Player& player) {
    Prop::OnTriggerEnterPlayerAsync(player);
    // Launches or lands the runner once only; a repeat entry still gets the base prop's handling
    // above.
    if (isEnter) {
        return;
    }
    isEnter = true;
    // A trampoline marked as the exit ends the jump and leaves gravity alone, so it has nothing to
    // restore when destroyed.
    if (exit) {
        player.ExitTrampoline();
        return;
    }
    // A value already held is kept, so a gravity set by a launch does not replace the one to go
    // back to.
    if (!gravityBeforeLaunch_) {
        gravityBeforeLaunch_ = engine::Physics::Gravity();
    }
    changedGravity_ = true;
    // Gravity is global: until it is restored, this pull acts on every body that uses gravity, not
    // just the runner.
    engine::Physics::SetGravity({0.0f, -speed, 0.0f});
    engine::Rigidbody* rb = player.Body();
    if (rb) {
        // Cancels her incoming speed so that the launch does not depend on how fast she arrived.
        rb->SetVelocity(engine::Vec3(0.0f));
    }
    player.EnterTrampoline();
    if (rb) {
        const engine::Vec3 moveDir = player.MoveDir();
        // VelocityChange ignores mass, so these are speeds: a `moveDir.x` of 0.5 and a
        // `jumpForce.x` of 1 add 1.5 sideways.
        rb->AddForce({moveDir.x + jumpForce.x, jumpForce.y, jumpForce.z}, engine::ForceMode::VelocityChange);
    }
}

// Puts the saved gravity back only if this trampoline changed it, and clears the saved value so
// that it is restored once.
void Trampoline::OnDestroy() {
    if (changedGravity_ && gravityBeforeLaunch_) {
        engine::Physics::SetGravity(*gravityBeforeLaunch_);
        gravityBeforeLaunch_.reset();
    }
}

void Trampoline::VisitFields(engine::FieldVisitor& v) {
    Prop::VisitFields(v);
    engine::Field(v, "jumpForce", jumpForce);
    engine::Field(v, "exit", exit);
    engine::Field(v, "speed", speed);
    // Loaded as true, it makes the trampoline spent from the start.
    engine::Field(v, "isEnter", isEnter);
}

void TrampolineTrigger::OnTriggerEnterPlayerAsync(Player& player) {
    Prop::OnTriggerEnterPlayerAsync(player);
    // The animator is optional; without one, only the base prop's handling happens.
    if (animator) {
        animator->Play(animName);
    }
}

void TrampolineTrigger::VisitFields(engine::FieldVisitor& v) {
    Prop::VisitFields(v);
    engine::Field(v, "animator", animator);
    engine::Field(v, "animName", animName);
}

// ---- Treadmill ----

void Treadmill::OnTriggerEnterPlayerAsync(Player& player) {
    Prop::OnTriggerEnterPlayerAsync(player);
    player.EnterTreadmill();
}

void Treadmill::OnTriggerStayPlayer(Player& player) {
    // Pushes against the way she faces, on every stay call.
    player.AcceptanceResistance(-player.transform()->Forward(), 0.4f, nullptr);
    // Leaving does not clear the timer, so part of a period carries over: with a `DotTime` of 0.5,
    // 0.3 s on one visit leaves 0.2 s for the next.
    DotTimer += engine::Time::DeltaTime();
    if (DotTimer >= DotTime) {
        // Restarts from zero: the overshoot is dropped.
        DotTimer = 0.0f;
        player.AddEnergy(blendShape, AddEnergyNum);
    }
}

void Treadmill::OnTriggerExitPlayer(Player& player) {
    player.ExitTreadmill();
}

void Treadmill::VisitFields(engine::FieldVisitor& v) {
    Prop::VisitFields(v);
    engine::Field(v, "AddEnergyNum", AddEnergyNum);
    // A non-zero starting value shortens the wait for the first energy change.
    engine::Field(v, "DotTimer", DotTimer);
    engine::Field(v, "DotTime", DotTime);
}
