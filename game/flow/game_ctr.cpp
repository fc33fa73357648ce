#include "game/flow/game_ctr.h"

#include "game/runner/player.h"

Player* GameCtr::GetPlayer() const {
    return player.Get();
}
Level* GameCtr::GetLevel() const {
    return currentLevel.Get();
}
void GameCtr::SetIsGameOver(bool v) {
    isGameOver = v;
}
void GameCtr::Init() {}
void GameCtr::Start() {}
void GameCtr::InitAssetPackage() {}
void GameCtr::InitCompleted() {}
Level* GameCtr::LoadLevel(const LevelConfigData&) {
    return nullptr;
}
Level* GameCtr::LoadNormalLevel() {
    return nullptr;
}
Level* GameCtr::LoadChallengeLevel(int) {
    return nullptr;
}
void GameCtr::Replay() {}
void GameCtr::LoadNextLevel() {}
std::shared_ptr<TorvaneFramework::Runtime::Config::IConfig> GameCtr::GetConfig(const std::string&) {
    return nullptr;
}
std::shared_ptr<LevelConfig> GameCtr::GetLevelConfig() {
    return nullptr;
}
std::shared_ptr<SkinConfig> GameCtr::GetSkinConfig() {
    return nullptr;
}
std::vector<LevelConfigData> GameCtr::GetNormalLevelList() {
    return {};
}
std::vector<LevelConfigData> GameCtr::GetChallengeLevelList() {
    return {};
}
int GameCtr::GetCurrentLevelIndex() const {
    return 0;
}
void GameCtr::UpdatePlayerSkin(int) {}
void GameCtr::Vibrate(engine::HapticPattern) {}
void GameCtr::PassChallengeLevel() {}

void GameCtr::VisitFields(engine::FieldVisitor& v) {
    Controller<GameCtr>::VisitFields(v);
    engine::Field(v, "playerTemplate", playerTemplate);
    engine::Field(v, "loading", loading);
}
