/*
 * Checks the NRBF writer by sending documents through it and comparing bytes, or by reading the
 * output back. Fixtures are read and rewritten by Rewrite, while the null run cases build a small
 * document by hand to control the number of spare slots. The last test covers RecordList, whose
 * capacity and version must develop as the platform list's do.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/utils/nrbf_reader.h"
#include "framework/utils/nrbf_writer.h"
#include "framework/utils/record_json.h"
#include "framework/utils/record_list.h"
#include "tests/framework/utils/test_support.h"

using namespace TorvaneFramework::Runtime::Utils;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A fixture that cannot be read throws out of here and fails the calling test, so a reader fault
// can also show up as a writer failure.
Bytes Rewrite(const Bytes& in) {
    const NrbfSchema schema = sr_test::FixtureSchema();
    NrbfDocument doc;
    ReadNrbf(in, schema, doc);
    Bytes out;
    WriteNrbf(doc, schema, out);
    return out;
}

} // namespace

TEST(NrbfWriter, ReproducesThePlatformBytes) {
    for (const char* name : {"a_fresh", "b_typical", "e_large", "g_null_skins", "h_null_runs", "j_exact_blocks"}) {
        const Bytes original = sr_test::ReadBytes(sr_test::DataPath(std::string(name) + ".nrbf"));
        EXPECT_EQ(Rewrite(original), original) << name;
    }
    // The same graph without member types comes out as the typed stream of that graph.
    EXPECT_EQ(Rewrite(sr_test::ReadBytes(sr_test::DataPath("f_typeless.nrbf"))),
              sr_test::ReadBytes(sr_test::DataPath("b_typical.nrbf")));
}

TEST(NrbfWriter, SharedObjectsSurviveARewrite) {
    const NrbfSchema schema = sr_test::FixtureSchema();
    // The rewritten stream is compared by content and not by bytes: reading it again must give the
    // JSON of the original graph.
    Bytes rewritten = Rewrite(sr_test::ReadBytes(sr_test::DataPath("i_shared_ref.nrbf")));
    NrbfDocument doc;
    ReadNrbf(rewritten, schema, doc);
    EXPECT_EQ(NrbfDocumentToJson(doc, schema), sr_test::ReadText(sr_test::DataPath("i_shared_ref.json")));
}

TEST(NrbfWriter, SpareSlotsBecomeTheShortestNullRuns) {
    // An empty list of `spare` slots: the array's slots are one null run record before MessageEnd.
    const NrbfSchema schema = sr_test::FixtureSchema();
    struct Case {
        std::int32_t spare;
        Bytes tail;
    };
    // One null is a single 0A byte. Runs of 2 to 255 take 0D and a one-byte count, and longer ones
    // take 0E and a four-byte little-endian count, so 257 is written as 01 01 00 00.
    const Case cases[] = {{0, {0x02, 0x00, 0x00, 0x00, 0x0B}}, // the array's library id, then the end
                          {1, {0x0A, 0x0B}},
                          {2, {0x0D, 0x02, 0x0B}},
                          {255, {0x0D, 0xFF, 0x0B}},
                          {256, {0x0E, 0x00, 0x01, 0x00, 0x00, 0x0B}},
                          {257, {0x0E, 0x01, 0x01, 0x00, 0x00, 0x0B}}};
    for (const auto& c : cases) {
        NrbfDocument doc;
        doc.root = doc.AddNode(NrbfNodeKind::Record, 0, 5);
        std::int32_t list = doc.AddNode(NrbfNodeKind::List, 1, 3);
        std::int32_t array = doc.AddNode(NrbfNodeKind::Array, 1, 0, c.spare);
        // Links root to list and list to array. The list's size is 0, so every slot of the array
        // is spare.
        doc.Value(doc.root, 3) = NrbfValue::Reference(list);
        doc.Value(doc.root, 0) = doc.Value(doc.root, 1) = doc.Value(doc.root, 2) = NrbfValue::Int32(0);
        doc.Value(list, kListItems) = NrbfValue::Reference(array);
        doc.Value(list, kListSize) = doc.Value(list, kListVersion) = NrbfValue::Int32(0);
        Bytes out;
        WriteNrbf(doc, schema, out);
        ASSERT_GE(out.size(), c.tail.size());
        EXPECT_EQ(Bytes(out.end() - static_cast<std::ptrdiff_t>(c.tail.size()), out.end()), c.tail) << c.spare;
        NrbfDocument back;
        ASSERT_NO_THROW(ReadNrbf(out, schema, back)) << c.spare;
        // Follows the same links in the document read back: the slot count must survive even
        // though no slot holds an object.
        EXPECT_EQ(back.Node(back.Value(back.Value(back.root, 3).data, kListItems).data).length, c.spare);
    }
}

TEST(RecordList, GrowsAndCountsLikeThePlatformList) {
    RecordList<int> list;
    std::vector<std::int32_t> capacities;
    // The first Add allocates 4 slots and a full list doubles, so the 17th item takes 16 to 32.
    // Each Add also raises the version by one.
    for (int i = 0; i < 17; ++i) {
        list.Add(i);
        capacities.push_back(list.Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<std::int32_t>{4, 4, 4, 4, 8, 8, 8, 8, 16, 16, 16, 16, 16, 16, 16, 16, 32}));
    EXPECT_EQ(list.Version(), 17);
    RecordList<int> sized(3);
    for (int i = 0; i < 4; ++i) {
        sized.Add(i);
    }
    // Doubling starts from the given capacity, so 3 becomes 6 and not 4 or 8.
    EXPECT_EQ(sized.Capacity(), 6);
    EXPECT_THROW(RecordList<int>::Restore({1, 2, 3}, 2, 0), std::invalid_argument);
}
