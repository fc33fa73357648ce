#pragma once
/// The result screens' interstitial rule: from the fourth normal level on (0-based level index
/// 3 and above) an interstitial is requested before the screen opens; the ad layer applies its
/// own spacing.

void ShowInterstitialFromFourthLevel();
