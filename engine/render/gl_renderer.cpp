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
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/window.h"

namespace engine {

namespace {

// One vertex as the GPU sees it: 36 bytes, colour as normalised bytes.
struct GpuVertex {
    float position[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
};
static_assert(sizeof(GpuVertex) == 36);

std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

void SetColorBytes(GpuVertex& g, const Color& c) {
    g.color[0] = ToByte(c.r);
    g.color[1] = ToByte(c.g);
    g.color[2] = ToByte(c.b);
    g.color[3] = ToByte(c.a);
}

// One program serves meshes, world batches and the canvas: lighting and texturing are switched
// by uniforms, which costs nothing measurable and keeps state changes to uniform writes.
const char* kVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
// Per instance: the model matrix and its normal matrix (constant attributes for single draws).
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec3 iNormal0;
layout(location = 9) in vec3 iNormal1;
layout(location = 10) in vec3 iNormal2;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    gl_Position = uViewProj * (model * vec4(aPosition, 1.0));
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vUV = aUV;
    vColor = aColor;
}
)";

const char* kFragmentBody = R"(
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform float uHasTexture;
uniform float uLit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
layout(location = 0) out vec4 oColor;
void main() {
    vec4 base = uColor * vColor;
    if (uHasTexture > 0.5) {
        base *= texture(uTexture, vUV);
    }
    if (uLit > 0.5) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) {
            n = -n;
        }
        float diffuse = max(dot(n, -uLightDirection), 0.0);
        base.rgb *= uAmbient + uLightColor * diffuse;
    }
    oColor = base;
}
)";

GLuint Compile(GLenum type, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
        error = Format("{0} shader: {1}", type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    std::vector<std::pair<size_t, size_t>> subMeshes; // first index, index count
    std::uint64_t version = 0;
    std::shared_ptr<LifeToken> life;
    size_t vertexCapacity = 0, indexCapacity = 0;
    std::vector<std::uint32_t> indices; // as uploaded, to skip unchanged re-uploads
};

struct GpuTexture {
    GLuint id = 0;
    std::shared_ptr<LifeToken> life;
};

} // namespace

class GlCanvasDrawer;

struct GlRenderer::Impl {
    GLuint program = 0;
    GLint uViewProj = -1, uColor = -1, uTexture = -1, uHasTexture = -1, uLit = -1, uLightDirection = -1,
          uLightColor = -1, uAmbient = -1;
    GLuint fbo = 0, colorRb = 0, depthRb = 0;
    IVec2 size{0, 0};
    bool followWindow = true;
    GLuint streamVao = 0, streamVbo = 0, streamEbo = 0;
    GLuint instanceVbo = 0;
    std::vector<float> instanceData;
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    CameraView view;
    Mat4 viewProj{1.0f};
    std::vector<GpuVertex> scratch;
    std::unique_ptr<GlCanvasDrawer> canvas;
    int errorsReported = 0;
    GLsync previousFrame = nullptr; // fence of the frame before, for at most one frame in flight
    RenderStats* stats = nullptr;

