#pragma once
/// Reading and writing binary asset files (the baked mesh and clip data files): little-endian
/// 32-bit words, arrays copied as they lie in memory, strings with a length and zero padding to a
/// whole word. The reader checks every count against what is left of the file before it allocates,
/// and names the byte offset of whatever is wrong.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/asset_error.h"
#include "engine/assets/asset_loaders.h"

namespace engine {

// Arrays are copied as they lie in memory, which is the files' byte order on every platform the
// game is built for (x86-64 and ARM phones are little-endian).
static_assert(std::endian::native == std::endian::little, "binary asset files are read and written little-endian");

/// A binary file that cannot be read: the byte offset of the part that is wrong, and why.
class BinaryFileError : public std::runtime_error {
public:
    BinaryFileError(size_t offset, const std::string& cause);
    /// The offset in the file of the field that is wrong.
    size_t Offset() const { return offset_; }
    /// Why, in words (without the offset).
    const std::string& Cause() const { return cause_; }

private:
    size_t offset_;
    std::string cause_;
};

/// The asset loader's error for a binary file that does not read: the file, "byte N", the cause.
AssetLoadError ToLoadError(const AssetSource& src, const BinaryFileError& e);

/// Builds a binary file.
class BinaryWriter {
public:
    void Bytes(const void* data, size_t n);
    void U32(std::uint32_t v) { Bytes(&v, sizeof v); }
    void F32(float v) { Bytes(&v, sizeof v); }
    /// A count as a u32; throws std::invalid_argument naming `what` when it does not fit.
    void Count(size_t n, const char* what);
    /// A string: its length (u32), its bytes, zeros up to a multiple of four.
    void String(const std::string& s, const char* what);
    /// The elements' bytes as they lie in memory.
    template <class T> void Array(const std::vector<T>& v) { Bytes(v.data(), v.size() * sizeof(T)); }
    /// The file written so far.
    std::vector<std::uint8_t> Take() { return std::move(out_); }

private:
    std::vector<std::uint8_t> out_;
};

/// Reads a binary file; every read names what it reads, for the error of a file cut short.
class BinaryReader {
public:
    explicit BinaryReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    /// Throws BinaryFileError at the current offset.
    [[noreturn]] void Fail(const std::string& cause) const { throw BinaryFileError(at_, cause); }
    /// Throws BinaryFileError at `offset`.
    [[noreturn]] void FailAt(size_t offset, const std::string& cause) const { throw BinaryFileError(offset, cause); }

    /// Fails unless the file starts with `magic` (8 bytes); says what the file should be.
    void Magic(const char* magic, const char* what);
    /// Fails unless `count` items of `size` bytes follow.
    void Need(size_t count, size_t size, const char* what) const;
    std::uint32_t U32(const char* what);
    float F32(const char* what);
    /// A string written by BinaryWriter::String.
    std::string String(const char* what);
    /// `count` elements copied from the file.
    template <class T> std::vector<T> Array(size_t count, const char* what) {
        Need(count, sizeof(T), what);
        std::vector<T> v(count);
        if (count > 0) {
            std::memcpy(v.data(), bytes_.data() + at_, count * sizeof(T));
        }
        at_ += count * sizeof(T);
        return v;
    }
    void Skip(size_t n, const char* what);
    /// Fails when bytes are left after what `last` names.
    void End(const char* last) const;

    size_t At() const { return at_; }
    size_t Size() const { return bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
    size_t at_ = 0;
};

} // namespace engine
