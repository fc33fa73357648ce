#pragma once
/// Input of the current world: the mouse, touches and the primary pointer (the left mouse button
/// or the first touch). Positions are pixels with the origin at the bottom-left of the screen.
/// The state is updated once per frame, in step 1, from the world's input source.

#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input_event.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0};
    Vec2 deltaPosition{0};
    TouchPhase phase = TouchPhase::Began;
};

/// The world system holding the input state.
class InputSystem : public WorldSystem {
public:
    InputSystem();
    SystemSlot Slot() const override { return SystemSlot::Input; }
    void OnInput(World& world) override;

    /// Replaces the input source (the scripted source by default).
    void SetSource(std::shared_ptr<InputSource> source) { source_ = std::move(source); }
    InputSource* Source() const { return source_.get(); }

    bool MouseHeld(int button) const { return InRange(button) && held_[button]; }
    bool MouseDown(int button) const { return InRange(button) && down_[button]; }
    bool MouseUp(int button) const { return InRange(button) && up_[button]; }
    Vec2 MousePosition() const { return mouse_; }
    Vec2 ScrollDelta() const { return scroll_; }
    const std::vector<Touch>& Touches() const { return touches_; }

private:
    static bool InRange(int b) { return b >= 0 && b < 3; }
    std::shared_ptr<InputSource> source_;
    std::vector<InputEvent> events_;
    bool held_[3] = {false, false, false};
    bool down_[3] = {false, false, false};
    bool up_[3] = {false, false, false};
    Vec2 mouse_{0};
    Vec2 scroll_{0};
    std::vector<Touch> touches_;
};

class Input {
public:
    static bool GetMouseButton(int button);
    /// Pressed during this frame.
    static bool GetMouseButtonDown(int button);
    /// Released during this frame.
    static bool GetMouseButtonUp(int button);
    static Vec2 MousePosition();
    static Vec2 MouseScrollDelta();
    static int TouchCount();
    /// The touch at `index` (0 = the first touch still down or just ended).
    static Touch GetTouch(int index);

    /// The primary pointer: left mouse button or first touch.
    static bool PointerHeld();
    static bool PointerPressed();
    static bool PointerReleased();
    static Vec2 PointerPosition();

    static InputSystem& System();
};

} // namespace engine
