/*
 * Keeps item objects only for the grid rows that overlap the view. Layout turns the scroll offset
 * into a row range, recycles items outside it, then asks the provider for each cell in range that
 * has none. The provider normally calls back into NewListViewItem, which prefers the pool that
 * Recycle just filled. Layout does nothing until InitGridView has supplied a provider, and
 * afterwards runs on every LateUpdate, which is how scrolling is noticed.
 */
#include "engine/ui/grid_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace engine {

ScrollRect* GridView::Scroll() const {
    return GetComponent<ScrollRect>();
}

RectTransform* GridView::Content() const {
    ScrollRect* s = Scroll();
    return s ? s->content.Get() : nullptr;
}

void GridView::InitGridView(int itemCount, ItemProvider provider) {
    provider_ = std::move(provider);
    initialised_ = true;
    SetListItemCount(itemCount);
}

void GridView::SetListItemCount(int itemCount) {
    count_ = std::max(0, itemCount);
    RectTransform* content = Content();
    if (content) {
        // Rounds up so a partly filled last row counts: 10 items in 3 columns give (10 + 2) / 3 =
        // 4 rows. With the default sizes the height is then 20 + 800 + 30 = 850.
        int rows = (count_ + std::max(1, columns) - 1) / std::max(1, columns);
        float h = rows > 0 ? padding.y * 2 + rows * itemSize.y + (rows - 1) * spacing.y : 0.0f;
        content->SetSizeWithCurrentAnchors(1, h);
    }
    // Layout recycles by whole rows, so it would miss surplus items in a row that stays in view:
    // going from 12 items to 10 in 3 columns, items 10 and 11 share row 3 with item 9.
    for (auto it = shown_.begin(); it != shown_.end();) {
        if (it->first >= count_) {
            Recycle(it->second);
            it = shown_.erase(it);
        } else {
            ++it;
        }
    }
    Layout();
}

GridViewItem* GridView::NewListViewItem(const std::string& templateName) {
    auto& pool = pool_[templateName];
    // Game code may have destroyed a pooled object, so dead references are popped until a live one
    // turns up.
    while (!pool.empty()) {
        Ref<GridViewItem> r = pool.back();
        pool.pop_back();
        if (r) {
            r->gameObject()->SetActive(true);
            return r.Get();
        }
    }
    Transform* tpl = templateRoot ? templateRoot->Find(templateName) : nullptr;
    if (!tpl) {
        Log::Error("GridView {0}: no item template named {1}", gameObject()->Name(), templateName);
        return nullptr;
    }
    RectTransform* content = Content();
    GameObject* go = Instantiate(*tpl->gameObject(), content ? static_cast<Transform*>(content) : transform());
    go->SetActive(true);
    auto* item = go->GetComponent<GridViewItem>();
    if (!item) {
        item = go->AddComponent<GridViewItem>();
    }
    // Recycle uses this name to return the object to the pool of its own template.
    item->templateName_ = templateName;
    ++created_;
    return item;
}

// Hides the item and pools it, ignoring one already destroyed. Callers must remove the entry from
// shown_ themselves, or the same object would be both shown and free for re-use.
void GridView::Recycle(const Ref<GridViewItem>& item) {
    if (!item) {
        return;
    }
    item->gameObject()->SetActive(false);
    item->index_ = -1;
    pool_[item->templateName_].push_back(item);
}

void GridView::RefreshAllShownItem() {
    for (auto& [index, item] : shown_) {
        Recycle(item);
    }
    shown_.clear();
    Layout();
}

void GridView::Layout() {
    if (!initialised_ || !provider_) {
        return;
    }
    auto* view = dynamic_cast<RectTransform*>(transform());
    ScrollRect* scroll = Scroll();
    if (!view) {
        return;
    }
    int cols = std::max(1, columns);
    float rowStep = itemSize.y + spacing.y;
    float offset = scroll ? scroll->ScrollOffset().y : 0.0f;
    float viewH = view->Size().y;
    int rows = (count_ + cols - 1) / cols;
    // With the default sizes, an offset of 430 and a view 500 high give first = floor(420 / 210) =
    // 2 and last = floor(920 / 210) = 4. An empty grid has last = -1, so the loop below does not
    // run.
    int first = std::max(0, static_cast<int>(std::floor((offset - padding.y) / rowStep)));
    int last = std::min(rows - 1, static_cast<int>(std::floor((offset + viewH - padding.y) / rowStep)));

    // Recycle what left the view first, so the provider can re-use those objects at once. Cells
    // whose item game code destroyed are asked for again below.
    for (auto it = shown_.begin(); it != shown_.end();) {
        int row = it->first / cols;
        if (!it->second) {
            it = shown_.erase(it);
        } else if (row < first || row > last) {
            Recycle(it->second);
            it = shown_.erase(it);
        } else {
            ++it;
        }
    }
    for (int row = first; row <= last; ++row) {
        for (int col = 0; col < cols; ++col) {
            int index = row * cols + col;
            if (index >= count_ || shown_.count(index)) {
                continue;
            }
            GridViewItem* item = provider_(*this, index, row, col);
            // A refused cell stays out of shown_, so the next layout asks for it again.
            if (!item) {
                continue;
            }
            item->index_ = index;
            item->row_ = row;
            item->column_ = col;
            shown_[index] = item;
            if (auto* rt = dynamic_cast<RectTransform*>(item->transform())) {
                // Anchored to the content's top-left corner, rows go down as negative y. The pivot
                // terms make the cell's position independent of the template's pivot: row 1,
                // column 1 with a centred pivot and default sizes lands at (320, -320).
                rt->SetAnchors(Vec2(0, 1), Vec2(0, 1));
                rt->SetSizeDelta(itemSize);
                rt->SetAnchoredPosition(Vec2(padding.x + col * (itemSize.x + spacing.x) + itemSize.x * rt->Pivot().x,
                                             -(padding.y + row * rowStep + itemSize.y * (1.0f - rt->Pivot().y))));
            }
        }
    }
}

void GridView::LateUpdate() {
    Layout();
}

void GridView::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    Field(v, "columns", columns);
    Field(v, "itemSize", itemSize);
    Field(v, "spacing", spacing);
    Field(v, "padding", padding);
    Field(v, "templateRoot", templateRoot);
}

} // namespace engine
