#include "game/flow/game_ctr.h"

#include <algorithm>
#include <system_error>

#include "engine/assets/asset_packages.h"
#include "engine/async/awaiters.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/application.h"
#include "engine/platform/event_log.h"
#include "framework/ui/ui_controller.h"
#include "game/camera/game_camera.h"
#include "game/data/level_number.h"
#include "game/data/player_data_ctr.h"
#include "game/finish/level_end.h"
#include "game/flow/asset_helper.h"
#include "game/runner/player.h"
#include "game/screens/lose_form.h"
#include "game/screens/menu_form.h"
#include "game/sdk/sdk_ctr.h"

using TorvaneFramework::Runtime::Config::IConfig;
using TorvaneFramework::Runtime::UI::UI;
using TorvaneFramework::Runtime::UI::UIController;

namespace {

// The screens loaded one by one when none comes with the main menu's bundle, in this order.
constexpr const char* kScreenNames[] = {"MenuForm",    "ChallengeForm", "GameForm", "LoseForm",
                                        "MessageForm", "SettingForm",   "SkinForm", "SuccForm"};

// Share of the loading bar that the package's initialisation fills; the steps after it fill the rest.
constexpr float kPackageShare = 0.6f;

int LevelIndexOfProgress() {
    const PlayerData* data = PlayerDataCtr::PlayerData();
    return data ? data->LevelIndex : 0;
}

} // namespace

Player* GameCtr::GetPlayer() const {
    return player.Get();
}

Level* GameCtr::GetLevel() const {
    return currentLevel.Get();
}

void GameCtr::SetIsGameOver(bool v) {
    if (v && isGameOver) {
        // A second hazard of a run that has already failed (a dive into water while the first
        // splash plays, a fall after it): the run ends once, with one lose screen and one end event.
        return;
    }
    if (v && RunIsWon()) {
        // Past the finish the run is won: a hazard then (she is carried onto the dance stage) must
        // not put the lose screen over the dance.
        engine::Log::Info("GameCtr: the run is won; a hazard after the finish is ignored");
        return;
    }
    isGameOver = v;
    if (v) {
        UIController::Instance().Get<LoseForm>(true, 0);
        engine::EventLog::Emit("run_failed", {{"level", LevelNumber(LevelIndexOfProgress())}});
    }
    const Level* level = currentLevel.Get();
    const bool challenge = level && level->Data().Mode != 0;
    SDKCtr::Instance().LogLevelEnd(challenge ? "Challenge" : "Common", LevelNumber(LevelIndexOfProgress()),
                                   "StageFail");
}

bool GameCtr::RunIsWon() {
    for (const LevelEnd* finish : engine::FindObjectsOfType<LevelEnd>()) {
        if (finish->IsFinished()) {
            return true;
        }
    }
    return false;
}

void GameCtr::Start() {
    Init();
}

void GameCtr::Init() {
    Controller<GameCtr>::Init();
    engine::Time::SetTargetFrameRate(60);
    PlayerDataCtr::Instance().Init();
    SDKCtr::Instance().Init();
    InitAssetPackage();
}

void GameCtr::InitAssetPackage() {
    engine::AssetPackages::Initialize();
    if (engine::AssetPackages::TryGetPackage(PackageName)) {
        return;
    }
    engine::ResourcePackage* package = engine::AssetPackages::CreatePackage(PackageName);
    engine::AssetPackages::SetDefaultPackage(package);
    InitPackageAsync(package).Forget();
}

engine::Task<> GameCtr::InitPackageAsync(engine::ResourcePackage* package) {
    if (engine::Application::Platform() == engine::RuntimePlatform::Android) {
        // The phone build: every bundle ships inside the application.
        packageInit_ = package->InitializeAsync(engine::OfflinePlayModeParameters{});
        waitStartedAt_ = engine::Time::TimeAsDouble();
        co_await engine::Delay(1000);
        waitStartedAt_ = -1.0;
        std::shared_ptr<engine::InitializationOperation> op = packageInit_;
        co_await op->Wait();
        if (op->Status() != engine::EOperationStatus::Succeed) {
            engine::Log::Error("init error");
            co_return;
        }
        InitCompleted();
    } else {
        engine::EditorSimulateModeParameters params;
        params.packageRoot = engine::EditorSimulateModeHelper::SimulateBuild(PackageName);
        packageInit_ = package->InitializeAsync(params);
        std::shared_ptr<engine::InitializationOperation> op = packageInit_;
        co_await op->Wait();
        InitCompleted();
    }
}

