/*
 * Runs the NRBF reader over fixture files and over streams edited in memory, checking what decodes
 * and which error is reported. Valid fixtures are compared through their JSON form, while faulty
 * streams go through ReadError, which turns a thrown NrbfError into its text. Many faults are
 * small edits at fixed offsets of one typical stream, so they hold only while that fixture keeps
 * its bytes. The other tests cut that stream at each length, build deep nesting from its opening
 * bytes, or change its library name.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/utils/decode_error.h"
#include "framework/utils/nrbf_reader.h"
#include "framework/utils/record_json.h"
#include "tests/framework/utils/test_support.h"

using namespace TorvaneFramework::Runtime::Utils;
using Bytes = std::vector<std::uint8_t>;

namespace {

// An empty result means the stream was accepted. Only NrbfError is caught, so a different
// exception type leaves this helper and fails the test instead of passing as a rejection.
std::string ReadError(const Bytes& bytes) {
    NrbfDocument doc;
    try {
        ReadNrbf(bytes, sr_test::FixtureSchema(), doc);
    } catch (const NrbfError& e) {
        return e.what();
    }
    return "";
}

// Overwrites four bytes in little-endian order, leaving the size and later offsets as they were.
// The value is made unsigned before the shift, so -1 is written as FF FF FF FF. The caller must
// make sure that at + 3 lies inside the buffer.
void PutI32(Bytes& b, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
    }
}

} // namespace

TEST(NrbfReader, EveryValidFixtureDecodesToItsJson) {
    const NrbfSchema schema = sr_test::FixtureSchema();
    for (const auto& name : sr_test::kValidFixtures) {
        NrbfDocument doc;
        ASSERT_NO_THROW(ReadNrbf(sr_test::ReadBytes(sr_test::DataPath(name + ".nrbf")), schema, doc)) << name;
        // The text must match exactly, so a change in the JSON layout fails here just as a wrong
        // value does.
        EXPECT_EQ(NrbfDocumentToJson(doc, schema), sr_test::ReadText(sr_test::DataPath(name + ".json"))) << name;
    }
}

TEST(NrbfReader, RejectedFixturesNameTheFault) {
    EXPECT_NE(ReadError(sr_test::ReadBytes(sr_test::DataPath("c_null_root.nrbf"))).find("root object is null"),
              std::string::npos);
    EXPECT_NE(ReadError(sr_test::ReadBytes(sr_test::DataPath("d_wrong_root.nrbf")))
                  .find("root object is a SkinData (object 1), expected a PlayerData"),
              std::string::npos);
}

// Offsets below are those of b_typical.nrbf (annotated in tests/data/nrbf/README.md).
TEST(NrbfReader, HostileEditsOfATypicalStreamAreRejected) {
    const Bytes b = sr_test::ReadBytes(sr_test::DataPath("b_typical.nrbf"));
    // A fixture of another length would make the edits below land in other fields, so the test
    // stops here. The last byte, at 0x46E, is the end record.
    ASSERT_EQ(b.size(), 1135u);
    struct Case {
        const char* what;
        std::function<void(Bytes&)> edit;
        const char* message;
    };
    // The edits around 0x256 change the _size of a list that has 5 objects in 8 slots. With 6 the
    // count runs into a null, with 4 it leaves an object outside, and 9 exceeds the slots. The
    // null run at 0x359 starts at slot 5, so a run of 4 would end past slot 8.
    const std::vector<Case> cases = {
        {"not a header", [](Bytes& s) { s[0] = 5; }, "first record is not a SerializedStreamHeader"},
        {"version 2.0", [](Bytes& s) { PutI32(s, 9, 2); }, "unsupported stream version 2.0"},
        {"foreign root class", [](Bytes& s) { s[0x5E] = 'Q'; }, "class 'QlayerData' is not allowed"},
        {"foreign element class", [](Bytes& s) { s[0x396] = 'T'; }, "class 'TkinData' is not allowed"},
        {"foreign array class", [](Bytes& s) { s[0x333] = 'X'; }, "array of class 'XkinData' is not allowed"},
        {"foreign list class", [](Bytes& s) { s[0x1B3 + 35] = 'X'; }, "is not allowed"},
        {"huge member count", [](Bytes& s) { PutI32(s, 0x68, 0x7FFFFFFF); }, "has 2147483647 members, expected 5"},
        {"renamed member", [](Bytes& s) { s[0x6D] = 'X'; }, "member 0 is 'XighScores', expected 'HighScores'"},
        {"Int64 member", [](Bytes& s) { s[0xA4] = 9; }, "member HighScores has type primitive type 9"},
        {"huge string",
         [](Bytes& s) {
             // Lengths carry seven bits per byte, lowest first, and a set top bit means that more
             // follow. Four FF bytes and 07 make 0x7FFFFFFF, which must be refused before that
             // much is read.
             s[0x16] = 0xFF;
             s.insert(s.begin() + 0x17, {0xFF, 0xFF, 0xFF, 0x07});
         },
         "library name of 2147483647 bytes is longer than the"},
        {"six-byte length prefix",
         [](Bytes& s) {
             // Here the fifth byte still has its top bit set and so asks for a sixth, which a
             // 32-bit length never needs.
             s[0x16] = 0xFF;
             s.insert(s.begin() + 0x17, {0xFF, 0xFF, 0xFF, 0xFF, 0x01});
         },
         "longer than 5 bytes"},
        {"unknown record type", [](Bytes& s) { s[0x46E] = 99; }, "unknown record type 99"},
        {"method call record", [](Bytes& s) { s[0x46E] = 21; }, "unexpected record MethodCall (21)"},
        {"string object in a slot", [](Bytes& s) { s[0x33F] = 6; }, "unexpected record BinaryObjectString (6)"},
        {"bytes after the end", [](Bytes& s) { s.push_back(0); }, "1 bytes follow the end record"},
        {"no end record", [](Bytes& s) { s.pop_back(); }, "stream ends while reading a record type"},
        {"Boolean 2", [](Bytes& s) { s[0x3BC] = 2; }, "Boolean value 2 is neither 0 nor 1"},
        {"null element", [](Bytes& s) { PutI32(s, 0x256, 6); }, "has _size 6 but 5 leading non-null slots"},
        {"element beyond the count", [](Bytes& s) { PutI32(s, 0x256, 4); }, "(an object beyond the count)"},
        {"count beyond the slots", [](Bytes& s) { PutI32(s, 0x256, 9); }, "has _size 9 outside its 8 slots"},
        {"negative count", [](Bytes& s) { PutI32(s, 0x256, -1); }, "has _size -1"},
        {"dangling reference", [](Bytes& s) { PutI32(s, 0x1A4, 99); },
         "refers to object 99, which the stream does not hold"},
        {"duplicate id", [](Bytes& s) { PutI32(s, 0x3BE, 7); }, "object id 7 is used twice"},
        {"unknown metadata", [](Bytes& s) { PutI32(s, 0x3C2, 8); }, "metadata object 8, which has no class record"},
        {"undeclared library", [](Bytes& s) { PutI32(s, 0x12, 3); }, "library id 2 has no library record before it"},
        {"rank 2 array", [](Bytes& s) { PutI32(s, 0x329, 2); }, "has rank 2, expected 1"},
        {"jagged array", [](Bytes& s) { s[0x328] = 1; }, "has array type 1"},
        {"negative length", [](Bytes& s) { PutI32(s, 0x32D, -8); }, "negative length -8"},
        {"null run too long", [](Bytes& s) { s[0x359] = 4; }, "a run of 4 null slots at slot 5 does not fit"},
        {"empty null run", [](Bytes& s) { s[0x359] = 0; }, "a run of 0 null slots"},
        {"object after a null slot", [](Bytes& s) { s[0x349] = 10; }, "holds an object after a null slot"},
        {"list where a record belongs", [](Bytes& s) { PutI32(s, 0x340, 4); }, "refers to list of ChallengeLevelData"},
        {"array of the other class", [](Bytes& s) { PutI32(s, 0x252, 6); }, "expected a SkinData[] array"},
        {"root id of an element", [](Bytes& s) { PutI32(s, 1, 7); }, "root object is a SkinData (object 7)"},
        {"root id missing", [](Bytes& s) { PutI32(s, 1, 1000); }, "root object 1000 is not in the stream"},
        {"null outside objects", [](Bytes& s) { s.insert(s.end() - 1, 0x0A); }, "null record outside any object"},
    };
    for (const auto& c : cases) {
        // Every case edits a fresh copy, so faults do not add up.
        Bytes s = b;
        c.edit(s);
        std::string error = ReadError(s);
        // Matching the message matters: an edit that is rejected for some other reason has missed
        // the check it was written for.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": got \"" << error << "\"";
    }
}

TEST(NrbfReader, EveryTruncationIsAnError) {
    const Bytes b = sr_test::ReadBytes(sr_test::DataPath("b_typical.nrbf"));
    // Starts with the empty stream and ends one byte short of the full one, where just the end
    // record is missing.
    for (std::size_t n = 0; n < b.size(); ++n) {
        ASSERT_NE(ReadError(Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n))), "") << "cut at " << n;
    }
}

TEST(NrbfReader, InlineNestingIsBounded) {
    // The root's Skins member holds, inline, another PlayerData (ClassWithId reusing the root's
    // class record), whose Skins holds another, ... far deeper than any real file.
    const Bytes b = sr_test::ReadBytes(sr_test::DataPath("b_typical.nrbf"));
    auto nested = [&](int levels) {
        // Offset 0x1A3 is where the value of the root's Skins member begins, so the next record
        // appended becomes that value.
        Bytes s(b.begin(), b.begin() + 0x1A3); // header, library, root class record, three Int32 values
        for (int i = 0; i < levels; ++i) {
            s.push_back(1); // ClassWithId
            Bytes ids(8);
            // Each level needs its own object id, since a repeated id is an error in itself. The
            // second id, 1, names the root, whose class record is reused.
            PutI32(ids, 0, 100 + i);
            PutI32(ids, 4, 1);
            s.insert(s.end(), ids.begin(), ids.end());
            s.insert(s.end(), 12, 0); // HighScores, SkinID, LevelIndex
        }
        s.push_back(10); // the innermost Skins
        // Objects are written depth first, so these nulls close the levels from the inside out.
        // For 3 levels the stream ends with 5 nulls and the end record.
        for (int i = 0; i < levels; ++i) {
            s.push_back(10); // each nested level's ChallengeLevels
        }
        s.push_back(10); // the root's ChallengeLevels
        s.push_back(11);
        return s;
    };
    // Within the bound the stream parses; the misplaced PlayerData is then a type error.
    EXPECT_NE(ReadError(nested(3)).find("expected a list of SkinData"), std::string::npos) << ReadError(nested(3));
    // The depth must be checked while reading: recursion through 100000 levels could exhaust the
    // stack before any type check ran.
    EXPECT_NE(ReadError(nested(100000)).find("nested more than 32 levels"), std::string::npos);
}

TEST(NrbfReader, AnyLibraryNameIsAccepted) {
    Bytes b = sr_test::ReadBytes(sr_test::DataPath("b_typical.nrbf"));
    // Changing one letter keeps the length prefix correct, so only the name itself differs.
    b[0x17] = 'X'; // "XunnerGame, ..."
    EXPECT_EQ(ReadError(b), "");
}
