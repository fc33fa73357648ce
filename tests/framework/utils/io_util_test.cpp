/*
 * Exercises saving objects to encrypted files and the file-system helpers around that. A record is
 * encoded to an NRBF stream, encrypted with AES-CBC and written under the target name plus .tmp,
 * which is renamed when complete; loading runs the decryption and decoding in reverse. A missing
 * file yields an empty optional, while damaged content or another key raises DecodeError. Two
 * small records defined here carry the data, and the tests that touch the disk work in a temporary
 * directory of their own. Several tests capture the log because the helpers' messages are part of
 * what is checked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "framework/utils/io_util.h"
#include "tests/framework/utils/test_support.h"
#include "tests/support/file_size_limit.h"

using namespace TorvaneFramework::Runtime::Utils;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

struct Gem {
    std::int32_t Id = 0;
    bool Owned = false;
    friend bool operator==(const Gem&, const Gem&) = default;
    static constexpr std::string_view NrbfClassName = "Gem";
    // Hands the visitor each field's stream name with its member pointer. A member missing here
    // would still be compared by == but not saved, so a round trip with a non-default value would
    // fail.
    template <class V> static void NrbfFields(V&& v) {
        v("Id", &Gem::Id);
        v("Owned", &Gem::Owned);
    }
};

struct Chest {
    std::int32_t Gold = 0;
    // Optional, so that an absent list and an empty one stay distinct through a save.
    std::optional<RecordList<Gem>> Gems;
    friend bool operator==(const Chest&, const Chest&) = default;
    static constexpr std::string_view NrbfClassName = "Chest";
    static constexpr std::string_view NrbfLibraryName =
        "UtilsTest, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    template <class V> static void NrbfFields(V&& v) {
        v("Gold", &Chest::Gold);
        v("Gems", &Chest::Gems);
    }
};

constexpr const char* kKey = "k3y-Of/16:chars!";

// Every third gem, starting with the first, is owned, and Gold is negative, so both flag values
// and the sign are exercised. A capacity above gems leaves spare slots.
Chest MakeChest(int gems, std::int32_t capacity) {
    Chest c;
    c.Gold = -123456;
    c.Gems.emplace(capacity);
    for (int i = 0; i < gems; ++i) {
        c.Gems->Add(Gem{1000 + i, i % 3 == 0});
    }
    return c;
}

} // namespace

TEST(IOUtil, RoundTripKeepsElementsAndSpareCapacity) {
    sr_test::TempDir dir;
    const std::string file = dir.File("chest.dat");
    const Chest cases[] = {MakeChest(3, 300), MakeChest(0, 0), MakeChest(5, 5), Chest{7, std::nullopt}};
    for (const auto& original : cases) {
        // Captured anew for each case: the four saves log the same path, so a shared capture would
        // count up to 4.
        engine::LogCapture log;
        IOUtil::SerializeObjectToFile(file, original, kKey);
        std::optional<Chest> back = IOUtil::DeserializeObjectFromFile<Chest>(file, kKey);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, original);
        ASSERT_EQ(back->Gems.has_value(), original.Gems.has_value());
        if (original.Gems) {
            // Asserted on their own, so a list rebuilt with the right gems but 3 slots instead of
            // 300 fails here.
            EXPECT_EQ(back->Gems->Capacity(), original.Gems->Capacity());
            EXPECT_EQ(back->Gems->Version(), original.Gems->Version());
        }
        EXPECT_EQ(log.Count("SerializeObjectToFile:" + file), 1);
        EXPECT_EQ(log.Count("DeserializeObjectFromFile:" + file), 1);
    }
    EXPECT_FALSE(fs::exists(file + ".tmp"));
}

TEST(IOUtil, MissingFileIsNothing) {
    sr_test::TempDir dir;
    engine::LogCapture log;
    EXPECT_FALSE(IOUtil::DeserializeObjectFromFile<Chest>(dir.File("none.dat"), kKey).has_value());
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(IOUtil, DamagedFilesAreErrorsNamingTheFile) {
    engine::LogCapture quiet;
    sr_test::TempDir dir;
    const std::string good = dir.File("good.dat");
    IOUtil::SerializeObjectToFile(good, MakeChest(20, 32), kKey);
    const Bytes bytes = sr_test::ReadBytes(good);
    ASSERT_EQ(bytes.size() % 16, 0u);
    struct Case {
        const char* what;
        Bytes data;
    };
    Bytes flipped = bytes;
    // Under CBC this garbles the block it lies in and flips the same bit in the plaintext block
    // after it.
    flipped[bytes.size() / 2] ^= 1;
    const Case cases[] = {{"empty", {}},
                          {"cut inside the last block", Bytes(bytes.begin(), bytes.end() - 7)},
                          {"last block dropped", Bytes(bytes.begin(), bytes.end() - 16)},
                          {"a flipped bit", flipped},
                          {"longer than any object file", Bytes(IOUtil::kMaxObjectFileBytes + 16, 0)},
                          {"a block appended", [&] {
                               // Repeats the next-to-last block after the last one. The length
                               // stays a multiple of 16, so a length check alone cannot catch it.
                               Bytes b = bytes;
                               b.insert(b.end(), bytes.end() - 32, bytes.end() - 16);
                               return b;
                           }()}};
    for (const auto& c : cases) {
        const std::string file = dir.File("bad.dat");
        sr_test::WriteBytes(file, c.data);
        try {
            IOUtil::DeserializeObjectFromFile<Chest>(file, kKey);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const DecodeError& e) {
            // With position 0, rfind tests the prefix: the message must begin with the path.
            EXPECT_EQ(std::string(e.what()).rfind(file + ": ", 0), 0u) << c.what << ": " << e.what();
        }
    }
}

TEST(IOUtil, AnotherKeyIsAnErrorNeverAWrongObject) {
    Bytes file;
    IOUtil::SerializeObjectToBytes(MakeChest(6, 8), kKey, file);
    int paddingPassed = 0;
    for (int i = 0; i < 3000; ++i) {
        // Ten characters plus six digits keep each key at 16, so none is refused for its form. The
        // keys are the same in each run, and so is the number that pass the padding check.
        std::string key = "other-key-" + std::to_string(100000 + i);
        Bytes plain;
        try {
            AesCbcDecrypt(file, key, plain);
            ++paddingPassed; // only the stream's own structure can tell these apart
        } catch (const CryptoError&) {
        }
        EXPECT_THROW(IOUtil::DeserializeObjectFromBytes<Chest>(file, key), DecodeError) << key;
    }
    // About 1 wrong key in 200 gets through the padding check; some must have been tried.
    EXPECT_GT(paddingPassed, 0);
}

TEST(IOUtil, FileSizeIsThePlaintextRoundedUpToAWholeBlock) {
    bool sawExactBlocks = false;
    for (int gems = 0; gems < 12; ++gems) {
        for (int spare = 0; spare < 4; ++spare) {
            Chest chest = MakeChest(gems, gems + spare);
            Bytes plain, file;
            EncodeNrbf(chest, plain);
            IOUtil::SerializeObjectToBytes(chest, kKey, file);
            // Padding adds at least one byte, so a plaintext of 160 bytes gives 176, not 160. The
            // flag below makes sure the sweep has met such a length.
            EXPECT_EQ(file.size(), (plain.size() / 16 + 1) * 16) << gems << " gems, " << spare << " spare";
            sawExactBlocks = sawExactBlocks || plain.size() % 16 == 0;
        }
    }
    EXPECT_TRUE(sawExactBlocks) << "no case had a plaintext of whole blocks";
}

TEST(IOUtil, FailedSaveLeavesTheOldFileReadable) {
    engine::LogCapture quiet;
    sr_test::TempDir dir;
    const std::string file = dir.File("chest.dat");
    const Chest old = MakeChest(4, 4);
    IOUtil::SerializeObjectToFile(file, old, kKey);

    // Let the file system refuse to grow any file past 64 bytes: the write of the new content fails
    // part-way, as on a full disk.
    bool threw = false;
    {
        // Lives just for this block, so the limit is lifted before the checks below.
        testing_support::FileSizeLimit limit(64);
        // Without a working limit the save would succeed and prove nothing.
        ASSERT_TRUE(limit.Active());
        try {
            IOUtil::SerializeObjectToFile(file, MakeChest(400, 512), kKey);
        } catch (const std::system_error& e) {
            // The error must name the temporary file, which shows that the failed write did not go
            // to the old one.
            threw = std::string(e.what()).find("chest.dat.tmp") != std::string::npos;
        }
    }
    EXPECT_TRUE(threw) << "the failed write was not reported";
    // One entry means chest.dat alone, with the partial file gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1)
        << "a temporary file was left behind";
    std::optional<Chest> back = IOUtil::DeserializeObjectFromFile<Chest>(file, kKey);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, old);
}

TEST(IOUtil, LeftoverTemporaryFileIsIgnored) {
    engine::LogCapture quiet;
    sr_test::TempDir dir;
    const std::string file = dir.File("chest.dat");
    IOUtil::SerializeObjectToFile(file, MakeChest(2, 4), kKey);
    sr_test::WriteBytes(file + ".tmp", Bytes(100, 0xAB)); // a save killed before its rename
    EXPECT_EQ(IOUtil::DeserializeObjectFromFile<Chest>(file, kKey), MakeChest(2, 4));
    IOUtil::SerializeObjectToFile(file, MakeChest(3, 4), kKey);
    EXPECT_EQ(IOUtil::DeserializeObjectFromFile<Chest>(file, kKey), MakeChest(3, 4));
    // Saving does not create missing folders.
    EXPECT_THROW(IOUtil::SerializeObjectToFile(dir.File("no/such/folder/chest.dat"), MakeChest(1, 4), kKey),
                 std::system_error);
}

TEST(IOUtil, DeleteFileAndDirectory) {
    sr_test::TempDir dir;
    const std::string a = dir.File("a.txt");
    sr_test::WriteBytes(a, {1});
    sr_test::WriteBytes(a + ".meta", {1});
    engine::LogCapture log;
    IOUtil::DeleteFile(a, true);
    EXPECT_FALSE(fs::exists(a));
    EXPECT_FALSE(fs::exists(a + ".meta"));
    EXPECT_EQ(log.Count("delete:" + a), 1);
    IOUtil::DeleteFile(a, true); // gone: nothing happens
    EXPECT_EQ(log.Lines().size(), 1u);
    sr_test::WriteBytes(a, {1});
    IOUtil::DeleteFile(a, true); // no .meta: still fine
    EXPECT_FALSE(fs::exists(a));

    const std::string sub = dir.File("sub");
    IOUtil::CreateDirectory(sub + "/deeper");
    sr_test::WriteBytes(sub + "/deeper/x.bin", {1});
    sr_test::WriteBytes(sub + ".meta", {1});
    // With false, a folder that has contents is refused and stays intact.
    EXPECT_THROW(IOUtil::DeleteDirectory(sub, false), fs::filesystem_error);
    EXPECT_TRUE(fs::exists(sub + "/deeper/x.bin"));
    IOUtil::DeleteDirectory(sub, true);
    EXPECT_FALSE(fs::exists(sub));
    EXPECT_FALSE(fs::exists(sub + ".meta"));
}

TEST(IOUtil, CopyAndFindFiles) {
    sr_test::TempDir dir;
    const std::string src = dir.File("src");
    IOUtil::CreateDirectory(src + "/skip");
    IOUtil::CreateDirectory(src + "/keep");
    for (const char* f : {"/a.png", "/b.png.meta", "/c.txt", "/skip/d.png", "/keep/e.png"}) {
        sr_test::WriteBytes(src + f, {7});
    }
    const std::string dst = dir.File("dst");
    IOUtil::CreateDirectory(dst);
    // Three bytes against the source's one: an overwrite that kept the old tail would show.
    sr_test::WriteBytes(dst + "/c.txt", {1, 2, 3});
    IOUtil::CopyDirectory(src, dst, true, {".meta"});
    EXPECT_EQ(sr_test::ReadBytes(dst + "/c.txt"), Bytes{7}); // overwritten
    EXPECT_TRUE(fs::exists(dst + "/skip/d.png"));
    EXPECT_FALSE(fs::exists(dst + "/b.png.meta"));
    // With false, the top-level files alone are copied; the target folder is created on demand.
    IOUtil::CopyDirectory(src, dir.File("flat"), false, {});
    EXPECT_TRUE(fs::exists(dir.File("flat/b.png.meta")));
    EXPECT_FALSE(fs::exists(dir.File("flat/keep")));

    engine::LogCapture log;
    std::vector<std::string> files;
    IOUtil::FindFiles(src, ".png", files, {"skip"}, true);
    // b.png.meta is not listed, since the ending has to match, not just occur. Comparing vectors
    // also fixes the order: the top file before the one in a subfolder.
    EXPECT_EQ(files, (std::vector<std::string>{src + "/a.png", src + "/keep/e.png"}));
    EXPECT_EQ(log.Count("file name:a.png"), 1);
    EXPECT_EQ(log.Count("ignoreForder:skip"), 1);
    EXPECT_EQ(log.Count("newDestinationDir:" + src + "/keep"), 1);

    const std::string missing = dir.File("missing");
    // The unary plus turns both captureless lambdas into plain function pointers, giving the list
    // one common type.
    for (auto call : {+[](const std::string& d) { IOUtil::CopyDirectory(d, d + "2", true, {}); },
                      +[](const std::string& d) {
                          std::vector<std::string> f;
                          IOUtil::FindFiles(d, ".png", f, {}, true);
                      }}) {
        try {
            call(missing);
            ADD_FAILURE() << "no error for a missing directory";
        } catch (const DirectoryNotFoundError& e) {
            EXPECT_EQ(std::string(e.what()), "源目录不存在: " + missing);
        }
    }
}

TEST(IOUtil, Md5Digests) {
    // Digits 9 to 24 of the full 32, in upper case: 90015098 is cut from the front and 28e17f72
    // from the end.
    EXPECT_EQ(IOUtil::MD5ForString("abc"), "3CD24FB0D6963F7D");
    // Lower-cases the text before hashing and returns all 32 digits, so "ABC" gives the digest of
    // "abc".
    EXPECT_EQ(IOUtil::MD5ForPHP("ABC"), "900150983cd24fb0d6963f7d28e17f72");
    // The literal is split because B and C would otherwise be read as part of the hex escape.
    EXPECT_EQ(IOUtil::MD5ForPHP("\xC3\x84"
                                "BC"),
              "03b36286edab0a38ed65aecf98a7833a");           // "ÄBC" hashes as "äbc"
    EXPECT_EQ(IOUtil::MD5ForString(""), "8F00B204E9800998"); // of d41d8cd98f00b204e9800998ecf8427e
}
