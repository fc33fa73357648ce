/*
 * Decodes a WAV image in two stages: a walk over the RIFF chunks finds the format and the sample
 * bytes, then the samples are converted one by one to float. The format's values are judged only
 * after the walk, so the chunk parser just extracts them. The conversion relies on those checks
 * for its sample sizes and for staying inside the data. Failures leave through one helper that
 * throws WavError with the source name.
 */
#include "engine/audio/wav_decoder.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "engine/core/format.h"

namespace engine {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;

// Assembles little-endian values byte by byte, so neither the host's byte order nor the pointer's
// alignment matters.
std::uint16_t ReadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t ReadU32(const std::uint8_t* p) {
    // The casts come before the shifts because a top byte of 0x80 or more, shifted by 24 as an
    // int, would not fit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct FormatChunk {
    std::uint16_t tag = 0;
    int channels = 0;
    int rate = 0;
    int blockAlign = 0;
    int bits = 0;
};

[[noreturn]] void Fail(std::string_view source, const std::string& what) {
    throw WavError(std::string(source), what);
}

FormatChunk ParseFormat(std::span<const std::uint8_t> chunk, std::string_view source) {
    if (chunk.size() < 16) {
        Fail(source, Format("'fmt ' chunk is {0} bytes, shorter than the 16 a WAV header needs", chunk.size()));
    }
    FormatChunk f;
    f.tag = ReadU16(&chunk[0]);
    f.channels = ReadU16(&chunk[2]);
    // Capped so the cast cannot turn negative: 0xFFFFFFFF becomes 2147483647, which the range
    // check in DecodeWav then rejects.
    f.rate = static_cast<int>(std::min<std::uint32_t>(ReadU32(&chunk[4]), 0x7fffffff));
    f.blockAlign = ReadU16(&chunk[12]);
    f.bits = ReadU16(&chunk[14]);
    if (f.tag == kFormatExtensible) {
        // The real format is the first two bytes of the sub-format GUID at offset 24.
        if (chunk.size() < 40) {
            Fail(source, "extensible 'fmt ' chunk is too short to hold its sub-format");
        }
        // Replacing the tag lets later code treat extensible files like plain ones.
        f.tag = ReadU16(&chunk[24]);
    }
    return f;
}

// Reads one sample of the given layout as a float in [-1, 1] (float data is passed through).
float ReadSample(const std::uint8_t* p, std::uint16_t tag, int bits) {
    if (tag == kFormatFloat) {
        if (bits == 32) {
            float v;
            std::memcpy(&v, p, 4);
            return v;
        }
        // Only 64 bits remain here, as DecodeWav lets float data through at 32 or 64 bits only.
        double v;
        std::memcpy(&v, p, 8);
        return static_cast<float>(v);
    }
    switch (bits) {
    case 8:
        // Maps 0 to -1, 128 to 0 and 255 to about 0.992.
        return (static_cast<int>(p[0]) - 128) / 128.0f; // 8-bit WAV data is unsigned
    case 16:
        return static_cast<std::int16_t>(ReadU16(p)) / 32768.0f;
    case 24: {
        // Places the three bytes in the top of the word so that the sample's sign bit becomes the
        // word's; the shift back down then extends the sign. Bytes 00 00 80 give 0x80000000, then
        // -8388608, then -1.0.
        std::int32_t v =
            static_cast<std::int32_t>((p[0] << 8) | (p[1] << 16) | (static_cast<std::uint32_t>(p[2]) << 24));
        return static_cast<float>(v >> 8) / 8388608.0f;
    }
    default:
        // Divided as double, so rounding to float happens just once, at the end.
        return static_cast<float>(static_cast<std::int32_t>(ReadU32(p)) / 2147483648.0);
    }
}

} // namespace

AudioSamples DecodeWav(std::span<const std::uint8_t> bytes, std::string_view source) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        Fail(source, "not a WAV file (no RIFF/WAVE header)");
    }
    std::optional<FormatChunk> fmt;
    std::optional<std::span<const std::uint8_t>> data;
    size_t pos = 12;
    // Needs a whole 8-byte chunk header, which also keeps `available` below from wrapping under
    // zero.
    while (pos + 8 <= bytes.size()) {
        const std::uint8_t* head = bytes.data() + pos;
        std::string id(reinterpret_cast<const char*>(head), 4);
        std::uint32_t size = ReadU32(head + 4);
        size_t body = pos + 8;
        size_t available = bytes.size() - body;
        if (id == "data") {
            // A short 'data' chunk is an error rather than a shorter clip, unlike the unknown
            // chunks below.
            if (size > available) {
                Fail(source,
                     Format("'data' chunk is truncated: it declares {0} bytes, the file holds {1}", size, available));
            }
            data = bytes.subspan(body, size);
        } else if (id == "fmt ") {
            if (size > available) {
                Fail(source, "'fmt ' chunk runs past the end of the file");
            }
            fmt = ParseFormat(bytes.subspan(body, size), source);
        } else if (size > available) {
            // Trailing metadata cut short does not hurt the samples; stop looking.
            break;
        }
        // The two chunks may come in either order; whatever follows the second is not read.
        if (fmt && data) {
            break;
        }
        // Chunks are padded to an even size.
        pos = body + size + (size & 1u);
    }
    if (!fmt) {
        Fail(source, "no 'fmt ' chunk");
    }
    if (!data) {
        Fail(source, "no 'data' chunk");
    }
    const FormatChunk& f = *fmt;
    const bool pcm = f.tag == kFormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool flt = f.tag == kFormatFloat && (f.bits == 32 || f.bits == 64);
    if (!pcm && !flt) {
        Fail(source, Format("unsupported sample format (format tag {0}, {1} bits); integer PCM of 8, 16, 24 or 32 "
                            "bits and float of 32 or 64 bits are supported",
                            f.tag, f.bits));
    }
    if (f.channels != 1 && f.channels != 2) {
        Fail(source, Format("{0} channels; only mono and stereo are supported", f.channels));
    }
    if (f.rate < kMinRate || f.rate > kMaxRate) {
        Fail(source, Format("sample rate {0} Hz is outside {1} to {2} Hz", f.rate, kMinRate, kMaxRate));
    }
    const int bytesPerSample = f.bits / 8;
    // Ensures a non-zero divisor for the frame count and samples packed without gaps, as the loop
    // below steps by `bytesPerSample`. 16-bit stereo must give 2 * 2 = 4.
    if (f.blockAlign != bytesPerSample * f.channels) {
        Fail(source,
             Format("block align {0} does not match {1} channels of {2} bits", f.blockAlign, f.channels, f.bits));
    }
    // A partial frame at the very end carries no complete sample; it is dropped.
    const size_t frames = data->size() / static_cast<size_t>(f.blockAlign);
    // Also reached when the chunk is shorter than one frame: 3 bytes of 16-bit stereo make 0
    // frames, while 10 bytes make 2 and leave 2 unused.
    if (frames == 0) {
        Fail(source, "'data' chunk holds no samples");
    }

    AudioSamples out;
    out.channels = f.channels;
    out.frequency = f.rate;
    out.data.resize(frames * static_cast<size_t>(f.channels));
    const std::uint8_t* p = data->data();
    // Covers frames * channels samples, so `p` never reads past the whole frames counted above.
    for (float& s : out.data) {
        float v = ReadSample(p, f.tag, f.bits);
        // A NaN or infinity would spread through the whole mix; treat it as silence.
        s = std::isfinite(v) ? v : 0.0f;
        p += bytesPerSample;
    }
    return out;
}

} // namespace engine
