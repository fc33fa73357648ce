/*
 * Shows a floating word and retires it when its animation ends. Place sets the word up and
 * activates it, and PlayAnim later leads to OnAnimCompleted, which deactivates it. The active
 * state of the object is thus the mark by which the pool tells a playing word from a finished one.
 */
#include "framework/ui/word.h"

#include "engine/async/awaiters.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "framework/ui/word_controller.h"

namespace TorvaneFramework::Runtime::UI {

void Word::Place(engine::Vec3 startPos, bool isUIPos, const std::string& path) {
    templatePath = path;
    controller = &WordController::Instance();
    originPos = startPos;
    if (!rectTransform) {
        rectTransform = dynamic_cast<engine::RectTransform*>(transform());
    }
    if (isUIPos) {
        if (rectTransform) {
            rectTransform->SetAnchoredPosition(engine::Vec2(startPos.x, startPos.y));
        }
    } else {
        transform()->SetPosition(startPos);
        engine::Vec3 local = transform()->LocalPosition();
        transform()->SetLocalPosition(engine::Vec3(local.x, local.y, 0.0f));
    }
    // Activated last, so the word does not first appear at its former place.
    gameObject()->SetActive(true);
}

void Word::PlayAnim(int delay, std::function<bool()> anim) {
    PlayAnimAsync(delay, std::move(anim)).Forget();
}

// The predicate is taken by value, so the coroutine keeps its own copy across both waits.
engine::Task<> Word::PlayAnimAsync(int delay, std::function<bool()> anim) {
    co_await engine::Delay(delay);
    if (anim) {
        co_await engine::WaitUntil(anim);
    }
    OnAnimCompleted();
}

void Word::OnAnimCompleted() {
    if (isOnDestroy) {
        return;
    }
    engine::Log::Info(gameObject()->Name() + "OnAnimCompleted");
    Clear();
    gameObject()->SetActive(false);
}

} // namespace TorvaneFramework::Runtime::UI
