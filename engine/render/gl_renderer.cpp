/*
 * Draws meshes, world triangles and a 2D canvas with OpenGL into an offscreen picture, then copies
 * that picture to the window. A frame runs BeginFrame, then BeginCamera and its draws for each
 * view, then BeginCanvas and EndCanvas, then EndFrame. The shared state sits in Impl, which
 * uploads meshes and textures on first use and remembers the GL state last set so that repeated
 * settings cost no call. With edge smoothing, camera draws land in a scene texture and
 * ResolveScene must move them to the output before the canvas, the window or a read-back uses it.
 */
#include "engine/render/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/assets/texture.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/render/detail/gl_programs.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/window.h"

namespace engine {

using detail::GlProgram;

namespace {

// One vertex as the GPU sees it: 36 bytes, colour as normalised bytes. Programs read only the
// attributes they use.
struct GpuVertex {
    float position[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
};
// The attribute pointers use this size as their stride and offsetof for their starts. Three, three
// and two floats plus four bytes make 12 + 12 + 8 + 4 = 36, so padding or a new field shows up
// here at compile time.
static_assert(sizeof(GpuVertex) == 36);

// Maps 0..1 to 0..255, rounding to nearest: 0.5 gives 127.5 and becomes 128. Clamping comes first
// because a value such as 1.2 would give 306, which wraps round when cast to a byte.
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

void SetColorBytes(GpuVertex& g, const Color& c) {
    g.color[0] = ToByte(c.r);
    g.color[1] = ToByte(c.g);
    g.color[2] = ToByte(c.b);
    g.color[3] = ToByte(c.a);
}

// The GL copy of one mesh, kept under the mesh's instance id. `version` records which state of the
// mesh was uploaded, so Upload can return at once while the mesh is unchanged.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    std::vector<std::pair<size_t, size_t>> subMeshes; // first index, index count
    std::uint64_t version = 0;
    // A share in the mesh's token rather than in the mesh, so the cache does not keep the mesh
    // itself in memory. Purge reads `alive` from it to decide when the GL objects can go.
    std::shared_ptr<LifeToken> life;
    size_t vertexCapacity = 0, indexCapacity = 0;
    std::vector<std::uint32_t> indices; // as uploaded, to skip unchanged re-uploads
    bool hasColors = false;             // the mesh has vertex colours of its own
};

// The GL copy of one texture, held and purged in the same way as GpuMesh. It has no version, since
// a texture is uploaded once; an `id` of 0 means not uploaded yet.
struct GpuTexture {
    GLuint id = 0;
    std::shared_ptr<LifeToken> life;
};

// Blend states a draw can ask for (the render modes, plus the canvas's alpha blending).
enum class Blend { Unknown, Off, Alpha, Additive };

// Floats per instance: the model-view-projection matrix and the normal matrix.
constexpr size_t kInstanceFloats = 25;

} // namespace

// Declared ahead because Impl owns a drawer while the drawer's own body uses Impl's members, so
// neither can come wholly first.
class GlCanvasDrawer;

// All GL names and cached state of the renderer. Code that binds a texture, vertex array or
// program, or that changes cull, depth or blend state, has to go through the setters below or
// update the matching cached field, otherwise a later setter may skip a call that was needed.
struct GlRenderer::Impl {
    std::unique_ptr<detail::GlPrograms> programs;
    // The picture: `outFbo` (colour renderbuffer) is what the window and read-back see. With edge
    // smoothing the scene is drawn into `sceneFbo` (a colour texture sharing the depth buffer) and
    // filtered into `outFbo` before the canvas pass; without it the scene goes straight to `outFbo`.
    GLuint outFbo = 0, colorRb = 0, depthRb = 0;
    GLuint sceneFbo = 0, sceneTex = 0;
    IVec2 size{0, 0};
    bool followWindow = true;
    float keepAspect = 0.0f; // width / height the picture keeps in the window; 0: the window's own
    bool edgeSmoothing = true;
    bool smoothPending = false;    // the scene of this frame is in sceneFbo, not yet filtered
    size_t trianglesUnflushed = 0; // of the smoothed scene, since it was last handed on
    GLuint streamVao = 0, streamVbo = 0, streamEbo = 0, emptyVao = 0;
    GLuint instanceVbo = 0;
    std::vector<float> instanceData;
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    Mat4 viewProj{1.0f};
    // Camera uniforms, written into a program when it is used under a newer stamp.
    std::uint64_t cameraStamp = 1;
    // Light values of the current camera, kept on the CPU. BeginCamera writes them and raises
    // `cameraStamp`; Use copies them into a lit program when that program is next used.
    Vec3 lightDirection{0.0f}, lightColor{0.0f}, ambient{0.0f};
    // Working space shared by Upload and DrawWorldTriangles, kept to reuse its memory. Each of
    // them resizes it and overwrites every vertex, so its contents hold just until the next upload
    // or world draw.
    std::vector<GpuVertex> scratch;
    std::unique_ptr<GlCanvasDrawer> canvas;
    int errorsReported = 0;
    GLsync previousFrame = nullptr; // fence of the frame before, for at most one frame in flight
    // Points to the owning renderer's `stats_`, set in Create. Code in Impl tests it for null
    // before counting.
    RenderStats* stats = nullptr;

    // State last set, so that draws in a row with the same state make no calls (-1: unknown).
    GlProgram* program = nullptr;
    int cull = -1, depthWrite = -1, depthTest = -1;
    Blend blend = Blend::Unknown;
    GLuint boundTexture = 0, boundVao = 0;

    // Drops everything remembered about GL state, so the next setter issues its call whatever the
    // value. It is needed after raw GL calls that went round the setters and at the start of a
    // frame. The value -1 equals neither false nor true, and 0 is no name that GL hands out for a
    // texture or vertex array.
    void ForgetState() {
        program = nullptr;
        cull = depthWrite = depthTest = -1;
        blend = Blend::Unknown;
        boundTexture = 0;
        boundVao = 0;
        glUseProgram(0);
    }

