#include "game/screens/balance_bridge_qte.h"

#include "engine/ui/rect_transform.h"

void BalanceBridgeQTE::OnEnable() {}
void BalanceBridgeQTE::Update() {}

void BalanceBridgeQTE::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    engine::Field(v, "point", point);
    engine::Field(v, "arrow", arrow);
}
