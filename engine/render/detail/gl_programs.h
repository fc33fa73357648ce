#pragma once
/// Shader programs of the OpenGL backend: one small program per kind of draw instead of one program
/// that switches lighting, texturing and vertex colours at run time. On a software rasteriser every
/// varying and every branch costs per pixel, so a draw only pays for what its material uses.
/// Programs are compiled on first use and kept for the renderer's life.

#include <array>
#include <cstdint>
#include <string>

#include <epoxy/gl.h>

namespace engine::detail {

/// What a program does; the bits combine.
enum GlProgramBits : unsigned {
    kProgramLit = 1u << 0,         ///< diffuse light and ambient (needs normals)
    kProgramTextured = 1u << 1,    ///< multiplies by the main texture (needs texture coordinates)
    kProgramVertexColor = 1u << 2, ///< multiplies by the vertex colours
    kProgramInstanced = 1u << 3,   ///< model and normal matrices per instance, from vertex attributes
    kProgramDoubleSided = 1u << 4, ///< lit back faces use the flipped normal
    kProgramBitCount = 5,
};

/// Vertex attribute locations shared by every program and vertex layout.
enum GlAttribute : GLuint {
    kAttribPosition = 0,
    kAttribNormal = 1,
    kAttribUV = 2,
    kAttribColor = 3,
    kAttribModel0 = 4,  ///< four columns: 4..7
    kAttribNormal0 = 8, ///< three columns: 8..10
};

/// One linked program and its uniform locations (-1 where the program has no such uniform).
struct GlProgram {
    GLuint id = 0;
    GLint uMvp = -1;          ///< single draws: model-view-projection
    GLint uNormalMatrix = -1; ///< single draws: mesh to world for normals
    GLint uColor = -1;
    GLint uTexture = -1;
    GLint uLightDirection = -1;
    GLint uLightColor = -1;
    GLint uAmbient = -1;
    /// The camera uniforms last written to this program (compared with the renderer's stamp).
    std::uint64_t cameraStamp = 0;
};

/// Compiles and links a program from GLSL bodies (the version header is added); 0 with `error`.
GLuint LinkProgram(const std::string& header, const char* vertexBody, const char* fragmentBody,
                   const std::string& defines, std::string& error);

/// The programs of one renderer, made on demand.
class GlPrograms {
public:
    /// `header` is the GLSL version line (and precision for OpenGL ES).
    explicit GlPrograms(std::string header) : header_(std::move(header)) {}
    ~GlPrograms();
    GlPrograms(const GlPrograms&) = delete;
    GlPrograms& operator=(const GlPrograms&) = delete;

    /// The program for a combination of GlProgramBits; null (the error logged once) when it cannot
    /// be built.
    GlProgram* Get(unsigned bits);
    /// Builds a program now and reports why it fails (used at start-up).
    bool Prepare(unsigned bits, std::string& error);
    /// The edge-smoothing pass: reads the scene's colour texture, writes the smoothed picture.
    GlProgram* EdgeSmoothing(std::string* error = nullptr);

private:
    std::string header_;
    std::array<GlProgram, 1u << kProgramBitCount> programs_{};
    std::array<bool, 1u << kProgramBitCount> failed_{};
    GlProgram edge_;
    bool edgeFailed_ = false;
};

} // namespace engine::detail
