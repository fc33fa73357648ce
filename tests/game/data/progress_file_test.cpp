// The progress file "d.dat" against reference files written by the platform serialiser
// (tests/data/nrbf, key "Qw3rTy!7uIo@9pAs").

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "framework/utils/io_util.h"
#include "framework/utils/record_json.h"
#include "game/data/player_data.h"
#include "tests/framework/utils/test_support.h"

using namespace TorvaneFramework::Runtime::Utils;
using Bytes = std::vector<std::uint8_t>;

namespace {

// What the game builds on a first start (a_fresh) and after some play (b_typical): lists grown by
// adds, as the game's own operations grow them.
PlayerData Fresh() {
    PlayerData p;
    p.SkinID = 1001;
    p.Skins.emplace();
    p.Skins->Add({1001, true});
    p.ChallengeLevels.emplace();
    return p;
}

PlayerData Typical() {
    PlayerData p;
    p.HighScores = 4821;
    p.SkinID = 1003;
    p.LevelIndex = 12;
    p.Skins.emplace();
    // The skins are added one at a time on purpose. NRBF stores a .NET list as its backing array,
    // size and version counter, so the bytes depend on how the list was filled and not just on its
    // elements.
    for (auto s : {SkinData{1001, true}, SkinData{1002, false}, SkinData{1003, true}, SkinData{1004, false},
                   SkinData{1005, true}}) {
        p.Skins->Add(s);
    }
    p.ChallengeLevels.emplace();
    p.ChallengeLevels->Add({2001, true, true, 3});
    p.ChallengeLevels->Add({2002, false, true, 7});
    p.ChallengeLevels->Add({2003, false, false, 15});
    return p;
}

} // namespace

TEST(ProgressFile, EveryValidReferenceFileDecodesToItsJson) {
    engine::LogCapture quiet;
    for (const auto& name : sr_test::kValidFixtures) {
        std::optional<PlayerData> p;
        // The variable is declared outside the macro, since the statement inside has a scope of
        // its own and the result is needed afterwards.
        ASSERT_NO_THROW(
            p = IOUtil::DeserializeObjectFromFile<PlayerData>(sr_test::DataPath(name + ".dat"), sr_test::kFixtureKey))
            << name;
        ASSERT_TRUE(p.has_value()) << name;
        EXPECT_EQ(RecordToJson(*p), sr_test::ReadText(sr_test::DataPath(name + ".json"))) << name;
    }
}

// A null root or a root of another class must throw DecodeError. An empty optional would not do,
// because the caller could not tell why there is no record.
TEST(ProgressFile, NullAndForeignRootsAreRejected) {
    engine::LogCapture quiet;
    for (const auto& name : sr_test::kRejectedFixtures) {
        EXPECT_THROW(
            IOUtil::DeserializeObjectFromFile<PlayerData>(sr_test::DataPath(name + ".dat"), sr_test::kFixtureKey),
            DecodeError)
            << name;
    }
}

TEST(ProgressFile, GameRecordsAreWrittenByteForByteAsThePlatformWritesThem) {
    const std::pair<const char*, PlayerData> cases[] = {{"a_fresh", Fresh()}, {"b_typical", Typical()}};
    for (const auto& [name, record] : cases) {
        Bytes plain, file;
        // Checked in two stages, before and after encryption: a mismatch in the first points to
        // the encoder, one in the second alone to the encryption or its key.
        EncodeNrbf(record, plain);
        EXPECT_EQ(plain, sr_test::ReadBytes(sr_test::DataPath(std::string(name) + ".nrbf"))) << name;
        IOUtil::SerializeObjectToBytes(record, sr_test::kFixtureKey, file);
        EXPECT_EQ(file, sr_test::ReadBytes(sr_test::DataPath(std::string(name) + ".dat"))) << name;
    }
}

TEST(ProgressFile, JsonRoundTripOfEveryReferenceFile) {
    // What the save tool's dump prints, its write turns back into the same record.
    engine::LogCapture quiet;
    for (const auto& name : sr_test::kValidFixtures) {
        auto p = IOUtil::DeserializeObjectFromFile<PlayerData>(sr_test::DataPath(name + ".dat"), sr_test::kFixtureKey);
        ASSERT_TRUE(p.has_value());
        // Comparing the records catches a value lost on the way back; comparing the text again
        // catches a difference that record equality does not see.
        PlayerData back = RecordFromJson<PlayerData>(RecordToJson(*p));
        EXPECT_EQ(back, *p) << name;
        EXPECT_EQ(RecordToJson(back), RecordToJson(*p)) << name;
    }
    // JSON with fields left out is refused, not filled with defaults, so an incomplete edit cannot
    // silently reset the rest of the progress.
    EXPECT_THROW(RecordFromJson<PlayerData>(R"({"HighScores": 1})"), std::invalid_argument);
}
