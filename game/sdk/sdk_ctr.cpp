#include "game/sdk/sdk_ctr.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/settings.h"
#include "game/sdk/log_event_def.h"

namespace {
constexpr float kInterstitialSpacingSeconds = 60.0f;
} // namespace

SDKCtr::SDKCtr() : enable(engine::Settings::GetBool("ads_enabled", true)) {}

void SDKCtr::VisitFields(engine::FieldVisitor& v) {
    Controller<SDKCtr>::VisitFields(v);
    engine::Field(v, "enable", enable);
    engine::Field(v, "s_AdsSdk", s_AdsSdk);
    engine::Field(v, "attributionSDK", attributionSDK);
}

// A controller made bare (no placed one in the scene) has no wrappers: report it instead of
// failing on the missing reference.
AdsSDK* SDKCtr::Ads(const char* operation) {
    AdsSDK* ads = s_AdsSdk.Get();
    if (!ads) {
        engine::Log::Error("SDKCtr.{0}: the AdsSDK reference (s_AdsSdk) is not set", operation);
    }
    return ads;
}

AttributionSDK* SDKCtr::Attribution(const char* operation) {
    AttributionSDK* sdk = attributionSDK.Get();
    if (!sdk) {
        engine::Log::Error("SDKCtr.{0}: the AttributionSDK reference (attributionSDK) is not set", operation);
    }
    return sdk;
}

void SDKCtr::Init() {
    if (!enable) {
        return;
    }
    Controller<SDKCtr>::Init();
    if (AdsSDK* ads = Ads("Init")) {
        ads->Initialize();
    }
    if (AttributionSDK* sdk = Attribution("Init")) {
        sdk->Initialize();
    }
}

void SDKCtr::ShowBanner() {
    if (!enable) {
        return;
    }
    if (AdsSDK* ads = Ads("ShowBanner")) {
        ads->ShowBanner();
    }
}

void SDKCtr::ShowMRec() {
    if (!enable) {
        return;
    }
    if (AdsSDK* ads = Ads("ShowMRec")) {
        ads->ShowMRec();
    }
}

void SDKCtr::HideMRec() {
    if (!enable) {
        return;
    }
    if (AdsSDK* ads = Ads("HideMRec")) {
        ads->HideMRec();
    }
}

void SDKCtr::ShowInterstitial() {
    if (!enable) {
        return;
    }
    const float t = engine::Time::GetTime();
    if (t - m_LastShowInterstitial > kInterstitialSpacingSeconds) {
        if (AdsSDK* ads = Ads("ShowInterstitial")) {
            ads->ShowInterstitial();
        }
        m_LastShowInterstitial = engine::Time::GetTime();
    }
}

void SDKCtr::ShowRewarded(std::function<void(bool)> handler) {
    if (!enable) {
        if (handler) {
            handler(true);
        }
        return;
    }
    s_RewardedCallback = std::move(handler);
    s_RewardedCallFinished = false;
    AdsSDK* ads = Ads("ShowRewarded");
    if (!ads) {
        // No ad layer: the request cannot be shown, which the caller hears as a failure.
        OnRewardedCall(ADResult::Show_Failed);
        return;
    }
    // The ad layer may outlive this controller; the handler then does nothing.
    engine::Ref<SDKCtr> self(this);
    ads->ShowRewardedAd([self](ADResult result) {
        if (SDKCtr* ctr = self.Get()) {
            ctr->OnRewardedCall(result);
        }
    });
}

void SDKCtr::OnRewardedCall(ADResult result) {
    // One request gets one answer. The ad layer keeps reporting its background reloads to the
    // handler of the last request; once that flow has answered, those results are not passed on
    // (each would otherwise pop the ad-failure message again).
    if (s_RewardedCallFinished) {
        return;
    }
    bool answer = false;
    switch (result) {
    case ADResult::Load_Success:
    case ADResult::Show_Start:
    case ADResult::Show_Click:
        return;
    case ADResult::Load_Failure:
    case ADResult::Show_Failed:
        answer = false;
        break;
    case ADResult::Show_Hide:
        answer = false;
        break;
    case ADResult::Show_Finished:
        answer = true;
        break;
    }
    // Mark the flow finished before the handler runs: a handler that starts a new rewarded
    // request must not have that new flow marked finished behind its back. The handler is a copy
    // for the same reason (the new request replaces the stored one).
    s_RewardedCallFinished = true;
    if (auto callback = s_RewardedCallback) {
        callback(answer);
    }
}

void SDKCtr::LogLevelStart(const std::string& gameMode, std::int64_t level) {
    if (!enable) {
        return;
    }
    if (AttributionSDK* sdk = Attribution("LogLevelStart")) {
        sdk->TrackEvent(LogEventDef::LevelStart, "level", engine::Format("{0}_{1}", gameMode, level));
    }
}

void SDKCtr::LogLevelEnd(const std::string& gameMode, std::int64_t level, const std::string& result) {
    if (!enable) {
        return;
    }
    if (AttributionSDK* sdk = Attribution("LogLevelEnd")) {
        sdk->TrackEvent(LogEventDef::LevelEnd, "level", engine::Format("{0}_{1}", gameMode, level), "StageResults",
                        result);
    }
}

void SDKCtr::LogShowAds(const std::string& from) {
    if (!enable) {
        return;
    }
    if (AttributionSDK* sdk = Attribution("LogShowAds")) {
        sdk->TrackEvent(LogEventDef::RV_ButtonShow, "AD", from);
    }
}
