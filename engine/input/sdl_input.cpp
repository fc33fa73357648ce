#include "engine/input/sdl_input.h"

#include "engine/core/screen.h"

namespace engine {

namespace {
int ButtonIndex(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}
Vec2 FromWindow(int x, int y) {
    return {static_cast<float>(x), static_cast<float>(Screen::Height() - y)};
}
Vec2 FromNormalised(float x, float y) {
    return {x * static_cast<float>(Screen::Width()), (1.0f - y) * static_cast<float>(Screen::Height())};
}
} // namespace

void SdlInput::ProcessEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Touch screens also synthesise mouse events; the touch events already carry them.
        if (e.button.which == SDL_TOUCH_MOUSEID) {
            return;
        }
        int b = ButtonIndex(e.button.button);
        if (b < 0) {
            return;
        }
        queued_.push_back({e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp, b,
                           FromWindow(e.button.x, e.button.y)});
        break;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
            queued_.push_back({InputEvent::Kind::PointerMove, 0, FromWindow(e.motion.x, e.motion.y)});
        }
        break;
    case SDL_MOUSEWHEEL:
        queued_.push_back(
            {InputEvent::Kind::Scroll, 0, Vec2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y))});
        break;
    case SDL_FINGERDOWN:
        queued_.push_back({InputEvent::Kind::TouchDown, static_cast<int>(e.tfinger.fingerId),
                           FromNormalised(e.tfinger.x, e.tfinger.y)});
        break;
    case SDL_FINGERMOTION:
        queued_.push_back({InputEvent::Kind::TouchMove, static_cast<int>(e.tfinger.fingerId),
                           FromNormalised(e.tfinger.x, e.tfinger.y)});
        break;
    case SDL_FINGERUP:
        queued_.push_back({InputEvent::Kind::TouchUp, static_cast<int>(e.tfinger.fingerId),
                           FromNormalised(e.tfinger.x, e.tfinger.y)});
        break;
    default:
        break;
    }
}

void SdlInput::Drain(std::vector<InputEvent>& out) {
    out.insert(out.end(), queued_.begin(), queued_.end());
    queued_.clear();
}

} // namespace engine