    // glGetError hands out one recorded error per call, so the loop runs until none is left and
    // old errors are not blamed on the next caller. At most ten are logged over the renderer's
    // life, but the queue is still drained after that.
    void CheckErrors(const char* where) {
        for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
            if (errorsReported < 10) {
                Log::Error("OpenGL error 0x{0} in {1}", Format("{0}", static_cast<unsigned>(e)), where);
                ++errorsReported;
            }
        }
    }

    // Checks whichever framebuffer is bound to GL_FRAMEBUFFER at the time, so the caller must bind
    // and attach first. `what` and `s` serve just the message, and a null `error` means no message
    // is wanted.
    static bool Complete(const char* what, IVec2 s, std::string* error) {
        GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status == GL_FRAMEBUFFER_COMPLETE) {
            return true;
        }
        if (error) {
            *error = Format("{0} framebuffer of {1} x {2} is incomplete (status {3})", what, s.x, s.y,
                            static_cast<unsigned>(status));
        }
        return false;
    }

    // Creates or resizes the output picture. The names are made once and given new storage on
    // later calls, so the attachments keep the same ids. `size` changes only after the output
    // proves complete, and the scene target is then remade because it must match the new size and
    // shares the depth buffer.
    bool MakeFramebuffer(IVec2 s, std::string* error) {
        if (s.x <= 0 || s.y <= 0) {
            // A size with either side zero or negative becomes 1 x 1 as a whole: 0 x 600 gives 1 x
            // 1, not 1 x 600. This keeps `size` positive for the viewport and aspect arithmetic.
            s = {1, 1};
        }
        if (!outFbo) {
            glGenFramebuffers(1, &outFbo);
            glGenRenderbuffers(1, &colorRb);
            glGenRenderbuffers(1, &depthRb);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, s.x, s.y);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, s.x, s.y);
        glBindFramebuffer(GL_FRAMEBUFFER, outFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb);
        if (!Complete("output", s, error)) {
            return false;
        }
        size = s;
        return MakeSceneTarget(error);
    }

    // The scene's colour texture for edge smoothing (released while smoothing is off).
    bool MakeSceneTarget(std::string* error) {
        if (!edgeSmoothing) {
            if (sceneFbo) {
                glDeleteFramebuffers(1, &sceneFbo);
                glDeleteTextures(1, &sceneTex);
                sceneFbo = sceneTex = 0;
            }
            return true;
        }
        if (!sceneFbo) {
            glGenFramebuffers(1, &sceneFbo);
            glGenTextures(1, &sceneTex);
        }
        glBindTexture(GL_TEXTURE_2D, sceneTex);
        // The bind above bypasses BindTextureId because the texture must be bound for its storage
        // to be set, so the cache is updated by hand.
        boundTexture = sceneTex;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // GL's default minifying filter expects mipmaps, and a texture with just level 0 would
        // then count as incomplete. Linear filtering avoids that; clamping keeps samples at the
        // picture's border from wrapping to the opposite side.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTex, 0);
        // The depth buffer is the output's own, so switching smoothing on adds a colour texture
        // but no second depth buffer.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb);
        return Complete("scene", size, error);
    }

    // Where camera draws go. BeginFrame binds this target and BeginCamera compares it with
    // `outFbo` to learn whether a filter pass will be due.
    GLuint SceneTarget() const { return edgeSmoothing && sceneFbo ? sceneFbo : outFbo; }

    // Describes GpuVertex to the vertex array and array buffer bound at the time, so both must be
    // bound before the call. Colour is passed with GL_TRUE, which turns bytes 0..255 back into
    // 0..1 for the shader.
    static void SetupVertexLayout() {
        using namespace detail;
        glEnableVertexAttribArray(kAttribPosition);
        glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                              reinterpret_cast<void*>(offsetof(GpuVertex, position)));
        glEnableVertexAttribArray(kAttribNormal);
        glVertexAttribPointer(kAttribNormal, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                              reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
        glEnableVertexAttribArray(kAttribUV);
        glVertexAttribPointer(kAttribUV, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                              reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
        glEnableVertexAttribArray(kAttribColor);
        glVertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                              reinterpret_cast<void*>(offsetof(GpuVertex, color)));
    }

    // Instance attributes read from the shared instance buffer, one set per instance. Programs for
    // single draws do not read them.
    void SetupInstanceLayout() const {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const GLsizei stride = kInstanceFloats * sizeof(float);
        // An attribute holds at most four floats, so the matrix takes four attributes in a row,
        // one per column. The stride is 25 * 4 = 100 bytes, with the matrix columns at bytes 0,
        // 16, 32 and 48. A divisor of 1 advances the attribute once per instance instead of once
        // per vertex.
        for (GLuint c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(detail::kAttribModel0 + c);
            glVertexAttribPointer(detail::kAttribModel0 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(c * 4 * sizeof(float)));
            glVertexAttribDivisor(detail::kAttribModel0 + c, 1);
        }
        for (GLuint c = 0; c < 3; ++c) {
            glEnableVertexAttribArray(detail::kAttribNormal0 + c);
            // The normal matrix follows the 16 floats of the first matrix, so its columns start at
            // floats 16, 19 and 22, which is bytes 64, 76 and 88. UploadInstances writes this same
            // layout, and the two must change together.
            glVertexAttribPointer(detail::kAttribNormal0 + c, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>((16 + c * 3) * sizeof(float)));
            glVertexAttribDivisor(detail::kAttribNormal0 + c, 1);
        }
    }

    // The inverse transpose keeps normals perpendicular to their surface under uneven scale: a
    // model stretched by 2 along x scales the normal's x by 0.5. Translation does not matter to a
    // direction, so the upper 3 x 3 part is enough. The model must be invertible.
    static Mat3 NormalMatrix(const Mat4& model) { return glm::transpose(glm::inverse(Mat3(model))); }

    // Packs one record of 25 floats per model and replaces the shared instance buffer with them.
    // Mesh vertex arrays already point at that buffer, so no attribute set-up is needed per draw.
    // For an unlit draw the normal part is left unwritten, which spares a matrix inverse for each
    // instance.
    void UploadInstances(std::span<const Mat4> models, bool lit) {
        instanceData.resize(models.size() * kInstanceFloats);
        float* out = instanceData.data();
        for (const Mat4& m : models) {
            Mat4 mvp = viewProj * m;
            std::memcpy(out, glm::value_ptr(mvp), 16 * sizeof(float));
            if (lit) {
                Mat3 n = NormalMatrix(m);
                std::memcpy(out + 16, glm::value_ptr(n), 9 * sizeof(float));
            }
            out += kInstanceFloats;
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData.size() * sizeof(float)), instanceData.data(),
                     GL_STREAM_DRAW);
    }

    // Brings the GL copy of a mesh up to date and returns it. A first call makes the objects and
    // records the layout; a later call with a new version refreshes the data alone. The reference
    // stays good while other meshes are added, since unordered_map keeps its elements in place,
    // but not past a Purge that removes this entry.
    GpuMesh& Upload(const Mesh& mesh) {
        GpuMesh& g = meshes[mesh.InstanceId()];
        if (g.vao && g.version == mesh.Version()) {
            return g;
        }
        bool fresh = g.vao == 0;
        if (fresh) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ebo);
            // The vertex array has to be bound first: the index buffer binding and the attribute
            // layout are recorded in whichever vertex array is current.
            BindVao(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
            SetupVertexLayout();
            SetupInstanceLayout();
            // SetupInstanceLayout left the instance buffer bound here. Without this line the
            // vertex data below would be written into that buffer.
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            g.life = mesh.Life();
        } else {
            BindVao(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        }
        const auto& pos = mesh.Vertices();
        const auto& nrm = mesh.Normals();
        const auto& uv = mesh.UV();
        const auto& col = mesh.Colors();
        // Whether the mesh has colours is noted before missing ones are filled with white, because
        // it selects the program variant.
        g.hasColors = !col.empty();
        scratch.resize(pos.size());
        for (size_t i = 0; i < pos.size(); ++i) {
            GpuVertex& v = scratch[i];
            std::memcpy(v.position, &pos[i], sizeof(v.position));
            // Attribute arrays may be shorter than the positions or empty. The gaps get an upward
            // normal, texture coordinate (0, 0) and white, so every vertex is fully written and
            // nothing is left over from the last use of `scratch`.
            Vec3 n = i < nrm.size() ? nrm[i] : Vec3(0, 1, 0);
            std::memcpy(v.normal, &n, sizeof(v.normal));
            Vec2 t = i < uv.size() ? uv[i] : Vec2(0.0f);
            std::memcpy(v.uv, &t, sizeof(v.uv));
            SetColorBytes(v, i < col.size() ? col[i] : Color::White());
        }
        // Re-uploads (skinned meshes change every frame) replace the storage instead of writing
        // into it: the previous frame may still be rasterising from the old contents, and writing
        // in place would make the driver wait for it.
        size_t vbytes = scratch.size() * sizeof(GpuVertex);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), scratch.data(),
                     fresh ? GL_STATIC_DRAW : GL_STREAM_DRAW);
        g.vertexCapacity = vbytes;
        std::vector<std::uint32_t> all;
        g.subMeshes.clear();
        for (int s = 0; s < mesh.SubMeshCount(); ++s) {
            const auto& tris = mesh.GetTriangles(s);
            // All submeshes share one index buffer, and each records where its part begins.
            // Submeshes of 6 and 12 indices give (0, 6) and (6, 12), so the second is drawn from
            // byte 6 * 4 = 24.
            g.subMeshes.emplace_back(all.size(), tris.size());
            all.insert(all.end(), tris.begin(), tris.end());
        }
        // Indices of a mesh whose vertices move every frame rarely change: keep them when equal.
        size_t ibytes = all.size() * sizeof(std::uint32_t);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        // The cheap size test comes before the full comparison. When the data differs, `all` is
        // moved into `indices` after the upload, not before, because glBufferData reads from it.
        if (fresh || ibytes != g.indexCapacity || all != g.indices) {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), all.data(), GL_STATIC_DRAW);
            g.indexCapacity = ibytes;
            g.indices = std::move(all);
        }
        g.version = mesh.Version();
        if (stats) {
            ++stats->meshUploads;
        }
        return g;
    }

    // Returns the GL name for a texture, uploading it on first use. That first call also leaves
    // the texture bound on unit 0 and records it, so a BindTextureId straight afterwards makes no
    // GL call.
    GLuint TextureId(const Texture& tex) {
        GpuTexture& g = textures[tex.InstanceId()];
        if (g.id) {
            return g.id; // textures do not change once made
        }
        glGenTextures(1, &g.id);
        g.life = tex.Life();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, g.id);
        boundTexture = g.id;
        int w = tex.Width();
        int h = tex.Height();
        const auto& px = tex.Pixels();
        // CPU rows run from the top; GL's first row is texture coordinate v = 0, the bottom.
        std::vector<std::uint8_t> flipped(px.size());
        size_t row = static_cast<size_t>(w) * 4;
        for (int y = 0; y < h; ++y) {
            // Row y goes to row h - 1 - y: with three rows, 0 goes to 2, 1 stays and 2 goes to 0.
            // A row is w * 4 bytes, for four one-byte channels.
            std::memcpy(flipped.data() + static_cast<size_t>(h - 1 - y) * row, px.data() + static_cast<size_t>(y) * row,
                        row);
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (w > 0 && h > 0) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
        } else {
            // A texture with no pixels becomes a single white one, so that sampling it still gives
            // a defined colour.
            const std::uint8_t white[4] = {255, 255, 255, 255};
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (stats) {
            ++stats->textureUploads;
        }
        return g.id;
    }

    void BindTextureId(GLuint id) {
        if (id != boundTexture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, id);
            boundTexture = id;
        }
    }

    void BindVao(GLuint vao) {
        if (vao != boundVao) {
            glBindVertexArray(vao);
            boundVao = vao;
        }
    }

    // `cull` is an int so that it can hold -1 for unknown beside 0 and 1. After ForgetState the
    // comparison fails for both values and the call goes through. The depth setters work the same
    // way.
    void SetCull(bool on) {
        if (cull != static_cast<int>(on)) {
            on ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
            cull = on;
        }
    }

    void SetDepthWrite(bool on) {
        if (depthWrite != static_cast<int>(on)) {
            glDepthMask(on ? GL_TRUE : GL_FALSE);
            depthWrite = on;
        }
    }

    void SetDepthTest(bool on) {
        if (depthTest != static_cast<int>(on)) {
            on ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
            depthTest = on;
        }
    }

    void SetBlend(Blend b) {
        if (b == blend) {
            return;
        }
        switch (b) {
        case Blend::Off:
        case Blend::Unknown:
            glDisable(GL_BLEND);
            break;
        case Blend::Alpha:
            glEnable(GL_BLEND);
            // Alpha has factors of its own so that the picture's alpha stays right.
            // Half-transparent over opaque gives 0.5 + 1 * 0.5 = 1; using the source alpha as
            // factor there too would give 0.25 + 0.5 = 0.75 and leave a see-through patch.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case Blend::Additive:
            glEnable(GL_BLEND);
            // Adds the colour scaled by its alpha and keeps the alpha already in the picture,
            // since the factors for alpha are zero and one.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
        }
        blend = b;
    }

    // Makes `p` current and brings its camera uniforms up to date.
    void Use(GlProgram& p) {
        if (program != &p) {
            glUseProgram(p.id);
            program = &p;
        }
        // Uniforms belong to a program and keep their values while others are in use, so each
        // program remembers the stamp it last received. Ten draws with one program under one
        // camera set the light once. The program has to be current before this, as glUniform
        // writes into the current one.
        if (p.cameraStamp != cameraStamp) {
            p.cameraStamp = cameraStamp;
            // GL gives location -1 for a uniform the program does not have, so this skips the
            // light values for unlit programs.
            if (p.uLightDirection >= 0) {
                glUniform3f(p.uLightDirection, lightDirection.x, lightDirection.y, lightDirection.z);
                glUniform3f(p.uLightColor, lightColor.x, lightColor.y, lightColor.z);
                glUniform3f(p.uAmbient, ambient.x, ambient.y, ambient.z);
            }
        }
    }

    // The program for a material (`lit`: the draw has normals to light); null when it cannot be built.
    GlProgram* ProgramFor(const Material& m, bool hasVertexColors, bool lit, bool instanced) {
        unsigned bits = 0;
        if (lit && m.Shader() == ShaderKind::Lit) {
            bits |= detail::kProgramLit;
            if (m.DoubleSided()) {
                bits |= detail::kProgramDoubleSided;
            }
        }
        if (m.MainTexture()) {
            bits |= detail::kProgramTextured;
        }
        if (hasVertexColors) {
            bits |= detail::kProgramVertexColor;
        }
        if (instanced) {
            bits |= detail::kProgramInstanced;
        }
        return programs->Get(bits);
    }

    // Makes the program current and sets colour, texture, culling, blending and depth writes. Use
    // comes first because the colour uniform goes to the current program. A caller that wants
    // other state, as DrawWorldTriangles does for culling, must set it afterwards.
    void ApplyMaterial(const Material& m, GlProgram& p) {
        Use(p);
        Color c = m.GetColor();
        glUniform4f(p.uColor, c.r, c.g, c.b, c.a);
        if (const Texture* tex = m.MainTexture().get()) {
            BindTextureId(TextureId(*tex));
        }
        SetCull(!m.DoubleSided());
        switch (m.GetRenderMode()) {
        case RenderMode::Opaque:
            SetBlend(Blend::Off);
            SetDepthWrite(true);
            break;
        case RenderMode::Transparent:
            SetBlend(Blend::Alpha);
            // Blended surfaces are still tested against depth but do not write it, so one of them
            // does not hide another drawn later behind it. What shows through therefore depends on
            // the order of the draws.
            SetDepthWrite(false);
            break;
        case RenderMode::Additive:
            SetBlend(Blend::Additive);
            SetDepthWrite(false);
            break;
        }
    }

    // Sets the matrices for a draw without instancing; `p` must already be current. `model` may be
    // null when the vertices are in world space, and the normal matrix is worked out only if the
    // program uses one.
    void SetSingleMatrices(GlProgram& p, const Mat4& mvp, const Mat4* model) {
        glUniformMatrix4fv(p.uMvp, 1, GL_FALSE, glm::value_ptr(mvp));
        if (model && p.uNormalMatrix >= 0) {
            Mat3 n = NormalMatrix(*model);
            glUniformMatrix3fv(p.uNormalMatrix, 1, GL_FALSE, glm::value_ptr(n));
        }
    }

    // Draws geometry that is used once, through one vertex array whose buffers are refilled for
    // each call. The caller has already chosen the program, its matrices and the state. The
    // indices count from the start of `v`.
    void StreamDraw(const std::vector<GpuVertex>& v, std::span<const std::uint32_t> indices) {
        BindVao(streamVao);
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
        // Orphaning the buffer lets the driver hand out fresh storage instead of waiting.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(GpuVertex)), v.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamEbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
        if (stats) {
            ++stats->drawCalls;
            stats->triangles += indices.size() / 3;
        }
        SceneDrawn(indices.size() / 3);
    }

    // Counts the triangles drawn into the smoothed scene and hands them to the rasteriser every
    // `GlRenderer::kSceneFlushTriangles`. The filter reads the scene texture, and on Mesa's software
    // rasteriser reading a texture that has been drawn into first waits for every queued draw to
    // be rasterised. A scene handed over only there is rasterised while the main thread waits (the
    // whole scene, 4-5 ms on the largest level); handed over in parts, each part is rasterised
    // while the next is drawn, and only the last part is left for the filter to wait on. Without
    // smoothing nothing reads the picture back within the frame, so the scene goes in one piece.
    void SceneDrawn(size_t triangles) {
        if (!smoothPending) {
            return;
        }
        // A draw is counted whole and the counter restarts at zero, so one large mesh can pass the
        // limit by itself and cause a single flush. Canvas draws do not reach this point, as
        // ResolveScene has cleared `smoothPending` by then.
        trianglesUnflushed += triangles;
        if (trianglesUnflushed >= GlRenderer::kSceneFlushTriangles) {
            trianglesUnflushed = 0;
            glFlush();
        }
    }

    // Filters the scene into the output framebuffer (edge smoothing), once per frame, before the
    // canvas, the blit to the window and any read-back.
    void ResolveScene() {
        // With nothing to filter this just binds the output, so callers can rely on `outFbo` being
        // bound after any call. It also makes repeated calls harmless: BeginCanvas filters the
        // scene and EndFrame then finds nothing pending.
        if (!smoothPending) {
            glBindFramebuffer(GL_FRAMEBUFFER, outFbo);
            return;
        }
        smoothPending = false;
        trianglesUnflushed = 0;
        GlProgram* edge = programs->EdgeSmoothing();
        glBindFramebuffer(GL_FRAMEBUFFER, outFbo);
        glViewport(0, 0, size.x, size.y);
        // The scissor limits both drawing and blitting, so it has to be off for the whole picture
        // to be carried over. The depth test is off because the scene's depth values are still in
        // the shared buffer and could reject the filter's triangle.
        glDisable(GL_SCISSOR_TEST);
        SetDepthTest(false);
        SetDepthWrite(false);
        SetBlend(Blend::Off);
        SetCull(false);
        if (!edge) {
            // No filter: copy the scene as it is.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
            // The earlier bind put the output in both the read and draw slots, and only the read
            // slot was changed to the scene, so this copies scene to output. The sizes are equal
            // and no scaling takes place.
            glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, outFbo);
            return;
        }
        Use(*edge);
        BindTextureId(sceneTex);
        // Core OpenGL needs some vertex array bound to draw, even when no attribute is enabled.
        // This one is empty, and the call draws three vertices, which make one triangle.
        BindVao(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        // The scene texture is next frame's render target: leave it bound to no texture unit.
        BindTextureId(0);
    }

    // Frees the GL copies of meshes and textures whose owners are gone. It needs the context to be
    // current and is run between frames, as it ends the life of references returned by Upload.
    void Purge() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (!it->second.life || !it->second.life->alive) {
                // Deleting a bound object makes GL fall back to binding 0, and GL may hand out the
                // same name again. A cached value left behind would make the setter skip binding
                // the new object.
                if (boundVao == it->second.vao) {
                    boundVao = 0;
                }
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ebo);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (!it->second.life || !it->second.life->alive) {
                if (boundTexture == it->second.id) {
                    boundTexture = 0;
                }
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }
};

