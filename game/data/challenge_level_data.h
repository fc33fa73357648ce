#pragma once
/// One challenge-level record of the progress file.

#include <cstdint>
#include <string_view>

struct ChallengeLevelData {
    std::int32_t ID = 0;          ///< The challenge row's id (LevelConfigData).
    bool IsPass = false;          ///< The level has been passed.
    bool IsUnlocked = false;      ///< The level can be played.
    std::int32_t UnlockIndex = 0; ///< The row's LevelUnlock when the record was made; never refreshed.

    friend bool operator==(const ChallengeLevelData&, const ChallengeLevelData&) = default;

    /// Stored class name and fields, in this order (the progress file's format).
    static constexpr std::string_view NrbfClassName = "ChallengeLevelData";
    template <class V> static void NrbfFields(V&& v) {
        v("ID", &ChallengeLevelData::ID);
        v("IsPass", &ChallengeLevelData::IsPass);
        v("IsUnlocked", &ChallengeLevelData::IsUnlocked);
        v("UnlockIndex", &ChallengeLevelData::UnlockIndex);
    }
};
