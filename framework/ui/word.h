#pragma once
/// `Word`: base of the floating words — short-lived UI elements (a number, a text bubble) that
/// play an animation and go back to the `WordController`'s pool. Words are `UI`s but are not
/// registered with the screen manager: the controller makes them from templates in the built-in
/// resources and places them under a canvas its caller names.

#include <functional>
#include <string>

#include "engine/async/task.h"
#include "engine/core/ref.h"
#include "engine/math/types.h"
#include "framework/ui/ui.h"

namespace engine {
class RectTransform;
}

namespace TorvaneFramework::Runtime::UI {

class WordController;

class Word : public UI {
    ENGINE_COMPONENT(Word)

    /// Path of the template the word was made from.
    std::string templatePath;
    /// The pool that takes the word back.
    engine::Ref<WordController> controller;
    /// The start position given to `Show`.
    engine::Vec3 originPos{0.0f};
    /// The word's own rectangle, looked up on the first showing.
    engine::Ref<engine::RectTransform> rectTransform;
    /// Set when the word's object is being destroyed (it then never completes).
    bool isOnDestroy = false;

    const std::string& TemplatePath() const { return templatePath; }

    /// Waits `delay` ms of game time, then (when `anim` is given) until it answers true, tested
    /// every frame; then `OnAnimCompleted`. Asynchronous: returns at once.
    virtual void PlayAnim(int delay = 0, std::function<bool()> anim = {});
    /// Unless the word is being destroyed: logs "<name>OnAnimCompleted", clears the word and
    /// deactivates its object.
    virtual void OnAnimCompleted();
    void Clear() override {}
    void OnDestroy() override { isOnDestroy = true; }

protected:
    /// The common part of showing: remembers the path, the pool and the start position, and puts
    /// the word there — at the anchored position (x, y) when `isUIPos`, else at that world
    /// position on the canvas plane — then activates it.
    void Place(engine::Vec3 startPos, bool isUIPos, const std::string& path);

private:
    engine::Task<> PlayAnimAsync(int delay, std::function<bool()> anim);
};

} // namespace TorvaneFramework::Runtime::UI
