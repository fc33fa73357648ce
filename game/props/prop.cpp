#include "game/props/prop.h"

#include <cmath>

#include "engine/assets/prefab.h"
#include "engine/async/awaiters.h"
#include "engine/async/task.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/platform/event_log.h"
#include "engine/render/particle_system.h"
#include "game/runner/player.h"

namespace {

constexpr const char* kPlayerTag = "Player";

/// When a contact begins (`Report::OnEnter`) an object tagged "Player" without a `Player` is
/// reported; its stays and exits are ignored quietly, so a broken template gives one line per touch.
enum class Report { OnEnter, Quietly };

/// The runner behind a touching object: its `Player` when the object bears the runner's tag.
/// The tag and the component are taken from the same object, the one that owns the collider.
Player* RunnerOf(engine::GameObject* go, Report report) {
    if (!go || !go->IsAlive() || !go->CompareTag(kPlayerTag)) {
        return nullptr;
    }
    Player* player = go->GetComponent<Player>();
    if (!player && report == Report::OnEnter) {
        engine::Log::Error("prop contact: object {0} is tagged Player but has no Player component", go->Name());
    }
    return player;
}

Player* RunnerOf(const engine::Collision& collision, Report report) {
    return collision.GetCollider() ? RunnerOf(collision.gameObject(), report) : nullptr;
}

/// The point the contact is reported at: the first (deepest) contact point; a contact without
/// points (it should not happen outside exits) falls back on the runner's own position, which
/// makes a push-away from it a zero push.
engine::Vec3 FirstContactPoint(const engine::Collision& collision, const Player& player) {
    if (collision.ContactCount() > 0) {
        return collision.GetContact(0).point;
    }
    return player.transform()->Position();
}

/// Removes a destroy effect once it has played. The task belongs to the effect's transform, so it
/// is dropped, never touching a freed object, when the effect goes away with something else
/// first (an effect riding on the runner when the level is cleared).
engine::Task<> RemoveEffectAfter(engine::Transform& effect, int milliseconds) {
    co_await engine::Delay(milliseconds);
    engine::Destroy(effect.gameObject());
}

/// A touch that begins, for the events file: the prop's class and object, her energy before it acts.
void ReportContact(const Prop& prop, const Player& player) {
    engine::EventLog::Emit(
        "prop_contact",
        {{"prop", std::string(prop.TypeName())}, {"name", prop.gameObject()->Name()}, {"energy", player.GetEnergy()}});
}

} // namespace

void Prop::OnCollisionEnter(const engine::Collision& collision) {
    if (Player* player = RunnerOf(collision, Report::OnEnter)) {
        ReportContact(*this, *player);
        onPlayerContact.Raise(*this, *player);
        OnCollisionPlayer(*player);
        // The first call may have taken the runner away (a destroyed object reads dead at once).
        if (player->IsAlive()) {
            OnCollisionPlayer(*player, FirstContactPoint(collision, *player));
        }
    }
}

void Prop::OnCollisionStay(const engine::Collision& collision) {
    if (Player* player = RunnerOf(collision, Report::Quietly)) {
        OnCollisionStayPlayer(*player, FirstContactPoint(collision, *player));
    }
}

void Prop::OnCollisionExit(const engine::Collision& collision) {
    if (Player* player = RunnerOf(collision, Report::Quietly)) {
        OnCollisionExitPlayer(*player);
    }
}

void Prop::OnTriggerEnter(engine::Collider& other) {
    if (Player* player = RunnerOf(other.gameObject(), Report::OnEnter)) {
        ReportContact(*this, *player);
        onPlayerContact.Raise(*this, *player);
        OnTriggerEnterPlayerAsync(*player);
    }
}

void Prop::OnTriggerStay(engine::Collider& other) {
    if (Player* player = RunnerOf(other.gameObject(), Report::Quietly)) {
        OnTriggerStayPlayer(*player);
    }
}

void Prop::OnTriggerExit(engine::Collider& other) {
    if (Player* player = RunnerOf(other.gameObject(), Report::Quietly)) {
        OnTriggerExitPlayer(*player);
    }
}

void Prop::OnCollisionPlayer(Player& player) {
    player.AddEnergy(blendShape, blendShapeValue);
}

void Prop::OnCollisionPlayer(Player&, engine::Vec3) {}
void Prop::OnCollisionExitPlayer(Player&) {}
void Prop::OnCollisionStayPlayer(Player&, engine::Vec3) {}

void Prop::OnTriggerEnterPlayerAsync(Player& player) {
    player.AddEnergy(blendShape, blendShapeValue);
}

void Prop::OnTriggerExitPlayer(Player&) {}
void Prop::OnTriggerStayPlayer(Player&) {}

void Prop::DestroyAsync(engine::Transform* fxPos, engine::GameObject* parent) {
    engine::GameObject* doomed = parent ? parent : gameObject();
    if (!destroyFX || !destroyFX->Root()) {
        engine::Destroy(doomed);
        return;
    }
    engine::GameObject* fx = engine::Instantiate(*destroyFX->Root(), nullptr);
    if (!fx) {
        engine::Log::Error("prop {0}: its destroy effect could not be created", gameObject()->Name());
        engine::Destroy(doomed);
        return;
    }
    if (fxPos) {
        // Rides along on that node.
        fx->transform()->SetParent(fxPos, false);
        fx->transform()->SetLocalPosition(engine::Vec3(0.0f));
    } else {
        // The template's own position is an offset from the place of the prop.
        fx->transform()->SetPosition(fx->transform()->Position() + transform()->Position());
    }
    auto* particles = fx->GetComponentInChildren<engine::ParticleSystem>(true);
    if (particles) {
        particles->Play();
    }
    engine::Destroy(doomed);
    // The template's main duration, cut to whole milliseconds.
    const float seconds = particles ? particles->Main().duration : 0.0f;
    const int ms = static_cast<int>(std::trunc(seconds * 1000.0f));
    RemoveEffectAfter(*fx->transform(), ms).Forget();
}

void Prop::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    engine::Field(v, "destroyFX", destroyFX);
    engine::Field(v, "blendShape", blendShape);
    engine::Field(v, "blendShapeValue", blendShapeValue);
}