    void CheckErrors(const char* where) {
        for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
            if (errorsReported < 10) {
                Log::Error("OpenGL error 0x{0} in {1}", Format("{0}", static_cast<unsigned>(e)), where);
                ++errorsReported;
            }
        }
    }

    bool MakeFramebuffer(IVec2 s, std::string* error) {
        if (s.x <= 0 || s.y <= 0) {
            s = {1, 1};
        }
        if (!fbo) {
            glGenFramebuffers(1, &fbo);
            glGenRenderbuffers(1, &colorRb);
            glGenRenderbuffers(1, &depthRb);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, s.x, s.y);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, s.x, s.y);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb);
        GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            if (error) {
                *error = Format("framebuffer of {0} x {1} is incomplete (status {2})", s.x, s.y,
                                static_cast<unsigned>(status));
            }
            return false;
        }
        size = s;
        return true;
    }

    static void SetupVertexLayout() {
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                              reinterpret_cast<void*>(offsetof(GpuVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                              reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                              reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                              reinterpret_cast<void*>(offsetof(GpuVertex, color)));
    }

    // Instance attributes 4..10 read from the shared instance buffer, one set per instance.
    void SetupInstanceLayout() const {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const GLsizei stride = 25 * sizeof(float);
        for (int c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(4 + c);
            glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(c * 4 * sizeof(float)));
            glVertexAttribDivisor(4 + c, 1);
        }
        for (int c = 0; c < 3; ++c) {
            glEnableVertexAttribArray(8 + c);
            glVertexAttribPointer(8 + c, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>((16 + c * 3) * sizeof(float)));
            glVertexAttribDivisor(8 + c, 1);
        }
    }

    // Identity instance values for draws through the stream arrays (which have no instance arrays).
    static void SetIdentityInstance() {
        glVertexAttrib4f(4, 1, 0, 0, 0);
        glVertexAttrib4f(5, 0, 1, 0, 0);
        glVertexAttrib4f(6, 0, 0, 1, 0);
        glVertexAttrib4f(7, 0, 0, 0, 1);
        glVertexAttrib3f(8, 1, 0, 0);
        glVertexAttrib3f(9, 0, 1, 0);
        glVertexAttrib3f(10, 0, 0, 1);
    }

    void UploadInstances(std::span<const Mat4> models) {
        instanceData.resize(models.size() * 25);
        float* out = instanceData.data();
        for (const Mat4& m : models) {
            std::memcpy(out, glm::value_ptr(m), 16 * sizeof(float));
            Mat3 n = glm::transpose(glm::inverse(Mat3(m)));
            std::memcpy(out + 16, glm::value_ptr(n), 9 * sizeof(float));
            out += 25;
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData.size() * sizeof(float)), instanceData.data(),
                     GL_STREAM_DRAW);
    }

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
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
            SetupVertexLayout();
            SetupInstanceLayout();
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            g.life = mesh.Life();
        } else {
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        }
        const auto& pos = mesh.Vertices();
        const auto& nrm = mesh.Normals();
        const auto& uv = mesh.UV();
        const auto& col = mesh.Colors();
        scratch.resize(pos.size());
        for (size_t i = 0; i < pos.size(); ++i) {
            GpuVertex& v = scratch[i];
            std::memcpy(v.position, &pos[i], sizeof(v.position));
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
            g.subMeshes.emplace_back(all.size(), tris.size());
            all.insert(all.end(), tris.begin(), tris.end());
        }
        // Indices of a mesh whose vertices move every frame rarely change: keep them when equal.
        size_t ibytes = all.size() * sizeof(std::uint32_t);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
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

    GLuint TextureId(const Texture& tex) {
        GpuTexture& g = textures[tex.InstanceId()];
        if (g.id) {
            return g.id; // textures do not change once made
        }
        glGenTextures(1, &g.id);
        g.life = tex.Life();
        glBindTexture(GL_TEXTURE_2D, g.id);
        int w = tex.Width();
        int h = tex.Height();
        const auto& px = tex.Pixels();
        // CPU rows run from the top; GL's first row is texture coordinate v = 0, the bottom.
        std::vector<std::uint8_t> flipped(px.size());
        size_t row = static_cast<size_t>(w) * 4;
        for (int y = 0; y < h; ++y) {
            std::memcpy(flipped.data() + static_cast<size_t>(h - 1 - y) * row, px.data() + static_cast<size_t>(y) * row,
                        row);
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (w > 0 && h > 0) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
        } else {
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

    void BindTexture(const Texture* tex) {
        if (tex) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, TextureId(*tex));
            glUniform1f(uHasTexture, 1.0f);
        } else {
            glUniform1f(uHasTexture, 0.0f);
        }
    }

    void ApplyMaterial(const Material& m, bool lit) {
        Color c = m.GetColor();
        glUniform4f(uColor, c.r, c.g, c.b, c.a);
        glUniform1f(uLit, lit && m.Shader() == ShaderKind::Lit ? 1.0f : 0.0f);
        BindTexture(m.MainTexture().get());
        if (m.DoubleSided()) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
        }
        switch (m.GetRenderMode()) {
        case RenderMode::Opaque:
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            break;
        case RenderMode::Transparent:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            break;
        case RenderMode::Additive:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            glDepthMask(GL_FALSE);
            break;
        }
    }

    void StreamDraw(const std::vector<GpuVertex>& v, std::span<const std::uint32_t> indices) {
        glBindVertexArray(streamVao);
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
    }

    void Purge() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (!it->second.life || !it->second.life->alive) {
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
            indices_.push_back(base + i);
        }
    }

    void Begin() {
        vertices_.clear();
        indices_.clear();
        texture_ = nullptr;
        ResetState();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glViewport(0, 0, impl_.size.x, impl_.size.y);
        glDisable(GL_SCISSOR_TEST);
        Mat4 ortho =
            glm::ortho(0.0f, static_cast<float>(impl_.size.x), 0.0f, static_cast<float>(impl_.size.y), -1.0f, 1.0f);
        glUniformMatrix4fv(impl_.uViewProj, 1, GL_FALSE, glm::value_ptr(ortho));
        GlRenderer::Impl::SetIdentityInstance();
        glUniform4f(impl_.uColor, 1, 1, 1, 1);
        glUniform1f(impl_.uLit, 0.0f);
    }

    void Flush() {
        if (indices_.empty()) {
            return;
        }
        impl_.BindTexture(texture_);
        impl_.StreamDraw(vertices_, indices_);
        vertices_.clear();
        indices_.clear();
    }