/// The canvas drawer of the GL backend: batches consecutive triangles that share a texture and a
/// clip into one draw.
class GlCanvasDrawer final : public CanvasDrawer {
public:
    explicit GlCanvasDrawer(GlRenderer::Impl& impl) : impl_(impl) {}

    IVec2 TargetSize() const override { return impl_.size; }
    bool DrawsPixels() const override { return true; }

    // Adds triangles to the batch and draws what was queued when the texture changes. Draw order
    // is kept, because only neighbouring calls are joined. The texture is held as a plain pointer
    // until the next Flush, so it must live that long.
    void DrawTriangles(std::span<const CanvasVertex> vertices, std::span<const std::uint32_t> indices,
                       const Texture* texture) override {
        if (indices.empty()) {
            return;
        }
        if (texture != texture_ && !indices_.empty()) {
            Flush();
        }
        texture_ = texture;
        auto base = static_cast<std::uint32_t>(vertices_.size());
        for (const CanvasVertex& cv : vertices) {
            GpuVertex g{};
            g.position[0] = cv.position.x;
            g.position[1] = cv.position.y;
            g.normal[2] = -1.0f;
            g.uv[0] = cv.uv.x;
            g.uv[1] = cv.uv.y;
            SetColorBytes(g, cv.color);
            vertices_.push_back(g);
        }
        for (std::uint32_t i : indices) {
            // Indices count from the caller's own first vertex, so they are shifted by what the
            // batch already held. After a call with 4 vertices, index 0 of the next call becomes
            // 4.
            indices_.push_back(base + i);
        }
    }

