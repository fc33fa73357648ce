// Clip data files (.animdata): what is written reads back as the same clip, bit for bit, and a
// damaged file is refused with the byte and the reason.
#include <bit>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "engine/anim/animation_clip.h"
#include "engine/anim/clip_data_file.h"
#include "engine/assets/asset_error.h"
#include "engine/assets/asset_loaders.h"
#include "tests/support/damaged_copies.h"

using namespace engine;

namespace {

// Stricter than ==, which calls 0.0 and -0.0 equal, and also usable for NaN, which == never finds
// equal to itself.
bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Compares two key lists component by component, for positions, scales and Euler angles as well as
// rotations. The sizes are checked first because the loop indexes both lists by the length of a.
template <class T> bool SameKeys(const std::vector<Keyframe<T>>& a, const std::vector<Keyframe<T>>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // The value is read as a plain run of floats starting at its first component. The loop
        // bound follows from the size of T: 3 floats for a Vec3, 4 for a Quat.
        const float* x = &a[i].value[0];
        const float* y = &b[i].value[0];
        for (int c = 0; c < static_cast<int>(sizeof(T) / sizeof(float)); ++c) {
            if (!SameBits(x[c], y[c])) {
                return false;
            }
        }
        if (!SameBits(a[i].time, b[i].time)) {
            return false;
        }
    }
    return true;
}

// "" when the clips are the same; else what differs first.
std::string ClipDifference(const AnimationClip& a, const AnimationClip& b) {
    if (a.IsLooping() != b.IsLooping() || !SameBits(a.Length(), b.Length()) ||
        !SameBits(a.FrameRate(), b.FrameRate())) {
        return "looping, length or frame rate";
    }
    // The counts must match before the loop, which indexes both lists by the length of a.
    if (a.Curves().size() != b.Curves().size()) {
        return "curve count";
    }
    for (size_t i = 0; i < a.Curves().size(); ++i) {
        const NodeCurves& x = a.Curves()[i];
        const NodeCurves& y = b.Curves()[i];
        if (x.path != y.path || !SameKeys(x.position, y.position) || !SameKeys(x.rotation, y.rotation) ||
            !SameKeys(x.eulerAngles, y.eulerAngles) || !SameKeys(x.scale, y.scale)) {
            return "curve " + std::to_string(i) + " '" + x.path + "'";
        }
    }
    if (a.Events().size() != b.Events().size()) {
        return "event count";
    }
    for (size_t i = 0; i < a.Events().size(); ++i) {
        const AnimationEvent& x = a.Events()[i];
        const AnimationEvent& y = b.Events()[i];
        // The parameters are compared as variants, so both type and value count: an int 3 and a
        // float 3 differ.
        if (!SameBits(x.time, y.time) || x.functionName != y.functionName || x.parameter != y.parameter) {
            return "event " + std::to_string(i);
        }
    }
    return {};
}

// Every kind of curve (the node itself has the empty path) and every kind of event parameter.
std::shared_ptr<AnimationClip> FullClip() {
    auto c = std::make_shared<AnimationClip>();
    c->SetLooping(false);
    c->SetFrameRate(24.0f);
    // Longer than the last key at 1.0, so a reader that took the length from the keys instead of
    // the file would be noticed.
    c->SetLength(1.25f);
    // -0.0f and 1e-40f are here for the bit comparison: the first equals 0.0f under ==, and the
    // second is below the smallest normal float, so it would be lost wherever such values are
    // flushed to zero.
    c->SetPositionCurve("Hips", {{0.0f, {0, 0.95f, 0}}, {0.5f, {0, 0.93f, -0.0f}}, {1.0f, {0.1f, 0.95f, 1e-40f}}});
    c->SetRotationCurve("Hips/Spine",
                        {{0.0f, Quat(1, 0, 0, 0)}, {0.25f, glm::normalize(Quat(0.9f, 0.1f, -0.2f, 0.3f))}});
    // 370 degrees must come back as 370, not wrapped to 10.
    c->SetEulerCurve("Hips/Spine/Chest", {{0.0f, {0, 10, 0}}, {0.75f, {370, -5, 12.5f}}});
    c->SetScaleCurve("", {{0.0f, {1, 1, 1}}, {1.0f, {1.5f, 1, 0.5f}}});
    c->AddEvent({0.1f, "Step", MethodArg{}});
    c->AddEvent({0.2f, "Creak", MethodArg{2.5f}});
    c->AddEvent({0.3f, "Count", MethodArg{-7}});
    // Keep this event last: the damaged file test finds its parameter kind by counting back from
    // the end of the file, and expects it to be event 3.
    c->AddEvent({0.4f, "Say", MethodArg{std::string("hello")}});
    return c;
}

