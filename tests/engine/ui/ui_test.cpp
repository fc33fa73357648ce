#include "engine/ui/button.h"
#include "engine/ui/grid_view.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using testing_support::Block;

namespace {

class UiTest : public testing_support::UiFixture {};

TEST_F(UiTest, CanvasScalesTheReferenceResolutionToTheScreen) {
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
    Screen::SetSize(540, 960);
    Step();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
    EXPECT_EQ(canvas->CanvasRect().Size(), Vec2(1080, 1920));
    // A stretched child follows the canvas; its corners are in screen pixels.
    GameObject* full = Element("full", Vec2(0), Vec2(0));
    auto* rt = static_cast<RectTransform*>(full->transform());
    rt->SetAnchors(Vec2(0), Vec2(1));
    rt->SetSizeDelta(Vec2(0));
    rt->SetAnchoredPosition(Vec2(0));
    Vec3 c[4];
    rt->GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, 0, 1e-3);
    EXPECT_NEAR(c[2].x, 540, 1e-3);
    EXPECT_NEAR(c[2].y, 960, 1e-3);
    // Wider screens keep the layout: the canvas blends the two ratios.
    Screen::SetSize(1080, 1080);
    Step();
    EXPECT_NEAR(canvas->ScaleFactor(), std::sqrt(1080.0f / 1920.0f), 1e-4);
    Screen::SetSize(1080, 1920);
}

TEST_F(UiTest, RaycastFindsTheTopmostTargetAndSkipsHiddenOnes) {
    GameObject* back = Element("back", {500, 500}, {400, 400});
    GameObject* front = Element("front", {600, 600}, {200, 200});
    GameObject* hiddenRoot = Element("hiddenRoot", {500, 500}, {50, 50});
    Element("inHidden", {500, 500}, {50, 50}, hiddenRoot->transform());
    hiddenRoot->SetActive(false);
    auto& ui = UISystem::Current();
    EXPECT_EQ(ui.Raycast({600, 600})->gameObject(), front);
    EXPECT_EQ(ui.Raycast({450, 450})->gameObject(), back); // the hidden element on top is skipped
    EXPECT_EQ(ui.Raycast({50, 50}), nullptr);
    front->GetComponent<Block>()->raycastTarget = false;
    EXPECT_EQ(ui.Raycast({600, 600})->gameObject(), back);
    // A later canvas with a higher sort order is above.
    GameObject* popupGo = world.GetScene().CreateGameObjectWith<RectTransform>("Popup");
    popupGo->AddComponent<Canvas>()->sortingOrder = 10;
    auto* cover = world.GetScene().CreateGameObjectWith<RectTransform>("cover", popupGo->transform());
    auto* crt = static_cast<RectTransform*>(cover->transform());
    crt->SetAnchors(Vec2(0), Vec2(1));
    crt->SetSizeDelta(Vec2(0));
    cover->AddComponent<Block>();
    EXPECT_EQ(ui.Raycast({450, 450})->gameObject(), cover);
}

TEST_F(UiTest, ClickNeedsPressAndReleaseOnTheSameButton) {
    GameObject* a = Element("a", {300, 300}, {200, 200});
    GameObject* b = Element("b", {700, 300}, {200, 200});
    auto* ba = a->AddComponent<Button>();
    auto* bb = b->AddComponent<Button>();
    int clicksA = 0;
    int clicksB = 0;
    ba->onClick.Subscribe([&] { ++clicksA; });
    bb->onClick.Subscribe([&] { ++clicksB; });
    Tap({300, 300});
    EXPECT_EQ(clicksA, 1);
    // Pressed on a, released on b: no click at all.
    ScriptInput().Press({300, 300});
    Step();
    EXPECT_TRUE(ba->IsPressed());
    EXPECT_NE(a->GetComponent<Block>()->DrawColor(), Color::White()); // press tint
    ScriptInput().ReleaseAt({700, 300});
    Step();
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 0);
    EXPECT_FALSE(ba->IsPressed());
    ba->SetInteractable(false);
    Tap({300, 300});
    EXPECT_EQ(clicksA, 1);
    EXPECT_TRUE(UISystem::Current().Raycast({300, 300}) != nullptr);
}