    // Starts an empty batch and sets the canvas state: no depth, no culling, alpha blending and
    // the full picture as viewport. ResolveScene must have run before it, so that the output is
    // bound and the filter pass does not change this state later.
    void Begin() {
        vertices_.clear();
        indices_.clear();
        texture_ = nullptr;
        ResetState();
        impl_.SetDepthTest(false);
        impl_.SetCull(false);
        impl_.SetDepthWrite(false);
        impl_.SetBlend(Blend::Alpha);
        glViewport(0, 0, impl_.size.x, impl_.size.y);
        glDisable(GL_SCISSOR_TEST);
        ortho_ =
            glm::ortho(0.0f, static_cast<float>(impl_.size.x), 0.0f, static_cast<float>(impl_.size.y), -1.0f, 1.0f);
    }

    // Draws the batch with one call and empties it. The canvas always uses vertex colours, with
    // the uniform colour left at white. If the program is null the batch is dropped, so that it
    // does not grow or appear later under another clip.
    void Flush() {
        if (indices_.empty()) {
            return;
        }
        unsigned bits = detail::kProgramVertexColor | (texture_ ? detail::kProgramTextured : 0u);
        GlProgram* p = impl_.programs->Get(bits);
        if (p) {
            impl_.Use(*p);
            glUniform4f(p->uColor, 1, 1, 1, 1);
            glUniformMatrix4fv(p->uMvp, 1, GL_FALSE, glm::value_ptr(ortho_));
            if (texture_) {
                impl_.BindTextureId(impl_.TextureId(*texture_));
            }
            impl_.StreamDraw(vertices_, indices_);
        }
        vertices_.clear();
        indices_.clear();
    }

protected:
    void OnClipChanged(bool hasClip, const Rect& clip) override {
        // Triangles already queued belong to the old clip and must be drawn before the scissor
        // changes.
        Flush();
        if (!hasClip) {
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        glEnable(GL_SCISSOR_TEST);
        // Pixels whose centres lie inside the clip are kept.
        int x0 = static_cast<int>(std::lround(clip.XMin()));
        int y0 = static_cast<int>(std::lround(clip.YMin()));
        int x1 = static_cast<int>(std::lround(clip.XMax()));
        int y1 = static_cast<int>(std::lround(clip.YMax()));
        glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    }

private:
    GlRenderer::Impl& impl_;
    std::vector<GpuVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    const Texture* texture_ = nullptr;
    Mat4 ortho_{1.0f};
};

GlRenderer::GlRenderer(Window& window) : impl_(std::make_unique<Impl>()), window_(window) {}

// Sets up the renderer, or returns null and fills `error` if one is given. On a failure part way,
// `r` goes out of scope and the destructor releases what exists; names still at 0 are ignored by
// the GL delete calls.
std::shared_ptr<GlRenderer> GlRenderer::Create(Window& window, std::string* error) {
    // The context has to be current before any GL call, including the query below that picks the
    // shader header.
    window.MakeCurrent();
    std::shared_ptr<GlRenderer> r(new GlRenderer(window));
    Impl& m = *r->impl_;
    m.stats = &r->stats_;
    r->present_ = !window.IsOffscreen();
    std::string header = epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision mediump float;\n";
    m.programs = std::make_unique<detail::GlPrograms>(header);
    // Build the programs every frame needs now, so that a driver that cannot take them is found
    // at start-up rather than in the middle of a run.
    std::string err;
    bool ok = m.programs->Prepare(detail::kProgramLit, err) &&
              m.programs->Prepare(detail::kProgramVertexColor | detail::kProgramTextured, err) &&
              m.programs->EdgeSmoothing(&err);
    if (!ok) {
        if (error) {
            *error = err;
        }
        return nullptr;
    }

    glGenBuffers(1, &m.instanceVbo);
    glGenVertexArrays(1, &m.emptyVao);
    glGenVertexArrays(1, &m.streamVao);
    glGenBuffers(1, &m.streamVbo);
    glGenBuffers(1, &m.streamEbo);
    // These are raw binds that the cache does not see. The stream vertex array records its layout
    // and index buffer here, and ForgetState afterwards makes the cache start from unknown.
    glBindVertexArray(m.streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.streamVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.streamEbo);
    Impl::SetupVertexLayout();
    m.ForgetState();

    if (!m.MakeFramebuffer(window.DrawableSize(), error)) {
        return nullptr;
    }
    m.canvas = std::make_unique<GlCanvasDrawer>(m);
    m.CheckErrors("renderer set-up");
    return r;
}

// GL objects can be deleted only with their context current, so this is done first. The programs
// are reset explicitly at the end of the body, while that is still the case, rather than left to
// the members' own destruction.
GlRenderer::~GlRenderer() {
    Impl& m = *impl_;
    window_.MakeCurrent();
    if (m.previousFrame) {
        glDeleteSync(m.previousFrame);
    }
    for (auto& [id, g] : m.meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ebo);
    }
    for (auto& [id, t] : m.textures) {
        glDeleteTextures(1, &t.id);
    }
    glDeleteBuffers(1, &m.instanceVbo);
    glDeleteVertexArrays(1, &m.emptyVao);
    glDeleteVertexArrays(1, &m.streamVao);
    glDeleteBuffers(1, &m.streamVbo);
    glDeleteBuffers(1, &m.streamEbo);
    glDeleteFramebuffers(1, &m.outFbo);
    glDeleteRenderbuffers(1, &m.colorRb);
    glDeleteRenderbuffers(1, &m.depthRb);
    if (m.sceneFbo) {
        glDeleteFramebuffers(1, &m.sceneFbo);
        glDeleteTextures(1, &m.sceneTex);
    }
    m.programs.reset();
}

