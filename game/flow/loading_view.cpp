/*
 * Eases the shown share toward the controller's start-up progress each frame, then writes it to
 * the bar's right anchor and the caption. Unscaled time keeps the bar moving when the game's time
 * scale is zero.
 */
#include "game/flow/loading_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/flow/game_ctr.h"

void LoadingView::Update() {
    GameCtr* ctr = GameCtr::HasInstance() ? &GameCtr::Instance() : engine::FindFirstObjectOfType<GameCtr>();
    const float target = ctr ? ctr->StartupProgress() : 0.0f;
    // Never backwards; a quarter of the way each 1/60 s.
    const float step = 1.0f - std::pow(0.75f, engine::Time::UnscaledDeltaTime() * 60.0f);
    // From 0 toward 1, a 1/60 s frame shows 0.25 and the next 0.4375; a single 1/30 s frame
    // reaches the same 0.4375.
    Show(std::max(shown, shown + (target - shown) * step));
}

void LoadingView::Show(float amount) {
    shown = std::clamp(amount, 0.0f, 1.0f);
    if (engine::RectTransform* f = fill.Get()) {
        // A short pill at 0 %, so the bar keeps its round ends.
        constexpr float kMinimum = 0.06f;
        // Half loaded gives 0.06 + 0.94 * 0.5 = 0.53.
        f->SetAnchorMax({kMinimum + (1.0f - kMinimum) * shown, f->AnchorMax().y});
    }
    if (engine::Text* c = caption.Get()) {
        c->SetText("Loading... " + std::to_string(static_cast<int>(std::lround(shown * 100.0f))) + "%");
    }
}

void LoadingView::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    engine::Field(v, "fill", fill);
    engine::Field(v, "caption", caption);
}
