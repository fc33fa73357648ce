/*
 * Runs the progress service through whole starts of the game against a real encrypted file in a
 * temporary directory, and compares the record in memory with the one decoded from disk. A start
 * goes Init, which needs the key, then Load, then the matching of the two tables, which changes
 * the record in memory without writing it. The service instance, the current record, the level-end
 * reporter and the settings are process-wide, so the fixture sets them up and clears them around a
 * test. Several tests count saves by their log line, so where they clear the log matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include <sys/stat.h>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/settings.h"
#include "framework/utils/io_util.h"
#include "game/data/player_data_ctr.h"
#include "tests/framework/utils/test_support.h"
#include "tests/support/file_size_limit.h"

using namespace TorvaneFramework::Runtime::Utils;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Table rows as the game's tables hand them over.
struct SkinRow {
    std::int32_t ID;
};
struct LevelRow {
    std::int32_t ID;
    std::int32_t LevelUnlock;
};

// Sixteen printable characters, a shape the settings accept; the malformed-key test at the end has
// 8 characters, 17 characters and a control character refused.
constexpr const char* kKey = "Gq5$vN8*rT2&yU4!";

class PlayerDataCtrTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Settings::Set("save_key", kKey);
        engine::Application::SetPersistentDataPath(dir.Path().string());
        // The views are copied into strings because the entries are read long after the call that
        // reported them. The lambda holds this fixture's address, so TearDown has to remove it
        // before the fixture goes away.
        PlayerDataCtr::SetLevelEndReporter([this](std::string_view mode, std::int64_t level, std::string_view result) {
            levelEnds.emplace_back(std::string(mode), level, std::string(result));
        });
    }
    void TearDown() override {
        PlayerDataCtr::ResetInstanceForTests();
        PlayerDataCtr::SetPlayerData(nullptr);
        PlayerDataCtr::SetLevelEndReporter({});
        engine::Settings::Clear();
    }

    // A start of the game: a fresh service, Init, Load (with its callback), the table matching.
    PlayerDataCtr& Start(const std::vector<SkinRow>& skins, const std::vector<LevelRow>& levels) {
        // The instance and the record are reset separately, since the record is reached through
        // static accessors. With both gone, what a test sees after this point came from the file
        // or from a new record, not from the previous start.
        PlayerDataCtr::ResetInstanceForTests();
        PlayerDataCtr::SetPlayerData(nullptr);
        PlayerDataCtr& ctr = PlayerDataCtr::Instance();
        ctr.Init();
        // The count is checked straight after Load returns, so the callback has to run exactly
        // once and before the return; one that ran later would fail here and would also write to a
        // dead local.
        int calls = 0;
        ctr.Load([&] { ++calls; });
        EXPECT_EQ(calls, 1);
        ctr.InitChallengeLevels(levels);
        ctr.InitSkins(skins);
        return ctr;
    }

    // Decodes with kKey whatever the current setting is, so it suits only tests that saved under
    // that key. A failed read fails the test but still gives a default record, which lets the
    // caller's comparison finish.
    PlayerData OnDisk() const {
        engine::LogCapture quiet;
        auto p = IOUtil::DeserializeObjectFromFile<PlayerData>(File(), kKey);
        EXPECT_TRUE(p.has_value());
        return p.value_or(PlayerData{});
    }
    std::string File() const { return dir.File("d.dat"); }

    sr_test::TempDir dir;
    engine::LogCapture log;
    // One entry for each reported level end: mode, level number, result.
    std::vector<std::tuple<std::string, std::int64_t, std::string>> levelEnds;
};

// Packs id and flag into one number, so that a single comparison checks order, ids and ownership:
// 1001 unlocked gives 10011, 1002 locked gives 10020. The Skins list must be set, as it is
// dereferenced unchecked.
std::vector<std::int32_t> Ids(const PlayerData& p) {
    std::vector<std::int32_t> ids;
    for (const auto& s : *p.Skins) {
        ids.push_back(s.ID * 10 + (s.IsUnlocked ? 1 : 0));
    }
    return ids;
}

} // namespace

TEST_F(PlayerDataCtrTest, FirstStartMakesANewRecordAndMatchesTheTables) {
    // Neither table is in id-and-flag form: the rows bring only ids and unlock indexes, so the
    // matching has to choose the flags. The checks expect false for both flags of a new challenge
    // record and its LevelUnlock copied as the last field.
    PlayerDataCtr& ctr = Start({{1001}, {1002}, {1003}}, {{2001, 3}, {2002, 8}});
    EXPECT_EQ(ctr.file, File());
    const PlayerData& p = *PlayerDataCtr::PlayerData();
    EXPECT_EQ(p.SkinID, 1001);
    EXPECT_EQ(p.LevelIndex, 0);
    EXPECT_EQ(p.HighScores, 0);
    EXPECT_EQ(Ids(p), (std::vector<std::int32_t>{10011, 10020, 10030})); // 1001 owned, the rest locked
    ASSERT_EQ(p.ChallengeLevels->Count(), 2);
    EXPECT_EQ((*p.ChallengeLevels)[0], (ChallengeLevelData{2001, false, false, 3}));
    EXPECT_EQ((*p.ChallengeLevels)[1], (ChallengeLevelData{2002, false, false, 8}));
    EXPECT_FALSE(fs::exists(File())) << "a new record is saved by the end of start-up, not by Load";
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
    ctr.Save();
    EXPECT_EQ(OnDisk(), p);
}

TEST_F(PlayerDataCtrTest, NewRecordIsStoredAsThePlatformStoresIt) {
    // Has to come before Start, because Init wants the key. The byte comparison works only while
    // encrypting the same record with the same key gives the same bytes. With empty tables, what
    // is compared is the new record alone, which already holds skin 1001 as owned.
    engine::Settings::Set("save_key", sr_test::kFixtureKey);
    PlayerDataCtr& ctr = Start({}, {});
    ctr.Save();
    EXPECT_EQ(sr_test::ReadBytes(File()), sr_test::ReadBytes(sr_test::DataPath("a_fresh.dat")));
}

// A decodable file whose counter is out of range: a negative count (only a damaged or foreign
// file has one) counts from the first level, which is the one played; the largest count stays
// and its level number does not overflow.
TEST_F(PlayerDataCtrTest, ACounterOutOfRangeIsCountedSanely) {
    // For a stored -5 the load gives 0, the next pass is reported as level 1 and 1 is saved, with
    // one error logged. For the largest 32-bit count the report is 2147483648, which is why that
    // field has 64 bits, while the saved count stays where it was.
    struct Case {
        std::int32_t stored;
        std::int32_t loaded;
        std::int64_t reported; // the level number of the next pass
        std::int32_t after;
        int errors;
    };
    const Case cases[] = {
        {-5, 0, 1, 1, 1},
        {std::numeric_limits<std::int32_t>::min(), 0, 1, 1, 1},
        {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(), 2147483648LL,
         std::numeric_limits<std::int32_t>::max(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        {
            // The file is written directly, not through the service, because the point is a count
            // that the service would not produce itself. The skin and the empty challenge list
            // keep the rest of the record ordinary, so the counter is the only thing left to
            // complain about.
            engine::LogCapture quiet;
            PlayerData p;
            p.LevelIndex = c.stored;
            p.SkinID = 1001;
            p.Skins.emplace();
            p.Skins->Add({1001, true});
            p.ChallengeLevels.emplace();
            IOUtil::SerializeObjectToFile(File(), p, kKey);
        }
        // Both collectors still hold the previous case's entries, and the counts below are for one
        // start and one pass.
        log.Clear();
        levelEnds.clear();
        PlayerDataCtr& ctr = Start({{1001}}, {});
        EXPECT_EQ(PlayerDataCtr::PlayerData()->LevelIndex, c.loaded);
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), c.errors) << log.Text();
        if (c.errors > 0) {
            // The error must name both the file and the value found there, since the loaded record
            // no longer shows the stored count.
            EXPECT_TRUE(log.Contains(File())) << log.Text();
            EXPECT_TRUE(log.Contains(std::to_string(c.stored) + " passed levels")) << log.Text();
        }
        ctr.UpdateLevel();
        ASSERT_EQ(levelEnds.size(), 1u);
        EXPECT_EQ(std::get<1>(levelEnds[0]), c.reported);
        EXPECT_EQ(OnDisk().LevelIndex, c.after);
    }
}

TEST_F(PlayerDataCtrTest, SecondStartAppendsOnlyTheNewRows) {
    {
        // Nothing here calls Save: the second start sees these changes only because the two
        // unlocks write the record themselves. The inner scope ends this reference before the next
        // Start resets the instance behind it.
        PlayerDataCtr& ctr = Start({{1001}, {1002}}, {{2001, 3}});
        ctr.UnlockSkin(1002);
        ctr.UnlockChallengeLevel(2001);
    }
    // The tables grew; the stored UnlockIndex of 2001 is kept although its row now says 9.
    PlayerDataCtr& ctr = Start({{1001}, {1002}, {1003}, {1004}}, {{2001, 9}, {2002, 5}});
    const PlayerData& p = *PlayerDataCtr::PlayerData();
    EXPECT_EQ(Ids(p), (std::vector<std::int32_t>{10011, 10021, 10030, 10040}));
    ASSERT_EQ(p.ChallengeLevels->Count(), 2);
    // The fields are id, passed, unlocked and unlock index. The unlock and the index 3 come from
    // the file, so a matched row changes nothing in a record that exists already.
    EXPECT_EQ((*p.ChallengeLevels)[0], (ChallengeLevelData{2001, false, true, 3}));
    EXPECT_EQ((*p.ChallengeLevels)[1], (ChallengeLevelData{2002, false, false, 5}));
    EXPECT_TRUE(ctr.IsSkinUnlocked(1002));
    EXPECT_FALSE(ctr.IsSkinUnlocked(1003));
    // An id without a record is answered as locked, not as an error.
    EXPECT_FALSE(ctr.IsSkinUnlocked(4242));
}

TEST_F(PlayerDataCtrTest, PassedLevelUnlocksTheChallengeAtItsIndex) {
    {
        PlayerDataCtr& ctr = Start({{1001}}, {{2001, 5}, {2002, 3}, {2003, 6}});
        // Set by hand and saved, so that the second start begins at 4 from the file. That start
        // also shows that loading does not catch up: 2002 has index 3, already behind, and stays
        // locked.
        PlayerDataCtr::PlayerData()->LevelIndex = 4;
        ctr.Save();
    }
    PlayerDataCtr& ctr = Start({{1001}}, {{2001, 5}, {2002, 3}, {2003, 6}});
    std::vector<int> unlocked;
    // The callback reads the file while UpdateLevel is still running, so it sees what a kill at
    // that moment would leave behind.
    ctr.onUnlockedChallengeLevel.Subscribe([&](int id) {
        unlocked.push_back(id);
        // Saved before it is announced.
        EXPECT_TRUE((*OnDisk().ChallengeLevels)[0].IsUnlocked);
    });
    log.Clear();
    ctr.UpdateLevel();
    // The reported number is the old index plus one: index 4 is reported as level 5, and the index
    // then becomes 5. A challenge unlocks when its UnlockIndex equals the new index, hence 2001.
    EXPECT_EQ(levelEnds, (std::vector<std::tuple<std::string, std::int64_t, std::string>>{{"Common", 5, "StageSucc"}}));
    EXPECT_EQ(PlayerDataCtr::PlayerData()->LevelIndex, 5);
    EXPECT_EQ(unlocked, std::vector<int>{2001});
    // One write for the unlock and one for the pass itself.
    EXPECT_EQ(log.Count("SerializeObjectToFile:" + File()), 2);
    EXPECT_EQ(OnDisk(), *PlayerDataCtr::PlayerData());

    // 5 -> 6: 2003 (UnlockIndex 6) unlocks; 2002 (UnlockIndex 3, already behind) never does.
    unlocked.clear();
    log.Clear();
    ctr.UpdateLevel();
    EXPECT_EQ(unlocked, std::vector<int>{2003});
    EXPECT_FALSE((*PlayerDataCtr::PlayerData()->ChallengeLevels)[1].IsUnlocked);
    ctr.UpdateLevel(); // 6 -> 7: nothing to unlock, one write
    EXPECT_EQ(unlocked, std::vector<int>{2003});
    EXPECT_FALSE((*PlayerDataCtr::PlayerData()->ChallengeLevels)[1].IsUnlocked);
    // Counted since the last clear, so it covers two passes: two writes for the one that unlocked
    // 2003 and one for the pass that unlocked nothing.
    EXPECT_EQ(log.Count("SerializeObjectToFile:" + File()), 3);
}

// The first question looks for a record that is unlocked and not passed, the second for one that
// is locked. A locked record therefore does not count as "not passed", as the fourth case shows,
// and an empty list answers no to both.
TEST_F(PlayerDataCtrTest, ChallengeQuestions) {
    struct Case {
        std::vector<ChallengeLevelData> records;
        bool notPassed;
        bool locked;
    };
    const Case cases[] = {
        {{}, false, false},
        {{{1, true, true, 0}, {2, true, true, 0}}, false, false}, // all unlocked and passed
        {{{1, true, true, 0}, {2, false, true, 0}}, true, false}, // unlocked, not passed
        {{{1, true, true, 0}, {2, false, false, 0}}, false, true},
        {{{1, false, true, 0}, {2, false, false, 0}}, true, true},
    };
    PlayerDataCtr& ctr = Start({}, {});
    for (const auto& c : cases) {
        // Starts a new list in place of the previous case's records; without it the cases would
        // pile up.
        PlayerDataCtr::PlayerData()->ChallengeLevels.emplace();
        for (const auto& r : c.records) {
            PlayerDataCtr::PlayerData()->ChallengeLevels->Add(r);
        }
        EXPECT_EQ(ctr.IsExitNotPassedChallengeLevel(), c.notPassed) << c.records.size();
        EXPECT_EQ(ctr.IsExitLockedChallengeLevel(), c.locked) << c.records.size();
    }
}

// Every change of the record is on disk when the operation returns: a phone may kill the app
// right after it, with no save at quit.
TEST_F(PlayerDataCtrTest, SkinAndChallengeChangesAndPassesAreOnDiskAtOnce) {
    PlayerDataCtr& ctr = Start({{1001}, {1002}}, {{2001, 1}, {2002, 2}});
    std::vector<std::string> events;
    // There is no subscriber for challenge unlocks, so the unlock of 2002 below leaves no entry in
    // the events.
    ctr.onUpdateSkin.Subscribe([&](int id) { events.push_back("use " + std::to_string(id)); });
    ctr.onUnlockedSkin.Subscribe([&](int id) { events.push_back("own " + std::to_string(id)); });
    ctr.onPassedChallengeLevel.Subscribe([&](int id) {
        // Announced once the pass is saved.
        const bool saved = (*OnDisk().ChallengeLevels)[0].IsPass;
        events.push_back("pass " + std::to_string(id) + (saved ? " saved" : " unsaved"));
    });
    log.Clear();
    ctr.UnlockSkin(1002);
    EXPECT_TRUE((*OnDisk().Skins)[1].IsUnlocked);
    ctr.UnlockSkin(7777); // no record: still announced
    ctr.UpdateSKin(1002);
    EXPECT_EQ(OnDisk().SkinID, 1002);
    ctr.UnlockChallengeLevel(2002); // the rewarded unlock
    EXPECT_TRUE((*OnDisk().ChallengeLevels)[1].IsUnlocked);
    // Four calls, four writes: UnlockSkin saves for the unknown 7777 as well, unlike
    // PassChallengeLevel, which leaves the count at 5 for an id without a record.
    EXPECT_EQ(log.Count("SerializeObjectToFile:" + File()), 4);
    ctr.PassChallengeLevel(2001);
    EXPECT_EQ(log.Count("SerializeObjectToFile:" + File()), 5);
    ctr.PassChallengeLevel(7777); // no record: nothing, not even a save
    EXPECT_EQ(log.Count("SerializeObjectToFile:" + File()), 5);
    EXPECT_EQ(events, (std::vector<std::string>{"own 1002", "own 7777", "use 1002", "pass 2001 saved"}));
    EXPECT_EQ(OnDisk(), *PlayerDataCtr::PlayerData());
    EXPECT_TRUE((*OnDisk().ChallengeLevels)[0].IsPass);
}

TEST_F(PlayerDataCtrTest, FailingSavesAreLoggedAndTheGameRunsOnUntilASaveSucceeds) {
    PlayerDataCtr& ctr = Start({{1001}, {1002}}, {{2001, 1}});
    ctr.Save();
    const Bytes before = sr_test::ReadBytes(File());
    // Makes the record far longer than the 64-byte limit below and different from the file already
    // on disk. Together with the two table rows this gives the 302 skins counted at the end.
    for (int id = 1; id <= 300; ++id) {
        PlayerDataCtr::PlayerData()->Skins->Add(SkinData{id, true});
    }
    std::vector<int> unlocked;
    ctr.onUnlockedChallengeLevel.Subscribe([&](int id) { unlocked.push_back(id); });
    log.Clear();
    {
        // Writes past 64 bytes fail, as on a full disk: no new content reaches the rename.
        testing_support::FileSizeLimit limit(64);
        // Without an active limit the saves would succeed and the checks below would say nothing
        // about failures.
        ASSERT_TRUE(limit.Active());
        EXPECT_FALSE(ctr.Save());
        ASSERT_NO_THROW(ctr.UpdateLevel()); // two saves: the unlock's and its own
        ASSERT_NO_THROW(ctr.UnlockSkin(1002));
    }
    // One error from Save, two from UpdateLevel and one from UnlockSkin. UpdateLevel makes two
    // attempts because the pass from 0 to 1 reaches the UnlockIndex of 2001.
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 4) << log.Text();
    EXPECT_TRUE(log.Contains("cannot save the progress to " + File()));
    EXPECT_EQ(unlocked, std::vector<int>{2001}) << "the game's events go on";
    EXPECT_EQ(PlayerDataCtr::PlayerData()->LevelIndex, 1) << "the record in memory keeps the changes";
    EXPECT_EQ(sr_test::ReadBytes(File()), before) << "the file on disk is the last good one";

    // The next save writes everything the failed ones could not.
    log.Clear();
    EXPECT_TRUE(ctr.Save());
    // The first success after failures is logged, so the log shows where the trouble ended.
    EXPECT_TRUE(log.Contains("saved to " + File() + " again"));
    EXPECT_EQ(OnDisk(), *PlayerDataCtr::PlayerData());
    EXPECT_EQ(OnDisk().Skins->Count(), 302);
    EXPECT_TRUE(ctr.Save());
    EXPECT_FALSE(log.Contains("cannot save"));
}

TEST_F(PlayerDataCtrTest, UnreadableFileIsKeptAsideAndTheGameRunsOn) {
    Bytes good;
    {
        engine::LogCapture quiet;
        PlayerData p;
        p.LevelIndex = 9;
        p.Skins.emplace();
        p.Skins->Add({1001, true});
        p.ChallengeLevels.emplace();
        IOUtil::SerializeObjectToBytes(p, kKey, good);
    }
    Bytes flipped = good;
    // In CBC a changed ciphertext bit garbles its own 16-byte block when decrypted and flips one
    // bit of the next, so the length stays right while the content is wrong.
    flipped[good.size() / 2] ^= 0x20;
    Bytes otherKey;
    IOUtil::SerializeObjectToBytes(PlayerData{}, "another-key-1234", otherKey);
    // The cases spoil the file in different ways: no content, a wrong length, wrong content, a
    // wrong key, and content that decrypts properly but holds another class. All must end the same
    // way, with the file kept and a new record in use.
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"truncated", Bytes(good.begin(), good.end() - 5)},
        {"damaged", flipped},
        {"another key", otherKey},
        {"wrong root class",
         [] {
             engine::LogCapture quiet; // re-encrypt the reference file's SkinData root with our key
             auto plain = sr_test::ReadBytes(sr_test::DataPath("d_wrong_root.nrbf"));
             Bytes out;
             AesCbcEncrypt(plain, kKey, out);
             return out;
         }()},
    };
    sr_test::WriteBytes(File() + ".corrupt", {1, 2, 3}); // an older program's name: left alone
    int n = 0;
    for (const auto& [what, bytes] : cases) {
        sr_test::WriteBytes(File(), bytes);
        log.Clear();
        PlayerDataCtr& ctr = Start({{1001}, {1002}}, {});
        // The cases share one directory, so the kept files count up from 1 to 5. This relies on
        // the cases having different bytes: identical content is kept only once, and the number
        // would then fall behind n.
        const std::string aside = File() + ".corrupt." + std::to_string(++n);
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1) << what << "\n" << log.Text();
        EXPECT_TRUE(log.Contains("kept as " + aside + ";")) << what << "\n" << log.Text();
        EXPECT_FALSE(log.Contains(kKey)) << what << ": the key was logged";
        EXPECT_EQ(sr_test::ReadBytes(aside), bytes) << what;
        EXPECT_EQ(sr_test::ReadBytes(File() + ".corrupt"), (Bytes{1, 2, 3})) << what;
        // The unreadable file is moved, not copied, so the name is free until the Save below
        // writes the new record.
        EXPECT_FALSE(fs::exists(File())) << what;
        EXPECT_EQ(PlayerDataCtr::PlayerData()->LevelIndex, 0) << what;
        EXPECT_EQ(Ids(*PlayerDataCtr::PlayerData()), (std::vector<std::int32_t>{10011, 10020})) << what;
        ctr.Save();
        EXPECT_EQ(OnDisk(), *PlayerDataCtr::PlayerData()) << what;
    }
}

TEST_F(PlayerDataCtrTest, ChangingTheKeyAndBackLosesNoProgress) {
    // Written under kKey, which SetUp has put in the settings.
    Start({{1001}}, {});
    PlayerDataCtr::PlayerData()->LevelIndex = 7;
    PlayerDataCtr::Instance().Save();
    const Bytes progress = sr_test::ReadBytes(File());
    // Another key, then the first one again: each start keeps the file it cannot read.
    for (const char* key : {"Another-Key-0001", kKey, "Another-Key-0001", kKey}) {
        engine::Settings::Set("save_key", key);
        Start({{1001}}, {});
        EXPECT_EQ(PlayerDataCtr::PlayerData()->LevelIndex, 0) << key;
        PlayerDataCtr::Instance().Save();
    }
    EXPECT_EQ(sr_test::ReadBytes(File() + ".corrupt.1"), progress);
    // The fresh records of one key are alike and kept once: three files in all, nothing replaced.
    EXPECT_TRUE(fs::exists(File() + ".corrupt.2"));
    EXPECT_TRUE(fs::exists(File() + ".corrupt.3"));
    // Start by start: the progress goes to 1; the other key's fresh record goes to 2; the first
    // key's fresh record goes to 3; the last start finds the other key's fresh record again, equal
    // to 2, and adds nothing.
    EXPECT_FALSE(fs::exists(File() + ".corrupt.4"));
    // Replaces the fresh record saved by the last round. The loop ends on kKey, so the restored
    // file is read with the key it was written with.
    fs::rename(File() + ".corrupt.1", File()); // the player restores it
    Start({{1001}}, {});
    EXPECT_EQ(PlayerDataCtr::PlayerData()->LevelIndex, 7);
}

TEST_F(PlayerDataCtrTest, OnlyARegularFileOfBoundedSizeIsReadInPlaceOfTheProgressFile) {
    // Not a file at all: the start-up stops with an error naming it, and leaves it alone.
    ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
    // Start is not used, because Load is expected to throw and the table matching must not follow.
    // Opening a FIFO for reading normally blocks until a writer appears, so a Load that simply
    // opened it would hang here and not fail.
    PlayerDataCtr::ResetInstanceForTests();
    PlayerDataCtr::Instance().Init();
    try {
        PlayerDataCtr::Instance().Load();
        ADD_FAILURE() << "a FIFO was read as the progress file";
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find(File()), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::is_fifo(File()));
    fs::remove(File());

    // A file far longer than any progress record (a few megabytes of zeros): kept aside, not read.
    {
        std::ofstream big(File(), std::ios::binary);
        // Seeking past the end and writing one byte gives a file of four times the limit plus one
        // byte without writing the zeros between.
        big.seekp(static_cast<std::streamoff>(IOUtil::kMaxObjectFileBytes) * 4);
        big.put(0);
    }
    log.Clear();
    Start({{1001}}, {});
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1) << log.Text();
    // The number 1 also shows that the FIFO was not moved aside earlier.
    EXPECT_TRUE(fs::exists(File() + ".corrupt.1"));
    EXPECT_EQ(PlayerDataCtr::PlayerData()->SkinID, 1001);
}

TEST_F(PlayerDataCtrTest, FileWithANullListStartsWithAnEmptyOne) {
    // A record whose Skins list is null (written by another program): the matching still works.
    engine::Settings::Set("save_key", sr_test::kFixtureKey);
    fs::copy_file(sr_test::DataPath("g_null_skins.dat"), File());
    PlayerDataCtr& ctr = Start({{1001}, {1002}}, {{2001, 5}});
    const PlayerData& p = *PlayerDataCtr::PlayerData();
    EXPECT_EQ(p.LevelIndex, 4);
    // Skin 1001 is locked here, 10010, while a new record has it as 10011: a loaded record gets
    // its missing rows from the table, and those come locked.
    EXPECT_EQ(Ids(p), (std::vector<std::int32_t>{10010, 10020}));
    EXPECT_FALSE(ctr.IsSkinUnlocked(1002));
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(PlayerDataCtrTest, AMalformedKeyIsRefusedAndAMissingOneStopsTheStartUp) {
    engine::Settings::Set("save_key", kKey);
    // In turn: empty, 8 characters, 17 characters, and 16 characters of which the last is the
    // control character DEL. Set answers false and leaves the stored value as it was.
    for (const char* key : {"", "tooshort", "0123456789abcdef0", "0123456789abcde\x7f"}) {
        EXPECT_FALSE(engine::Settings::Set("save_key", key))
            << "accepted a key of " << std::string(key).size() << " characters";
        EXPECT_EQ(engine::Settings::GetString("save_key"), kKey) << "a refused key replaced the good one";
    }
    // A missing key already stops Init, so Load is never reached and no file is touched. The
    // message has to name the setting, as that is what the user must supply.
    engine::Settings::Clear(); // no source gave a key
    PlayerDataCtr::ResetInstanceForTests();
    try {
        PlayerDataCtr::Instance().Init();
        ADD_FAILURE() << "started without a key";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("setting save_key"), std::string::npos) << e.what();
    }
}