// Overwrites four bytes in the machine's own byte order. The caller must keep at + 4 within the
// buffer; memcpy lets at be any offset, aligned or not.
void PutU32(std::vector<std::uint8_t>& b, size_t at, std::uint32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}

} // namespace

TEST(ClipDataFileTest, WhatIsWrittenReadsBackAsTheSameClip) {
    // The second clip is a new one with no curves or events, which covers the file that ends right
    // after its header.
    for (const auto& clip : {FullClip(), std::make_shared<AnimationClip>()}) {
        std::vector<std::uint8_t> bytes = WriteClipData(*clip);
        std::shared_ptr<AnimationClip> read = ReadClipData(bytes);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(ClipDifference(*clip, *read), "");
        EXPECT_EQ(WriteClipData(*read), bytes); // and writes the same file again
    }
    // Sampling the read clip gives the written clip's pose.
    auto clip = FullClip();
    auto read = ReadClipData(WriteClipData(*clip));
    Vec3 p{}, s{};
    Quat q{};
    // 0.1 lies between the keys at 0 and 0.25, so the result is an interpolated rotation and not
    // simply a stored key.
    AnimationClip::Sample(*read->FindCurves("Hips/Spine"), 0.1f, &p, &q, &s);
    Quat expected{};
    AnimationClip::Sample(*clip->FindCurves("Hips/Spine"), 0.1f, &p, &expected, &s);
    // Exact equality is fair here: both samples run the same calculation on the same bits.
    EXPECT_EQ(q, expected);
}

TEST(ClipDataFileTest, DamagedFilesNameTheByteAndTheReason) {
    // A clip with one position curve of one key on "Hips": header 8 + 4 * 5 = 28 bytes, then the
    // path (4 + 4), the four counts (16) and the key (16) at 52; 68 bytes.
    AnimationClip one;
    one.SetPositionCurve("Hips", {{0.5f, {1, 2, 3}}});
    const std::vector<std::uint8_t> plain = WriteClipData(one);
    // The offsets in the table below are worked out by hand for this layout, so a change of the
    // format must stop the test here.
    ASSERT_EQ(plain.size(), 68u);
    const std::vector<std::uint8_t> full = WriteClipData(*FullClip());
    // The largest count the file can hold. Times the least size of an item it gives the byte
    // counts expected below: 20 for a curve (path length and four counts), 12 for an event, 16 for
    // a position key. The products need more than 32 bits, so a size that wrapped around would not
    // match.
    const std::uint32_t kMany = std::numeric_limits<std::uint32_t>::max();
    // Takes the bytes by value, so plain and full stay intact for the next case.
    auto patched = [](std::vector<std::uint8_t> b, size_t at, std::uint32_t v) {
        PutU32(b, at, v);
        return b;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        // Where the reader must report the problem, which is not always the patched byte: a bad
        // curve count at 20 is reported at 28, where the curves start and the bytes run out.
        size_t offset;
        const char* says;
    };
    std::vector<std::uint8_t> longer = plain;
    longer.push_back(0);
    // The cut file keeps 60 bytes, so 8 of the 16 bytes of the key at 52 are left. 0x7fc00000 is
    // the bit pattern of a NaN, which a test for negative times alone would let through.
    const Case cases[] = {
        {"empty", {}, 0, "not a clip data file"},
        {"a mesh data file", {'S', 'R', 'M', 'E', 'S', 'H', 'D', '1'}, 0, "not a clip data file"},
        {"unknown flags", patched(plain, 8, 6), 8, "unknown flags 6"},
        {"negative length", patched(plain, 12, std::bit_cast<std::uint32_t>(-1.0f)), 12, "the clip's length is -1"},
        {"absurd curve count", patched(plain, 20, kMany), 28, "curves: 85899345900 bytes wanted"},
        {"absurd event count", patched(plain, 24, kMany), 68, "events: 51539607540 bytes wanted"},
        {"absurd key count", patched(plain, 36, kMany), 52, "position: 68719476720 bytes wanted"},
        {"negative key time", patched(plain, 52, std::bit_cast<std::uint32_t>(-2.0f)), 52,
         "curve 'Hips' position: key 0 has time -2"},
        {"key time not a number", patched(plain, 52, 0x7fc00000u), 52, "has time NaN"},
        {"cut in the key", {plain.begin(), plain.begin() + 60}, 52, "position: 16 bytes wanted, the file has 8 left"},
        {"bytes left over", longer, 68, "1 bytes after the last event"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ReadClipData(c.bytes);
            // Reached when the damaged file was read without an exception. An exception of another
            // type is not caught here and fails the test as well.
            ADD_FAILURE() << "read";
        } catch (const BinaryFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_EQ(e.Offset(), c.offset) << e.what();
        }
    }
    // The full clip ends with its last event, "Say" with a string; its parameter kind is patched.
    const size_t lastEvent = full.size() - (4 + 4 + 4 + 4 + 4 + 8); // "Say": time, name, kind, "hello"
    // Skips the event's time, the length of its name and the name itself: the three letters of
    // "Say" take four bytes, as the five of "hello" take eight.
    const size_t kindAt = lastEvent + 4 + 4 + 4;
    // Checks the computed offset before it is used, so that a change of layout does not end in
    // patching some other field.
    ASSERT_EQ(full[kindAt], 3); // a string
    try {
        ReadClipData(patched(full, kindAt, 9));
        ADD_FAILURE() << "read";
    } catch (const BinaryFileError& e) {
        EXPECT_EQ(e.Offset(), kindAt);
        EXPECT_NE(std::string(e.what()).find("event 3: unknown parameter kind 9"), std::string::npos) << e.what();
    }
}

