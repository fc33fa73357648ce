// A passed level, from the progress service through the analytics facade and the attribution
// wrapper into the analytics file, with nothing replaced by a test double.
#include <nlohmann/json.hpp>

#include "game/data/player_data_ctr.h"
#include "tests/game/sdk/sdk_fixture.h"

using namespace sdk_test;

namespace {

class ProgressAnalyticsTest : public SdkFixture {
protected:
    void TearDown() override {
        PlayerDataCtr::ResetInstanceForTests();
        PlayerDataCtr::SetPlayerData(nullptr);
        SdkFixture::TearDown();
    }
};

TEST_F(ProgressAnalyticsTest, UpdateLevelWritesTheLevelEndToTheAnalyticsFile) {
    Make(true, Sim(0.0f, 1.0f));
    ctr->Init();
    engine::Settings::Set("save_key", "Gq5$vN8*rT2&yU4!");
    PlayerDataCtr& progress = PlayerDataCtr::Instance();
    progress.Init();
    progress.Load();
    PlayerDataCtr::PlayerData()->LevelIndex = 4;

    progress.UpdateLevel();
    const auto lines = AnalyticsLines();
    ASSERT_EQ(lines.size(), 1u);
    const auto event = nlohmann::ordered_json::parse(lines[0]);
    EXPECT_EQ(event["event"], "LevelEnd");
    EXPECT_EQ(event["params"].dump(), R"({"level":"Common_5","StageResults":"StageSucc"})");
    EXPECT_EQ(log.Count("事件上报：Id=LevelEnd, [level = Common_5, StageResults = StageSucc]"), 1);
    EXPECT_EQ(PlayerDataCtr::PlayerData()->LevelIndex, 5);
}

} // namespace