IVec2 GlRenderer::FramebufferSize() const {
    return impl_->size;
}

void GlRenderer::SetFramebufferSize(IVec2 size) {
    // An explicit size ends following the window, even if it equals the current one; otherwise the
    // next BeginFrame would replace it.
    impl_->followWindow = false;
    if (size != impl_->size) {
        std::string error;
        if (!impl_->MakeFramebuffer(size, &error)) {
            Log::Error("Renderer: {0}", error);
        }
    }
}

void GlRenderer::FollowWindowSize() {
    // Sets just the flag. The size itself is taken from the window in the next BeginFrame.
    impl_->followWindow = true;
}

bool GlRenderer::EdgeSmoothing() const {
    return impl_->edgeSmoothing;
}

void GlRenderer::SetEdgeSmoothing(bool on) {
    Impl& m = *impl_;
    if (on == m.edgeSmoothing) {
        return;
    }
    window_.MakeCurrent();
    m.edgeSmoothing = on;
    std::string error;
    // Makes or releases the scene texture to match the new setting. If it cannot be made,
    // smoothing is switched off again and the second call deletes the partly made target, so
    // drawing goes straight to the output.
    if (!m.MakeSceneTarget(&error)) {
        Log::Error("Renderer: {0}", error);
        m.edgeSmoothing = false;
        m.MakeSceneTarget(nullptr);
    }
}

