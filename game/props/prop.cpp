#include "game/props/prop.h"

#include "engine/assets/prefab.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "game/runner/player.h"

void Prop::OnCollisionEnter(const engine::Collision&) {}
void Prop::OnCollisionStay(const engine::Collision&) {}
void Prop::OnCollisionExit(const engine::Collision&) {}
void Prop::OnTriggerEnter(engine::Collider&) {}
void Prop::OnTriggerStay(engine::Collider&) {}
void Prop::OnTriggerExit(engine::Collider&) {}
void Prop::OnCollisionPlayer(Player&) {}
void Prop::OnCollisionPlayer(Player&, engine::Vec3) {}
void Prop::OnCollisionExitPlayer(Player&) {}
void Prop::OnCollisionStayPlayer(Player&, engine::Vec3) {}
void Prop::OnTriggerEnterPlayerAsync(Player&) {}
void Prop::OnTriggerExitPlayer(Player&) {}
void Prop::OnTriggerStayPlayer(Player&) {}
void Prop::DestroyAsync(engine::Transform*, engine::GameObject*) {}

void Prop::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    engine::Field(v, "destroyFX", destroyFX);
    engine::Field(v, "blendShape", blendShape);
    engine::Field(v, "blendShapeValue", blendShapeValue);
}
