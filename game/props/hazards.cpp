// Water, holes and break walls: features whose outcome depends on the runner's energy (her size)
// or that end the run.

#include <vector>

#include "engine/async/awaiters.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/force_mode.h"
#include "engine/render/particle_system.h"
#include "engine/tween/transform_tweens.h"
#include "framework/utils/engine_util.h"
#include "game/camera/game_camera.h"
#include "game/flow/game_ctr.h"
#include "game/props/break_wall.h"
#include "game/props/break_wall_block.h"
#include "game/props/spone.h"
#include "game/props/water.h"
#include "game/runner/player.h"

using TorvaneFramework::Runtime::Utils::EngineUtil;

namespace {

/// Time between going under (or getting stuck) and the end of the run, ms of scaled game time.
constexpr int kGameOverDelayMs = 1500;
// A burst wall's loose blocks this far behind the runner are put to rest: behind the follow
// camera, and further than any knock-back takes her.
constexpr float kSettleBehind = 15.0f;
constexpr int kSettleCheckMs = 500;
/// How far a weak runner is thrown back by a wall.
constexpr float kWallKnockBack = 3.0f;

} // namespace

// ---- Water ----

void Water::OnTriggerEnterPlayerAsync(Player& p) {
    Prop::OnTriggerEnterPlayerAsync(p);
    GoUnder(&p).Forget();
}

engine::Task<> Water::GoUnder(engine::Ref<Player> runner) {
    Player* p = runner.Get();
    if (!p) {
        co_return;
    }
    if (!destroyFX || !destroyFX->Root()) {
        p->Die();
        GameCtr::Instance().SetIsGameOver(true);
        co_return;
    }
    const engine::Vec3 at = p->transform()->Position();
    engine::Ref<engine::GameObject> splash = engine::Instantiate(*destroyFX->Root(), nullptr);
    if (engine::GameObject* fx = splash.Get()) {
        fx->transform()->SetPosition({at.x + p->DiedFXXOffset(), transform()->Position().y, at.z});
        if (auto* particles = fx->GetComponentInChildren<engine::ParticleSystem>(true)) {
            particles->Play();
        }
        splash_ = splash;
    }
    p->Die();
    GameCamera::Instance().SetTarget(nullptr);
    co_await engine::Delay(kGameOverDelayMs);
    if (engine::GameObject* fx = splash.Get()) {
        engine::Destroy(fx);
    }
    GameCtr::Instance().SetIsGameOver(true);
}

void Water::OnDestroy() {
    // The task that would have removed it is dropped with the water.
    if (engine::GameObject* fx = splash_.Get()) {
        engine::Destroy(fx);
    }
}

// ---- Spone (the hole) ----

void Spone::OnTriggerEnterPlayerAsync(Player& p) {
    Prop::OnTriggerEnterPlayerAsync(p);
    engine::Transform* hole = Hole.Get();
    if (!hole) {
        engine::Log::Error("Spone {0}: no Hole node; the runner passes over it", gameObject()->Name());
        return;
    }
    const engine::Vec3 r = p.transform()->Position();
    const engine::Vec3 h = hole->Position();
    engine::Ref<Player> runner = &p;
    if (p.GetEnergy() >= HoleEnergy) {
        // Too big: pulled half-way into the hole, just before it.
        const engine::Vec3 stuck = h + engine::Vec3(0.0f, -0.5f, -0.5f);
        std::vector<engine::Vec3> handles{r, stuck, stuck};
        p.Spone(-1);
        p.SetIsCanMove(false);
        std::vector<engine::Vec3> path = EngineUtil::BezierCurveWithThree(handles, 50);
        engine::Ref<Spone> self = this;
        engine::DoPath(p.transform(), std::move(path), 0.5f).OnComplete([self, runner] {
            if (Spone* s = self.Get()) {
                s->Stuck(runner).Forget();
            }
        });
    } else {
        // Slim enough: down under the hole and up again 5 units on from where she started.
        std::vector<engine::Vec3> path{r, h + engine::Vec3(0.0f, -1.0f, 0.0f), r + engine::Vec3(0.0f, 0.0f, 5.0f)};
        p.Spone(1);
        p.SetIsCanMove(false);
        engine::DoPath(p.transform(), std::move(path), 1.0f).SetEase(engine::Ease::OutSine).OnComplete([runner] {
            if (Player* q = runner.Get()) {
                q->SetIsCanMove(true);
            }
        });
    }
}

