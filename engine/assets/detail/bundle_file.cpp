/*
 * Packs many files into one bundle and reads them back singly. Encode lays out a header, an index
 * and then the contents. Open validates the index and keeps only names, offsets and sizes, and
 * Read uses these to fetch one file's bytes. Open and Encode must agree on the index layout field
 * by field.
 */
#include "engine/assets/detail/bundle_file.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace engine::detail {

namespace {
constexpr char kMagic[8] = {'S', 'R', 'B', 'U', 'N', 'D', 'L', '1'};

// Assembles the value byte by byte, lowest first, so the result does not depend on the machine's
// byte order or on alignment. Bytes 2, 1, 0, 0 give 258.
template <class T> T ReadLE(const std::uint8_t* p) {
    T v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
        v |= static_cast<T>(p[i]) << (8 * i);
    }
    return v;
}
template <class T> void WriteLE(std::vector<std::uint8_t>& out, T v) {
    for (size_t i = 0; i < sizeof(T); ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}
} // namespace

std::unique_ptr<BundleFile> BundleFile::Open(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("bundle file " + path + " cannot be opened");
    }
    in.seekg(0, std::ios::end);
    auto size = static_cast<std::uint64_t>(in.tellg());
    in.seekg(0);
    auto damaged = [&](const char* what) {
        return std::runtime_error("bundle file " + path + " is damaged (" + what + ")");
    };
    std::uint8_t head[12];
    if (size < sizeof(head) || !in.read(reinterpret_cast<char*>(head), sizeof(head)) ||
        std::memcmp(head, kMagic, sizeof(kMagic)) != 0) {
        throw damaged("not a bundle");
    }
    auto count = ReadLE<std::uint32_t>(head + 8);
    auto bundle = std::unique_ptr<BundleFile>(new BundleFile());
    bundle->path_ = path;
    bundle->fileSize_ = size;
    std::uint64_t pos = sizeof(head);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t len[4];
        if (pos + 4 > size || !in.read(reinterpret_cast<char*>(len), 4)) {
            throw damaged("index cut short");
        }
        auto n = ReadLE<std::uint32_t>(len);
        pos += 4;
        // The cap on n is tested before the name is allocated. The 16 covers the two 64-bit
        // numbers that follow the name.
        if (n > 4096 || pos + n + 16 > size) {
            throw damaged("index cut short");
        }
        std::string name(n, '\0');
        std::uint8_t nums[16];
        if (!in.read(name.data(), n) || !in.read(reinterpret_cast<char*>(nums), 16)) {
            throw damaged("index cut short");
        }
        pos += n + 16;
        Item item{ReadLE<std::uint64_t>(nums), ReadLE<std::uint64_t>(nums + 8)};
        // Testing the offset first keeps the subtraction from wrapping, and adding offset and size
        // could overflow. In a 100-byte file, an entry at 90 with size 20 fails because only 10
        // bytes remain.
        if (item.offset > size || item.size > size - item.offset) {
            throw damaged("an entry lies outside the file");
        }
        // If a path occurs twice, the later entry replaces the earlier one.
        bundle->items_[name] = item;
    }
    return bundle;
}

std::vector<std::uint8_t> BundleFile::Read(std::string_view path) const {
    auto it = items_.find(std::string(path));
    if (it == items_.end()) {
        throw std::runtime_error("bundle file " + path_ + " has no " + std::string(path));
    }
    // Each call opens its own stream, so reads share no file position. The bundle must therefore
    // stay in place, unchanged, after Open.
    std::ifstream in(path_, std::ios::binary);
    std::vector<std::uint8_t> bytes(it->second.size);
    in.seekg(static_cast<std::streamoff>(it->second.offset));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        throw std::runtime_error("bundle file " + path_ + " cannot be read");
    }
    return bytes;
}

std::vector<std::uint8_t>
BundleFile::Encode(const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& files) {
    std::vector<std::uint8_t> out(kMagic, kMagic + sizeof(kMagic));
    WriteLE<std::uint32_t>(out, static_cast<std::uint32_t>(files.size()));
    // Offsets count from the start of the file, so the index size must be known before any entry
    // is written. One file named "a" gives 12 + 4 + 1 + 16 = 33, where its contents begin.
    std::uint64_t indexSize = out.size();
    std::uint64_t total = 0;
    for (auto& f : files) {
        indexSize += 4 + f.first.size() + 16;
        total += f.second.size();
    }
    out.reserve(static_cast<std::size_t>(indexSize + total));
    std::uint64_t offset = indexSize;
    for (auto& f : files) {
        WriteLE<std::uint32_t>(out, static_cast<std::uint32_t>(f.first.size()));
        out.insert(out.end(), f.first.begin(), f.first.end());
        WriteLE<std::uint64_t>(out, offset);
        WriteLE<std::uint64_t>(out, f.second.size());
        offset += f.second.size();
    }
    // Contents must follow in the same order as the index, because the offsets were added up in
    // that order.
    for (auto& f : files) {
        out.insert(out.end(), f.second.begin(), f.second.end());
    }
    return out;
}

} // namespace engine::detail
