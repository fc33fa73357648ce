#pragma once
/// Value types of the ad-mediation SDK: formats, view positions, the information that comes with
/// its events (ad, error, reward) and the start-up result.

#include <string>

namespace engine {

/// The ad formats the mediation SDK serves.
enum class AdFormat { Banner, MRec, Interstitial, Rewarded };

/// Where an ad view (banner or medium rectangle) sits on the screen.
enum class AdViewPosition {
    TopLeft,
    TopCenter,
    TopRight,
    CenterLeft,
    Centered,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

/// Why a load or a display failed.
enum class AdErrorCode {
    /// The network had no ad to give (the simulated fill rate said no).
    NoFill,
    /// The SDK was not started, or started without an SDK key.
    NotInitialised,
    /// The ad unit id is empty, or names a view that was never created.
    InvalidAdUnit,
    /// A show was asked for while no ad of that unit was loaded.
    NotReady,
    /// A full-screen show was asked for while another full-screen ad was on screen.
    AlreadyShowing,
    /// The internet was not reachable while the ad loaded.
    NoNetwork,
    /// A loaded full-screen ad could not be displayed (the simulated display-failure rate said so);
    /// the ad is used up.
    DisplayFailed,
};

/// Error information passed with load-failed and display-failed events.
struct AdError {
    AdErrorCode code = AdErrorCode::NoFill;
    std::string message;
};

/// Information about a served ad passed with most events.
struct AdInfo {
    std::string adUnitIdentifier;
    AdFormat format = AdFormat::Banner;
    std::string networkName;
    std::string placement;
    /// Revenue of one impression in US dollars (simulated).
    double revenue = 0.0;
};

/// The reward of a rewarded ad watched to the end.
struct AdReward {
    std::string label;
    int amount = 0;
};

/// Passed with the SDK's "initialised" event.
struct AdSdkConfiguration {
    bool isSuccessfullyInitialized = false;
};

/// Display name of a format ("banner", "MREC", "interstitial", "rewarded").
const char* AdFormatName(AdFormat format);

} // namespace engine