void GlRenderer::SetKeepAspect(float aspect) {
    // Zero, negative and NaN values all fail the test and mean no kept aspect.
    impl_->keepAspect = aspect > 0.0f ? aspect : 0.0f;
}

// Finds the largest centred rectangle of the given aspect within an area. It tries the full width
// first and falls back to the full height. For 1920 x 1080 and aspect 1.5 the height would be
// 1280, which is too tall, so it becomes 1620 x 1080 at x = 150. An empty area or an aspect of
// zero or less gives the area unchanged.
Rect GlRenderer::FitAspect(IVec2 area, float aspect) {
    float w = static_cast<float>(area.x);
    float h = static_cast<float>(area.y);
    if (aspect <= 0.0f || w <= 0.0f || h <= 0.0f) {
        return Rect(0.0f, 0.0f, w, h);
    }
    float fw = w;
    float fh = std::floor(w / aspect + 0.5f);
    if (fh > h) {
        fh = h;
        fw = std::floor(h * aspect + 0.5f);
    }
    return Rect(std::floor((w - fw) * 0.5f), std::floor((h - fh) * 0.5f), fw, fh);
}

// Where in the window the picture is shown. A 1620 x 1080 picture in a 1920 x 1080 window matches
// its height, so it is centred at x = 150 without scaling. The separate case avoids working out
// the size again from a rounded ratio, which could come out a pixel different and blur the
// picture.
Rect GlRenderer::PresentRect() const {
    IVec2 ws = window_.DrawableSize();
    const IVec2 fb = impl_->size;
    if (fb.x <= 0 || fb.y <= 0) {
        return Rect(0.0f, 0.0f, static_cast<float>(ws.x), static_cast<float>(ws.y));
    }
    if ((fb.x == ws.x && fb.y <= ws.y) || (fb.y == ws.y && fb.x <= ws.x)) {
        // Already fitted to the window (a kept aspect): shown pixel for pixel.
        return Rect(std::floor((ws.x - fb.x) * 0.5f), std::floor((ws.y - fb.y) * 0.5f), static_cast<float>(fb.x),
                    static_cast<float>(fb.y));
    }
    return FitAspect(ws, static_cast<float>(fb.x) / static_cast<float>(fb.y));
}

