#pragma once
/// Errors raised when stored bytes cannot be turned back into objects. The file and decoding layers
/// throw them; the caller decides what to do (the progress store keeps a bad file aside).

#include <cstddef>
#include <stdexcept>
#include <string>

namespace TorvaneFramework::Runtime::Utils {

/// Base of every decoding failure: the bytes are damaged, were written with another key, or do not
/// hold the object graph the caller asked for.
class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The cipher layer rejected the data: empty, not a whole number of 16-byte blocks, or bad padding
/// (a wrong key or a damaged file).
class CryptoError : public DecodeError {
public:
    using DecodeError::DecodeError;
    /// The same error with `prefix` (e.g. the file name) in front of its message.
    CryptoError WithPrefix(const std::string& prefix) const { return CryptoError(prefix + what()); }
};

/// The (decrypted) bytes are not an object graph this program accepts. `Offset()` is the byte
/// offset in the plaintext stream where the fault was found.
class NrbfError : public DecodeError {
public:
    NrbfError(const std::string& message, std::size_t offset)
        : DecodeError(message + " (at byte " + std::to_string(offset) + " of the object stream)"), offset_(offset) {}
    /// Byte offset of the fault in the plaintext stream.
    std::size_t Offset() const { return offset_; }
    /// The same error with `prefix` (e.g. the file name) in front of its message.
    NrbfError WithPrefix(const std::string& prefix) const { return NrbfError(prefix + what(), offset_, Raw{}); }

private:
    struct Raw {};
    NrbfError(const std::string& full, std::size_t offset, Raw) : DecodeError(full), offset_(offset) {}
    std::size_t offset_;
};

} // namespace TorvaneFramework::Runtime::Utils
