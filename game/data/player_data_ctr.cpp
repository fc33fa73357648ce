#include "game/data/player_data_ctr.h"

#include <filesystem>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/event_log.h"
#include "engine/platform/file_io.h"
#include "engine/platform/settings.h"
#include "framework/utils/io_util.h"
#include "game/data/level_number.h"
#include "game/sdk/sdk_ctr.h"

using TorvaneFramework::Runtime::Utils::DecodeError;
using TorvaneFramework::Runtime::Utils::IOUtil;

namespace {
constexpr int kDefaultSkin = 1001;
// Unreadable progress files kept aside ("d.dat.corrupt.1", ".2", ...): the newest this many.
constexpr int kKeptAside = 10;
} // namespace

void PlayerDataCtr::Init() {
    SingletonController<PlayerDataCtr>::Init();
    file = (std::filesystem::path(engine::Application::PersistentDataPath()) / "d.dat").string();
    key_ = engine::Settings::GetString("save_key");
    try {
        TorvaneFramework::Runtime::Utils::ValidateKeyString(key_);
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(std::string("PlayerDataCtr: setting save_key: ") + e.what());
    }
}

void PlayerDataCtr::Load(const std::function<void()>& callback) {
    std::optional<::PlayerData> loaded;
    try {
        loaded = IOUtil::DeserializeObjectFromFile<::PlayerData>(file, key_);
    } catch (const DecodeError& e) {
        // Keep the unreadable file (it may only need the right key) and let the game run on. Every
        // such file gets a number of its own: changing the key and back must not lose either file.
        const std::string aside = engine::SetFileAside(file, ".corrupt", kKeptAside);
        engine::Log::Error("PlayerDataCtr: progress file unreadable, kept as {0}; starting a new record: {1}", aside,
                           e.what());
        loaded.reset();
    }
    if (loaded) {
        data_ = std::make_unique<::PlayerData>(std::move(*loaded));
        // A list can be null only in a file written by something else; an empty list keeps the
        // matching and the events working.
        if (!data_->Skins) {
            data_->Skins.emplace();
        }
        if (!data_->ChallengeLevels) {
            data_->ChallengeLevels.emplace();
        }
        if (data_->LevelIndex < 0) {
            // Only a damaged or foreign file holds a negative count of passed levels. The game plays
            // the first level for it, so it counts from there: the caption, the analytics and the
            // unlocks agree with what is played, and the next save writes the count from 0.
            engine::Log::Error("PlayerDataCtr: the progress file {0} counts {1} passed levels; counting from 0", file,
                               data_->LevelIndex);
            data_->LevelIndex = 0;
        }
    } else {
        data_ = std::make_unique<::PlayerData>();
        OnNewData();
    }
    if (callback) {
        callback();
    }
}

bool PlayerDataCtr::Save() {
    try {
        IOUtil::SerializeObjectToFile(file, Data(), key_);
    } catch (const std::system_error& e) {
        // A full disk or a read-only folder must not end the game: the record in memory keeps every
        // change and the next save writes all of it.
        engine::Log::Error("PlayerDataCtr: cannot save the progress to {0}: {1}; the game runs on and saves again "
                           "at the next change",
                           file, e.what());
        saveFailed_ = true;
        return false;
    }
    if (saveFailed_) {
        engine::Log::Info("PlayerDataCtr: the progress is saved to {0} again", file);
        saveFailed_ = false;
    }
    engine::EventLog::Emit("save_written", {{"level_index", Data().LevelIndex}, {"skin", Data().SkinID}});
    return true;
}

void PlayerDataCtr::OnNewData() {
    ::PlayerData& d = Data();
    d.SkinID = kDefaultSkin;
    d.Skins.emplace();
    d.Skins->Add(SkinData{kDefaultSkin, true});
    d.ChallengeLevels.emplace();
}

void PlayerDataCtr::UpdateLevel() {
    ::PlayerData& d = Data();
    ReportLevelEnd("Common", LevelNumber(d.LevelIndex), "StageSucc");
    if (d.LevelIndex < std::numeric_limits<std::int32_t>::max()) { // the counter only grows
        d.LevelIndex += 1;
    }
    engine::EventLog::Emit("level_passed", {{"mode", 0}, {"level_index", d.LevelIndex}});
    // By index: an unlock raises an event whose handlers run in the middle of this walk.
    auto& levels = *d.ChallengeLevels;
    for (std::size_t i = 0; i < static_cast<std::size_t>(levels.Count()); ++i) {
        if (!levels[i].IsUnlocked && levels[i].UnlockIndex == d.LevelIndex) {
            levels[i].IsUnlocked = true;
            UnlockChallengeLevel(levels[i].ID);
        }
    }
    Save();
}

void PlayerDataCtr::UpdateSKin(int skin) {
    Data().SkinID = skin;
    onUpdateSkin.Raise(skin);
    Save();
}

void PlayerDataCtr::UnlockSkin(int id) {
    if (SkinData* s = FindSkin(id)) {
        s->IsUnlocked = true;
    }
    onUnlockedSkin.Raise(id);
    Save();
}

bool PlayerDataCtr::IsSkinUnlocked(int id) const {
    const SkinData* s = FindSkin(id);
    return s != nullptr && s->IsUnlocked;
}

void PlayerDataCtr::UnlockChallengeLevel(int id) {
    if (ChallengeLevelData* c = FindChallengeLevel(id)) {
        c->IsUnlocked = true;
    }
    Save();
    onUnlockedChallengeLevel.Raise(id);
}

void PlayerDataCtr::PassChallengeLevel(int id) {
    if (ChallengeLevelData* c = FindChallengeLevel(id)) {
        c->IsPass = true;
        // Saved at once, like every other change of the record: a phone may end the app at any
        // moment without a word, and the pass would be lost with it.
        Save();
        onPassedChallengeLevel.Raise(id);
    }
}

bool PlayerDataCtr::IsExitNotPassedChallengeLevel() const {
    for (const auto& c : *Data().ChallengeLevels) {
        if (c.IsUnlocked && !c.IsPass) {
            return true;
        }
    }
    return false;
}

bool PlayerDataCtr::IsExitLockedChallengeLevel() const {
    for (const auto& c : *Data().ChallengeLevels) {
        if (!c.IsUnlocked) {
            return true;
        }
    }
    return false;
}

::PlayerData& PlayerDataCtr::Data() {
    if (!data_) {
        throw std::logic_error("PlayerDataCtr: the progress record is used before Load");
    }
    return *data_;
}

SkinData* PlayerDataCtr::FindSkin(int id) const {
    for (auto& s : *Data().Skins) {
        if (s.ID == id) {
            return &s;
        }
    }
    return nullptr;
}

ChallengeLevelData* PlayerDataCtr::FindChallengeLevel(int id) const {
    for (auto& c : *Data().ChallengeLevels) {
        if (c.ID == id) {
            return &c;
        }
    }
    return nullptr;
}

// The one place the level-end event leaves this service: the analytics facade, unless a test
// installed a reporter of its own.
void PlayerDataCtr::ReportLevelEnd(std::string_view gameMode, std::int64_t level, std::string_view result) {
    if (reporter_) {
        reporter_(gameMode, level, result);
        return;
    }
    SDKCtr::Instance().LogLevelEnd(std::string(gameMode), level, std::string(result));
}
