/*
 * MakeWav turns a WavSpec and a list of doubles into the bytes of a RIFF file. It fills the format
 * fields, has EncodeSamples convert the values, and gathers the chunks in a body first, because
 * the RIFF header needs the body's size. The Put helpers append to the buffer they are given, low
 * byte first on any host. Nothing is validated, so the caller must pass a spec whose tag and bit
 * depth belong together.
 */
#pragma once
// Builds small WAV files in memory for the decoder tests.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace audio_test {

// The tests fill this by position, as in {1, 2, 44100, 16, true}, so the order of the fields
// matters as much as their names.
struct WavSpec {
    std::uint16_t tag = 1; // 1 PCM, 3 float
    int channels = 1;
    int rate = 22050;
    int bits = 16;
    bool extensible = false;
};

inline void PutU16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xff));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}
inline void PutU32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    // The low half goes first: 22050 is 0x5622 and becomes 22 56 00 00.
    PutU16(b, v & 0xffff);
    PutU16(b, v >> 16);
}
// `id` must have at least four characters; exactly four are written, without a terminator.
inline void PutId(std::vector<std::uint8_t>& b, const char* id) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<std::uint8_t>(id[i]));
    }
}

/// Encodes `samples` (interleaved, in [-1, 1]) in the given layout.
inline std::vector<std::uint8_t> EncodeSamples(const WavSpec& s, const std::vector<double>& samples) {
    std::vector<std::uint8_t> out;
    for (double v : samples) {
        if (s.tag == 3 && s.bits == 32) {
            float f = static_cast<float>(v);
            std::uint8_t raw[4];
            // Copies the float in the host's byte order, which matches the file format only on a
            // little-endian machine.
            std::memcpy(raw, &f, 4);
            out.insert(out.end(), raw, raw + 4);
        } else if (s.tag == 3) {
            std::uint8_t raw[8];
            std::memcpy(raw, &v, 8);
            out.insert(out.end(), raw, raw + 8);
        } else if (s.bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128: 0.5 becomes 191 and -0.5 becomes
            // 65.
            out.push_back(static_cast<std::uint8_t>(128 + static_cast<int>(v * 127)));
        } else {
            // The largest positive value of the depth, 32767 for 16 bits, so 0.5 is stored as
            // 16383. The 64-bit shift is needed for 32-bit samples, where a shift of 31 would
            // overflow an int.
            const double scale = static_cast<double>((1ll << (s.bits - 1)) - 1);
            std::int64_t q = static_cast<std::int64_t>(v * scale);
            for (int i = 0; i < s.bits / 8; ++i) {
                out.push_back(static_cast<std::uint8_t>((q >> (8 * i)) & 0xff));
            }
        }
    }
    return out;
}

/// A complete WAV file; `extraChunk` (id and body) goes before the 'fmt ' chunk when given.
inline std::vector<std::uint8_t> MakeWav(const WavSpec& s, const std::vector<double>& samples,
                                         const std::string& extraChunk = {}) {
    std::vector<std::uint8_t> fmt;
    const int block = s.channels * s.bits / 8;
    // An extensible file carries 0xFFFE here, and the real tag moves into the sub-format field
    // below.
    PutU16(fmt, s.extensible ? 0xFFFE : s.tag);
    PutU16(fmt, static_cast<unsigned>(s.channels));
    PutU32(fmt, static_cast<std::uint32_t>(s.rate));
    PutU32(fmt, static_cast<std::uint32_t>(s.rate * block));
    PutU16(fmt, static_cast<unsigned>(block));
    PutU16(fmt, static_cast<unsigned>(s.bits));
    if (s.extensible) {
        // The size of the extension that follows: 2 bytes of valid bits, 4 of channel mask, 2 of
        // tag and 14 of GUID tail.
        PutU16(fmt, 22);
        PutU16(fmt, static_cast<unsigned>(s.bits));
        PutU32(fmt, s.channels == 2 ? 3 : 4);
        PutU16(fmt, s.tag);
        const std::uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                           0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        fmt.insert(fmt.end(), guidTail, guidTail + 14);
    }
    std::vector<std::uint8_t> data = EncodeSamples(s, samples);

    std::vector<std::uint8_t> body;
    PutId(body, "WAVE");
    if (!extraChunk.empty()) {
        // A non-empty extraChunk needs at least the four id characters; with fewer, substr(4)
        // throws.
        PutId(body, extraChunk.substr(0, 4).c_str());
        std::string rest = extraChunk.substr(4);
        PutU32(body, static_cast<std::uint32_t>(rest.size()));
        body.insert(body.end(), rest.begin(), rest.end());
        // RIFF chunks start on even offsets. The padding byte is not counted in the chunk size, so
        // a reader has to skip it by itself.
        if (rest.size() % 2) {
            body.push_back(0);
        }
    }
    PutId(body, "fmt ");
    PutU32(body, static_cast<std::uint32_t>(fmt.size()));
    body.insert(body.end(), fmt.begin(), fmt.end());
    PutId(body, "data");
    PutU32(body, static_cast<std::uint32_t>(data.size()));
    body.insert(body.end(), data.begin(), data.end());

    std::vector<std::uint8_t> file;
    PutId(file, "RIFF");
    // The RIFF size covers everything after this field, "WAVE" included, so it is 8 less than the
    // file size.
    PutU32(file, static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

} // namespace audio_test
