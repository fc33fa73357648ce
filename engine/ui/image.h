#pragma once
/// `Image`: a sprite (or, without one, a plain rectangle) drawn over the element's rectangle in
/// its colour. Simple images stretch the sprite; sliced ones keep the sprite's borders at their
/// size and stretch the middle (panels, buttons); filled ones show only `fillAmount` of it, cut
/// horizontally, vertically or radially from `fillOrigin`.

#include <memory>

#include "engine/render/canvas_drawer.h"
#include "engine/ui/graphic.h"

namespace engine {

class Sprite;

enum class ImageType { Simple = 0, Sliced = 1, Filled = 3 };

class Image : public Graphic {
    ENGINE_COMPONENT(Image)

    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool fillCenter = true;

    /// Share of the image shown when filled, clamped to [0, 1].
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    std::shared_ptr<Sprite> GetSprite() const { return sprite; }
    void SetSprite(std::shared_ptr<Sprite> s) { sprite = std::move(s); }
    /// Sizes the element to the sprite's own size (100 canvas units per sprite unit).
    void SetNativeSize();

    void Draw(UiDrawList& list) const override;
    void VisitFields(FieldVisitor& v) override;

private:
    float fillAmount_ = 1.0f;
};

} // namespace engine

ENGINE_ENUM_NAMES(engine::ImageType, {"Simple", 0}, {"Sliced", 1}, {"Filled", 3});
ENGINE_ENUM_NAMES(engine::FillMethod, {"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3},
                  {"Radial360", 4});
