/*
 * Measures the active children that have a graphic, then places them side by side around the
 * centre. It runs again each frame, so changes in size, order or visibility are picked up without
 * a call.
 */
#include "framework/ui/horizontal_row.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace TorvaneFramework::Runtime::UI {

void HorizontalRow::Arrange() {
    std::vector<engine::RectTransform*> cells;
    for (engine::Transform* child : transform()->Children()) {
        auto* rt = dynamic_cast<engine::RectTransform*>(child);
        if (rt && child->gameObject()->ActiveSelf() && child->gameObject()->GetComponent<engine::Graphic>()) {
            cells.push_back(rt);
        }
    }
    float total = 0.0f;
    for (size_t i = 0; i < cells.size(); ++i) {
        total += cells[i]->Size().x + (i > 0 ? spacing : 0.0f);
    }
    // Widths 30 and 50 with spacing 10 give a total of 90, so x starts at -45. With centred pivots
    // the cells land at -30 and 20, and the row ends at 45.
    float x = -total * 0.5f;
    for (engine::RectTransform* rt : cells) {
        // Centre anchors, so the anchored position is relative to this object's centre.
        rt->SetAnchors(engine::Vec2(0.5f), engine::Vec2(0.5f));
        float w = rt->Size().x;
        rt->SetAnchoredPosition(engine::Vec2(x + w * rt->Pivot().x, 0.0f));
        x += w + spacing;
    }
}

void HorizontalRow::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    engine::Field(v, "spacing", spacing);
}

} // namespace TorvaneFramework::Runtime::UI
