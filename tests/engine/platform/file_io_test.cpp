/*
 * Runs the three file functions, WriteFileAtomically, ReadRegularFile and SetFileAside, against
 * real files, links, pipes and folders. Each test gets two temporary folders: one holds the file
 * under test, the other a file that must come through unchanged. Besides contents, the tests
 * compare the whole sorted listing of the folder, so a stray temporary file fails them as surely
 * as a wrong byte.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/file_io.h"
#include "tests/support/world_fixture.h"

using namespace engine;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary that is destroyed at the end of the statement, so the file is closed
// and its bytes are visible to the next read when this returns.
void Write(const fs::path& p, const Bytes& b) {
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Names in the folder other than `except`, sorted.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        out.push_back(e.path().filename().string());
    }
    // directory_iterator gives entries in no fixed order; the sort lets a listing be compared with
    // a literal list.
    std::sort(out.begin(), out.end());
    return out;
}

void MakeOld(const fs::path& p) {
    // The access time is left as it is and the modification time goes one hour back, which is what
    // makes a leftover count as old in the sweep test.
    const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
    // Without AT_SYMLINK_NOFOLLOW the file behind a link would be aged and the link itself would
    // stay fresh.
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << p;
}

class FileIoTest : public ::testing::Test {
protected:
    fs::path File(const std::string& name = "d.dat") const { return dir.Path() / name; }
    testing_support::TempFolder dir;
    testing_support::TempFolder outside;
};

} // namespace

TEST_F(FileIoTest, WhateverLiesAtTheOldTemporaryNameNeitherBreaksNorRedirectsAWrite) {
    const fs::path victim = outside.Path() / "victim";
    Write(victim, {9, 9, 9});
    struct Case {
        const char* what;
        void (*plant)(const fs::path& at, const fs::path& victim);
    };
    const Case cases[] = {
        {"a link to a file outside the folder",
         [](const fs::path& at, const fs::path& v) { fs::create_symlink(v, at); }},
        {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
        {"a file left by a killed save", [](const fs::path& at, const fs::path&) { Write(at, Bytes(100, 0xAB)); }},
    };
    for (const Case& c : cases) {
        // Clears what the previous case planted; for a link this removes the link and not its
        // target. The d.dat of earlier cases stays, so only the very first write creates the file
        // and the later ones replace it.
        fs::remove_all(File("d.dat.tmp"));
        c.plant(File("d.dat.tmp"), victim);
        for (std::uint8_t round = 1; round <= 2; ++round) { // and again: the folder stays usable
            // The round number is the fill byte, so the content differs from what the previous
            // write left and a write that silently did nothing would be noticed.
            ASSERT_NO_THROW(WriteFileAtomically(File().string(), Bytes(40, round))) << c.what;
            EXPECT_EQ(Read(File()), Bytes(40, round)) << c.what;
        }
        EXPECT_EQ(Read(victim), (Bytes{9, 9, 9})) << c.what << ": written through";
        // The planted entry must still be there: it has just been made, and only old leftovers may
        // be swept away.
        EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"d.dat", "d.dat.tmp"})) << c.what;
    }
}

TEST_F(FileIoTest, TwoWritersOfOneFileBothSucceedAndLeaveAWholeFile) {
    // Each thread counts into its own integer, which is read only after the joins, so no lock is
    // needed. Another exception type would leave the thread function and end the whole program.
    auto writer = [&](std::uint8_t value, int& failures) {
        for (int i = 0; i < 200; ++i) {
            try {
                WriteFileAtomically(File().string(), Bytes(4096, value));
            } catch (const std::system_error&) {
                ++failures;
            }
        }
    };
    int failuresA = 0;
    int failuresB = 0;
    std::thread a(writer, std::uint8_t{1}, std::ref(failuresA));
    std::thread b(writer, std::uint8_t{2}, std::ref(failuresB));
    a.join();
    b.join();
    EXPECT_EQ(failuresA + failuresB, 0);
    const Bytes last = Read(File());
    ASSERT_EQ(last.size(), 4096u);
    // Each writer fills its 4096 bytes with a single value, so one foreign byte is enough to show
    // that two writes were mixed.
    EXPECT_TRUE(last == Bytes(4096, 1) || last == Bytes(4096, 2)) << "a mixture of two writes";
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"d.dat"});
}

TEST_F(FileIoTest, FailedWritesLeaveNoTemporaryFileAndOldLeftoversAreSweptAway) {
    WriteFileAtomically(File().string(), Bytes{1});
    fs::create_directory(File("folder"));
    // One target is a folder and the other lies in a folder that does not exist. Both must throw,
    // and the listing below shows that neither leaves a temporary file.
    EXPECT_THROW(WriteFileAtomically(File("folder").string(), Bytes{2}), std::system_error);
    EXPECT_THROW(WriteFileAtomically((dir.Path() / "no" / "such" / "d.dat").string(), Bytes{2}), std::system_error);
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"d.dat", "folder"}));

    // Left by killed saves: old ones go (a link only as a link), a fresh one may be another
    // writer's and stays, other names are never touched.
    const fs::path victim = outside.Path() / "victim";
    Write(victim, {7});
    Write(File("d.dat.tmp.OLD123"), {3});
    fs::create_symlink(victim, File("d.dat.tmp.LNK456"));
    Write(File("d.dat.tmp"), {3});
    Write(File("d.dat.tmp.NEW789"), {4});
    Write(File("d.dat.other"), {5});
    // NEW789 is missing from this list and so stays fresh. d.dat.other is aged as well, to show
    // that age alone does not get a file removed.
    for (const char* old : {"d.dat.tmp.OLD123", "d.dat.tmp.LNK456", "d.dat.tmp", "d.dat.other"}) {
        MakeOld(File(old));
    }
    // An ordinary successful write does the sweeping; nothing else is called for it.
    WriteFileAtomically(File().string(), Bytes{6});
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"d.dat", "d.dat.other", "d.dat.tmp.NEW789", "folder"}));
    EXPECT_EQ(Read(victim), Bytes{7});
}

TEST_F(FileIoTest, OnlyARegularFileOfBoundedSizeIsRead) {
    EXPECT_FALSE(ReadRegularFile(File("missing").string(), 100).has_value());
    Write(File("small"), Bytes(100, 1));
    // The limit is inclusive: 100 bytes pass with a limit of 100 and throw with 99.
    EXPECT_EQ(ReadRegularFile(File("small").string(), 100), Bytes(100, 1));
    fs::create_symlink(File("small"), File("link"));
    EXPECT_EQ(ReadRegularFile(File("link").string(), 100), Bytes(100, 1)) << "a link to a file is followed";
    EXPECT_THROW(ReadRegularFile(File("small").string(), 99), FileTooLargeError);
    {
        std::ofstream big(File("sparse"), std::ios::binary);
        // Seeking to the last byte of 64 MiB and writing just that one gives the file its full
        // length without writing the rest.
        big.seekp((64 << 20) - 1);
        big.put('x');
    }
    EXPECT_THROW(ReadRegularFile(File("sparse").string(), 1 << 20), FileTooLargeError);

    ASSERT_EQ(::mkfifo(File("fifo").c_str(), 0600), 0);
    fs::create_directory(File("folder"));
    // None of these may be read like a file: a blocking open of a pipe without a writer waits for
    // one, and /dev/zero never reaches an end.
    const std::pair<std::string, const char*> cases[] = {{File("fifo").string(), "a FIFO (named pipe)"},
                                                         {File("folder").string(), "a folder"},
                                                         {"/dev/zero", "a device"}};
    for (const auto& [path, kind] : cases) {
        const auto start = std::chrono::steady_clock::now();
        try {
            ReadRegularFile(path, 1 << 20);
            ADD_FAILURE() << path << " was read";
        } catch (const FileTooLargeError&) {
            ADD_FAILURE() << path << " was taken for a long file";
        } catch (const std::system_error& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(std::string("it is ") + kind + ", not a regular file"),
                      std::string::npos)
                << e.what();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << path;
    }
}

TEST_F(FileIoTest, FilesSetAsideAreNumberedAndNeverReplaced) {
    auto setAside = [&](const Bytes& content) {
        Write(File(), content);
        return fs::path(SetFileAside(File().string(), ".corrupt", 4)).filename().string();
    };
    Write(File("d.dat.corrupt"), {0});    // an older program's name: left alone
    Write(File("d.dat.corrupt.x"), {0});  // not a number: left alone
    Write(File("d.dat.corrupt.07"), {0}); // not how numbers are written: left alone
    EXPECT_EQ(setAside({1}), "d.dat.corrupt.1");
    EXPECT_EQ(setAside({2}), "d.dat.corrupt.2");
    // Content 1 is already kept under number 1, so that name is returned again and no number 3
    // appears; the source file is gone all the same.
    EXPECT_EQ(setAside({1}), "d.dat.corrupt.1") << "the same content is kept once";
    EXPECT_FALSE(fs::exists(File()));
    // With 1, 2 and 5 present the next number is 6, one past the highest, and the gap at 3 is not
    // filled. Adding 7 makes five files, so number 1 is dropped.
    Write(File("d.dat.corrupt.5"), {5});
    EXPECT_EQ(setAside({6}), "d.dat.corrupt.6");
    EXPECT_EQ(setAside({7}), "d.dat.corrupt.7");
    // Five numbered files: only the newest four stay.
    EXPECT_EQ(Names(dir.Path()),
              (std::vector<std::string>{"d.dat.corrupt", "d.dat.corrupt.07", "d.dat.corrupt.2", "d.dat.corrupt.5",
                                        "d.dat.corrupt.6", "d.dat.corrupt.7", "d.dat.corrupt.x"}));
    for (auto [name, content] : {std::pair{"d.dat.corrupt.2", 2}, {"d.dat.corrupt.6", 6}, {"d.dat.corrupt.7", 7}}) {
        EXPECT_EQ(Read(File(name)), Bytes{static_cast<std::uint8_t>(content)}) << name;
    }
    EXPECT_THROW(SetFileAside(File("missing").string(), ".corrupt", 4), std::system_error);
}