void GameCtr::InitCompleted() {
    try {
        PlayerDataCtr::Instance().Load();
    } catch (const std::system_error& e) {
        // Something that is no progress file (a folder, a FIFO, a device) or one that cannot be
        // opened stands where the progress belongs. It is left untouched, so the game cannot keep
        // any progress: it says so and ends, rather than waiting on the loading screen for ever.
        const std::string& file = PlayerDataCtr::Instance().file;
        engine::Log::Error("The progress file {0} cannot be used: {1}. The game has not changed it and cannot start "
                           "without it: move it out of the way (the game then starts with new progress) or put the "
                           "progress file back in its place, then start the game again.",
                           file, e.what());
        engine::EventLog::Emit("startup_failed", {{"file", file}, {"error", e.what()}});
        engine::Application::Quit(1);
        return;
    }
    ContinueStartupAsync().Forget();
}

engine::Task<> GameCtr::ContinueStartupAsync() {
    // The scene's reference to the runner's template was read with the scene, through a reader of
    // its own; the same template from the game's package shares its meshes with everything else
    // the package loads from her figure (the gates, the finish's dancer), where the scene's copy
    // would keep a second set of them in memory.
    if (playerTemplate && !playerTemplate->Location().empty()) {
        std::shared_ptr<engine::AssetHandle> handle =
            AssetHelper::LoadAssetGetOperation<engine::Prefab>(playerTemplate->Location());
        if (std::shared_ptr<engine::Prefab> shared = handle ? handle->GetAssetObject<engine::Prefab>() : nullptr) {
            playerTemplate = shared;
            playerTemplateHandle_ = handle;
        }
    }
    PlayerDataCtr& data = PlayerDataCtr::Instance();
    std::vector<LevelConfigData> challengeRows = GetChallengeLevelList();
    data.InitChallengeLevels(challengeRows);
    std::shared_ptr<SkinConfig> skins = GetSkinConfig();
    if (skins) {
        data.InitSkins(skins->Datas());
    }
    stepsProgress_ = 0.25f;

    std::vector<UI*> list;
    std::vector<engine::AssetResult<UI>> loaded = co_await AssetHelper::LoadAllAssetsASync<UI>("MenuForm", this);
    for (UI* ui : loaded) {
        list.push_back(ui);
    }
    if (list.empty()) {
        for (const char* name : kScreenNames) {
            engine::GameObject* screen = AssetHelper::LoadAsset<engine::GameObject>(name, true);
            list.push_back(screen ? screen->GetComponent<UI>() : nullptr);
        }
    }
    stepsProgress_ = 0.5f;
    UIController& ui = UIController::Instance();
    ui.Init(list);
    ui.Get<MenuForm>(true, 0);
    stepsProgress_ = 0.75f;

    if (!startLevelId_ || !LoadLevelById(*startLevelId_)) {
        LoadNormalLevel();
    }
    stepsProgress_ = 1.0f;
    if (engine::GameObject* overlay = loading.Get()) {
        overlay->SetActive(false);
    }
    data.Save();
    ready_ = true;
    const Level* level = currentLevel.Get();
    engine::EventLog::Emit(
        "startup_finished",
        {{"platform",
          engine::Application::Platform() == engine::RuntimePlatform::Android ? "offline" : "editor-simulation"},
         {"level", level ? level->Data().ID : 0},
         {"seconds", engine::Time::TimeAsDouble()}});
}

float GameCtr::StartupProgress() const {
    if (ready_) {
        return 1.0f;
    }
    float package = 0.0f;
    if (packageInit_) {
        package = packageInit_->IsDone() ? 1.0f : 0.5f * packageInit_->Progress();
        if (waitStartedAt_ >= 0.0) {
            // The phone build waits one second before it looks at the initialisation.
            const double waited = engine::Time::TimeAsDouble() - waitStartedAt_;
            package = static_cast<float>(std::clamp(waited, 0.0, 1.0)) * 0.95f;
        }
    }
    return kPackageShare * package + (1.0f - kPackageShare) * stepsProgress_;
}

