/*
 * Converts SDL mouse, wheel and touch events to engine events and holds them until the next Drain.
 * Conversion happens as each event arrives, so a position uses the screen size and window mapping
 * of that moment, not those at Drain. Mouse positions arrive in window coordinates and touches as
 * fractions of the window, hence the two conversion helpers.
 */
#include "engine/input/sdl_input.h"

#include <SDL2/SDL_video.h>

#include "engine/core/screen.h"

namespace engine {

namespace {
// SDL numbers middle before right, so the engine's order needs a lookup. -1 makes ProcessEvent
// drop other buttons.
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
} // namespace

Vec2 SdlInput::FromWindow(Uint32 windowId, int x, int y) const {
    if (mapping_) {
        int w = 0;
        int h = 0;
        if (SDL_Window* win = SDL_GetWindowFromID(windowId)) {
            SDL_GetWindowSize(win, &w, &h);
        }
        // An unknown window or one without a size would mean dividing by zero, so it falls back to
        // the plain flip below.
        if (w > 0 && h > 0) {
            return mapping_(
                Vec2(static_cast<float>(x) / static_cast<float>(w), static_cast<float>(y) / static_cast<float>(h)));
        }
    }
    // SDL counts y from the top: on a 960 high screen, y = 100 becomes 860.
    return {static_cast<float>(x), static_cast<float>(Screen::Height() - y)};
}

Vec2 SdlInput::FromNormalised(float x, float y) const {
    if (mapping_) {
        return mapping_(Vec2(x, y));
    }
    // Fractions also run from the top: y = 0.25 on a 960 high screen becomes 720.
    return {x * static_cast<float>(Screen::Width()), (1.0f - y) * static_cast<float>(Screen::Height())};
}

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
                           FromWindow(e.button.windowID, e.button.x, e.button.y)});
        break;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
            queued_.push_back(
                {InputEvent::Kind::PointerMove, 0, FromWindow(e.motion.windowID, e.motion.x, e.motion.y)});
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
    // Appends, so events already in `out` stay ahead of these.
    out.insert(out.end(), queued_.begin(), queued_.end());
    queued_.clear();
}

} // namespace engine