TEST_F(UiTest, ToggleFlipsOnClickAndReportsChanges) {
    GameObject* t = Element("t", {300, 300}, {100, 100});
    GameObject* check = Element("check", {50, 50}, {40, 40}, t->transform());
    auto* toggle = t->AddComponent<Toggle>();
    toggle->graphic = check->GetComponent<Block>();
    std::vector<bool> seen;
    toggle->onValueChanged.Subscribe([&](bool v) { seen.push_back(v); });
    Step();
    EXPECT_FALSE(check->ActiveSelf());
    Tap({300, 300});
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(check->ActiveSelf());
    toggle->SetIsOn(true); // unchanged: no event
    EXPECT_EQ(seen, std::vector<bool>{true});
}

TEST_F(UiTest, EveryClickTakenByAButtonOrToggleIsAnnouncedToAllListeners) {
    auto* button = Element("button", {300, 300}, {200, 200})->AddComponent<Button>();
    auto* toggle = Element("toggle", {700, 300}, {200, 200})->AddComponent<Toggle>();
    GameObject* listener = Create("listener");
    std::vector<Selectable*> heard;
    Selectable::onAnyClick.Subscribe(listener, [&](Selectable& s) { heard.push_back(&s); });
    Tap({300, 300});
    Tap({700, 300});
    EXPECT_EQ(heard, (std::vector<Selectable*>{button, toggle}));
    button->SetInteractable(false); // a click it does not take is not announced
    Tap({300, 300});
    EXPECT_EQ(heard.size(), 2u);
    Destroy(listener); // the handler goes with its owner
    Step();
    Tap({700, 300});
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(Selectable::onAnyClick.Count(), 0);
}

class CountingItem : public Behaviour {
    ENGINE_COMPONENT(CountingItem)
    int shownIndex = -1;
    int bindings = 0;
};

class GridTest : public testing_support::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        view = Element("grid", {540, 960}, {600, 800});
        view->AddComponent<Mask>();
        GameObject* content = world.GetScene().CreateGameObjectWith<RectTransform>("content", view->transform());
        auto* crt = static_cast<RectTransform*>(content->transform());
        crt->SetAnchors(Vec2(0, 1), Vec2(1, 1));
        crt->SetPivot(Vec2(0.5f, 1));
        crt->SetSizeDelta(Vec2(0, 0));
        crt->SetAnchoredPosition(Vec2(0));
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = crt;
        GameObject* templates = world.GetScene().CreateGameObjectWith<RectTransform>("templates", view->transform());
        templates->SetActive(false);
        GameObject* item = Element("ItemPrefab", {0, 0}, {180, 180}, templates->transform());
        item->AddComponent<Button>();
        item->AddComponent<CountingItem>();
        grid = view->AddComponent<GridView>();
        grid->columns = 3;
        grid->itemSize = {180, 180};
        grid->spacing = {10, 10};
        grid->padding = {10, 10};
        grid->templateRoot = templates->transform();
    }
    GameObject* view = nullptr;
    ScrollRect* scroll = nullptr;
    GridView* grid = nullptr;
};