Level* GameCtr::LoadLevel(const LevelConfigData& data) {
    engine::GameObject* instance = AssetHelper::LoadAsset<engine::GameObject>(data.TemplatePath, true);
    Level* level = instance ? instance->GetComponent<Level>() : nullptr;
    if (!level) {
        engine::Log::Error(instance ? "load level: the template \"{0}\" of level row {1} has no Level component"
                                    : "load level: the template \"{0}\" of level row {1} does not load",
                           data.TemplatePath, data.ID);
        engine::Destroy(instance);
        return nullptr;
    }
    currentLevel = level;

    if (Player* old = player.Get()) {
        engine::Destroy(old->gameObject());
    }
    player = nullptr;
    engine::GameObject* runner =
        playerTemplate && playerTemplate->Root() ? engine::Instantiate(*playerTemplate->Root(), nullptr) : nullptr;
    Player* p = runner ? runner->GetComponent<Player>() : nullptr;
    if (!p) {
        engine::Log::Error("load level: the runner template has no Player");
        engine::Destroy(runner);
    } else {
        player = p;
        p->Init();
        p->InitEnergy(level->BodyEnergy());
        // The runner announces her energy on every pick-up and block she touches, changed or not;
        // the events file keeps only the changes (a block wall would otherwise log one line a block).
        p->onEnergyChanged.Subscribe(p, [logged = -1.0f](float energy, float max, bool full) mutable {
            if (energy != logged) {
                logged = energy;
                engine::EventLog::Emit("energy_changed", {{"energy", energy}, {"max", max}, {"full", full}});
            }
        });
    }
    GameCamera::Instance().Clear(p ? p->transform() : nullptr);
    // The level's colliders go into the simulation now, not in the first physics step of the run.
    if (auto* physics = engine::World::Current().GetSystem<engine::PhysicsWorld>()) {
        physics->ApplyPendingChanges();
    }
    engine::Log::Info("load level: {0},mode\xEF\xBC\x9A{1}", data.ID, data.Mode);
    return level;
}

void GameCtr::Announce(Level& level, const LevelConfigData& row, int index) {
    level.Init(row);
    onLoadLevel.Raise(row.Mode, index);
    engine::EventLog::Emit("level_loaded", {{"mode", row.Mode},
                                            {"index", index},
                                            {"id", row.ID},
                                            {"template", row.TemplatePath},
                                            {"energy", level.BodyEnergy()}});
}

Level* GameCtr::LoadNormalLevel() {
    if (Level* level = currentLevel.Get()) {
        level->Clear();
    }
    const int counter = LevelIndexOfProgress();
    std::vector<LevelConfigData> list = GetNormalLevelList();
    const int n = static_cast<int>(list.size());
    if (n == 0) {
        engine::Log::Error("LoadNormalLevel: the level table has no normal level");
        return nullptr;
    }
    int i = counter;
    if (i >= n) {
        i = i % n; // after the last normal level the game starts again at the first
    }
    if (i < 0) {
        i = 0; // a damaged counter; the record itself is left as it is
    }
    const LevelConfigData row = list[static_cast<size_t>(i)];
    Level* level = LoadLevel(row);
    if (level) {
        Announce(*level, row, counter);
    }
    return level;
}

Level* GameCtr::LoadChallengeLevel(int id) {
    if (Level* level = currentLevel.Get()) {
        level->Clear();
    }
    int p = 0;
    if (const PlayerData* data = PlayerDataCtr::PlayerData(); data && data->ChallengeLevels) {
        const auto& records = *data->ChallengeLevels;
        for (std::int32_t k = 0; k < records.Count(); ++k) {
            if (records[static_cast<size_t>(k)].ID == id) {
                p = k;
                break;
            }
        }
    }
    std::vector<LevelConfigData> list = GetChallengeLevelList();
    if (p >= static_cast<int>(list.size())) {
        engine::Log::Error("LoadChallengeLevel: no challenge row at position {0} (id {1})", p, id);
        return nullptr;
    }
    const LevelConfigData row = list[static_cast<size_t>(p)];
    Level* level = LoadLevel(row);
    if (level) {
        Announce(*level, row, p);
    }
    return level;
}

