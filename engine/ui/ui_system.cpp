/*
 * Routes the primary pointer to UI components and turns the canvas hierarchy into a draw list.
 * OnInput fits the canvases, lets ads claim the pointer, raycasts once, then handles press, drag,
 * release and scroll in that order. The press, hit and drag references stored on press carry a
 * gesture across frames until release clears them. OnRender walks the canvases in ascending
 * sorting order, while Raycast walks the same list backwards so that what is drawn last is hit
 * first.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/platform/ad_mediation.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"

namespace engine {

namespace {

// The first enabled component implementing H on `start` or an ancestor.
template <class H> Component* FindHandler(GameObject* start) {
    // The search starts at the object itself and climbs, so the nearest handler wins. A null start
    // returns null, which lets callers pass a missed hit straight in.
    for (Transform* t = start ? start->transform() : nullptr; t; t = t->Parent()) {
        for (auto& c : t->gameObject()->Components()) {
            if (c->IsAlive() && c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) {
                return c.get();
            }
        }
    }
    return nullptr;
}

// The reference must hold a Component, because the static_cast is unchecked. An empty reference or
// a component without H gives null.
template <class H> H* As(const RefBase& ref) {
    return dynamic_cast<H*>(static_cast<Component*>(ref.GetObject()));
}

// Topmost hit in draw order: children after their parent, later siblings after earlier ones, so
// walk the tree backwards.
Graphic* RaycastTree(Transform* t, Vec2 p) {
    GameObject* go = t->gameObject();
    // Returning before the children are visited takes the whole subtree out of hit testing.
    if (!go->ActiveInHierarchy()) {
        return nullptr;
    }
    auto& kids = t->Children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        if (Graphic* g = RaycastTree(*it, p)) {
            return g;
        }
    }
    // The object's own graphics are tried only after its descendants miss, since children are
    // drawn over their parent.
    for (auto* g : go->GetComponents<Graphic>()) {
        if (g->IsActiveAndEnabled() && g->raycastTarget && g->HitTest(p)) {
            return g;
        }
    }
    return nullptr;
}

void DrawTree(Transform* t, UiDrawList& list) {
    GameObject* go = t->gameObject();
    if (!go->ActiveInHierarchy()) {
        return;
    }
    for (auto* g : go->GetComponents<Graphic>()) {
        if (g->IsActiveAndEnabled()) {
            g->Draw(list);
        }
    }
    // The scissor is pushed after this object's own graphics, so a mask clips its descendants but
    // not itself.
    Mask* mask = go->GetComponent<Mask>();
    bool clip = mask && mask->IsActiveAndEnabled();
    if (clip) {
        list.PushScissor(mask->ScreenRect());
    }
    for (Transform* c : t->Children()) {
        DrawTree(c, list);
    }
    // Uses the decision taken before the recursion, so each push has its pop even if the mask's
    // state were to change meanwhile.
    if (clip) {
        list.PopScissor();
    }
}

} // namespace

UISystem& UISystem::Current() {
    return World::Current().GetOrAddSystem<UISystem>();
}

bool UISystem::IsPointerOverGameObject() const {
    return blockedByAd_ || static_cast<bool>(hovered_);
}

// Registering the same canvas twice is a no-op. New canvases go to the end, and that order breaks
// ties in SortedCanvases.
void UISystem::Register(Canvas* c) {
    for (auto& r : canvases_) {
        if (r.Get() == c) {
            return;
        }
    }
    canvases_.emplace_back(c);
}

void UISystem::Unregister(Canvas* c) {
    std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return !r || r.Get() == c; });
}

// The stable sort keeps registration order for equal values: A(0), B(5), C(0) come out as A, C, B.
// Raycast therefore tries B, C, A.
std::vector<Canvas*> UISystem::SortedCanvases() const {
    std::vector<Canvas*> out;
    for (auto& r : canvases_) {
        if (r && r->IsActiveAndEnabled() && r->IsRootCanvas()) {
            out.push_back(r.Get());
        }
    }
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

Graphic* UISystem::Raycast(Vec2 p) const {
    auto canvases = SortedCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (Graphic* g = RaycastTree((*it)->transform(), p)) {
            return g;
        }
    }
    return nullptr;
}

void UISystem::FitCanvases() {
    int w = Screen::Width();
    int h = Screen::Height();
    // The fitted size starts at 0 x 0, so the first call with a real screen size fits the
    // canvases; later calls do work only when the size changes.
    if (w == fittedW_ && h == fittedH_) {
        return;
    }
    fittedW_ = w;
    fittedH_ = h;
    for (auto& r : canvases_) {
        if (r) {
            r->FitToScreen(w, h);
        }
    }
}

void UISystem::OnInput(World& world) {
    FitCanvases();
    std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });

    Vec2 pos = Input::PointerPosition();
    blockedByAd_ = false;
    // Ads on screen come first: a full-screen ad takes every tap, a banner the taps on it.
    if (auto* ads = world.GetSystem<AdMediation>()) {
        blockedByAd_ = ads->Overlay().visible;
        // HandleTap is called only on the frame of a press. Overlay visibility is read again
        // afterwards because the tap may have changed it, and a tap the ad took ends the frame's
        // UI input either way.
        bool tookTap = Input::PointerPressed() && ads->HandleTap(pos);
        if (tookTap || ads->Overlay().visible) {
            hovered_.Reset();
            // Clearing the press state here keeps a later hold or release from continuing a
            // gesture that began before the ad.
            pressed_ = false;
            pointer_.dragging = false;
            return;
        }
    }
    Graphic* hit = Raycast(pos);
    hovered_ = hit;
    // The delta needs the previous position, so it is computed before the position is overwritten.
    pointer_.delta = pos - pointer_.position;
    pointer_.position = pos;
    pointer_.scrollDelta = Input::MouseScrollDelta();

    if (Input::PointerPressed()) {
        pressed_ = true;
        pointer_.pressPosition = pos;
        pointer_.dragging = false;
        // A press starts with no movement, so the jump from the last pointer position is not
        // reported as a drag.
        pointer_.delta = Vec2(0);
        GameObject* go = hit ? hit->gameObject() : nullptr;
        pressHit_.Reset(go);
        if (Component* c = FindHandler<IPointerDownHandler>(go)) {
            pressTarget_.Reset(c);
            dynamic_cast<IPointerDownHandler*>(c)->OnPointerDown(pointer_);
        } else {
            // Without a pointer-down handler, the nearest click handler becomes the press target,
            // so it can still receive OnPointerUp if it implements that.
            pressTarget_.Reset(FindHandler<IPointerClickHandler>(go));
        }
        dragTarget_.Reset(FindHandler<IDragHandler>(go));
    }

    if (pressed_ && Input::PointerHeld()) {
        // With the default threshold of 10, a press at (100, 100) becomes a drag at (106, 108),
        // exactly 10 pixels away. Without a drag target it never does, so a long slide can still
        // end as a click.
        if (!pointer_.dragging && dragTarget_ && glm::length(pos - pointer_.pressPosition) >= dragThreshold) {
            pointer_.dragging = true;
            if (Component* c =
                    FindHandler<IBeginDragHandler>(static_cast<Component*>(dragTarget_.GetObject())->gameObject())) {
                dynamic_cast<IBeginDragHandler*>(c)->OnBeginDrag(pointer_);
            }
        }
        // Runs on the same frame as OnBeginDrag too, so the movement that crossed the threshold
        // also reaches OnDrag.
        if (pointer_.dragging && pointer_.delta != Vec2(0)) {
            if (auto* d = As<IDragHandler>(dragTarget_)) {
                d->OnDrag(pointer_);
            }
        }
    }

    if (pressed_ && Input::PointerReleased()) {
        pressed_ = false;
        // Pointer-up goes to the press target wherever the release happens, and comes before the
        // end of the drag or the click.
        if (auto* up = As<IPointerUpHandler>(pressTarget_)) {
            up->OnPointerUp(pointer_);
        }
        if (pointer_.dragging) {
            if (dragTarget_) {
                if (Component* c =
                        FindHandler<IEndDragHandler>(static_cast<Component*>(dragTarget_.GetObject())->gameObject())) {
                    dynamic_cast<IEndDragHandler*>(c)->OnEndDrag(pointer_);
                }
            }
        } else {
            // A click needs the release over the element that took the press.
            Component* clickNow = FindHandler<IPointerClickHandler>(hit ? hit->gameObject() : nullptr);
            // Handlers are compared, not graphics: pressing a button's label and releasing over
            // its icon still clicks when both lead up to the same handler.
            Component* clickAtPress = nullptr;
            if (auto* pressGo = static_cast<GameObject*>(pressHit_.GetObject())) {
                clickAtPress = FindHandler<IPointerClickHandler>(pressGo);
            }
            if (clickNow && clickNow == clickAtPress) {
                dynamic_cast<IPointerClickHandler*>(clickNow)->OnPointerClick(pointer_);
            }
        }
        pointer_.dragging = false;
        pressTarget_.Reset();
        pressHit_.Reset();
        dragTarget_.Reset();
    }

    if (pointer_.scrollDelta != Vec2(0)) {
        if (Component* c = FindHandler<IScrollHandler>(hit ? hit->gameObject() : nullptr)) {
            dynamic_cast<IScrollHandler*>(c)->OnScroll(pointer_);
        }
    }
}

const UiDrawList& UISystem::BuildDrawList() {
    // The list is a member that is refilled in place, so the returned reference shows new contents
    // after the next build.
    drawList_.Clear();
    for (Canvas* c : SortedCanvases()) {
        DrawTree(c->transform(), drawList_);
    }
    return drawList_;
}

void UISystem::OnRender(World&) {
    BuildDrawList();
}

} // namespace engine
