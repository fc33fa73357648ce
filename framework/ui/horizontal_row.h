#pragma once
/// `HorizontalRow`: lays out the drawn children of its object (those with a graphic) in one row,
/// left to right in sibling order, each at its own width with `spacing` canvas units between
/// them, the row centred on the object's pivot. Picture words use it for their digits.

#include "engine/core/type_registry.h"

namespace TorvaneFramework::Runtime::UI {

class HorizontalRow : public engine::Behaviour {
    ENGINE_COMPONENT(HorizontalRow)

    /// Canvas units between neighbours (negative overlaps them).
    float spacing = 0.0f;

    /// Places the children now (also done every frame, late).
    void Arrange();
    void LateUpdate() override { Arrange(); }
    void VisitFields(engine::FieldVisitor& v) override;
};

} // namespace TorvaneFramework::Runtime::UI
