// Mesh data files (.meshdata): what is written reads back bit for bit, and a damaged file is
// refused with the byte and the reason, never by reading past its end or allocating without bound.
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "engine/assets/asset_error.h"
#include "engine/assets/asset_loaders.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_data_file.h"
#include "tests/support/damaged_copies.h"
#include "tests/support/mesh_difference.h"

using namespace engine;

namespace {

// A skinned triangle pair with every stream, an empty sub-mesh and three blend shapes: one that
// moves positions and normals, one that moves only positions (name length not a multiple of four),
// and one that moves nothing but keeps its (zero) normal offsets.
std::shared_ptr<Mesh> FullMesh() {
    auto m = std::make_shared<Mesh>();
    m->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, -0.0f}, {1, 1, 1e-40f}});
    m->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0.6f, 0, -0.8f}});
    m->SetUV({{0, 0}, {0, 1}, {1, 0}, {1, 1}});
    m->SetColors({Color::Red(), Color::Green(), Color::Blue(), Color(0.1f, 0.2f, 0.3f, 0.4f)});
    m->SetTriangles({0, 1, 2}, 0);
    m->SetTriangles({}, 1);
    m->SetTriangles({2, 1, 3}, 2);
    BoneWeight w0;
    w0.weight = {1, 0, 0, 0};
    BoneWeight w1;
    w1.boneIndex = {1, 0, 0, 0};
    w1.weight = {0.75f, 0.25f, 0, 0};
    m->SetBoneWeights({w0, w1, w1, w0});
    Mat4 moved(1.0f);
    moved[3] = Vec4(-1, 2, 3, 1);
    m->SetBindposes({Mat4(1.0f), moved});
    m->AddBlendShape("Body", {{0, 0, 0}, {0.1f, 0, 0}, {0, 0, 0}, {0, 0, -0.2f}},
                     {{0, 0, 0}, {0, 0, 0}, {0, 0.3f, 0}, {0, 0, 0}});
    m->AddBlendShape("Bosom", {{0, 0.5f, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    m->AddBlendShape("Flat", std::vector<Vec3>(4, Vec3(0.0f)), std::vector<Vec3>(4, Vec3(0.0f)));
    return m;
}

void PutU32(std::vector<std::uint8_t>& bytes, size_t at, std::uint32_t v) {
    std::memcpy(bytes.data() + at, &v, 4);
}

} // namespace

TEST(MeshDataFileTest, WhatIsWrittenReadsBackBitForBit) {
    for (const auto& mesh : {FullMesh(), std::make_shared<Mesh>()}) {
        std::vector<std::uint8_t> bytes = WriteMeshData(*mesh);
        std::shared_ptr<Mesh> read = ReadMeshData(bytes);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(testing_support::MeshDifference(*mesh, *read), "");
        EXPECT_EQ(read->GetBounds().Max(), mesh->GetBounds().Max());
        EXPECT_EQ(WriteMeshData(*read), bytes); // and writes the same file again
    }
    // The shape with zero normal offsets keeps them (a shape without any reads back without any).
    std::shared_ptr<Mesh> read = ReadMeshData(WriteMeshData(*FullMesh()));
    EXPECT_EQ(read->GetBlendShape(2).deltaNormals.size(), 4u);
    EXPECT_TRUE(read->GetBlendShape(1).deltaNormals.empty());
    EXPECT_EQ(read->GetBlendShapeIndex("Bosom"), 1);
}

TEST(MeshDataFileTest, MeshesTheFileCannotHoldAreRefusedWhenWritten) {
    auto badBone = FullMesh();
    std::vector<BoneWeight> weights = badBone->BoneWeights();
    weights[0].boneIndex[3] = 70000; // weight 0: the mesh is consistent, but the index does not fit 16 bits
    badBone->SetBoneWeights(weights);
    EXPECT_THROW(WriteMeshData(*badBone), std::invalid_argument);
    auto inconsistent = FullMesh();
    inconsistent->SetUV({{0, 0}});
    EXPECT_THROW(WriteMeshData(*inconsistent), std::invalid_argument);
}

TEST(MeshDataFileTest, DamagedFilesNameTheByteAndTheReason) {
    // A plain triangle: header (28 bytes), positions at 28, index count at 64, indices at 68.
    Mesh triangle;
    triangle.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    triangle.SetTriangles({0, 1, 2});
    const std::vector<std::uint8_t> plain = WriteMeshData(triangle);
    ASSERT_EQ(plain.size(), 80u);
    const std::vector<std::uint8_t> full = WriteMeshData(*FullMesh());
    const std::uint32_t kMany = std::numeric_limits<std::uint32_t>::max();

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        size_t offset;
        const char* says;
    };
    std::vector<Case> cases;
    auto patched = [&](const std::vector<std::uint8_t>& base, size_t at, std::uint32_t v) {
        std::vector<std::uint8_t> b = base;
        PutU32(b, at, v);
        return b;
    };
    cases.push_back({"empty", {}, 0, "not a mesh data file"});
    cases.push_back({"another format", patched(plain, 0, 0x4e4f534a), 0, "not a mesh data file"});
    cases.push_back({"cut in the header", {plain.begin(), plain.begin() + 14}, 12, "streams: 4 bytes wanted"});
    cases.push_back({"cut in the positions", {plain.begin(), plain.begin() + 50}, 28, "positions: 36 bytes wanted"});
    cases.push_back({"absurd vertex count", patched(plain, 8, kMany), 28, "positions: 51539607540 bytes wanted"});
    cases.push_back({"unknown stream", patched(plain, 12, 0x10), 12, "unknown stream bits 16"});
    cases.push_back({"absurd sub-mesh count", patched(plain, 16, kMany), 28 + 36, "sub-meshes: 17179869180 bytes"});
    cases.push_back({"absurd blend-shape count", patched(plain, 24, kMany), 80, "blend shapes: 51539607540 bytes"});
    cases.push_back({"index out of range", patched(plain, 76, 7), 76, "sub-mesh 0: index 7 out of range (3 vertices)"});
    cases.push_back({"partial triangle", patched(plain, 64, 2), 64, "2 indices is not a whole number of triangles"});
    std::vector<std::uint8_t> longer = plain;
    longer.push_back(0);
    cases.push_back({"bytes left over", longer, 80, "1 bytes after the last blend shape"});

    // In the full mesh (4 vertices, all four streams, three sub-meshes of 3, 0 and 3 indices) the
    // bone weights start at 28 + 4 * (12 + 12 + 8 + 16) + (4 + 12) + 4 + (4 + 12) = 256.
    const size_t weightsAt = 256;
    std::vector<std::uint8_t> badBone = full;
    badBone[weightsAt] = 5; // vertex 0's first bone (weight 1): there are two bind poses
    cases.push_back({"bone out of range", badBone, weightsAt, "bone weights of vertex 0: bone 5 out of range"});
    // The first blend shape ("Body", 4 letters) follows the 4 * 24 bytes of weights and 2 * 64 of
    // bind poses: name length, name, flags, moved count (3: vertices 1, 2, 3), indices.
    const size_t shapeAt = weightsAt + 4 * 24 + 2 * 64;
    ASSERT_EQ(full[shapeAt], 4);
    cases.push_back({"shape vertices out of order", patched(full, shapeAt + 16 + 4, 1), shapeAt + 20,
                     "blend shape 0 'Body': vertex 1 is out of range (4 vertices) or out of order"});
    cases.push_back({"shape moves more than it has", patched(full, shapeAt + 12, 9), shapeAt + 16,
                     "blend shape 0 'Body': 9 vertices moved of 4"});
    cases.push_back({"unknown shape flag", patched(full, shapeAt + 8, 2), shapeAt + 8, "unknown flags"});

    // Many shapes that move nothing, on many vertices: small on disk, huge in memory.
    Mesh wide;
    wide.SetVertices(std::vector<Vec3>(1000, Vec3(0.0f)));
    for (int i = 0; i < 100; ++i) {
        wide.AddBlendShape("S", std::vector<Vec3>(1000, Vec3(0.0f)));
    }
    std::vector<std::uint8_t> bomb = WriteMeshData(wide);
    ASSERT_LT(bomb.size(), 14000u);
    cases.push_back({"shapes far larger than the file", bomb, 0, "would take more than 64 times the file's size"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ReadMeshData(c.bytes);
            ADD_FAILURE() << "read";
        } catch (const BinaryFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            if (c.offset != 0) {
                EXPECT_EQ(e.Offset(), c.offset) << e.what();
            }
        }
    }
}

