#pragma once
/// The bot's eye for buttons: finds the button a player taps next on the screens that are up —
/// "next" on the success screen, "return" on the lose screen, "start" on the main menu, the close
/// button of a full-screen ad once it may be closed — through ordinary scene queries: the screen's
/// component, its button's rectangle on the screen, and the UI's hit test at its middle (the
/// button must be the topmost thing there). A button is tapped only once it has stood still for a
/// moment, as a person waits for a screen to finish sliding in.

#include <optional>
#include <string>

#include "engine/math/types.h"

namespace autoplay {

/// A button to tap.
struct TapTarget {
    engine::Vec2 position{0.0f}; ///< screen pixels, origin bottom-left
    std::string what;            ///< "start", "next", "return", "close ad"
};

class ScreenTapper {
public:
    /// Looks at the screens; returns the button to tap now, if one is ready.
    std::optional<TapTarget> Find();
    /// A result screen (success or lose) is up.
    static bool ResultShown();
    /// The in-game screen is up and no other screen with a button covers it.
    static bool PlayShown();

private:
    std::string candidate_;
    engine::Vec2 last_{0.0f};
    int still_ = 0;
};

} // namespace autoplay
