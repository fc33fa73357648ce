/*
 * Collects input events requested by code and hands them over, in the order they were requested,
 * at the next Drain, which empties the queue. Calls that place the mouse pointer queue a move
 * ahead of any button event. ScriptInput finds or installs such a source in the input system, so
 * callers need not set one up.
 */
#include "engine/input/scripted_input.h"

#include "engine/input/input.h"

namespace engine {

void ScriptedInput::Press(Vec2 pos, int button) {
    queued_.push_back({InputEvent::Kind::PointerMove, 0, pos});
    queued_.push_back({InputEvent::Kind::ButtonDown, button, pos});
}
void ScriptedInput::Move(Vec2 pos) {
    queued_.push_back({InputEvent::Kind::PointerMove, 0, pos});
}
void ScriptedInput::Release(int button) {
    // Released where the pointer last was: after any queued move, else where the system has it.
    Vec2 pos = Input::System().MousePosition();
    // The last match wins: Press at (10, 20), then Move to (30, 40), releases at (30, 40).
    for (const InputEvent& e : queued_) {
        if (e.kind == InputEvent::Kind::PointerMove || e.kind == InputEvent::Kind::ButtonDown) {
            pos = e.position;
        }
    }
    queued_.push_back({InputEvent::Kind::ButtonUp, button, pos});
}
void ScriptedInput::ReleaseAt(Vec2 pos, int button) {
    queued_.push_back({InputEvent::Kind::PointerMove, 0, pos});
    queued_.push_back({InputEvent::Kind::ButtonUp, button, pos});
}
void ScriptedInput::TouchDown(int fingerId, Vec2 pos) {
    queued_.push_back({InputEvent::Kind::TouchDown, fingerId, pos});
}
void ScriptedInput::TouchMove(int fingerId, Vec2 pos) {
    queued_.push_back({InputEvent::Kind::TouchMove, fingerId, pos});
}
void ScriptedInput::TouchUp(int fingerId) {
    queued_.push_back({InputEvent::Kind::TouchUp, fingerId, Vec2(0)});
}
void ScriptedInput::Scroll(Vec2 delta) {
    queued_.push_back({InputEvent::Kind::Scroll, 0, delta});
}
void ScriptedInput::Tap(Vec2 pos) {
    Press(pos);
    queued_.push_back({InputEvent::Kind::ButtonUp, 0, pos});
}

void ScriptedInput::Drain(std::vector<InputEvent>& out) {
    out.insert(out.end(), queued_.begin(), queued_.end());
    queued_.clear();
}

ScriptedInput& ScriptInput() {
    InputSystem& sys = Input::System();
    // The cast also gives null for a source of another type, which SetSource below then replaces.
    if (auto* s = dynamic_cast<ScriptedInput*>(sys.Source())) {
        return *s;
    }
    auto s = std::make_shared<ScriptedInput>();
    // Taken before the move, which leaves `s` empty.
    ScriptedInput& ref = *s;
    sys.SetSource(std::move(s));
    return ref;
}

} // namespace engine
