/*
 * Feeds WAV bytes to DecodeWav and AudioClip::LoadWav and checks the samples, the format and the
 * error text. Valid input comes from MakeWav, so the doubles that were encoded serve as the
 * expected result. Malformed input is either a short literal or one good file that has been cut,
 * spliced or patched at fixed offsets. Failures are expected as WavError, with a message that
 * starts with the file name and goes on to the fault.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/wav_decoder.h"
#include "tests/engine/audio/wav_builder.h"
#include "tests/support/world_fixture.h"

using namespace engine;
using audio_test::MakeWav;
using audio_test::WavSpec;

namespace {

// Six values divide evenly into six mono or three stereo frames. They have both signs and come
// close to full scale, so sign and scaling mistakes show.
const std::vector<double> kValues = {0.0, 0.5, -0.5, 0.25, -0.99, 0.75};

TEST(WavDecoderTest, DecodesEverySupportedLayoutToFloat) {
    // Each tolerance follows the precision of its layout: two steps of 1/32767 for 16 bits, 1/64
    // for the coarse 8-bit steps, and little more than float rounding for the deeper ones.
    struct Case {
        const char* what;
        WavSpec format;
        float tolerance;
    } cases[] = {
        {"pcm16 mono 22050", {1, 1, 22050, 16, false}, 2.0f / 32767},
        {"pcm16 stereo 44100", {1, 2, 44100, 16, false}, 2.0f / 32767},
        {"float32 mono 48000", {3, 1, 48000, 32, false}, 1e-7f},
        {"float32 stereo 8000", {3, 2, 8000, 32, false}, 1e-7f},
        {"pcm8 mono 11025", {1, 1, 11025, 8, false}, 1.0f / 64},
        {"pcm24 stereo 96000", {1, 2, 96000, 24, false}, 1e-6f},
        {"pcm32 mono 16000", {1, 1, 16000, 32, false}, 1e-6f},
        {"float64 mono 32000", {3, 1, 32000, 64, false}, 1e-7f},
        {"extensible pcm16 stereo", {1, 2, 44100, 16, true}, 2.0f / 32767},
        {"extensible float32 mono", {3, 1, 24000, 32, true}, 1e-7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An odd-sized chunk before 'fmt ' checks that chunks are walked with their padding.
        auto bytes = MakeWav(c.format, kValues, "LISTabc");
        AudioSamples s = DecodeWav(bytes, c.what);
        EXPECT_EQ(s.channels, c.format.channels);
        EXPECT_EQ(s.frequency, c.format.rate);
        ASSERT_EQ(s.data.size(), kValues.size());
        EXPECT_EQ(s.Frames(), static_cast<std::int64_t>(kValues.size()) / c.format.channels);
        for (size_t i = 0; i < kValues.size(); ++i) {
            EXPECT_NEAR(s.data[i], kValues[i], c.tolerance) << "sample " << i;
        }
    }
}

TEST(WavDecoderTest, ClipFromFileIsNamedAfterItAndKnowsItsLength) {
    testing_support::TempFolder dir;
    auto path = dir.Path() / "Coin_Sound.wav";
    std::vector<double> samples(22050 / 2 * 2, 0.1); // 0.5 s of stereo
    auto bytes = MakeWav({1, 2, 22050, 16, false}, samples);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadWav opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    auto clip = AudioClip::LoadWav(path);
    EXPECT_EQ(clip->Name(), "Coin_Sound");
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frequency(), 22050);
    // Samples() counts frames, not single values: 22050 interleaved values in 2 channels are 11025
    // frames, and 11025 / 22050 Hz is 0.5 s.
    EXPECT_EQ(clip->Samples(), 11025);
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
}

// Overwrites bytes of a valid file at `offset`.
std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> bytes, size_t offset, std::vector<std::uint8_t> with) {
    // The patch must lie wholly inside `bytes`, because copying does not grow the vector. `bytes`
    // is a copy, so the caller's good file stays intact for the next case.
    std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return bytes;
}

TEST(WavDecoderTest, MalformedFilesGiveAnErrorNamingTheFileAndTheFault) {
    // The cut files below keep the RIFF size of the full file, so the decoder is expected to name
    // the chunk fault and not a mismatch in the outer size.
    const auto good = MakeWav({1, 1, 22050, 16, false}, kValues);
    // Layout of `good`: RIFF header 12, 'fmt ' header at 12, fmt body at 20 (16 bytes),
    // 'data' header at 36, samples at 44.
    auto noData = good;
    noData.resize(36);
    auto truncated = good;
    // The data header still promises 12 bytes while only 9 are left.
    truncated.resize(good.size() - 3);
    std::vector<std::uint8_t> noFmt(good.begin(), good.begin() + 12);
    // Skips the 24 bytes of the 'fmt ' chunk, so the data chunk follows directly on the RIFF
    // header.
    noFmt.insert(noFmt.end(), good.begin() + 36, good.end());
    auto emptyData = good;
    emptyData.resize(44);
    // Clears the size field of the data chunk too; otherwise this would be one more truncated file
    // instead of an empty one.
    emptyData[40] = emptyData[41] = emptyData[42] = emptyData[43] = 0;
    // The patched offsets are fields of the fmt body: tag at 20, channels at 22, rate at 24, block
    // align at 32 and bits at 34, low byte first. Block align 4 is wrong because a mono 16-bit
    // frame takes 2 bytes.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* fragment;
    } cases[] = {
        {"text file", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}, "not a WAV file"},
        {"too short", {'R', 'I', 'F', 'F'}, "not a WAV file"},
        {"no fmt chunk", noFmt, "no 'fmt ' chunk"},
        {"no data chunk", noData, "no 'data' chunk"},
        {"truncated data", truncated, "truncated"},
        {"empty data", emptyData, "no samples"},
        {"adpcm", Patched(good, 20, {2, 0}), "unsupported sample format (format tag 2"},
        {"12-bit pcm", Patched(good, 34, {12, 0}), "unsupported sample format"},
        {"three channels", Patched(good, 22, {3, 0}), "3 channels"},
        {"zero rate", Patched(good, 24, {0, 0, 0, 0}), "sample rate 0 Hz"},
        {"bad block align", Patched(good, 32, {4, 0}), "block align 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            DecodeWav(c.bytes, "Resources/AudioClip/Broken_Sound.wav");
            // Reached only when nothing was thrown. ADD_FAILURE does not leave the test, so the
            // remaining cases still run.
            ADD_FAILURE() << "decoded without an error";
        } catch (const WavError& e) {
            std::string msg = e.what();
            // rfind with position 0 can match only at the start, so this checks that the message
            // begins with the path.
            EXPECT_EQ(msg.rfind("Resources/AudioClip/Broken_Sound.wav: ", 0), 0u) << msg;
            EXPECT_NE(msg.find(c.fragment), std::string::npos) << msg;
        }
    }
}

TEST(WavDecoderTest, MissingFileNamesThePath) {
    try {
        AudioClip::LoadWav("no/such/dir/Missing_Sound.wav");
        FAIL() << "loaded a missing file";
    } catch (const WavError& e) {
        EXPECT_NE(std::string(e.what()).find("no/such/dir/Missing_Sound.wav: cannot open"), std::string::npos);
    }
}

TEST(WavDecoderTest, NonFiniteFloatSamplesBecomeSilence) {
    std::vector<double> values = {0.5, std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity()};
    // The float format matters: a cast to float keeps NaN and infinity, whereas the integer
    // layouts could not store them.
    AudioSamples s = DecodeWav(MakeWav({3, 1, 8000, 32, false}, values), "nan.wav");
    EXPECT_FLOAT_EQ(s.data[0], 0.5f);
    EXPECT_EQ(s.data[1], 0.0f);
    EXPECT_EQ(s.data[2], 0.0f);
}

} // namespace
