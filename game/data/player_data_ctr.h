#pragma once
/// The player's progress service: holds the one progress record, reads it at start-up (or makes a
/// new one), matches it against the skin and level tables, applies the game's progress events,
/// saves the record to "d.dat" in the persistent data folder, and announces every change.
/// Created on first access (`PlayerDataCtr::Instance()`); main thread only.
///
/// Saving never damages the previous file (it is replaced atomically), and a save that fails (a
/// full disk, a read-only folder) is logged while the game runs on with the record in memory. A
/// progress file that cannot be read at start-up (wrong key, damaged, truncated, too long, not a
/// progress record) is kept aside as "d.dat.corrupt.<n>" (a new number each time) with one error
/// line, and the game starts on a new record.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/event.h"
#include "framework/core/controller.h"
#include "game/data/player_data.h"

class PlayerDataCtr : public SingletonController<PlayerDataCtr> {
public:
    /// Receives the level-end analytics event (game mode, level counted from 1, result).
    using LevelEndReporter =
        std::function<void(std::string_view gameMode, std::int64_t level, std::string_view result)>;

    /// The one progress record of the running game, shared by everyone who reads it; null until
    /// `Load` has run.
    static ::PlayerData* PlayerData() { return data_.get(); }
    static void SetPlayerData(std::unique_ptr<::PlayerData> data) { data_ = std::move(data); }

    engine::Event<int> onUnlockedSkin;           ///< A skin was unlocked (skin id).
    engine::Event<int> onUpdateSkin;             ///< The skin in use changed (skin id).
    engine::Event<int> onUnlockedChallengeLevel; ///< A challenge level was unlocked (its id).
    engine::Event<int> onPassedChallengeLevel;   ///< A challenge level was passed (its id).

    /// Full path of the progress file, set by `Init()`.
    std::string file;

    /// Sets `file` to "<persistent data folder>/d.dat" and takes the save key from the setting
    /// `save_key` (16 printable ASCII characters; never logged). Throws std::invalid_argument
    /// naming the setting when it is missing or malformed.
    void Init() override;

    /// Reads the progress file or, when there is none, makes a new record (`OnNewData`); then calls
    /// `callback` when one is given. An unreadable file is moved to "<file>.corrupt.<n>" (n one
    /// more than any kept before; no kept file is ever replaced, the newest ten are kept) and logged
    /// as one error line; the game then runs on a new record. A file that cannot even be opened
    /// (e.g. no permission), something other than a regular file in its place (a folder, a FIFO),
    /// or a file that cannot be moved aside throws std::system_error, so that nothing overwrites it.
    void Load(const std::function<void()>& callback = {});

    /// Writes the record to `file` with the save key. A write error (a full disk, a read-only
    /// folder) is logged as an error and answered with false: the record in memory keeps its
    /// changes, the previous file stays as it was, and the next save writes the whole record again.
    bool Save();

    /// Fills a new record: skin 1001 in use and owned, no challenge-level records.
    void OnNewData();

    /// A normal level was passed: reports the level end ("Common", counter + 1, "StageSucc"),
    /// advances the counter, unlocks (and saves) every locked challenge level whose UnlockIndex
    /// equals the new counter, then saves.
    void UpdateLevel();

    /// Sets the skin in use, raises `onUpdateSkin`, saves.
    void UpdateSKin(int skin);

    /// Marks the first record of that skin owned, raises `onUnlockedSkin` (also when no record
    /// matched), saves.
    void UnlockSkin(int id);

    /// Appends a locked record for every skin row (anything with an `ID`) that has none yet, in
    /// table order; existing records keep their flags.
    template <class Rows> void InitSkins(const Rows& rows) {
        auto& skins = *Data().Skins;
        for (const auto& row : rows) {
            const std::int32_t id = RowOf(row).ID;
            if (FindSkin(id) == nullptr) {
                skins.Add(SkinData{id, false});
            }
        }
    }

    /// Whether the first record of that skin is owned; false when there is no such record.
    bool IsSkinUnlocked(int id) const;

    /// Appends a locked, unpassed record for every challenge row (anything with `ID` and
    /// `LevelUnlock`) that has none yet, in table order, with the row's LevelUnlock as its
    /// UnlockIndex; existing records keep their flags and their stored UnlockIndex.
    template <class Rows> void InitChallengeLevels(const Rows& rows) {
        auto& levels = *Data().ChallengeLevels;
        for (const auto& row : rows) {
            const auto& r = RowOf(row);
            if (FindChallengeLevel(r.ID) == nullptr) {
                levels.Add(ChallengeLevelData{r.ID, false, false, r.LevelUnlock});
            }
        }
    }

    /// Marks the first record of that challenge level unlocked, saves, then raises
    /// `onUnlockedChallengeLevel` (also when no record matched).
    void UnlockChallengeLevel(int id);

    /// Marks the first record of that challenge level passed, saves, then raises
    /// `onPassedChallengeLevel`; nothing when no record matches.
    void PassChallengeLevel(int id);

    /// True when some challenge-level record is unlocked and not passed.
    bool IsExitNotPassedChallengeLevel() const;

    /// True when some challenge-level record is still locked.
    bool IsExitLockedChallengeLevel() const;

    /// Replaces where the level-end event of `UpdateLevel` goes (tests); without one it goes to
    /// `SDKCtr::LogLevelEnd`.
    static void SetLevelEndReporter(LevelEndReporter reporter) { reporter_ = std::move(reporter); }

private:
    static ::PlayerData& Data();
    SkinData* FindSkin(int id) const;
    ChallengeLevelData* FindChallengeLevel(int id) const;
    static void ReportLevelEnd(std::string_view gameMode, std::int64_t level, std::string_view result);

    template <class R> static const auto& RowOf(const R& row) {
        if constexpr (std::is_pointer_v<R>) {
            return *row;
        } else {
            return row;
        }
    }

    std::string key_;
    bool saveFailed_ = false;
    static inline std::unique_ptr<::PlayerData> data_;
    static inline LevelEndReporter reporter_;
};
