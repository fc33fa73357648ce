#include "game/autoplay/pointer_driver.h"

#include <array>
#include <cmath>

#include "engine/core/screen.h"
#include "engine/ui/ui_system.h"

namespace autoplay {

namespace {

/// Where a thumb rests: the lower middle of the screen first, then a little aside.
constexpr std::array<engine::Vec2, 6> kRestSpots{
    {{0.5f, 0.3f}, {0.5f, 0.2f}, {0.5f, 0.4f}, {0.35f, 0.3f}, {0.65f, 0.3f}, {0.5f, 0.12f}}};
/// How far from the middle (a share of the width) the finger drags before it is put down again.
constexpr float kRegrip = 0.35f;

engine::Vec2 ScreenSize() {
    return {static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
}

} // namespace

void PointerDriver::Hold() {
    if (held_) {
        return;
    }
    const engine::Vec2 size = ScreenSize();
    for (engine::Vec2 spot : kRestSpots) {
        const engine::Vec2 p = spot * size;
        if (!engine::UISystem::Current().Raycast(p)) {
            input_->Press(p);
            at_ = p;
            held_ = true;
            return;
        }
    }
}

void PointerDriver::Drag(float pixels) {
    if (!held_) {
        return;
    }
    const engine::Vec2 size = ScreenSize();
    if (pixels == 0.0f && std::abs(at_.x - 0.5f * size.x) > kRegrip * size.x) {
        // Far enough to one side: lift and put the finger down in the middle again. The runner
        // takes the new touch's first frame as a step toward it, so only in a frame of no drag.
        Release();
        return;
    }
    if (pixels != 0.0f) {
        at_.x += pixels;
        input_->Move(at_);
    }
}

void PointerDriver::Release() {
    if (!held_) {
        return;
    }
    input_->ReleaseAt(at_);
    held_ = false;
}

void PointerDriver::Tap(engine::Vec2 position) {
    Release();
    input_->Tap(position);
    at_ = position;
}

} // namespace autoplay
