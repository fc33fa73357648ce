#pragma once
/// The cipher and digest under the encrypted object files: AES-128-CBC with PKCS#7 padding, whose
/// key and IV are the 16 ASCII bytes of a key string, and MD5. Backed by OpenSSL 3 (EVP).
/// Safe to call from any thread.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace TorvaneFramework::Runtime::Utils {

/// Number of characters of a key string (one byte each: AES-128).
inline constexpr std::size_t kKeyStringLength = 16;

/// Throws std::invalid_argument unless `key` is 16 printable ASCII characters (0x20..0x7E).
/// The message never contains the key itself.
void ValidateKeyString(std::string_view key);

/// Encrypts `plain` with AES-128-CBC, PKCS#7 padding, key = IV = the bytes of `key`, replacing the
/// contents of `out`. The result is `plain.size()` rounded up to the next multiple of 16 (a whole
/// block of padding when it already is one). Throws std::invalid_argument for a bad key string.
void AesCbcEncrypt(std::span<const std::uint8_t> plain, std::string_view key, std::vector<std::uint8_t>& out);

/// Decrypts what AesCbcEncrypt wrote, replacing the contents of `out`. Throws CryptoError when the
/// input is empty, not a whole number of blocks, or its padding is invalid. A valid padding does
/// NOT prove the key was right (about 1 in 200 wrong keys pass): validate the plaintext itself.
void AesCbcDecrypt(std::span<const std::uint8_t> cipher, std::string_view key, std::vector<std::uint8_t>& out);

/// MD5 digest of `data`.
std::array<std::uint8_t, 16> Md5(std::span<const std::uint8_t> data);

} // namespace TorvaneFramework::Runtime::Utils
