// The mesh data file: a small header, then each stream as little-endian 32-bit words, copied in
// and out with memcpy (the layout is in docs/render.md, "Mesh data files").
#include "engine/render/mesh_data_file.h"

#include <bit>
#include <limits>

#include "engine/core/format.h"
#include "engine/render/mesh.h"

namespace engine {

// WriteMeshData and ReadMeshData copy whole arrays of these types as raw bytes, so padding or an
// extra member would change the file layout. These checks stop the build instead.
static_assert(sizeof(Vec2) == 8 && sizeof(Vec3) == 12 && sizeof(Color) == 16 && sizeof(Mat4) == 64,
              "vectors, colours and matrices are tightly packed floats");

namespace {

// A set bit means the stream is in the file with one entry per vertex. Positions have no bit
// because they are always read.
enum StreamBits : std::uint32_t {
    kNormals = 1u << 0,
    kUV = 1u << 1,
    kColors = 1u << 2,
    kBoneWeights = 1u << 3,
};
// The reader refuses other bits: it could not tell how many bytes an unknown stream takes, so
// everything after it would be read from the wrong place.
constexpr std::uint32_t kKnownStreams = kNormals | kUV | kColors | kBoneWeights;
constexpr std::uint32_t kShapeNormals = 1u << 0;
// The decoded blend shapes may take at most this many times the file's size: each shape lists
// only the vertices it moves, so a bad file could otherwise ask for far more memory than it holds
// (the runner's take at most two thirds of their files' size).
constexpr size_t kMaxShapeExpansion = 64;

// Compares bit patterns rather than values, so -0.0 counts as non-zero. Vertices left out of a
// shape come back as +0.0, and this way every offset keeps its exact bits.
bool IsZero(const Vec3& v) {
    return std::bit_cast<std::uint32_t>(v.x) == 0 && std::bit_cast<std::uint32_t>(v.y) == 0 &&
           std::bit_cast<std::uint32_t>(v.z) == 0;
}

// One vertex's bone weights as the file holds them: four 16-bit bone indices, four weights.
struct FileBoneWeight {
    std::uint16_t bone[4];
    float weight[4];
};
// Four 2-byte indices and four 4-byte weights make 8 + 16 = 24 bytes without padding, so the
// reader can load the stream as one array.
static_assert(sizeof(FileBoneWeight) == 24);

} // namespace

// Writes the header counts first, then the streams in exactly the order ReadMeshData takes them.
// Validating up front matters because the code below indexes shape offsets by vertex number and
// stores one vertex count for all the streams.
std::vector<std::uint8_t> WriteMeshData(const Mesh& mesh) {
    if (std::string problem = mesh.Validate(); !problem.empty()) {
        throw std::invalid_argument(problem);
    }
    BinaryWriter w;
    w.Bytes(kMeshDataMagic, 8);
    const size_t nv = mesh.Vertices().size();
    std::uint32_t streams = (mesh.Normals().empty() ? 0u : kNormals) | (mesh.UV().empty() ? 0u : kUV) |
                            (mesh.Colors().empty() ? 0u : kColors) | (mesh.BoneWeights().empty() ? 0u : kBoneWeights);
    w.Count(nv, "vertices");
    w.U32(streams);
    w.Count(static_cast<size_t>(mesh.SubMeshCount()), "sub-meshes");
    w.Count(mesh.Bindposes().size(), "bind poses");
    w.Count(static_cast<size_t>(mesh.BlendShapeCount()), "blend shapes");
    w.Array(mesh.Vertices());
    w.Array(mesh.Normals());
    w.Array(mesh.UV());
    w.Array(mesh.Colors());
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        const std::vector<std::uint32_t>& tris = mesh.GetTriangles(s);
        w.Count(tris.size(), "indices");
        w.Array(tris);
    }
    for (size_t v = 0; v < mesh.BoneWeights().size(); ++v) {
        const BoneWeight& b = mesh.BoneWeights()[v];
        FileBoneWeight f{};
        for (size_t k = 0; k < 4; ++k) {
            // The mesh holds int indices but the file has 16 bits; without this check bone 70000
            // would be stored as 4464.
            if (b.boneIndex[k] < 0 || b.boneIndex[k] > std::numeric_limits<std::uint16_t>::max()) {
                throw std::invalid_argument(
                    Format("boneWeights[{0}]: bone {1} does not fit a mesh data file (0 to 65535)", v, b.boneIndex[k]));
            }
            f.bone[k] = static_cast<std::uint16_t>(b.boneIndex[k]);
            f.weight[k] = b.weight[k];
        }
        w.Bytes(&f, sizeof f);
    }
    w.Array(mesh.Bindposes());
    for (int i = 0; i < mesh.BlendShapeCount(); ++i) {
        const BlendShape& shape = mesh.GetBlendShape(i);
        w.String(shape.name, "blend shape name");
        const bool normals = !shape.deltaNormals.empty();
        // Only the vertices the shape moves (by position or normal) are written.
        std::vector<std::uint32_t> moved;
        // Scanning upwards leaves the list strictly ascending, which the reader insists on. A
        // vertex whose normal alone changes is listed too, with a zero position offset.
        for (size_t v = 0; v < nv; ++v) {
            if (!IsZero(shape.deltaVertices[v]) || (normals && !IsZero(shape.deltaNormals[v]))) {
                moved.push_back(static_cast<std::uint32_t>(v));
            }
        }
        w.U32(normals ? kShapeNormals : 0u);
        w.Count(moved.size(), "blend shape vertices");
        w.Array(moved);
        for (std::uint32_t v : moved) {
            w.Bytes(&shape.deltaVertices[v], sizeof(Vec3));
        }
        if (normals) {
            // Normal offsets follow as a second block over the same vertex list, not interleaved
            // with the positions, so the reader can take each block in one call.
            for (std::uint32_t v : moved) {
                w.Bytes(&shape.deltaNormals[v], sizeof(Vec3));
            }
        }
    }
    return w.Take();
}

