#include "framework/ui/text_shadow.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"

namespace TorvaneFramework::Runtime::UI {

void TextShadow::Sync() {
    auto* own = GetComponent<engine::Text>();
    if (!own) {
        return;
    }
    engine::Text* src = source.Get();
    // A hidden source hides its shadow too, even where the shadow is not below it.
    own->SetEnabled(src && src->IsActiveAndEnabled());
    if (src && own->GetText() != src->GetText()) {
        own->SetText(src->GetText());
    }
}

void TextShadow::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    engine::Field(v, "source", source);
}

} // namespace TorvaneFramework::Runtime::UI
