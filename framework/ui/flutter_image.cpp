/*
 * Copies a hidden template into a batch of icons at one screen point, then sends them off one by
 * one from a coroutine that nobody awaits. DoFlutter rebuilds the shared icon list before each
 * flight, and Launch works on its own copy of it. Icons that have landed stay as faded or inactive
 * objects until the next DoFlutter destroys them.
 */
#include "framework/ui/flutter_image.h"

#include <string>

#include "engine/async/awaiters.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/value_tweens.h"
#include "engine/ui/image.h"

void FlutterImage::DoFlutter(std::shared_ptr<engine::Sprite> sprite, engine::Transform* worldPos,
                             engine::Vec3 targetWorldPos, int totalSpriteCount, float moveTime,
                             int millisecondsIntervel, std::function<void()> onEveryReachedCallback,
                             std::function<void()> onCompleted, bool fadeOut, float fadeOutTime) {
    if (imageTemplate) {
        imageTemplate->gameObject()->SetActive(false);
    }
    // Destroying the icons does not cancel an earlier Launch: it keeps waiting out its delays and
    // still calls its own onCompleted.
    for (auto& img : images) {
        if (img) {
            engine::Destroy(img->gameObject());
        }
    }
    images.clear();

    // Stays at the origin also when there is no main camera to project the point.
    engine::Vec3 start(0.0f);
    if (worldPos) {
        if (engine::Camera* cam = engine::Camera::Main()) {
            start = cam->WorldToScreenPoint(worldPos->Position());
        }
    }
    // Without a template no icon is made, yet Launch still runs and calls onCompleted without any
    // delay.
    if (imageTemplate) {
        for (int i = 0; i < totalSpriteCount; ++i) {
            engine::GameObject* go = engine::Instantiate(*imageTemplate->gameObject(), transform());
            go->SetActive(true);
            go->SetName(std::to_string(i));
            auto* img = go->GetComponent<engine::Image>();
            img->SetSprite(sprite);
            img->SetNativeSize();
            go->transform()->SetPosition(start);
            images.emplace_back(img);
        }
    }
    Launch(targetWorldPos, moveTime, millisecondsIntervel, std::move(onEveryReachedCallback), std::move(onCompleted),
           fadeOut, fadeOutTime)
        .Forget();
}

engine::Task<> FlutterImage::Launch(engine::Vec3 target, float moveTime, int millisecondsIntervel,
                                    std::function<void()> onEveryReachedCallback, std::function<void()> onCompleted,
                                    bool fadeOut, float fadeOutTime) {
    // A copy: a later DoFlutter on this object replaces `images` while this flight still runs.
    std::vector<engine::Ref<engine::Image>> icons = images;
    for (auto& icon : icons) {
        if (engine::Image* img = icon.Get()) {
            engine::DoMove(img->transform(), target, moveTime)
                .OnComplete([img, fadeOut, fadeOutTime, onEveryReachedCallback] {
                    if (fadeOut) {
                        engine::DoColor(
                            img, [img] { return img->GetColor(); }, [img](engine::Color c) { img->SetColor(c); },
                            engine::Color{1, 1, 1, 0}, fadeOutTime);
                    } else {
                        img->gameObject()->SetActive(false);
                    }
                    if (onEveryReachedCallback) {
                        onEveryReachedCallback();
                    }
                });
        }
        // The wait also follows the last icon. Three icons 300 ms apart leave at 0, 300 and 600 ms
        // and onCompleted runs at about 900 ms; with a moveTime of 0.5 s the last icon lands at
        // about 1100 ms, after it.
        co_await engine::Delay(millisecondsIntervel);
    }
    if (onCompleted) {
        onCompleted();
    }
}

void FlutterImage::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    engine::Field(v, "imageTemplate", imageTemplate);
}
