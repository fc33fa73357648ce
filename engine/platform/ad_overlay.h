#pragma once
/// What the ad-mediation SDK has on screen, as a small model the renderer and the UI canvas draw
/// above everything else (DESIGN: frame step 7, "then ad overlays"). Rectangles are screen pixels
/// with the origin at the bottom-left, like pointer positions.

#include <string>

#include "engine/math/types.h"
#include "engine/platform/ad_types.h"

namespace engine {

/// The full-screen ad being shown (interstitial or rewarded), with its countdown and close button.
struct AdOverlay {
    /// True while a full-screen ad is on screen.
    bool visible = false;
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    /// Length of the ad in seconds (unscaled time).
    float watchSeconds = 0.0f;
    /// Seconds left on the countdown; 0 once the ad has played to the end.
    float secondsLeft = 0.0f;
    /// The close button (top-right corner). A tap on it closes the ad; closing a rewarded ad
    /// before the countdown ends forfeits the reward.
    Rect closeButton;
    /// The whole screen: a tap outside the close button is a click on the ad.
    Rect screen;
};

/// A banner or medium-rectangle view.
struct AdViewState {
    std::string adUnitId;
    AdFormat format = AdFormat::Banner;
    AdViewPosition position = AdViewPosition::BottomCenter;
    /// Fill colour of the view's strip (transparent unless set).
    Color background{0.0f, 0.0f, 0.0f, 0.0f};
    /// Shown on request (and not hidden since).
    bool visible = false;
    /// An ad is loaded into the view.
    bool loaded = false;
    /// The view's area: for a banner the full-width strip, for an MREC the ad itself.
    Rect rect;
    /// The ad content inside `rect` (320 x 50 or 300 x 250 density-independent pixels).
    Rect content;

    /// Whether there is something to draw: shown and loaded.
    bool Drawn() const { return visible && loaded; }
};

} // namespace engine
