/*
 * Encodes and decodes binary asset data through one growing output buffer and one read cursor.
 * Each write appends to the buffer, while each read checks the bytes left, copies them and
 * advances the cursor. Failures carry a byte offset that ToLoadError turns into a loader error
 * naming the file.
 */
#include "engine/assets/binary_file.h"

#include <limits>

#include "engine/core/format.h"

namespace engine {

BinaryFileError::BinaryFileError(size_t offset, const std::string& cause)
    : std::runtime_error(Format("byte {0}: {1}", offset, cause)), offset_(offset), cause_(cause) {}

AssetLoadError ToLoadError(const AssetSource& src, const BinaryFileError& e) {
    return AssetLoadError(src.file, Format("byte {0}", e.Offset()), e.Cause());
}

void BinaryWriter::Bytes(const void* data, size_t n) {
    // An empty vector may hand over a null pointer, which memcpy must not get even for zero bytes.
    if (n == 0) {
        return;
    }
    const size_t at = out_.size();
    out_.resize(at + n);
    std::memcpy(out_.data() + at, data, n);
}

void BinaryWriter::Count(size_t n, const char* what) {
    if (n > std::numeric_limits<std::uint32_t>::max()) {
        throw std::invalid_argument(Format("{0}: {1} is too many for a binary file", what, n));
    }
    U32(static_cast<std::uint32_t>(n));
}

void BinaryWriter::String(const std::string& s, const char* what) {
    Count(s.size(), what);
    Bytes(s.data(), s.size());
    const std::uint8_t pad[4] = {0, 0, 0, 0};
    // A length of 5 gets 3 zeros; a length of 8 gets none, thanks to the outer modulo.
    Bytes(pad, (4 - s.size() % 4) % 4);
}

void BinaryReader::Magic(const char* magic, const char* what) {
    if (bytes_.size() < 8 || std::memcmp(bytes_.data(), magic, 8) != 0) {
        Fail(Format("not {0} (it starts with \"{1}\")", what, std::string(magic, 8)));
    }
    at_ = 8;
}

void BinaryReader::Need(size_t count, size_t size, const char* what) const {
    size_t left = bytes_.size() - at_;
    // Dividing avoids the overflow that count * size could cause. With 10 bytes left and size 4,
    // 10 / 4 is 2, so a count of 3 fails. The size must not be zero.
    if (count > left / size) {
        Fail(Format("{0}: {1} bytes wanted, the file has {2} left", what, static_cast<unsigned long long>(count) * size,
                    left));
    }
}

std::uint32_t BinaryReader::U32(const char* what) {
    Need(1, 4, what);
    std::uint32_t v = 0;
    std::memcpy(&v, bytes_.data() + at_, 4);
    at_ += 4;
    return v;
}

float BinaryReader::F32(const char* what) {
    return std::bit_cast<float>(U32(what));
}

std::string BinaryReader::String(const char* what) {
    const size_t n = U32(what);
    // Checked before the string is built, so a corrupt length cannot cause a huge allocation.
    Need(n, 1, what);
    std::string s(reinterpret_cast<const char*>(bytes_.data() + at_), n);
    at_ += n;
    Skip((4 - n % 4) % 4, what);
    return s;
}

void BinaryReader::Skip(size_t n, const char* what) {
    Need(n, 1, what);
    at_ += n;
}

void BinaryReader::End(const char* last) const {
    if (at_ != bytes_.size()) {
        Fail(Format("{0} bytes after {1}", bytes_.size() - at_, last));
    }
}

} // namespace engine
