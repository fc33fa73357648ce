// Progress-file speed. The typical record is the graph of tests/data/nrbf/b_typical (5 skins,
// 3 challenge levels), the large one that of e_large (200 skins, 60 challenge levels).
//   build/release/bench/save_file/bench-save-file

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "framework/utils/io_util.h"
#include "game/data/player_data.h"

using namespace TorvaneFramework::Runtime::Utils;

namespace {

// Times encoding, decoding and disk saves of progress records through IOUtil. Record reads a
// fixture once per name and hands out a reference, so the timed loops never include loading it;
// DecryptDecode makes its input by encoding that record before its loop starts. The fixtures, the
// encoded bytes and the saved file all use this one key, so a new fixture has to be written with
// it too.
constexpr const char* kFixtureKey = "Qw3rTy!7uIo@9pAs";

// The returned reference stays good while other names are added, because std::map does not move
// its nodes and nothing is erased from the cache. A fixture that does not load throws and leaves
// no entry behind.
const PlayerData& Record(const std::string& name) {
    static std::map<std::string, PlayerData> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        engine::LogCapture quiet;
        auto p = IOUtil::DeserializeObjectFromFile<PlayerData>(std::string(SR_TEST_DATA_DIR) + "/nrbf/" + name + ".dat",
                                                               kFixtureKey);
        if (!p) {
            throw std::runtime_error("missing fixture " + name);
        }
        it = cache.emplace(name, std::move(*p)).first;
    }
    return it->second;
}

void EncodeEncrypt(benchmark::State& state, const std::string& name) {
    const PlayerData& record = Record(name);
    std::vector<std::uint8_t> file;
    for (auto _ : state) {
        IOUtil::SerializeObjectToBytes(record, kFixtureKey, file);
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["file_bytes"] = static_cast<double>(file.size());
}

void DecryptDecode(benchmark::State& state, const std::string& name) {
    std::vector<std::uint8_t> file;
    IOUtil::SerializeObjectToBytes(Record(name), kFixtureKey, file);
    for (auto _ : state) {
        PlayerData p = IOUtil::DeserializeObjectFromBytes<PlayerData>(file, kFixtureKey);
        benchmark::DoNotOptimize(p.LevelIndex);
    }
}

void SaveToDisk(benchmark::State& state, const std::string& name) {
    const PlayerData& record = Record(name);
    // mkdtemp overwrites the six X characters in place, so the path is kept in a modifiable string
    // whose length does not change.
    std::string dir = (std::filesystem::temp_directory_path() / "sr-bench-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    const std::string file = dir + "/d.dat";
    engine::LogCapture quiet; // the save logs one line per call
    for (auto _ : state) {
        IOUtil::SerializeObjectToFile(file, record, kFixtureKey);
        // Emptied on every pass so that captured lines do not pile up in memory over a long run.
        quiet.Clear();
    }
    std::filesystem::remove_all(dir);
}

} // namespace

BENCHMARK_CAPTURE(EncodeEncrypt, typical, std::string("b_typical"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DecryptDecode, typical, std::string("b_typical"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(EncodeEncrypt, large, std::string("e_large"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DecryptDecode, large, std::string("e_large"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SaveToDisk, typical, std::string("b_typical"))->Unit(benchmark::kMicrosecond);