void GlRenderer::BeginFrame() {
    Impl& m = *impl_;
    stats_ = {};
    window_.MakeCurrent();
    if (m.followWindow) {
        IVec2 ws = window_.DrawableSize();
        if (m.keepAspect > 0.0f) {
            Rect r = FitAspect(ws, m.keepAspect);
            ws = IVec2(static_cast<int>(r.width), static_cast<int>(r.height));
        }
        // A window reported with no area, for instance while minimised, leaves the last
        // framebuffer in place. An unchanged size skips the reallocation.
        if (ws != m.size && ws.x > 0 && ws.y > 0) {
            std::string error;
            if (!m.MakeFramebuffer(ws, &error)) {
                Log::Error("Renderer: {0}", error);
            }
        }
    }
    m.ForgetState();
    m.Purge();
    // Nothing is pending until a camera draws: a frame with no camera (an app showing its last
    // picture again) keeps the output as it is.
    glBindFramebuffer(GL_FRAMEBUFFER, m.SceneTarget());
    m.smoothPending = false;
    m.trianglesUnflushed = 0;
    glViewport(0, 0, m.size.x, m.size.y);
    glDisable(GL_SCISSOR_TEST);
    glFrontFace(GL_CW); // the engine's front faces wind clockwise (left-handed)
    glCullFace(GL_BACK);
    glDepthFunc(GL_LEQUAL);
    // The canvas and blended materials leave depth writes off, and glClear obeys the depth mask.
    // ForgetState above makes sure this call really reaches GL.
    m.SetDepthWrite(true);
}

// Starts a view: viewport, clears, light and matrix for the draws that follow. It relies on
// BeginFrame having bound the scene target and may be called several times in a frame. The draws
// take their matrix from `viewProj` as set here.
void GlRenderer::BeginCamera(const CameraView& view) {
    Impl& m = *impl_;
    m.smoothPending = m.SceneTarget() != m.outFbo;
    m.viewProj = view.projection * view.view;
    int x = static_cast<int>(std::lround(view.viewport.x));
    int y = static_cast<int>(std::lround(view.viewport.y));
    int w = static_cast<int>(std::lround(view.viewport.width));
    int h = static_cast<int>(std::lround(view.viewport.height));
    glViewport(x, y, w, h);
    // glClear ignores the viewport but obeys the scissor, so a view covering part of the picture
    // needs the scissor to avoid wiping its neighbours. It is switched off after the clear, since
    // triangles are clipped to the viewport anyway.
    bool partial = x != 0 || y != 0 || w != m.size.x || h != m.size.y;
    if (partial) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    GLbitfield clear = 0;
    if (view.clearColor) {
        glClearColor(view.background.r, view.background.g, view.background.b, view.background.a);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (view.clearDepth) {
        // A depth buffer without stencil (nothing draws with a stencil): a combined depth-stencil
        // buffer cleared without its stencil made the rasteriser keep the stencil of every tile.
        m.SetDepthWrite(true);
        clear |= GL_DEPTH_BUFFER_BIT;
    }
    if (clear) {
        glClear(clear);
    }
    glDisable(GL_SCISSOR_TEST);
    m.SetDepthTest(true);
    Vec3 dir = view.lightDirection;
    // A zero direction means no directional light: its intensity becomes 0 and the light colour
    // black, leaving the ambient part. The direction is passed on at its given length.
    float li = glm::length(dir) > 0.0f ? view.lightIntensity : 0.0f;
    m.lightDirection = dir;
    m.lightColor = Vec3(view.lightColor.r, view.lightColor.g, view.lightColor.b) * li;
    m.ambient = Vec3(view.ambient.r, view.ambient.g, view.ambient.b);
    // Marks the light values in every program as out of date. Use sends them again when each
    // program is next used.
    ++m.cameraStamp;
}

void GlRenderer::DrawMesh(const Mesh& mesh, int subMesh, const Material& material, const Mat4& model) {
    // A span of one model takes the single path below, with matrices set as uniforms and the
    // instance buffer untouched.
    DrawMeshInstanced(mesh, subMesh, material, std::span<const Mat4>(&model, 1));
}

// Draws one submesh once per model. Upload comes first because the program depends on whether the
// mesh has colours, and ApplyMaterial precedes the matrices because they are written into the
// current program. An empty list, an empty mesh or a submesh index out of range draws nothing.
void GlRenderer::DrawMeshInstanced(const Mesh& mesh, int subMesh, const Material& material,
                                   std::span<const Mat4> models) {
    Impl& m = *impl_;
    if (models.empty() || mesh.VertexCount() == 0 || subMesh < 0 || subMesh >= mesh.SubMeshCount()) {
        return;
    }
    GpuMesh& g = m.Upload(mesh);
    auto [first, count] = g.subMeshes[static_cast<size_t>(subMesh)];
    if (count == 0) {
        return;
    }
    bool instanced = models.size() > 1;
    GlProgram* p = m.ProgramFor(material, g.hasColors, true, instanced);
    if (!p) {
        return;
    }
    m.ApplyMaterial(material, *p);
    if (instanced) {
        m.UploadInstances(models, p->uLightDirection >= 0);
    } else {
        m.SetSingleMatrices(*p, m.viewProj * models[0], &models[0]);
    }
    m.BindVao(g.vao);
    // With an index buffer bound, GL reads this pointer as a byte offset into the buffer, not as
    // an address.
    const void* offset = reinterpret_cast<void*>(first * sizeof(std::uint32_t));
    if (instanced) {
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, offset,
                                static_cast<GLsizei>(models.size()));
    } else {
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, offset);
    }
    ++stats_.drawCalls;
    // Counts what is drawn over all instances: 36 indices and 10 models give 12 * 10 = 120
    // triangles.
    stats_.triangles += count / 3 * models.size();
    m.SceneDrawn(count / 3 * models.size());
}

