#include "game/autoplay/screen_tapper.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/ad_mediation.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/screens/game_form.h"
#include "game/screens/lose_form.h"
#include "game/screens/menu_form.h"
#include "game/screens/succ_form.h"

namespace autoplay {

namespace {

/// Frames a button must keep its place before it is tapped.
constexpr int kStillFrames = 12;

/// The screen of class T that is up: screens stay in the scene when closed, with their visible
/// part (`root`) switched off.
template <class T> T* Shown() {
    for (T* screen : engine::FindObjectsOfType<T>()) {
        engine::GameObject* root = screen->root.Get();
        if (root && root->ActiveInHierarchy()) {
            return screen;
        }
    }
    return nullptr;
}

/// The middle of a button on the screen, when a tap there would reach it.
std::optional<engine::Vec2> Tappable(const engine::Ref<engine::Button>& ref) {
    engine::Button* button = ref.Get();
    if (!button || !button->IsActiveAndEnabled() || !button->Interactable()) {
        return std::nullopt;
    }
    auto* rect = dynamic_cast<engine::RectTransform*>(button->transform());
    if (!rect) {
        return std::nullopt;
    }
    engine::Vec3 corners[4];
    rect->GetWorldCorners(corners);
    const engine::Vec2 middle((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
    engine::Graphic* hit = engine::UISystem::Current().Raycast(middle);
    if (!hit || !(hit->transform() == button->transform() || hit->transform()->IsChildOf(*button->transform()))) {
        return std::nullopt;
    }
    return middle;
}

std::optional<TapTarget> Ready() {
    // A full-screen ad first: it covers everything. Its close button is tapped once the ad has
    // played (a rewarded ad's reward is kept that way).
    if (auto* ads = engine::World::Current().GetSystem<engine::AdMediation>()) {
        const engine::AdOverlay& o = ads->Overlay();
        if (o.visible) {
            if (o.secondsLeft > 0.0f) {
                return std::nullopt;
            }
            const engine::Rect& r = o.closeButton;
            return TapTarget{{r.x + r.width * 0.5f, r.y + r.height * 0.5f}, "close ad"};
        }
    }
    if (SuccForm* s = Shown<SuccForm>()) {
        if (auto p = Tappable(s->nextLevelBtn)) {
            return TapTarget{*p, "next"};
        }
        return std::nullopt;
    }
    if (LoseForm* l = Shown<LoseForm>()) {
        if (auto p = Tappable(l->returnBtn)) {
            return TapTarget{*p, "return"};
        }
        return std::nullopt;
    }
    if (MenuForm* m = Shown<MenuForm>()) {
        if (auto p = Tappable(m->startBtn)) {
            return TapTarget{*p, "start"};
        }
    }
    return std::nullopt;
}

} // namespace

bool ScreenTapper::ResultShown() {
    return Shown<SuccForm>() || Shown<LoseForm>();
}

bool ScreenTapper::PlayShown() {
    return Shown<GameForm>() && !ResultShown() && !Shown<MenuForm>();
}

std::optional<TapTarget> ScreenTapper::Find() {
    std::optional<TapTarget> t = Ready();
    if (!t) {
        candidate_.clear();
        still_ = 0;
        return std::nullopt;
    }
    if (t->what == candidate_ && std::abs(t->position.x - last_.x) < 0.5f && std::abs(t->position.y - last_.y) < 0.5f) {
        ++still_;
    } else {
        candidate_ = t->what;
        still_ = 0;
    }
    last_ = t->position;
    if (still_ < kStillFrames) {
        return std::nullopt;
    }
    still_ = 0;
    return t;
}

} // namespace autoplay