TEST(ClipDataFileTest, TheAssetLoaderReadsClipDataAndNamesTheFileOfABadOne) {
    // The loader is chosen by asset type and file extension together.
    const AssetLoader* loader = AssetLoaders::Find(typeid(AnimationClip), ".animdata");
    ASSERT_NE(loader, nullptr);
    std::vector<std::uint8_t> bytes = WriteClipData(*FullClip());
    AssetSource src;
    src.file = "Pack/Runner/Anim/Wave.animdata";
    src.location = "Wave";
    src.name = "Wave";
    src.extension = ".animdata";
    src.bytes = bytes;
    auto clip = std::dynamic_pointer_cast<AnimationClip>(AssetLoaders::Load(*loader, src));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(ClipDifference(*FullClip(), *clip), "");
    EXPECT_EQ(clip->Location(), "Wave");
    // The 28 byte header and 2 bytes more. The header still promises four curves of at least 20
    // bytes, hence the 80 bytes wanted and 2 left in the message.
    bytes.resize(30);
    // The source holds a view of the buffer, which keeps its old length until it is set again.
    src.bytes = bytes;
    try {
        AssetLoaders::Load(*loader, src);
        ADD_FAILURE() << "loaded";
    } catch (const AssetLoadError& e) {
        // The loader passes the reader's error on as an AssetLoadError, with the file put before
        // the byte and the reason.
        EXPECT_EQ(std::string(e.what()), "Pack/Runner/Anim/Wave.animdata: byte 28: curves: 80 bytes wanted, the file "
                                         "has 2 left");
    }
}

TEST(ClipDataFileTest, DamagedCopiesOfARealFileAreRefusedOrConsistent) {
    // As for the mesh data files: a few bytes changed or the end cut off, and the clip is refused
    // with BinaryFileError or reads as a clip that validates.
    const std::vector<std::uint8_t> good = WriteClipData(*FullClip());
    int refused = 0;
    testing_support::ForEachDamagedCopy(good, 54321, 3000, 4, [&](const std::vector<std::uint8_t>& bytes, int n) {
        try {
            std::shared_ptr<AnimationClip> clip = ReadClipData(bytes);
            // Damage can hit a value that stays legal, so a copy that reads is no failure as long
            // as the clip validates. An exception of another type would escape and fail the test.
            EXPECT_EQ(clip->Validate(), "") << "copy " << n;
        } catch (const BinaryFileError&) {
            ++refused;
        }
    });
    // A lower bound, so the test cannot pass with a reader that accepts nearly everything or with
    // copies that are hardly damaged.
    EXPECT_GT(refused, 600);
}