protected:
    void OnClipChanged(bool hasClip, const Rect& clip) override {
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
};

GlRenderer::GlRenderer(Window& window) : impl_(std::make_unique<Impl>()), window_(window) {}

std::shared_ptr<GlRenderer> GlRenderer::Create(Window& window, std::string* error) {
    window.MakeCurrent();
    std::shared_ptr<GlRenderer> r(new GlRenderer(window));
    Impl& m = *r->impl_;
    m.stats = &r->stats_;
    r->present_ = !window.IsOffscreen();
    std::string header = epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision mediump float;\n";
    std::string err;
    GLuint vs = Compile(GL_VERTEX_SHADER, header + kVertexBody, err);
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, header + kFragmentBody, err) : 0;
    if (!vs || !fs) {
        if (error) {
            *error = err;
        }
        return nullptr;
    }
    m.program = glCreateProgram();
    glAttachShader(m.program, vs);
    glAttachShader(m.program, fs);
    glLinkProgram(m.program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(m.program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[2048] = {0};
        glGetProgramInfoLog(m.program, sizeof(log) - 1, nullptr, log);
        if (error) {
            *error = Format("shader link: {0}", log);
        }
        return nullptr;
    }
    glUseProgram(m.program);
    m.uViewProj = glGetUniformLocation(m.program, "uViewProj");
    m.uColor = glGetUniformLocation(m.program, "uColor");
    m.uTexture = glGetUniformLocation(m.program, "uTexture");
    m.uHasTexture = glGetUniformLocation(m.program, "uHasTexture");
    m.uLit = glGetUniformLocation(m.program, "uLit");
    m.uLightDirection = glGetUniformLocation(m.program, "uLightDirection");
    m.uLightColor = glGetUniformLocation(m.program, "uLightColor");
    m.uAmbient = glGetUniformLocation(m.program, "uAmbient");
    glUniform1i(m.uTexture, 0);

    glGenBuffers(1, &m.instanceVbo);
    glGenVertexArrays(1, &m.streamVao);
    glGenBuffers(1, &m.streamVbo);
    glGenBuffers(1, &m.streamEbo);
    glBindVertexArray(m.streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.streamVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.streamEbo);
    Impl::SetupVertexLayout();

    if (!m.MakeFramebuffer(window.DrawableSize(), error)) {
        return nullptr;
    }
    m.canvas = std::make_unique<GlCanvasDrawer>(m);
    m.CheckErrors("renderer set-up");
    return r;
}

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
    glDeleteVertexArrays(1, &m.streamVao);
    glDeleteBuffers(1, &m.streamVbo);
    glDeleteBuffers(1, &m.streamEbo);
    glDeleteFramebuffers(1, &m.fbo);
    glDeleteRenderbuffers(1, &m.colorRb);
    glDeleteRenderbuffers(1, &m.depthRb);
    glDeleteProgram(m.program);
}

IVec2 GlRenderer::FramebufferSize() const {
    return impl_->size;
}

void GlRenderer::SetFramebufferSize(IVec2 size) {
    impl_->followWindow = false;
    if (size != impl_->size) {
        std::string error;
        if (!impl_->MakeFramebuffer(size, &error)) {
            Log::Error("Renderer: {0}", error);
        }
    }
}

void GlRenderer::FollowWindowSize() {
    impl_->followWindow = true;
}

