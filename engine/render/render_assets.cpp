// Loaders of the render module's asset types, registered with the asset module:
//  .mesh      Mesh: a primitive, a registered generator's mesh, or vertex data (see docs/render.md)
//  .meshdata  Mesh: a binary mesh data file (engine/render/mesh_data_file.h)
//  .mat   Material: its fields
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/render_assets.h"

#include "engine/assets/asset_error.h"
#include "engine/assets/asset_loaders.h"
#include "engine/assets/json_fields.h"
#include "engine/core/format.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_data_file.h"
#include "engine/render/mesh_generators.h"
#include "engine/render/primitives.h"

namespace engine {

namespace {

// The bone influences of one vertex, held as parallel lists: `bones[k]` goes with `weights[k]`.
// MakeFromData refuses lists of unequal length or with more than four entries.
struct BoneWeightFile : Serializable {
    std::vector<int> bones;
    std::vector<float> weights;
    void VisitFields(FieldVisitor& v) override {
        Field(v, "bones", bones);
        Field(v, "weights", weights);
    }
};

// One named shape. MakeFromData moves both delta lists into the mesh, so they are spent after
// that.
struct BlendShapeFile : Serializable {
    std::string name;
    std::vector<Vec3> deltaVertices;
    std::vector<Vec3> deltaNormals;
    void VisitFields(FieldVisitor& v) override {
        Field(v, "name", name);
        Field(v, "deltaVertices", deltaVertices);
        Field(v, "deltaNormals", deltaNormals);
    }
};

// NaN is unequal even to itself, so test for this value with std::isnan, not with ==.
constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();
constexpr int kUnsetInt = std::numeric_limits<int>::min();

// Everything a .mesh file may say; which keys are given picks the kind.
struct MeshFile : Serializable {
    std::string primitive;
    std::string generator;
    // Unset values (NaN, INT_MIN: no file can write them) take the primitive's defaults.
    Vec3 size{kUnset};
    float radius = kUnset;
    float height = kUnset;
    int segments = kUnsetInt;
    int rings = kUnsetInt;
    float cellSize = kUnset;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec2> uv;
    std::vector<Color> colors;
    // One index list per sub-mesh; the position in the outer list is the sub-mesh number. Indices
    // stay signed here so that a negative one can be reported as written.
    std::vector<std::vector<int>> subMeshes;
    std::vector<BoneWeightFile> boneWeights;
    std::vector<std::vector<float>> bindposes;
    std::vector<BlendShapeFile> blendShapes;
    void VisitFields(FieldVisitor& v) override {
        Field(v, "primitive", primitive);
        Field(v, "generator", generator);
        Field(v, "size", size);
        Field(v, "radius", radius);
        Field(v, "height", height);
        Field(v, "segments", segments);
        Field(v, "rings", rings);
        Field(v, "cellSize", cellSize);
        Field(v, "vertices", vertices);
        Field(v, "normals", normals);
        Field(v, "uv", uv);
        Field(v, "colors", colors);
        Field(v, "subMeshes", subMeshes);
        Field(v, "boneWeights", boneWeights);
        Field(v, "bindposes", bindposes);
        Field(v, "blendShapes", blendShapes);
    }
};

// `path` names the faulty key, such as "$.radius", and is empty when the fault concerns the file
// as a whole. Because this never returns, callers can end on it without a return value.
[[noreturn]] void Fail(const AssetSource& src, const std::string& path, const std::string& cause) {
    throw AssetLoadError(src.file, path, cause);
}

// Bounds of what a mesh file may ask a primitive for: beyond them a file could make the loader
// build meshes of billions of vertices, or sizes no scene can use.
constexpr float kMaxExtent = 10000.0f;
constexpr int kMaxSegments = 256;

// The comparisons are negated so that NaN fails as well: every comparison with NaN is false. 10000
// passes, while 0, -1 and infinity are refused.
void NeedPositive(const AssetSource& src, const char* key, float v) {
    if (!(v > 0.0f) || !(v <= kMaxExtent)) {
        Fail(src, std::string("$.") + key, Format("must be a positive number up to {0}, not {1}", kMaxExtent, v));
    }
}

std::shared_ptr<Mesh> MakePrimitive(const MeshFile& f, const AssetSource& src) {
    auto or_ = [](float v, float fallback) { return std::isnan(v) ? fallback : v; };
    // An unset value returns the fallback before the range check, since INT_MIN would fail it. A
    // given 0 or 257 is refused; 1 and 256 pass.
    auto ori = [&](const char* key, int v, int fallback) {
        if (v == kUnsetInt) {
            return fallback;
        }
        if (v < 1 || v > kMaxSegments) {
            Fail(src, std::string("$.") + key,
                 Format("must be a whole number from 1 to {0}, not {1}", kMaxSegments, v));
        }
        return v;
    };
    const std::string& p = f.primitive;
    // Testing x is enough to see that `size` was left out, because the default sets all three
    // components to NaN.
    const bool sized = !std::isnan(f.size.x);
    if (p == "Box" || p == "RoundedBox") {
        Vec3 s = sized ? f.size : Vec3(1.0f);
        for (float side : {s.x, s.y, s.z}) {
            NeedPositive(src, "size", side);
        }
        if (p == "Box") {
            return Primitives::Box(s);
        }
        // Only the sign and the upper limit are checked here; RoundedBox itself clamps a radius
        // that is too large for the sides.
        float r = or_(f.radius, 0.1f);
        NeedPositive(src, "radius", r);
        return Primitives::RoundedBox(s, r, ori("segments", f.segments, 4));
    }
    if (p == "Plane" || p == "Quad") {
        // A plane is sized in x and z, a quad in x and y.
        Vec2 s =
            !sized ? (p == "Plane" ? Vec2(10.0f) : Vec2(1.0f)) : Vec2(f.size.x, p == "Plane" ? f.size.z : f.size.y);
        // For a plane `s.y` holds the file's z: size (4, 1, 6) gives a plane of 4 by 6 but a quad
        // of 4 by 1. The component that is not used goes unchecked.
        NeedPositive(src, "size", s.x);
        NeedPositive(src, "size", s.y);
        return p == "Plane" ? Primitives::Plane(s, ori("segments", f.segments, 1)) : Primitives::Quad(s);
    }
    if (p == "Sphere") {
        NeedPositive(src, "radius", or_(f.radius, 0.5f));
        return Primitives::Sphere(or_(f.radius, 0.5f), ori("segments", f.segments, 24), ori("rings", f.rings, 16));
    }
    if (p == "Capsule" || p == "Cylinder") {
        float r = or_(f.radius, 0.5f);
        float h = or_(f.height, 2.0f);
        NeedPositive(src, "radius", r);
        NeedPositive(src, "height", h);
        // Only the chosen arm is evaluated, so `rings` is range-checked for a capsule and ignored
        // for a cylinder.
        return p == "Capsule" ? Primitives::Capsule(r, h, ori("segments", f.segments, 24), ori("rings", f.rings, 8))
                              : Primitives::Cylinder(r, h, ori("segments", f.segments, 24));
    }
    // Names are compared exactly, so "box" ends up here too.
    Fail(src, "$.primitive",
         Format("unknown primitive \"{0}\" (Box, RoundedBox, Plane, Quad, Sphere, Capsule, Cylinder)", p));
}

// Runs the registered generator that the file names. `cellSize` is the one setting passed on; when
// it is unset, the default in MeshGeneratorParams stands.
std::shared_ptr<Mesh> MakeGenerated(const MeshFile& f, const AssetSource& src) {
    MeshGeneratorParams params;
    if (!std::isnan(f.cellSize)) {
        NeedPositive(src, "cellSize", f.cellSize);
        params.cellSize = f.cellSize;
    }
    const MeshGenerator* generator = MeshGenerators::Find(f.generator);
    if (!generator) {
        std::string known;
        for (const std::string& name : MeshGenerators::Names()) {
            known += (known.empty() ? "" : ", ") + name;
        }
        Fail(src, "$.generator",
             Format("unknown generator \"{0}\" (registered: {1})", f.generator, known.empty() ? "none" : known));
    }
    std::shared_ptr<Mesh> mesh;
    // Only std::invalid_argument, a generator's way to refuse its parameters, becomes a load error
    // with the generator's name. Other exceptions pass through unchanged.
    try {
        mesh = (*generator)(params);
    } catch (const std::invalid_argument& e) {
        Fail(src, "", Format("generator \"{0}\": {1}", f.generator, e.what()));
    }
    if (!mesh) {
        Fail(src, "$.generator", Format("generator \"{0}\" made no mesh", f.generator));
    }
    return mesh;
}

// Builds the mesh from the file's own arrays, moving them out of `f`, which is why `f` is not
// const. The order matters: vertices come first because the index check needs their count, and
// triangles come before normals because the normals may be computed from them.
std::shared_ptr<Mesh> MakeFromData(MeshFile& f, const AssetSource& src) {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(f.vertices));
    mesh->SetUV(std::move(f.uv));
    mesh->SetColors(std::move(f.colors));
    // Taken from the mesh because `f.vertices` has already been moved away.
    const size_t nv = static_cast<size_t>(mesh->VertexCount());
    for (size_t s = 0; s < f.subMeshes.size(); ++s) {
        std::vector<std::uint32_t> tris;
        for (size_t i = 0; i < f.subMeshes[s].size(); ++i) {
            int index = f.subMeshes[s][i];
            // With 4 vertices, indices 0 to 3 pass, while -1 and 4 are refused with their place in
            // the file.
            if (index < 0 || static_cast<size_t>(index) >= nv) {
                Fail(src, Format("$.subMeshes[{0}][{1}]", s, i),
                     Format("index {0} out of range ({1} vertices)", index, nv));
            }
            tris.push_back(static_cast<std::uint32_t>(index));
        }
        mesh->SetTriangles(std::move(tris), static_cast<int>(s));
    }
    // No normals in the file means they are derived from the positions and triangles set above.
    if (f.normals.empty()) {
        mesh->RecalculateNormals();
    } else {
        mesh->SetNormals(std::move(f.normals));
    }
    std::vector<BoneWeight> weights;
    for (size_t i = 0; i < f.boneWeights.size(); ++i) {
        const BoneWeightFile& b = f.boneWeights[i];
        // The limit of four also keeps the copy below inside the slots of BoneWeight. With fewer
        // bones, the remaining slots keep their defaults.
        if (b.bones.size() != b.weights.size() || b.bones.size() > 4) {
            Fail(src, Format("$.boneWeights[{0}]", i), "wants up to four bones with one weight each");
        }
        BoneWeight w;
        for (size_t k = 0; k < b.bones.size(); ++k) {
            w.boneIndex[k] = b.bones[k];
            w.weight[k] = b.weights[k];
        }
        weights.push_back(w);
    }
    mesh->SetBoneWeights(std::move(weights));
    std::vector<Mat4> bindposes;
    for (size_t i = 0; i < f.bindposes.size(); ++i) {
        if (f.bindposes[i].size() != 16) {
            Fail(src, Format("$.bindposes[{0}]", i), "a bind pose is 16 numbers (a 4 x 4 matrix, column by column)");
        }
        Mat4 m(1.0f);
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                // Columns are stored one after another: the number at index 13 is column 3, row 1
                // (3 * 4 + 1).
                m[c][r] = f.bindposes[i][static_cast<size_t>(c * 4 + r)];
            }
        }
        bindposes.push_back(m);
    }
    mesh->SetBindposes(std::move(bindposes));
    for (BlendShapeFile& b : f.blendShapes) {
        mesh->AddBlendShape(b.name, std::move(b.deltaVertices), std::move(b.deltaNormals));
    }
    // Runs last so that it sees the finished mesh. An empty string means no problem; other text
    // becomes the load error.
    if (std::string problem = mesh->Validate(); !problem.empty()) {
        Fail(src, "", problem);
    }
    return mesh;
}