Level* GameCtr::LoadLevelById(int id) {
    std::shared_ptr<LevelConfig> table = GetLevelConfig();
    if (!table) {
        return nullptr;
    }
    // Its position in its own list: what the menu caption and the events show.
    int normal = 0;
    int challenge = 0;
    for (const LevelConfigData& row : table->Datas()) {
        if (row.ID == id) {
            if (row.Mode != 0 && row.Mode != 1) {
                break;
            }
            if (Level* level = currentLevel.Get()) {
                level->Clear();
            }
            Level* level = LoadLevel(row);
            if (level) {
                Announce(*level, row, row.Mode == 0 ? normal : challenge);
            }
            return level;
        }
        normal += row.Mode == 0 ? 1 : 0;
        challenge += row.Mode == 1 ? 1 : 0;
    }
    engine::Log::Error("There is no normal or challenge level row with id {0}", id);
    return nullptr;
}

void GameCtr::Replay() {
    isGameOver = false;
    LoadNormalLevel();
}

void GameCtr::LoadNextLevel() {
    if (Level* level = currentLevel.Get()) {
        level->Clear();
    }
    LoadNormalLevel();
    Player* p = player.Get();
    GameCamera::Instance().Clear(p ? p->transform() : nullptr);
}

std::shared_ptr<IConfig> GameCtr::GetConfig(const std::string& assetName) {
    return AssetHelper::LoadAsset<IConfig>(assetName, true);
}

std::shared_ptr<LevelConfig> GameCtr::GetLevelConfig() {
    return std::dynamic_pointer_cast<LevelConfig>(GetConfig("LevelConfig"));
}

std::shared_ptr<SkinConfig> GameCtr::GetSkinConfig() {
    return std::dynamic_pointer_cast<SkinConfig>(GetConfig("SkinConfig"));
}

namespace {
std::vector<LevelConfigData> RowsOfMode(const std::shared_ptr<LevelConfig>& table, int mode) {
    std::vector<LevelConfigData> out;
    if (table) {
        for (const LevelConfigData& row : table->Datas()) {
            if (row.Mode == mode) {
                out.push_back(row);
            }
        }
    }
    return out;
}
} // namespace

std::vector<LevelConfigData> GameCtr::GetNormalLevelList() {
    return RowsOfMode(GetLevelConfig(), 0);
}

std::vector<LevelConfigData> GameCtr::GetChallengeLevelList() {
    return RowsOfMode(GetLevelConfig(), 1);
}

int GameCtr::GetCurrentLevelIndex() const {
    return LevelIndexOfProgress();
}

void GameCtr::UpdatePlayerSkin(int id) {
    PlayerDataCtr::Instance().UpdateSKin(id);
}

void GameCtr::Vibrate(engine::HapticPattern type) {
    if (isVibrate) {
        engine::Haptics::Play(type);
    }
}

void GameCtr::PassChallengeLevel() {
    const Level* level = currentLevel.Get();
    if (!level) {
        engine::Log::Error("PassChallengeLevel: no level on stage");
        return;
    }
    PlayerDataCtr::Instance().PassChallengeLevel(level->Data().ID);
    SDKCtr::Instance().LogLevelEnd("Challenge", LevelNumber(LevelIndexOfProgress()), "StageSucc");
    engine::EventLog::Emit("level_passed", {{"mode", 1}, {"id", level->Data().ID}});
}

void GameCtr::OnApplicationQuit() {
    if (PlayerDataCtr::PlayerData()) {
        PlayerDataCtr::Instance().Save();
    }
}

void GameCtr::VisitFields(engine::FieldVisitor& v) {
    Controller<GameCtr>::VisitFields(v);
    engine::Field(v, "playerTemplate", playerTemplate);
    engine::Field(v, "loading", loading);
}
