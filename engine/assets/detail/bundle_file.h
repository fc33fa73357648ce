#pragma once
// Internal: the bundle file of an offline package.
//
//   "SRBUNDL1"                       8 bytes
//   u32 count                        little-endian
//   count x { u32 pathLength, path bytes, u64 offset, u64 size }
//   the files' bytes                 at their offsets from the start of the file
//
// Opening reads the index only; each read seeks to one file and checks it against the manifest.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::detail {

class BundleFile {
public:
    struct Item {
        std::uint64_t offset;
        std::uint64_t size;
    };
    /// Reads the index; throws std::runtime_error naming the cause when the file is missing or damaged.
    static std::unique_ptr<BundleFile> Open(const std::string& path);
    /// The bytes of the file at `path`; throws std::runtime_error when it is not in the bundle.
    std::vector<std::uint8_t> Read(std::string_view path) const;
    const std::string& Path() const { return path_; }

    /// The bytes of a bundle file holding `files` (path, bytes).
    static std::vector<std::uint8_t>
    Encode(const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& files);

private:
    std::string path_;
    std::uint64_t fileSize_ = 0;
    std::unordered_map<std::string, Item> items_;
};

} // namespace engine::detail