TEST_F(GridTest, FiftyItemsScrolledBackAndForthReuseObjectsAndTapOnce) {
    std::vector<int> taps;
    grid->InitGridView(50, [&](GridView& g, int index, int, int) -> GridViewItem* {
        GridViewItem* item = g.NewListViewItem("ItemPrefab");
        auto* counting = item->GetComponent<CountingItem>();
        counting->shownIndex = index;
        ++counting->bindings;
        // Re-binding replaces the earlier handler instead of adding to it.
        auto* btn = item->GetComponent<Button>();
        btn->onClick.Clear();
        btn->onClick.Subscribe([&taps, counting] { taps.push_back(counting->shownIndex); });
        return item;
    });
    Step();
    size_t firstShown = grid->ShownItems().size();
    EXPECT_EQ(firstShown, 15u); // 800 / 190 -> rows 0..4, three columns
    EXPECT_EQ(grid->ShownItems().begin()->first, 0);
    // Drag to the end and back with the pointer.
    for (int pass = 0; pass < 2; ++pass) {
        // Two drags of 1000 units each reach the end (2440 units of overflow).
        for (int drag = 0; drag < 3; ++drag) {
            ScriptInput().Press({540, 600});
            Step();
            for (int i = 1; i <= 10; ++i) {
                ScriptInput().Move({540, 600.0f + i * 100.0f});
                Step();
            }
            ScriptInput().Release();
            Step();
        }
        EXPECT_NEAR(scroll->ScrollOffset().y, scroll->MaxOffset().y, 1e-3);
        EXPECT_EQ(grid->ShownItems().rbegin()->first, 49);
        ScriptInput().Move({540, 960});
        ScriptInput().Scroll({0, 100}); // the wheel takes it back to the start
        Step();
        EXPECT_NEAR(scroll->ScrollOffset().y, 0, 1e-3);
    }
    EXPECT_EQ(taps.size(), 0u);          // drags are not taps
    EXPECT_LE(grid->CreatedCount(), 21); // objects are re-used: about one screenful more than shown
    // Tap the first cell: its handler runs once, for the index it shows now.
    GridViewItem* first = grid->ShownItems().at(0).Get();
    Vec3 p = first->transform()->Position();
    Tap({p.x, p.y});
    EXPECT_EQ(taps, std::vector<int>{0});
}

TEST_F(GridTest, AnItemDestroyedByGameCodeIsAskedForAgainNotReadAfterItIsFreed) {
    std::vector<int> asked;
    grid->InitGridView(50, [&](GridView& g, int index, int, int) {
        asked.push_back(index);
        return g.NewListViewItem("ItemPrefab");
    });
    Step();
    ASSERT_TRUE(grid->ShownItems().count(4));
    Destroy(grid->ShownItems().at(4)->gameObject());
    EXPECT_FALSE(grid->ShownItems().at(4)); // reads null at once
    asked.clear();
    Step(); // the item is freed at the end of this frame; the next layout refills its cell
    Step();
    EXPECT_EQ(asked, std::vector<int>{4});
    ASSERT_TRUE(grid->ShownItems().at(4));
    EXPECT_EQ(grid->ShownItems().at(4)->ItemIndex(), 4);
    // A refresh recycles only live items: every cell in view is asked for once more.
    Destroy(grid->ShownItems().at(7)->gameObject());
    Step();
    asked.clear();
    grid->RefreshAllShownItem();
    EXPECT_EQ(asked.size(), 15u);
    for (auto& [index, item] : grid->ShownItems()) {
        EXPECT_TRUE(item) << index;
    }
}

TEST_F(GridTest, MaskClipsHitTestsAndDrawing) {
    grid->InitGridView(50, [](GridView& g, int, int, int) { return g.NewListViewItem("ItemPrefab"); });
    Step();
    // Row 4 sticks out below the 800-unit view (it ends at 950): the part outside is not hit.
    GridViewItem* item = grid->ShownItems().at(12).Get();
    Vec3 c[4];
    static_cast<RectTransform*>(item->transform())->GetWorldCorners(c);
    Rect viewRect = view->GetComponent<Mask>()->ScreenRect();
    ASSERT_LT(c[0].y, viewRect.YMin());
    EXPECT_EQ(UISystem::Current().Raycast({c[0].x + 5, c[0].y + 2}), nullptr);
    const UiDrawList& list = UISystem::Current().BuildDrawList();
    bool clipped = false;
    for (auto& cmd : list.Commands()) {
        clipped |= cmd.scissor.has_value() && *cmd.scissor == viewRect;
    }
    EXPECT_TRUE(clipped);
    EXPECT_EQ(grid->NewListViewItem("Nope"), nullptr);
    EXPECT_TRUE(log.Contains("no item template named Nope"));
}

} // namespace
