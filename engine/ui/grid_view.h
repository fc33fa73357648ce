#pragma once
/// `GridView`: a recycling grid inside a vertical `ScrollRect`. The game tells it the item count
/// and gives it an item provider; whenever a cell comes into view the grid asks the provider for
/// an item object for that index (the provider takes one with `NewListViewItem(templateName)`),
/// and item objects scrolled out of view go back to a pool per template for re-use.
///
/// Item templates are the children of `templateRoot` (kept inactive), found by name.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"

namespace engine {

class RectTransform;
class ScrollRect;
class GridView;

/// Marks an item object of a grid: which template it came from and the cell it shows.
class GridViewItem : public Behaviour {
    ENGINE_COMPONENT(GridViewItem)
    const std::string& TemplateName() const { return templateName_; }
    int ItemIndex() const { return index_; }
    int Row() const { return row_; }
    int Column() const { return column_; }

private:
    friend class GridView;
    std::string templateName_;
    int index_ = -1;
    int row_ = -1;
    int column_ = -1;
};

class GridView : public Behaviour {
    ENGINE_COMPONENT(GridView)

    using ItemProvider = std::function<GridViewItem*(GridView& view, int index, int row, int column)>;

    int columns = 1;
    Vec2 itemSize{200.0f, 200.0f};
    Vec2 spacing{10.0f, 10.0f};
    Vec2 padding{10.0f, 10.0f};
    Ref<Transform> templateRoot;

    /// Sets the item count and provider and shows the first cells.
    void InitGridView(int itemCount, ItemProvider provider);
    /// Changes the item count (keeps the scroll position where possible).
    void SetListItemCount(int itemCount);
    int ItemCount() const { return count_; }
    /// An item object made from the named template: a pooled one when there is one. Null (with an
    /// error line) for an unknown template name.
    GridViewItem* NewListViewItem(const std::string& templateName);
    /// Asks the provider again for every cell in view.
    void RefreshAllShownItem();
    /// The item objects in view, keyed by index. An item that game code destroyed reads null until
    /// the next layout asks the provider for its cell again.
    const std::map<int, Ref<GridViewItem>>& ShownItems() const { return shown_; }
    /// Item objects made so far (shown and pooled).
    int CreatedCount() const { return created_; }

    void LateUpdate() override;
    void VisitFields(FieldVisitor& v) override;

private:
    void Layout();
    void Recycle(const Ref<GridViewItem>& item);
    RectTransform* Content() const;
    ScrollRect* Scroll() const;

    int count_ = 0;
    ItemProvider provider_;
    // Refs, not pointers: game code may destroy an item object the grid still shows.
    std::map<int, Ref<GridViewItem>> shown_;
    std::map<std::string, std::vector<Ref<GridViewItem>>> pool_;
    int created_ = 0;
    bool initialised_ = false;
};

} // namespace engine
