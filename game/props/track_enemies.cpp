// The track enemies: the patrolling figure that attacks the runner and the standing one that the
// runner bumps aside. Both finish their reactions from animation events of their own clips.

#include <variant>

#include "engine/core/world.h"
#include "engine/tween/transform_tweens.h"
#include "game/props/enemy_female.h"
#include "game/props/enemy_girl.h"
#include "game/runner/player.h"

namespace {

/// How far the blow of `Enemy_Female` throws the runner back.
constexpr float kAttackForce = 3.0f;

} // namespace

// ---- Enemy_Female ----

void Enemy_Female::Awake() {
    RegisterMethod("AttackCompleted", [this] { AttackCompleted(); });
    RegisterMethod("IdleCompleted", [this] { IdleCompleted(); });
}

void Enemy_Female::Start() {
    animator = GetComponent<engine::Animator>();
    MoveControl();
}

engine::Tween Enemy_Female::Leg(float x) {
    const float d = transform()->Position().x - x;
    if (engine::Animator* a = animator.Get()) {
        a->SetFloat("Move", -d);
    }
    return engine::DoMoveX(transform(), x, moveSpeed).SetEase(engine::Ease::InOutSine);
}

void Enemy_Female::MoveControl() {
    if (!isCanMove) {
        return; // the patrol ends here
    }
    // The tweens move her own transform: they and their callbacks stop when she goes.
    Leg(firstX).OnComplete([this] { Leg(secondX).OnComplete([this] { MoveControl(); }); });
}

void Enemy_Female::OnTriggerEnterPlayerAsync(Player& p) {
    Prop::OnTriggerEnterPlayerAsync(p);
    player = &p;
    isCanMove = false;
    Attack();
}

void Enemy_Female::Attack() {
    if (engine::Animator* a = animator.Get()) {
        a->SetTrigger("Attack");
    }
}

void Enemy_Female::AttackCompleted() {
    Player* p = player.Get();
    if (!p) {
        return;
    }
    p->HitObstacle(kAttackForce);
    // The energy change applies again when the blow lands.
    p->AddEnergy(blendShape, blendShapeValue);
}

void Enemy_Female::IdleCompleted() {
    isCanMove = true;
}

void Enemy_Female::VisitFields(engine::FieldVisitor& v) {
    Prop::VisitFields(v);
    engine::Field(v, "firstX", firstX);
    engine::Field(v, "secondX", secondX);
    engine::Field(v, "moveSpeed", moveSpeed);
}

// ---- Enemy_Girl ----

void Enemy_Girl::Awake() {
    RegisterMethod("FallCompleted", [this](const engine::MethodArg& arg) {
        FallCompleted(std::holds_alternative<int>(arg) ? std::get<int>(arg) : 0);
    });
}

void Enemy_Girl::Start() {
    animator = GetComponent<engine::Animator>();
}

void Enemy_Girl::OnTriggerEnterPlayerAsync(Player& p) {
    Prop::OnTriggerEnterPlayerAsync(p);
    // The y of the cross product of the two world positions, as vectors from the world origin.
    const engine::Vec3 runner = p.transform()->Position();
    const engine::Vec3 girl = transform()->Position();
    const float side = runner.z * girl.x - runner.x * girl.z;
    HipCheck(&p, side).Forget();
}

engine::Task<> Enemy_Girl::HipCheck(engine::Ref<Player> runner, float side) {
    Player* p = runner.Get();
    if (!p) {
        co_return;
    }
    engine::Task<> punch = p->PunchAss(side);
    try {
        co_await punch;
    } catch (const engine::TaskCanceled&) {
        co_return; // the runner went away during the punch
    }
    engine::Animator* a = animator.Get();
    if (!a) {
        co_return;
    }
    if (side > 0.0f) {
        a->SetTrigger("FallRight");
    } else if (side < 0.0f) {
        a->SetTrigger("FallLeft");
    }
}

void Enemy_Girl::FallCompleted(int) {
    engine::Destroy(gameObject());
}
