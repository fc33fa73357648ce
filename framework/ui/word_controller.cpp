/*
 * Gives out floating words, preferring a finished one of the same template to a new copy, and
 * starts icon flights. For both kinds of word, TakeFinished searches the pool first; failing that,
 * Get and Spawn copy the template, and the new word is shown and listed. A new word is listed
 * while it still plays, so being inactive, not being in the pool, marks a word as free. Flights
 * are not pooled: each request makes a new copy.
 */
#include "framework/ui/word_controller.h"

#include "engine/assets/resources.h"
#include "engine/ui/canvas.h"
#include "framework/ui/flutter_image.h"
#include "framework/ui/ui_controller.h"

namespace TorvaneFramework::Runtime::UI {

namespace {

// The first finished word of that template in the pool, taken out of it.
template <class W> W* TakeFinished(std::vector<engine::Ref<W>>& pool, const std::string& path) {
    for (auto it = pool.begin(); it != pool.end(); ++it) {
        W* w = it->Get();
        // One pool holds words of different templates, hence the path test. An active word is
        // still playing and is passed over, as are empty references.
        if (w && w->TemplatePath() == path && !w->gameObject()->ActiveSelf()) {
            // The pointer is read before this line, as erasing invalidates the iterator.
            pool.erase(it);
            return w;
        }
    }
    return nullptr;
}

} // namespace

engine::GameObject* WordController::Spawn(engine::Transform* canvasParent, const std::string& path) {
    engine::GameObject* tpl = engine::Resources::Load<engine::GameObject>(path);
    if (!tpl) {
        engine::Log::Error("No word template at {0}", path);
        return nullptr;
    }
    return engine::Instantiate(*tpl, canvasParent);
}

PictureWord* WordController::GetPictureWord(engine::Transform* canvasParent, engine::Vec3 scrrenPos, bool isUIPos,
                                            const std::string& path, int value) {
    // Only a new word is placed under canvasParent; a reused one is shown without being given it.
    // The reused word has left the pool at this point, and Recycle is what lists it again.
    if (PictureWord* w = TakeFinished(pictureWordCache, path)) {
        w->Show(scrrenPos, isUIPos, path, value);
        return w;
    }
    PictureWord* w = Get<PictureWord>(canvasParent, path);
    if (w) {
        w->Show(scrrenPos, isUIPos, path, value);
        pictureWordCache.emplace_back(w);
    }
    return w;
}

PictureWord* WordController::GetPictureWord_AttackDamage(engine::Transform* canvasParent, engine::Vec3 startPos,
                                                         bool isUIPos, int value) {
    return GetPictureWord(canvasParent, startPos, isUIPos, PictureWord_AttackDamage_Path, value);
}

TextWord* WordController::GetTextWord(engine::Transform* canvasParent, engine::Vec3 scrrenPos, bool isUIPos,
                                      const std::string& path, const std::string& content) {
    if (TextWord* w = TakeFinished(textWordCache, path)) {
        w->Show(scrrenPos, isUIPos, path, content);
        return w;
    }
    TextWord* w = Get<TextWord>(canvasParent, path);
    // A missing template or component gives null, which is returned to the caller and not put in
    // the pool.
    if (w) {
        w->Show(scrrenPos, isUIPos, path, content);
        textWordCache.emplace_back(w);
    }
    return w;
}

TextWord* WordController::GetTextWord_Upward(engine::Transform* canvasParent, engine::Vec3 startPos, bool isUIPos,
                                             const std::string& content) {
    return GetTextWord(canvasParent, startPos, isUIPos, TextWord_Upward_Path, content);
}

// Null when the screen manager has no popup canvas set; the copy is then requested with a null
// parent.
engine::Transform* WordController::PopupCanvas() {
    engine::Canvas* canvas = UIController::Instance().Canvas_Popup();
    return canvas ? canvas->transform() : nullptr;
}

TextWord* WordController::GetTextWord_Upward(const std::string& content) {
    return GetTextWord_Upward(PopupCanvas(), engine::Vec3(0.0f), true, content);
}

// The pools are typed, so the runtime class decides where the word goes. The word is not
// deactivated here: TakeFinished passes it over until its object is inactive.
void WordController::Recycle(Word* word) {
    if (auto* pw = dynamic_cast<PictureWord*>(word)) {
        pictureWordCache.emplace_back(pw);
    } else if (auto* tw = dynamic_cast<TextWord*>(word)) {
        textWordCache.emplace_back(tw);
    }
}

FlutterImage* WordController::GetFlutterImage(std::shared_ptr<engine::Sprite> sprite, engine::Transform* worldPos,
                                              engine::Vec3 targetWorldPos, int totalSpriteCount, float moveTime,
                                              int millisecondsIntervel, std::function<void()> onEveryReachedCallback,
                                              std::function<void()> onCompleted, bool fadeOut, float fadeOutTime) {
    auto* flight = Get<FlutterImage>(PopupCanvas(), FlutterImage_Path);
    if (flight) {
        // The sprite and the callbacks are moved into the flight, so they must not be used after
        // this call.
        flight->DoFlutter(std::move(sprite), worldPos, targetWorldPos, totalSpriteCount, moveTime, millisecondsIntervel,
                          std::move(onEveryReachedCallback), std::move(onCompleted), fadeOut, fadeOutTime);
    }
    return flight;
}

} // namespace TorvaneFramework::Runtime::UI
