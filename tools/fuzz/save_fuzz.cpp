// libFuzzer target: the decrypt-and-read path of the progress file.
//
// The first input byte picks what the rest is: odd -> a plaintext stream, encrypted with the key
// first, so that mutations reach the NRBF reader; even -> the file bytes as they are, for the
// cipher layer. Any failure must be a DecodeError; a record that reads must write and read back
// to the same record (same JSON, capacities included).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "framework/utils/io_util.h"
#include "framework/utils/record_json.h"
#include "game/data/player_data.h"

using namespace TorvaneFramework::Runtime::Utils;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::RegisterModuleTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static const std::string key = "Qw3rTy!7uIo@9pAs";
    std::span<const std::uint8_t> body(data + 1, size - 1);
    std::vector<std::uint8_t> file;
    if ((data[0] & 1) != 0) {
        AesCbcEncrypt(body, key, file);
    } else {
        file.assign(body.begin(), body.end());
    }
    PlayerData record;
    try {
        record = IOUtil::DeserializeObjectFromBytes<PlayerData>(file, key);
    } catch (const DecodeError&) {
        return 0;
    }
    std::vector<std::uint8_t> again;
    IOUtil::SerializeObjectToBytes(record, key, again);
    PlayerData back = IOUtil::DeserializeObjectFromBytes<PlayerData>(again, key);
    if (RecordToJson(back) != RecordToJson(record)) {
        std::fprintf(stderr, "round trip changed the record:\n%s---\n%s", RecordToJson(record).c_str(),
                     RecordToJson(back).c_str());
        std::abort();
    }
    return 0;
}