// Checks counts and indices as they are read, before they are used to address anything. The code
// after a failed check relies on the reader's fail calls not returning. The mesh is handed out
// only once the whole file has been read.
std::shared_ptr<Mesh> ReadMeshData(std::span<const std::uint8_t> bytes) {
    BinaryReader r(bytes);
    r.Magic(kMeshDataMagic, "a mesh data file");
    const size_t nv = r.U32("vertex count");
    // The position is noted before the read so that an error points at the start of the field, not
    // past it; the other saved positions serve the same purpose.
    const size_t streamsAt = r.At();
    const std::uint32_t streams = r.U32("streams");
    if (streams & ~kKnownStreams) {
        r.FailAt(streamsAt, Format("unknown stream bits {0} (this reader knows 1 normals, 2 uv, 4 colours, 8 bone "
                                   "weights)",
                                   streams & ~kKnownStreams));
    }
    const size_t subMeshes = r.U32("sub-mesh count");
    const size_t bindposeCount = r.U32("bind-pose count");
    const size_t shapeCount = r.U32("blend-shape count");

    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(r.Array<Vec3>(nv, "positions"));
    if (streams & kNormals) {
        mesh->SetNormals(r.Array<Vec3>(nv, "normals"));
    }
    if (streams & kUV) {
        mesh->SetUV(r.Array<Vec2>(nv, "uv"));
    }
    if (streams & kColors) {
        mesh->SetColors(r.Array<Color>(nv, "colours"));
    }
    // Every sub-mesh has at least its count: a bad count cannot make the reader loop for long.
    r.Need(subMeshes, 4, "sub-meshes");
    mesh->SetSubMeshCount(static_cast<int>(subMeshes));
    for (size_t s = 0; s < subMeshes; ++s) {
        const size_t countAt = r.At();
        const size_t n = r.U32("index count");
        if (n % 3 != 0) {
            r.FailAt(countAt, Format("sub-mesh {0}: {1} indices is not a whole number of triangles", s, n));
        }
        const size_t indicesAt = r.At();
        std::vector<std::uint32_t> tris = r.Array<std::uint32_t>(n, "indices");
        for (size_t i = 0; i < n; ++i) {
            // Indices are 4 bytes each, so the error for a bad entry i = 5 points 20 bytes past
            // the start of the list.
            if (tris[i] >= nv) {
                r.FailAt(indicesAt + 4 * i,
                         Format("sub-mesh {0}: index {1} out of range ({2} vertices)", s, tris[i], nv));
            }
        }
        mesh->SetTriangles(std::move(tris), static_cast<int>(s));
    }
    if (streams & kBoneWeights) {
        const size_t weightsAt = r.At();
        std::vector<FileBoneWeight> file = r.Array<FileBoneWeight>(nv, "bone weights");
        std::vector<BoneWeight> weights(nv);
        for (size_t v = 0; v < nv; ++v) {
            for (size_t k = 0; k < 4; ++k) {
                weights[v].boneIndex[k] = file[v].bone[k];
                weights[v].weight[k] = file[v].weight[k];
                // Entries with weight 0 may hold any bone index, since they have no influence. The
                // bind-pose count comes from the header, so bones can be checked before the
                // matrices themselves are read.
                if (file[v].weight[k] > 0.0f && file[v].bone[k] >= bindposeCount) {
                    r.FailAt(weightsAt + sizeof(FileBoneWeight) * v,
                             Format("bone weights of vertex {0}: bone {1} out of "
                                    "range ({2} bind poses)",
                                    v, file[v].bone[k], bindposeCount));
                }
            }
        }
        mesh->SetBoneWeights(std::move(weights));
    }
    mesh->SetBindposes(r.Array<Mat4>(bindposeCount, "bind poses"));

    r.Need(shapeCount, 12, "blend shapes"); // a name length, flags and a vertex count each
    size_t expanded = 0;
    for (size_t i = 0; i < shapeCount; ++i) {
        std::string name = r.String("blend-shape name");
        const size_t flagsAt = r.At();
        const std::uint32_t flags = r.U32("blend-shape flags");
        if (flags & ~kShapeNormals) {
            r.FailAt(flagsAt, Format("blend shape {0} '{1}': unknown flags", i, name));
        }
        const bool normals = (flags & kShapeNormals) != 0;
        // A decoded shape has an entry for every vertex however few it moves: 10000 vertices with
        // normals add 10000 * 12 * 2 = 240000 bytes. The sum runs over all shapes, so many small
        // ones cannot slip under the limit together.
        expanded += nv * sizeof(Vec3) * (normals ? 2 : 1);
        // Tested before this shape's arrays are allocated. Dividing the total avoids multiplying
        // the file size, and rounds down: a 1000-byte file fails from 64064 bytes on.
        if (expanded / kMaxShapeExpansion > r.Size()) {
            r.FailAt(flagsAt, Format("blend shape {0} '{1}': the blend shapes would take more than {2} times the "
                                     "file's size",
                                     i, name, kMaxShapeExpansion));
        }
        const size_t moved = r.U32("blend-shape vertex count");
        // Distinct vertices below nv number at most nv, so a larger count cannot be valid and is
        // refused before the list is read.
        if (moved > nv) {
            r.Fail(Format("blend shape {0} '{1}': {2} vertices moved of {3}", i, name, moved, nv));
        }
        const size_t indicesAt = r.At();
        std::vector<std::uint32_t> index = r.Array<std::uint32_t>(moved, "blend-shape vertices");
        for (size_t k = 0; k < moved; ++k) {
            // Strict ascent also rules out duplicates, so each listed vertex gets exactly one
            // offset. The list 2, 5, 5 fails at k = 2.
            if (index[k] >= nv || (k > 0 && index[k] <= index[k - 1])) {
                r.FailAt(indicesAt + 4 * k,
                         Format("blend shape {0} '{1}': vertex {2} is out of range ({3} vertices) or out of order", i,
                                name, index[k], nv));
            }
        }
        std::vector<Vec3> offsets = r.Array<Vec3>(moved, "blend-shape offsets");
        // Spreads the packed offsets over a full array: with index {2, 5}, offsets[1] lands on
        // vertex 5 and unlisted vertices stay at zero.
        std::vector<Vec3> deltaVertices(nv, Vec3(0.0f));
        for (size_t k = 0; k < moved; ++k) {
            deltaVertices[index[k]] = offsets[k];
        }
        std::vector<Vec3> deltaNormals;
        // Uses the same vertex list as the positions. Without the flag the array stays empty,
        // which means the shape leaves normals alone; with it, the array is full-sized even when
        // no vertex moved.
        if (normals) {
            offsets = r.Array<Vec3>(moved, "blend-shape normal offsets");
            deltaNormals.assign(nv, Vec3(0.0f));
            for (size_t k = 0; k < moved; ++k) {
                deltaNormals[index[k]] = offsets[k];
            }
        }
        mesh->AddBlendShape(std::move(name), std::move(deltaVertices), std::move(deltaNormals));
    }
    r.End("the last blend shape");
    return mesh;
}

} // namespace engine