TEST(MeshDataFileTest, TheAssetLoaderReadsMeshDataAndNamesTheFileOfABadOne) {
    const AssetLoader* loader = AssetLoaders::Find(typeid(Mesh), ".meshdata");
    ASSERT_NE(loader, nullptr);
    std::vector<std::uint8_t> bytes = WriteMeshData(*FullMesh());
    AssetSource src;
    src.file = "Pack/Runner/Blob.meshdata";
    src.location = "Blob";
    src.name = "Blob";
    src.extension = ".meshdata";
    src.bytes = bytes;
    auto mesh = std::dynamic_pointer_cast<Mesh>(AssetLoaders::Load(*loader, src));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(testing_support::MeshDifference(*FullMesh(), *mesh), "");
    EXPECT_EQ(mesh->Location(), "Blob");

    bytes.resize(100);
    src.bytes = bytes;
    try {
        AssetLoaders::Load(*loader, src);
        ADD_FAILURE() << "loaded";
    } catch (const AssetLoadError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Pack/Runner/Blob.meshdata: byte 76: normals: 48 bytes wanted, the file "
                                              "has 24 left",
                                              0),
                  0u)
            << e.what();
    }
}

TEST(MeshDataFileTest, DamagedCopiesOfARealFileAreRefusedOrConsistent) {
    // Thousands of copies of a full file with a few bytes changed or the end cut off: each one is
    // refused with BinaryFileError or reads as a consistent mesh (under the address sanitizer this
    // also shows that no read goes past the bytes).
    const std::vector<std::uint8_t> good = WriteMeshData(*FullMesh());
    int refused = 0;
    testing_support::ForEachDamagedCopy(good, 12345, 3000, 4, [&](const std::vector<std::uint8_t>& bytes, int n) {
        try {
            std::shared_ptr<Mesh> mesh = ReadMeshData(bytes);
            EXPECT_EQ(mesh->Validate(), "") << "copy " << n;
        } catch (const BinaryFileError&) {
            ++refused;
        }
    });
    EXPECT_GT(refused, 600); // every cut copy at least
}