// The extension picks the format: .meshdata is binary, and whatever else is registered for this
// loader is read as JSON.
std::shared_ptr<Asset> LoadMesh(const AssetSource& src) {
    if (src.extension == ".meshdata") {
        try {
            return ReadMeshData(src.bytes);
        } catch (const BinaryFileError& e) {
            throw ToLoadError(src, e);
        }
    }
    MeshFile f;
    ReadFieldsJson(f, src);
    // Counts the sources given. A file with both a primitive and vertices counts 2, and one with
    // none counts 0; both are refused. An empty `vertices` list counts as not given.
    int kinds = (f.primitive.empty() ? 0 : 1) + (f.generator.empty() ? 0 : 1) + (f.vertices.empty() ? 0 : 1);
    if (kinds != 1) {
        Fail(src, "", "a mesh file gives exactly one of \"primitive\", \"generator\" or \"vertices\"");
    }
    std::shared_ptr<Mesh> mesh;
    if (!f.primitive.empty()) {
        mesh = MakePrimitive(f, src);
    } else if (!f.generator.empty()) {
        mesh = MakeGenerated(f, src);
    } else {
        mesh = MakeFromData(f, src);
    }
    return mesh;
}

// The JSON is read straight into the Material, with no file struct in between as meshes have, so
// the fields Material visits are the file format.
std::shared_ptr<Asset> LoadMaterial(const AssetSource& src) {
    auto m = std::make_shared<Material>();
    ReadFieldsJson(*m, src);
    return m;
}

} // namespace

// Both mesh extensions share LoadMesh, which tells them apart itself. Another binary extension
// would need a branch there as well as an entry here.
void RegisterRenderLoaders() {
    AssetLoaders::Register<Mesh>({".mesh", ".meshdata"}, LoadMesh);
    AssetLoaders::Register<Material>({".mat"}, LoadMaterial);
}

} // namespace engine
