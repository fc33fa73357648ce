#pragma once
/// `Prop`: base of every object on the track that reacts to the runner. It filters the physics
/// notifications of its own colliders for the object tagged "Player" and forwards them to the
/// overridable operations below, gives every prop an energy effect on the runner, and offers an
/// asynchronous destroy with an effect that pick-ups use when they are taken.

#include <memory>

#include "engine/assets/prefab.h"
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/math/types.h"
#include "game/runner/blend_shape.h"

class Player;

class Prop : public engine::Behaviour {
    ENGINE_COMPONENT(Prop)

    /// Particle-effect template played where the prop is destroyed (may be empty).
    std::shared_ptr<engine::Prefab> destroyFX;
    /// The body blend shape the runner's energy change is attributed to.
    BlendShape blendShape = BlendShape::None;
    /// Energy added to the runner on contact (negative takes energy away).
    float blendShapeValue = 0.0f;
    /// Raised when a contact or a trigger crossing of the runner begins, before the prop acts on
    /// it: for listeners that follow what happens on the track (the game's sounds).
    engine::Event<Prop&, Player&> onPlayerContact;

    // The contact filter: physics notifications from the runner only.
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    virtual void OnCollisionPlayer(Player& player);
    virtual void OnCollisionPlayer(Player& player, engine::Vec3 hitPoint);
    virtual void OnCollisionExitPlayer(Player& player);
    virtual void OnCollisionStayPlayer(Player& player, engine::Vec3 hitPoint);
    /// May continue over later frames (fire and forget).
    virtual void OnTriggerEnterPlayerAsync(Player& player);
    virtual void OnTriggerExitPlayer(Player& player);
    virtual void OnTriggerStayPlayer(Player& player);
    /// Destroys the prop (or `parent`) at once and plays `destroyFX` (under `fxPos` when given);
    /// the effect is removed after its main duration.
    virtual void DestroyAsync(engine::Transform* fxPos, engine::GameObject* parent);
};