void GlRenderer::BeginFrame() {
    Impl& m = *impl_;
    stats_ = {};
    window_.MakeCurrent();
    if (m.followWindow) {
        IVec2 ws = window_.DrawableSize();
        if (ws != m.size && ws.x > 0 && ws.y > 0) {
            std::string error;
            if (!m.MakeFramebuffer(ws, &error)) {
                Log::Error("Renderer: {0}", error);
            }
        }
    }
    m.Purge();
    glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
    glUseProgram(m.program);
    glViewport(0, 0, m.size.x, m.size.y);
    glDisable(GL_SCISSOR_TEST);
    glFrontFace(GL_CW); // the engine's front faces wind clockwise (left-handed)
    glCullFace(GL_BACK);
    glDepthMask(GL_TRUE);
}

void GlRenderer::BeginCamera(const CameraView& view) {
    Impl& m = *impl_;
    m.view = view;
    m.viewProj = view.projection * view.view;
    int x = static_cast<int>(std::lround(view.viewport.x));
    int y = static_cast<int>(std::lround(view.viewport.y));
    int w = static_cast<int>(std::lround(view.viewport.width));
    int h = static_cast<int>(std::lround(view.viewport.height));
    glViewport(x, y, w, h);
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
        glDepthMask(GL_TRUE);
        clear |= GL_DEPTH_BUFFER_BIT;
    }
    if (clear) {
        glClear(clear);
    }
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glUniformMatrix4fv(m.uViewProj, 1, GL_FALSE, glm::value_ptr(m.viewProj));
    Vec3 dir = view.lightDirection;
    glUniform3f(m.uLightDirection, dir.x, dir.y, dir.z);
    Color lc = view.lightColor;
    float li = glm::length(dir) > 0.0f ? view.lightIntensity : 0.0f;
    glUniform3f(m.uLightColor, lc.r * li, lc.g * li, lc.b * li);
    glUniform3f(m.uAmbient, view.ambient.r, view.ambient.g, view.ambient.b);
}

void GlRenderer::DrawMesh(const Mesh& mesh, int subMesh, const Material& material, const Mat4& model) {
    DrawMeshInstanced(mesh, subMesh, material, std::span<const Mat4>(&model, 1));
}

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
    m.ApplyMaterial(material, true);
    m.UploadInstances(models);
    glBindVertexArray(g.vao);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(first * sizeof(std::uint32_t)),
                            static_cast<GLsizei>(models.size()));
    ++stats_.drawCalls;
    stats_.triangles += count / 3 * models.size();
}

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
    m.ApplyMaterial(material, false);
    glDisable(GL_CULL_FACE);
    Impl::SetIdentityInstance();
    m.StreamDraw(m.scratch, indices);
}

CanvasDrawer& GlRenderer::BeginCanvas() {
    impl_->canvas->Begin();
    return *impl_->canvas;
}

void GlRenderer::EndCanvas() {
    impl_->canvas->Flush();
    impl_->canvas->ResetState();
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::EndFrame() {
    Impl& m = *impl_;
    glDepthMask(GL_TRUE);
    if (present_ && !window_.IsOffscreen()) {
        IVec2 ws = window_.DrawableSize();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, m.size.x, m.size.y, 0, 0, ws.x, ws.y, GL_COLOR_BUFFER_BIT,
                          ws == m.size ? GL_NEAREST : GL_LINEAR);
        window_.SwapBuffers();
        glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
    } else {
        glFlush();
    }
    // Like a double-buffered swap chain: the GPU (the rasteriser threads) may still be drawing
    // this frame while the next one is prepared, but not the one before it.
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (m.previousFrame) {
        glClientWaitSync(m.previousFrame, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
        glDeleteSync(m.previousFrame);
    }
    m.previousFrame = fence;
    m.CheckErrors("frame");
}

void GlRenderer::Finish() {
    glFinish();
}

bool GlRenderer::ReadPixels(PixelImage& out) {
    Impl& m = *impl_;
    window_.MakeCurrent();
    out.width = m.size.x;
    out.height = m.size.y;
    out.pixels.assign(static_cast<size_t>(m.size.x) * m.size.y * 4, 0);
    std::vector<std::uint8_t> bottomUp(out.pixels.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m.size.x, m.size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    size_t row = static_cast<size_t>(m.size.x) * 4;
    for (int y = 0; y < m.size.y; ++y) {
        std::memcpy(out.pixels.data() + static_cast<size_t>(y) * row,
                    bottomUp.data() + static_cast<size_t>(m.size.y - 1 - y) * row, row);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
    m.CheckErrors("read-back");
    return true;
}

} // namespace engine
