#pragma once
// Names of the analytics events and of their values; each value equals its constant's name.

class LogEventDef {
public:
    /// Event id: a level run starts.
    static constexpr const char* LevelStart = "LevelStart";
    /// Event id: a level run ends.
    static constexpr const char* LevelEnd = "LevelEnd";
    /// Result value: the level was passed.
    static constexpr const char* StageSucc = "StageSucc";
    /// Result value: the run failed.
    static constexpr const char* StageFail = "StageFail";
    /// Event id: a rewarded-ad offer was shown.
    static constexpr const char* RV_ButtonShow = "RV_ButtonShow";
    /// Offer places.
    static constexpr const char* RV_Skins = "RV_Skins";
    static constexpr const char* RV_Challenge = "RV_Challenge";
    static constexpr const char* RV_SkinPopup = "RV_SkinPopup";
};
