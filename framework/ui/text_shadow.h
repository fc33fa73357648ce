#pragma once
/// `TextShadow`: a label that mirrors another one, drawn behind it as its drop shadow. Put it on
/// an earlier sibling of the source label (so it draws first), offset a few units down, with a
/// dark colour: every frame it takes over the source's text and is drawn only while the source is.

#include "engine/core/ref.h"
#include "engine/core/type_registry.h"

namespace engine {
class Text;
}

namespace TorvaneFramework::Runtime::UI {

class TextShadow : public engine::Behaviour {
    ENGINE_COMPONENT(TextShadow)

    /// The label this one mirrors.
    engine::Ref<engine::Text> source;

    /// Copies the source's text and visibility to the label on this object.
    void Sync();
    void Start() override { Sync(); }
    void LateUpdate() override { Sync(); }
    void VisitFields(engine::FieldVisitor& v) override;
};

} // namespace TorvaneFramework::Runtime::UI
