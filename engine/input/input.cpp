/*
 * Turns the queued events of an input source into a per-frame snapshot of buttons, scroll and
 * touches, which game code reads through static calls. OnInput first clears what lasts a single
 * frame, then drains the source and applies the events in order. The static getters look up the
 * current world's InputSystem and only read that snapshot, so their answers stay the same until
 * the next OnInput. The pointer getters merge both devices: while the touch list is not empty its
 * front entry decides, otherwise the mouse does.
 */
#include "engine/input/input.h"

#include <algorithm>

#include "engine/input/scripted_input.h"

namespace engine {

InputSystem::InputSystem() : source_(std::make_shared<ScriptedInput>()) {}

void InputSystem::OnInput(World&) {
    // held_ is left alone here, since it must last from the press to the release, however many
    // frames lie between.
    for (int b = 0; b < 3; ++b) {
        down_[b] = false;
        up_[b] = false;
    }
    scroll_ = Vec2(0);
    // Touches that ended last frame go; the rest become stationary until an event moves them.
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0);
    }
    // Without this, a frame with a null source would replay the previous frame's events.
    events_.clear();
    if (source_) {
        source_->Drain(events_);
    }
    for (const InputEvent& e : events_) {
        switch (e.kind) {
        case InputEvent::Kind::ButtonDown:
            if (InRange(e.id)) {
                held_[e.id] = true;
                down_[e.id] = true;
            }
            mouse_ = e.position;
            break;
        case InputEvent::Kind::ButtonUp:
            // A press and release drained in one frame leave down_ and up_ both true and held_
            // false, so a quick click is still seen.
            if (InRange(e.id)) {
                held_[e.id] = false;
                up_[e.id] = true;
            }
            mouse_ = e.position;
            break;
        case InputEvent::Kind::PointerMove:
            mouse_ = e.position;
            break;
        case InputEvent::Kind::Scroll:
            scroll_ += e.position;
            break;
        case InputEvent::Kind::TouchDown:
            // Appending keeps the oldest touch at the front, where the pointer getters look.
            touches_.push_back(Touch{e.id, e.position, Vec2(0), TouchPhase::Began});
            break;
        case InputEvent::Kind::TouchMove:
            for (Touch& t : touches_) {
                if (t.fingerId == e.id && t.phase != TouchPhase::Ended) {
                    // Moves add up over the frame: from x = 10, events at 14 and 20 give 4 + 6 =
                    // 10.
                    t.deltaPosition += e.position - t.position;
                    t.position = e.position;
                    // A touch that lands and moves in the same frame stays Began, or
                    // PointerPressed would miss it.
                    if (t.phase != TouchPhase::Began) {
                        t.phase = TouchPhase::Moved;
                    }
                }
            }
            break;
        case InputEvent::Kind::TouchUp:
            for (Touch& t : touches_) {
                if (t.fingerId == e.id) {
                    t.phase = TouchPhase::Ended;
                }
            }
            break;
        }
    }
}

InputSystem& Input::System() {
    return World::Current().GetOrAddSystem<InputSystem>();
}

bool Input::GetMouseButton(int button) {
    return System().MouseHeld(button);
}
bool Input::GetMouseButtonDown(int button) {
    return System().MouseDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    return System().MouseUp(button);
}
Vec2 Input::MousePosition() {
    return System().MousePosition();
}
Vec2 Input::MouseScrollDelta() {
    return System().ScrollDelta();
}
int Input::TouchCount() {
    return static_cast<int>(System().Touches().size());
}

Touch Input::GetTouch(int index) {
    auto& t = System().Touches();
    if (index < 0 || index >= static_cast<int>(t.size())) {
        // The default touch also has phase Began, so check the index against TouchCount first.
        return Touch{};
    }
    return t[static_cast<size_t>(index)];
}

bool Input::PointerHeld() {
    InputSystem& s = System();
    if (!s.Touches().empty()) {
        return s.Touches().front().phase != TouchPhase::Ended && s.Touches().front().phase != TouchPhase::Canceled;
    }
    return s.MouseHeld(0);
}

bool Input::PointerPressed() {
    InputSystem& s = System();
    if (!s.Touches().empty()) {
        return s.Touches().front().phase == TouchPhase::Began;
    }
    return s.MouseDown(0);
}

// An ended touch stays listed until the next OnInput, which lets the release be seen for one
// frame.
bool Input::PointerReleased() {
    InputSystem& s = System();
    if (!s.Touches().empty()) {
        return s.Touches().front().phase == TouchPhase::Ended;
    }
    return s.MouseUp(0);
}

Vec2 Input::PointerPosition() {
    InputSystem& s = System();
    if (!s.Touches().empty()) {
        return s.Touches().front().position;
    }
    return s.MousePosition();
}

} // namespace engine
