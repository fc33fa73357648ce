/*
 * Builds a number out of one image per digit, adds the extra pictures, and hands the word back to
 * its controller when its animation completes. The damage variant builds the same images, then
 * starts a move and a set of fades that run side by side. The flag isCompleted links them to the
 * base class: PlayAnim receives a test of it.
 */
#include "framework/ui/picture_word.h"

#include "engine/assets/sprite.h"
#include "engine/async/awaiters.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/tween/value_tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "framework/ui/word_controller.h"
#include "framework/utils/engine_util.h"

namespace TorvaneFramework::Runtime::UI {

void InsertPicture::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "sprite", sprite);
    engine::Field(v, "index", index);
}

engine::Image* PictureWord::AddPicture(const std::shared_ptr<engine::Sprite>& sprite, int childIndex) {
    engine::GameObject* go = gameObject()->GetScene()->CreateGameObjectWith<engine::RectTransform>(
        sprite ? sprite->Name() : std::string("Picture"), transform());
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    auto* img = go->AddComponent<engine::Image>();
    img->raycastTarget = false;
    img->SetSprite(sprite);
    img->SetNativeSize();
    rt->SetLocalPosition(engine::Vec3(0.0f));
    rt->SetLocalScale(engine::Vec3(1.0f));
    if (sprite) {
        rt->SetSizeDelta(engine::Vec2(sprite->GetRect().width, sprite->GetRect().height));
    }
    // Set last, this moves the new picture from the end of the children to its place and shifts
    // the later ones along.
    rt->SetSiblingIndex(childIndex);
    return img;
}

void PictureWord::Show(engine::Vec3 startPos, bool isUIPos, const std::string& path, int value) {
    Place(startPos, isUIPos, path);
    // A negative value is shown as 0. The value 305 gives the characters 3, 0, 5, so numbers[3],
    // numbers[0] and numbers[5] become children 0, 1 and 2. A digit with no entry in numbers still
    // gets an image, without a sprite, so the positions hold.
    std::string digits = std::to_string(value < 0 ? 0 : value);
    for (size_t i = 0; i < digits.size(); ++i) {
        size_t d = static_cast<size_t>(digits[i] - '0');
        numbersCache.emplace_back(AddPicture(d < numbers.size() ? numbers[d] : nullptr, static_cast<int>(i)));
    }
    // Inserts come after all digits, so each index counts the digits and the inserts added before
    // it. With two inserts at index 0, the second ends up in front of the first.
    for (const InsertPicture& insert : inserts) {
        insertCache.emplace_back(AddPicture(insert.sprite, insert.index));
    }
}

void PictureWord::Clear() {
    for (auto* cache : {&numbersCache, &insertCache}) {
        for (auto& img : *cache) {
            if (img) {
                engine::Destroy(img->gameObject());
            }
        }
        cache->clear();
    }
}

void PictureWord::PlayAnim(int delay, std::function<bool()> anim) {
    Word::PlayAnim(delay, std::move(anim));
}

void PictureWord::OnAnimCompleted() {
    Word::OnAnimCompleted();
    if (!isOnDestroy && controller) {
        controller->Recycle(this);
    }
}

void PictureWord::VisitFields(engine::FieldVisitor& v) {
    Word::VisitFields(v);
    engine::Field(v, "numbers", numbers);
    engine::Field(v, "inserts", inserts);
}

void PictureWord_AttackDamage::Show(engine::Vec3 startPos, bool isUIPos, const std::string& path, int value) {
    // Reset before anything else, because a recycled word still holds true from its last showing
    // and would count as finished at once.
    isCompleted = false;
    PictureWord::Show(startPos, isUIPos, path, value);
    engine::Vec2 a = rectTransform ? rectTransform->AnchoredPosition() : engine::Vec2(startPos);
    // Start, control and end point of the arc; the control point is the midpoint of the other two
    // raised by 40. From (0, 0) they are (0, 0), (50, 10) and (100, -60).
    std::vector<engine::Vec3> handles{engine::Vec3(a.x, a.y, 0.0f),
                                      engine::Vec3((2 * a.x + 100) / 2, (2 * a.y - 60) / 2 + 40, 0.0f),
                                      engine::Vec3(a.x + 100, a.y - 60, 0.0f)};
    MoveAlong(Utils::EngineUtil::BezierCurveWithThree(handles, 10)).Forget();

    const engine::Color clear(1, 1, 1, 0);
    auto fade = [](engine::Image* img, engine::Color to) {
        return engine::DoColor(
            img, [img] { return img->GetColor(); }, [img](engine::Color c) { img->SetColor(c); }, to, 1.0f);
    };
    // The first digit's fade alone decides completion; the others take the same 1 s. With no first
    // digit the flag is set directly, as no fade would ever set it.
    if (!numbersCache.empty() && numbersCache.front()) {
        tweenCallback = fade(numbersCache.front().Get(), clear).OnComplete([this] {
            isCompleted = true;
            tweenCallback = engine::Tween();
        });
    } else {
        isCompleted = true;
    }
    for (size_t i = 1; i < numbersCache.size(); ++i) {
        if (numbersCache[i]) {
            fade(numbersCache[i].Get(), clear);
        }
    }
    for (auto& img : insertCache) {
        if (img) {
            fade(img.Get(), clear);
        }
    }
    PlayAnim(250, [this] { return isCompleted; });
}

// Takes the points by value so that the coroutine owns them across its waits. Eleven points at 30
// ms take about a third of a second, so the move ends well before the fades.
engine::Task<> PictureWord_AttackDamage::MoveAlong(std::vector<engine::Vec3> points) {
    for (const engine::Vec3& p : points) {
        if (rectTransform) {
            rectTransform->SetAnchoredPosition(engine::Vec2(p.x, p.y));
        }
        co_await engine::Delay(30);
    }
}

} // namespace TorvaneFramework::Runtime::UI
