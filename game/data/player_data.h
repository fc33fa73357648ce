#pragma once
/// The player's progress record: the root object of the progress file "d.dat".

#include <cstdint>
#include <optional>
#include <string_view>

#include "framework/utils/record_list.h"
#include "game/data/challenge_level_data.h"
#include "game/data/skin_data.h"

struct PlayerData {
    template <class T> using List = TorvaneFramework::Runtime::Utils::RecordList<T>;

    std::int32_t HighScores = 0; ///< A best score: stored, but nothing in the game reads or changes it.
    std::int32_t SkinID = 0;     ///< Id of the skin in use.
    std::int32_t LevelIndex = 0; ///< Number of normal levels passed; only grows.
    /// One record per skin row ever seen. A list is null only in a file written by something else.
    std::optional<List<SkinData>> Skins;
    /// One record per challenge row ever seen, in the order the rows were first seen.
    std::optional<List<ChallengeLevelData>> ChallengeLevels;

    friend bool operator==(const PlayerData&, const PlayerData&) = default;

    /// Stored class name and fields, in this order (the progress file's format).
    static constexpr std::string_view NrbfClassName = "PlayerData";
    template <class V> static void NrbfFields(V&& v) {
        v("HighScores", &PlayerData::HighScores);
        v("SkinID", &PlayerData::SkinID);
        v("LevelIndex", &PlayerData::LevelIndex);
        v("Skins", &PlayerData::Skins);
        v("ChallengeLevels", &PlayerData::ChallengeLevels);
    }
    /// The script library our files name. Every file ever written carries it, so it never changes;
    /// readers accept any library name.
    static constexpr std::string_view NrbfLibraryName =
        "RunnerGame, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
};