engine::Task<> Spone::Stuck(engine::Ref<Player> runner) {
    co_await engine::Delay(kGameOverDelayMs);
    if (Player* p = runner.Get()) {
        p->Spone(0);
    }
    GameCtr::Instance().SetIsGameOver(true);
}

void Spone::OnTriggerExitPlayer(Player& p) {
    p.ExitSpone();
}

void Spone::VisitFields(engine::FieldVisitor& v) {
    Prop::VisitFields(v);
    engine::Field(v, "HoleEnergy", HoleEnergy);
    engine::Field(v, "Hole", Hole);
}

// ---- Break wall ----

void BreakWall::Start() {
    blocks.clear();
    for (BreakWallBlock* block : gameObject()->GetComponentsInChildren<BreakWallBlock>(true)) {
        block->SetWall(*this);
        blocks.emplace_back(block);
    }
}

void BreakWall::OnTriggerEnterPlayerAsync(Player& p) {
    Prop::OnTriggerEnterPlayerAsync(p);
    player = &p;
    ++hitCount;
}

void BreakWall::HitPlayer() {
    if (hit) {
        return;
    }
    if (auto* volume = GetComponent<engine::Collider>()) {
        volume->SetEnabled(false);
    }
    Player* p = player.Get();
    if (!p) {
        return; // touched without passing the volume first: nothing to judge
    }
    if (p->GetEnergy() >= energy) {
        GiveWay();
    } else if (hitCount <= 1) {
        engine::Ref<BreakWall> self = this;
        p->HitObstacle(kWallKnockBack, [self] {
            if (BreakWall* wall = self.Get()) {
                wall->GiveWay(); // the next run-in punches through
            }
        });
    }
}

void BreakWall::GiveWay() {
    hit = true;
    // Blocks rest kinematic in the wall: engine bodies never sleep, and a stack of resting dynamic
    // blocks creeps (a few centimetres in seconds). Now they are loose.
    for (const auto& block : blocks) {
        if (engine::Rigidbody* rb = block ? block->body.Get() : nullptr; rb && rb->IsKinematic()) {
            rb->SetIsKinematic(false);
        }
    }
    SettleBlocksLeftBehind().Forget();
}

engine::Task<> BreakWall::SettleBlocksLeftBehind() {
    // Loose blocks never come to rest by themselves (engine bodies never sleep): a burst wall's
    // blocks kept the solver busy for the rest of the level, a third of the frame of a level with
    // four walls. Once she is far past them nothing can touch them again.
    for (;;) {
        co_await engine::Delay(kSettleCheckMs);
        Player* p = player.Get();
        if (!p) {
            co_return;
        }
        const float past = p->transform()->Position().z - kSettleBehind;
        bool loose = false;
        for (const auto& ref : blocks) {
            BreakWallBlock* block = ref.Get();
            engine::Rigidbody* rb = block ? block->body.Get() : nullptr;
            if (!rb || rb->IsKinematic()) {
                continue;
            }
            if (block->transform()->Position().z < past) {
                rb->SetIsKinematic(true);
            } else {
                loose = true;
            }
        }
        if (!loose) {
            co_return;
        }
    }
}

void BreakWall::VisitFields(engine::FieldVisitor& v) {
    Prop::VisitFields(v);
    engine::Field(v, "energy", energy);
}

void BreakWallBlock::Awake() {
    if (!body) {
        body = GetComponent<engine::Rigidbody>();
    }
}

void BreakWallBlock::SetWall(BreakWall& wall) {
    breakWall = &wall;
}

void BreakWallBlock::OnCollisionPlayer(Player& p) {
    Prop::OnCollisionPlayer(p);
    BreakWall* wall = breakWall.Get();
    if (!wall) {
        return;
    }
    if (wall->Hit()) {
        p.PunchinWall();
        if (engine::Rigidbody* rb = body.Get()) {
            rb->AddForce({engine::Random::Range(-0.5f, 0.5f), engine::Random::Range(0.0f, 1.0f), 0.0f},
                         engine::ForceMode::Impulse);
        }
        return;
    }
    // Dented: pushed a little into the wall.
    const engine::Vec3 local = transform()->LocalPosition();
    transform()->SetLocalPosition({local.x, engine::Random::Range(-0.1f, -0.05f), engine::Random::Range(-0.2f, -0.1f)});
    wall->HitPlayer();
}

void BreakWallBlock::VisitFields(engine::FieldVisitor& v) {
    Prop::VisitFields(v);
    engine::Field(v, "body", body);
}
