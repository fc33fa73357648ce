/*
 * Gives tests that work on real files what they need before and after the code under test runs.
 * Fixtures are found by name under SR_TEST_DATA_DIR, which the build has to define, and are read
 * whole into memory; output goes to a folder that lives as long as its TempDir object. A failure
 * to open an input or to create the folder throws, so a test stops there instead of going on with
 * empty data. The schema is assembled at run time, and the two name lists let a test loop over
 * good and bad inputs.
 */
#pragma once
// Shared by the file-utility tests: fixture files, a temporary folder, and the schema of the
// progress-file fixtures built by hand through the generic schema API.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/utils/nrbf_schema.h"

namespace sr_test {

inline std::string DataPath(const std::string& name) {
    return std::string(SR_TEST_DATA_DIR) + "/nrbf/" + name;
}

// Binary mode keeps the bytes exactly as stored. An empty file gives an empty vector, while one
// that cannot be opened throws, so the two cases stay distinct.
inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + path);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string ReadText(const std::string& path) {
    auto bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// A fresh folder under the system temp folder, removed with its contents at the end.
class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X characters in place with a unique suffix, so the pattern
        // must be a writable string and is the real path only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "sr-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    ~TempDir() {
        // The error_code overload reports a failed removal without throwing, which matters because
        // an exception leaving a destructor would end the test program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same folder a second time, possibly while the other object still
    // uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline constexpr const char* kFixtureKey = "Qw3rTy!7uIo@9pAs";

/// The classes of the progress-file fixtures.
inline TorvaneFramework::Runtime::Utils::NrbfSchema FixtureSchema() {
    using namespace TorvaneFramework::Runtime::Utils;
    NrbfSchema s("RunnerGame, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    // All three classes are added before any member, because the list members of the player class
    // need the ids of the skin and level classes as their element types.
    int player = s.AddClass("PlayerData");
    int skin = s.AddClass("SkinData");
    int level = s.AddClass("ChallengeLevelData");
    s.AddMember(player, "HighScores", NrbfMemberType::Int32);
    s.AddMember(player, "SkinID", NrbfMemberType::Int32);
    s.AddMember(player, "LevelIndex", NrbfMemberType::Int32);
    s.AddMember(player, "Skins", NrbfMemberType::List, skin);
    s.AddMember(player, "ChallengeLevels", NrbfMemberType::List, level);
    s.AddMember(skin, "ID", NrbfMemberType::Int32);
    s.AddMember(skin, "IsUnlocked", NrbfMemberType::Boolean);
    s.AddMember(level, "ID", NrbfMemberType::Int32);
    s.AddMember(level, "IsPass", NrbfMemberType::Boolean);
    s.AddMember(level, "IsUnlocked", NrbfMemberType::Boolean);
    s.AddMember(level, "UnlockIndex", NrbfMemberType::Int32);
    s.SetRootClass(player);
    return s;
}

/// Fixture cases that decode to a record, and those that must be rejected.
inline const std::vector<std::string> kValidFixtures = {
    "a_fresh", "b_typical", "e_large", "f_typeless", "g_null_skins", "h_null_runs", "i_shared_ref", "j_exact_blocks"};
inline const std::vector<std::string> kRejectedFixtures = {"c_null_root", "d_wrong_root"};

} // namespace sr_test