// Draws triangles given in world space, so the camera matrix alone is used and no model matrix.
// They are unlit whatever the material says and take their vertex colours; the normal is filled in
// just to complete the vertex.
void GlRenderer::DrawWorldTriangles(std::span<const WorldVertex> vertices, std::span<const std::uint32_t> indices,
                                    const Material& material) {
    Impl& m = *impl_;
    if (indices.empty()) {
        return;
    }
    m.scratch.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        GpuVertex& g = m.scratch[i];
        std::memcpy(g.position, &vertices[i].position, sizeof(g.position));
        g.normal[0] = 0;
        g.normal[1] = 1;
        g.normal[2] = 0;
        g.uv[0] = vertices[i].uv.x;
        g.uv[1] = vertices[i].uv.y;
        SetColorBytes(g, vertices[i].color);
    }
    GlProgram* p = m.ProgramFor(material, true, false, false);
    if (!p) {
        return;
    }
    m.ApplyMaterial(material, *p);
    // This comes after ApplyMaterial, which sets culling from the material, so that both sides of
    // these triangles are visible.
    m.SetCull(false);
    m.SetSingleMatrices(*p, m.viewProj, nullptr);
    m.StreamDraw(m.scratch, indices);
}

// Ends the camera part of the frame. The scene is filtered first, so the canvas is drawn over the
// smoothed picture and its own edges and text are not filtered.
CanvasDrawer& GlRenderer::BeginCanvas() {
    impl_->ResolveScene();
    impl_->canvas->Begin();
    return *impl_->canvas;
}

void GlRenderer::EndCanvas() {
    // The last batch has to be drawn while its clip is still set, so the flush comes before the
    // reset and before the scissor is switched off.
    impl_->canvas->Flush();
    impl_->canvas->ResetState();
    glDisable(GL_SCISSOR_TEST);
}

// Finishes the picture, shows it if there is a visible window, and limits how far the CPU can run
// ahead. ResolveScene is called here too, for frames that had no canvas.
void GlRenderer::EndFrame() {
    Impl& m = *impl_;
    m.ResolveScene();
    m.SetDepthWrite(true);
    if (present_ && !window_.IsOffscreen()) {
        IVec2 ws = window_.DrawableSize();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m.outFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        Rect r = PresentRect();
        // The back buffer's contents are not kept after a swap, so when the picture does not fill
        // the window the whole of it is cleared to black first.
        if (static_cast<int>(r.width) != ws.x || static_cast<int>(r.height) != ws.y) {
            // The bars around the picture.
            glDisable(GL_SCISSOR_TEST);
            glViewport(0, 0, ws.x, ws.y);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        const int x0 = static_cast<int>(r.x);
        const int y0 = static_cast<int>(r.y);
        const int x1 = x0 + static_cast<int>(r.width);
        const int y1 = y0 + static_cast<int>(r.height);
        // Equal sizes are copied exactly with nearest sampling; a scaled picture is filtered
        // linearly.
        glBlitFramebuffer(0, 0, m.size.x, m.size.y, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT,
                          x1 - x0 == m.size.x && y1 - y0 == m.size.y ? GL_NEAREST : GL_LINEAR);
        window_.SwapBuffers();
        glBindFramebuffer(GL_FRAMEBUFFER, m.outFbo);
    } else {
        glFlush();
    }
    // Like a double-buffered swap chain: the GPU (the rasteriser threads) may still be drawing
    // this frame while the next one is prepared, but not the one before it.
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (m.previousFrame) {
        // This frame's fence is already in place, and the wait is for the one before it, so at
        // most this frame is still being drawn on return. The limit is 1,000,000,000 ns, or one
        // second, so a stalled driver does not block for ever.
        glClientWaitSync(m.previousFrame, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
        glDeleteSync(m.previousFrame);
    }
    m.previousFrame = fence;
    m.CheckErrors("frame");
}

void GlRenderer::Finish() {
    glFinish();
}

// Copies the finished picture to memory, four bytes per pixel with the top row first. ResolveScene
// runs first so that a scene still waiting for its filter is included. glReadPixels waits for the
// drawing to be done, so this is slow within a running frame.
bool GlRenderer::ReadPixels(PixelImage& out) {
    Impl& m = *impl_;
    window_.MakeCurrent();
    m.ResolveScene();
    out.width = m.size.x;
    out.height = m.size.y;
    out.pixels.assign(static_cast<size_t>(m.size.x) * m.size.y * 4, 0);
    std::vector<std::uint8_t> bottomUp(out.pixels.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.outFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m.size.x, m.size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    size_t row = static_cast<size_t>(m.size.x) * 4;
    for (int y = 0; y < m.size.y; ++y) {
        // GL delivers the bottom row first, so the rows are turned over, the reverse of what
        // TextureId does on upload: for height 3, output row 0 comes from row 2.
        std::memcpy(out.pixels.data() + static_cast<size_t>(y) * row,
                    bottomUp.data() + static_cast<size_t>(m.size.y - 1 - y) * row, row);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m.outFbo);
    m.CheckErrors("read-back");
    return true;
}

} // namespace engine
