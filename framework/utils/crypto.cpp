/*
 * Encrypts and decrypts whole buffers in one call and computes MD5 digests through OpenSSL. Both
 * cipher directions check their input first and then share one routine, which relies on those
 * checks for the key length and the buffer size. Algorithm objects are shared by the whole
 * process, while the cipher context belongs to a thread. Bad data is reported as CryptoError, a
 * failing library setup as std::runtime_error.
 */
#include "framework/utils/crypto.h"

#include <memory>
#include <stdexcept>
#include <string>

#include <openssl/err.h>
#include <openssl/evp.h>

#include "framework/utils/decode_error.h"

namespace TorvaneFramework::Runtime::Utils {

namespace {

// Fetching an algorithm by name takes a provider lookup with locks; the explicit fetch is done once
// and shared (EVP_CIPHER objects are reference counted and immutable).
const EVP_CIPHER* Aes128Cbc() {
    // A static local is initialised once even when threads race; if the lambda throws, it stays
    // uninitialised and the next call tries again.
    static EVP_CIPHER* cipher = [] {
        EVP_CIPHER* c = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
        if (c == nullptr) {
            throw std::runtime_error("OpenSSL has no AES-128-CBC implementation");
        }
        return c;
    }();
    return cipher;
}

const EVP_MD* Md5Algorithm() {
    static EVP_MD* md = [] {
        EVP_MD* m = EVP_MD_fetch(nullptr, "MD5", nullptr);
        if (m == nullptr) {
            throw std::runtime_error("OpenSSL has no MD5 implementation");
        }
        return m;
    }();
    return md;
}

struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// One context per thread, re-initialised for every call: saves an allocation per file.
EVP_CIPHER_CTX* ThreadContext() {
    // Freed when the thread ends. A failed allocation leaves the pointer null, so later calls on
    // this thread throw too.
    thread_local std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) {
        throw std::runtime_error("OpenSSL could not allocate a cipher context");
    }
    return ctx.get();
}

void Run(std::span<const std::uint8_t> in, std::string_view key, std::vector<std::uint8_t>& out, bool encrypt) {
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    EVP_CIPHER_CTX* ctx = ThreadContext();
    // Reads 16 bytes from the key pointer for the key and again for the IV, hence the earlier
    // length check. It also resets whatever a failed call left in the context.
    if (EVP_CipherInit_ex2(ctx, Aes128Cbc(), keyBytes, keyBytes, encrypt ? 1 : 0, nullptr) != 1) {
        ERR_clear_error();
        throw std::runtime_error("OpenSSL could not set up AES-128-CBC");
    }
    // Leaves room for one more block than the input. `in` must not view the storage of `out`,
    // because this resize may move or overwrite it.
    out.resize(in.size() + 16);
    int written = 0;
    if (EVP_CipherUpdate(ctx, out.data(), &written, in.data(), static_cast<int>(in.size())) != 1) {
        ERR_clear_error();
        throw CryptoError("AES-128-CBC failed on " + std::to_string(in.size()) + " bytes");
    }
    int tail = 0;
    if (EVP_CipherFinal_ex(ctx, out.data() + written, &tail) != 1) {
        // An expected failure on reading (wrong key, damaged file): leave no error on the queue.
        ERR_clear_error();
        // Drops the blocks already decrypted, so a caller that catches the error finds no partial
        // plaintext.
        out.clear();
        throw CryptoError("decryption failed: bad padding (wrong key or damaged file)");
    }
    // Trims to the real length: encrypting 20 bytes reserves 36, the update writes 16, the final
    // step 16, and 32 remain.
    out.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(tail));
}

} // namespace

void ValidateKeyString(std::string_view key) {
    if (key.size() != kKeyStringLength) {
        throw std::invalid_argument("the key must be 16 printable ASCII characters, got " + std::to_string(key.size()) +
                                    " characters");
    }
    for (char c : key) {
        // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it
        // is unsigned they fail the second.
        if (c < 0x20 || c > 0x7E) {
            throw std::invalid_argument(
                "the key must be 16 printable ASCII characters; it holds a byte outside 0x20..0x7E");
        }
    }
}

void AesCbcEncrypt(std::span<const std::uint8_t> plain, std::string_view key, std::vector<std::uint8_t>& out) {
    ValidateKeyString(key);
    // OpenSSL takes and returns lengths as int, so the input plus a block of padding must fit in
    // one.
    if (plain.size() > static_cast<std::size_t>(INT32_MAX) - 16) {
        throw std::length_error("AES-128-CBC: input of " + std::to_string(plain.size()) + " bytes is too large");
    }
    Run(plain, key, out, true);
}

void AesCbcDecrypt(std::span<const std::uint8_t> cipher, std::string_view key, std::vector<std::uint8_t>& out) {
    ValidateKeyString(key);
    // Needs its own test, since a length of 0 would pass the multiple-of-16 check below.
    if (cipher.empty()) {
        throw CryptoError("decryption failed: the data is empty (an encrypted file holds at least one 16-byte block)");
    }
    if (cipher.size() % 16 != 0) {
        throw CryptoError("decryption failed: length " + std::to_string(cipher.size()) +
                          " is not a whole number of 16-byte blocks (truncated or damaged file)");
    }
    if (cipher.size() > static_cast<std::size_t>(INT32_MAX) - 16) {
        throw CryptoError("decryption failed: " + std::to_string(cipher.size()) + " bytes is too large");
    }
    Run(cipher, key, out, false);
}

std::array<std::uint8_t, 16> Md5(std::span<const std::uint8_t> data) {
    std::array<std::uint8_t, 16> digest{};
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &size, Md5Algorithm(), nullptr) != 1 || size != 16) {
        ERR_clear_error();
        throw std::runtime_error("OpenSSL MD5 failed");
    }
    return digest;
}

} // namespace TorvaneFramework::Runtime::Utils
