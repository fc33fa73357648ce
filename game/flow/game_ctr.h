#pragma once
/// `GameCtr`: the spine of the game. Placed in the game scene; its start-up fixes the frame rate,
/// brings up the player data, the ad layer and the asset package, registers the screens, opens
/// the main menu and loads the level of the current progress. Afterwards it loads normal and
/// challenge levels on request, creates a fresh runner for each, records failed runs and passed
/// challenge levels, and offers the level and skin tables.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/prefab.h"
#include "engine/async/task.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "engine/platform/haptics.h"
#include "framework/core/config.h"
#include "framework/core/controller.h"
#include "game/flow/level.h"
#include "game/flow/level_config.h"
#include "game/flow/skin_config.h"

class Player;
namespace engine {
class AssetHandle;
class InitializationOperation;
class ResourcePackage;
} // namespace engine

class GameCtr : public TorvaneFramework::Runtime::Core::Controller<GameCtr> {
    ENGINE_COMPONENT(GameCtr)

    /// The runner's template (its root carries `Player`), instantiated for every level.
    std::shared_ptr<engine::Prefab> playerTemplate;
    /// The loading overlay, hidden when start-up has finished.
    engine::Ref<engine::GameObject> loading;
    static constexpr const char* PackageName = "DefaultPackage";

    bool isGameOver = false;
    /// Vibration switch; memory only, on at every start.
    bool isVibrate = true;
    engine::Ref<Level> currentLevel;
    engine::Ref<Player> player;

    /// Raised after every level load with (mode, index).
    engine::Event<int, int> onLoadLevel;

    Player* GetPlayer() const;
    Level* GetLevel() const;
    bool IsGameOver() const { return isGameOver; }
    /// Setting true opens the lose screen; every write logs the level end "StageFail". A run fails
    /// once: setting true again, or once the finish has been crossed, does nothing.
    void SetIsGameOver(bool v);
    bool IsVibrate() const { return isVibrate; }
    void SetIsVibrate(bool v) { isVibrate = v; }

    /// Start-up; runs once, when the component is first started.
    void Init() override;
    void Start() override;
    void InitAssetPackage();
    /// Loads the progress record and goes on with the start-up. When the progress file cannot be
    /// used at all (something other than a file in its place, no permission), which the player-data
    /// service leaves untouched, it logs what is wrong and where, and asks the app to end with
    /// exit status 1.
    void InitCompleted();

    Level* LoadLevel(const LevelConfigData& data);
    Level* LoadNormalLevel();
    Level* LoadChallengeLevel(int id);
    void Replay();
    void LoadNextLevel();

    std::shared_ptr<TorvaneFramework::Runtime::Config::IConfig> GetConfig(const std::string& assetName);
    std::shared_ptr<LevelConfig> GetLevelConfig();
    std::shared_ptr<SkinConfig> GetSkinConfig();
    std::vector<LevelConfigData> GetNormalLevelList();
    std::vector<LevelConfigData> GetChallengeLevelList();
    int GetCurrentLevelIndex() const;
    void UpdatePlayerSkin(int id);
    /// Plays one haptic pattern of `type` when vibration is on.
    void Vibrate(engine::HapticPattern type);
    void PassChallengeLevel();

    /// Loads the level row with this id (normal or challenge) instead of the progress level, for
    /// level designers (the app's --level). The progress record is not changed by the load.
    /// Null (with an error line) when no row has that id.
    Level* LoadLevelById(int id);
    /// Makes start-up put the level row `id` on stage instead of the progress level (the app's
    /// --level, for level designers); set before the controller starts.
    void SetStartLevel(int id) { startLevelId_ = id; }
    /// Start-up has finished: the menu is open, the first level is on stage, the record is saved.
    bool IsReady() const { return ready_; }
    /// How far start-up has come, 0 to 1 (the loading overlay's bar follows it).
    float StartupProgress() const;
    /// The app is ending: writes the progress record once more (every change is saved when it is
    /// made; this last write also retries one that failed, e.g. on a full disk).
    void OnApplicationQuit();

    void VisitFields(engine::FieldVisitor& v) override;

private:
    /// Whether the runner has crossed the finish of the level on stage.
    static bool RunIsWon();
    engine::Task<> InitPackageAsync(engine::ResourcePackage* package);
    engine::Task<> ContinueStartupAsync();
    /// Init on the new level, then onLoadLevel and the "level_loaded" event.
    void Announce(Level& level, const LevelConfigData& row, int index);

    bool ready_ = false;
    std::optional<int> startLevelId_;
    // Start-up progress: the package's initialisation, then the steps after it.
    std::shared_ptr<engine::InitializationOperation> packageInit_;
    double waitStartedAt_ = -1.0; // game time the phone build's 1 s wait began
    float stepsProgress_ = 0.0f;
    // The runner's template as the game's package holds it (see ContinueStartupAsync).
    std::shared_ptr<engine::AssetHandle> playerTemplateHandle_;
};
