/*
 * Pins the AES-128-CBC helpers and MD5 to fixed answers, then checks padding, damaged ciphertext
 * and unusable keys. The cipher calls write into a vector argument, so failure arrives as an
 * exception: CryptoError for bad ciphertext, std::invalid_argument for a bad key. Both directions
 * take the same 16-character key, which also serves as the IV, so equal plaintexts under one key
 * give equal ciphertexts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/utils/crypto.h"
#include "framework/utils/decode_error.h"

using namespace TorvaneFramework::Runtime::Utils;

namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

std::string Hex(const std::vector<std::uint8_t>& b) {
    std::string out;
    for (auto c : b) {
        // High nibble first, so the byte 0x5D becomes "5d".
        out += "0123456789abcdef"[c >> 4];
        out += "0123456789abcdef"[c & 15];
    }
    return out;
}

} // namespace

TEST(Crypto, KnownAnswerWithKeyAsIv) {
    // Same result as: openssl enc -aes-128-cbc -K <hex of key> -iv <hex of key>
    std::vector<std::uint8_t> cipher;
    AesCbcEncrypt(Bytes("hello"), "0123456789abcdef", cipher);
    // Five bytes of text plus eleven of padding make one block, hence 32 hex digits.
    EXPECT_EQ(Hex(cipher), "30e7cbb71cd9d18812e3ee5c3f294563");
    std::vector<std::uint8_t> plain;
    AesCbcDecrypt(cipher, "0123456789abcdef", plain);
    EXPECT_EQ(plain, Bytes("hello"));
}

TEST(Crypto, PaddingAlwaysAddsOneToSixteenBytes) {
    for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 43u, 1088u}) {
        // The fill byte is n itself, so n = 16 gives a block identical to a full padding block;
        // decryption must strip one of the two and keep the other. The cast wraps 1088 to 64.
        std::vector<std::uint8_t> plain(n, static_cast<std::uint8_t>(n));
        std::vector<std::uint8_t> cipher, back;
        AesCbcEncrypt(plain, "Qw3rTy!7uIo@9pAs", cipher);
        EXPECT_EQ(cipher.size(), (n / 16 + 1) * 16) << "plaintext of " << n << " bytes";
        AesCbcDecrypt(cipher, "Qw3rTy!7uIo@9pAs", back);
        EXPECT_EQ(back, plain) << "plaintext of " << n << " bytes";
    }
}

TEST(Crypto, DecryptRejectsDamagedInput) {
    std::vector<std::uint8_t> cipher, out;
    AesCbcEncrypt(std::vector<std::uint8_t>(40, 7), "Qw3rTy!7uIo@9pAs", cipher);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
        const char* message;
    };
    // 40 bytes pad to 48; cutting 5 leaves 43, not a multiple of 16.
    std::vector<std::uint8_t> cut(cipher.begin(), cipher.end() - 5);
    std::vector<std::uint8_t> flipped = cipher;
    // CBC: a byte flipped in the next-to-last block flips the same byte of the last plaintext
    // block, here the padding length (8 -> 0x5D).
    flipped[flipped.size() - 17] ^= 0x55;
    const Case cases[] = {{"empty", {}, "empty"},
                          {"cut inside the last block", cut, "not a whole number"},
                          {"last block damaged", flipped, "bad padding"}};
    for (const auto& c : cases) {
        try {
            AesCbcDecrypt(c.data, "Qw3rTy!7uIo@9pAs", out);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const CryptoError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(Crypto, KeyMustBeSixteenPrintableAsciiCharacters) {
    // The last three are 16 bytes long, so their length passes and a character has to be refused:
    // a tab, DEL and a two-byte UTF-8 letter.
    const std::string bad[] = {"",
                               "short",
                               "0123456789abcde",
                               "0123456789abcdefg",
                               std::string("0123456789abcd\te"),
                               "0123456789abcd\x7f"
                               "e",
                               "0123456789abcd\xc3\xa9"};
    std::vector<std::uint8_t> out;
    for (const auto& key : bad) {
        try {
            AesCbcEncrypt(Bytes("x"), key, out);
            ADD_FAILURE() << "accepted a key of " << key.size() << " bytes";
        } catch (const std::invalid_argument& e) {
            if (key.size() > 3) {
                EXPECT_EQ(std::string(e.what()).find(key), std::string::npos) << "the message shows the key";
            }
        }
    }
    // Space and ~ are the ends of the printable ASCII range, and both are accepted.
    EXPECT_NO_THROW(ValidateKeyString(" !~0123456789abc"));
}

TEST(Crypto, Md5KnownAnswer) {
    auto d = Md5(Bytes("abc"));
    EXPECT_EQ(Hex({d.begin(), d.end()}), "900150983cd24fb0d6963f7d28e17f72");
}
