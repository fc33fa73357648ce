#pragma once
/// The UI system: keeps the canvases fitted to the screen, runs the event system (the topmost
/// raycast target under the primary pointer receives presses, releases, clicks, drags and the
/// wheel), and builds each canvas's drawing in sort order.

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

class Canvas;
class Graphic;

class UISystem : public WorldSystem {
public:
    static UISystem& Current();

    SystemSlot Slot() const override { return SystemSlot::UI; }
    void OnInput(World& world) override;
    void OnRender(World& world) override;

    void Register(Canvas* c);
    void Unregister(Canvas* c);
    /// Active canvases, lowest sort order first (the drawing order).
    std::vector<Canvas*> SortedCanvases() const;

    /// The topmost raycast target under a screen point, or null.
    Graphic* Raycast(Vec2 screenPoint) const;
    /// Whether the primary pointer is over a raycast target, or a full-screen ad covers the
    /// screen (the game behind an ad sees no pointer).
    bool IsPointerOverGameObject() const;
    /// Whether a full-screen ad is on screen (it takes every tap; the UI runs no events).
    bool IsBlockedByAd() const { return blockedByAd_; }
    /// The drawing of the last frame (all canvases, in order).
    const UiDrawList& DrawList() const { return drawList_; }
    /// Builds the drawing now (the renderer calls it; tests may too).
    const UiDrawList& BuildDrawList();
    /// Pixels the pointer must travel before a press becomes a drag.
    float dragThreshold = 10.0f;

private:
    void FitCanvases();
    std::vector<Ref<Canvas>> canvases_;
    UiDrawList drawList_;
    Ref<Graphic> hovered_;
    RefBase pressTarget_; // the object that received the press (a click needs the same one)
    RefBase pressHit_;    // the graphic hit on press
    RefBase dragTarget_;
    PointerEventData pointer_;
    bool pressed_ = false;
    bool blockedByAd_ = false;
    int fittedW_ = 0;
    int fittedH_ = 0;
};

} // namespace engine
