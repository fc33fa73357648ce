#pragma once
/// Haptic feedback: light and medium impact patterns (and the device's default vibration).
/// Every pattern played is recorded so tests can read it; on a desktop with a game controller
/// that SDL can rumble, the pattern also rumbles it.

#include <vector>

namespace engine {

enum class HapticPattern { LightImpact, MediumImpact, HeavyImpact, Vibrate };

class Haptics {
public:
    static void Play(HapticPattern pattern);
    /// Every pattern played since the last `ClearRecord`, in order.
    static const std::vector<HapticPattern>& Played();
    static void ClearRecord();
};

} // namespace engine
