#pragma once
/// `PictureWord`: a number drawn from digit pictures, with extra pictures (`inserts`) placed
/// among the digits; and `PictureWord_AttackDamage`, a damage number that arcs away and fades.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/tween/tween.h"
#include "framework/ui/word.h"

namespace engine {
class Image;
class Sprite;
} // namespace engine

namespace TorvaneFramework::Runtime::UI {

/// A picture placed among a picture word's digits, at child position `index`.
struct InsertPicture : engine::Serializable {
    std::shared_ptr<engine::Sprite> sprite;
    int index = 0;

    const std::shared_ptr<engine::Sprite>& Sprite() const { return sprite; }
    int Index() const { return index; }
    void VisitFields(engine::FieldVisitor& v) override;
};

class PictureWord : public Word {
    ENGINE_COMPONENT(PictureWord)

    /// Digit pictures: entry d shows digit d (0..9).
    std::vector<std::shared_ptr<engine::Sprite>> numbers;
    std::vector<InsertPicture> inserts;
    /// Digit and insert images of the current showing.
    std::vector<engine::Ref<engine::Image>> numbersCache;
    std::vector<engine::Ref<engine::Image>> insertCache;

    using UI::Show;
    /// Places the word and writes `value` (non-negative) in digit pictures, most significant first.
    virtual void Show(engine::Vec3 startPos, bool isUIPos, const std::string& path, int value);
    /// Destroys the digit and insert images.
    void Clear() override;
    void PlayAnim(int delay = 0, std::function<bool()> anim = {}) override;
    /// The base, then back to the pool.
    void OnAnimCompleted() override;

    void VisitFields(engine::FieldVisitor& v) override;

private:
    engine::Image* AddPicture(const std::shared_ptr<engine::Sprite>& sprite, int childIndex);
};

class PictureWord_AttackDamage : public PictureWord {
    ENGINE_COMPONENT(PictureWord_AttackDamage)

    /// The fade of the first digit has finished.
    bool isCompleted = false;
    /// The fade whose completion sets `isCompleted`.
    engine::Tween tweenCallback;

    using PictureWord::Show;
    /// Shows the number, moves it along a short arc (11 points, 0.03 s apart) and fades every
    /// picture out over 1 s; the word completes once the first digit has faded.
    void Show(engine::Vec3 startPos, bool isUIPos, const std::string& path, int value) override;

private:
    engine::Task<> MoveAlong(std::vector<engine::Vec3> points);
};

} // namespace TorvaneFramework::Runtime::UI
