/*
 * Builds the GLSL programs of the OpenGL backend from shared shader texts, switching features with
 * `#define` lines placed between the version header and the body. `Get` looks a variant up by its
 * bits and, on the first request, goes through `Prepare`, which links the program and then looks
 * up its uniforms. An id of 0 means not built, and a failed flag beside it stops `Get` from
 * compiling a broken variant again for every draw. The edge-smoothing program takes the same route
 * with its own slot and flag. Building can change the program in use, so fetch a program first and
 * bind it afterwards.
 */
#include "engine/render/detail/gl_programs.h"

#include "engine/core/format.h"
#include "engine/core/log.h"

namespace engine::detail {

namespace {

// Vertex stage of the scene and canvas programs. Single draws get the model-view-projection
// matrix from the CPU (one matrix product per vertex, as cheap as a vertex stage gets); instanced
// draws get it per instance the same way.
const char* kVertexBody = R"(
layout(location = 0) in vec3 aPosition;
#ifdef LIT
layout(location = 1) in vec3 aNormal;
out vec3 vNormal;
#endif
#ifdef TEXTURED
layout(location = 2) in vec2 aUV;
out vec2 vUV;
#endif
#ifdef VERTEX_COLOR
layout(location = 3) in vec4 aColor;
out vec4 vColor;
#endif
#ifdef INSTANCED
layout(location = 4) in vec4 iMvp0;
layout(location = 5) in vec4 iMvp1;
layout(location = 6) in vec4 iMvp2;
layout(location = 7) in vec4 iMvp3;
layout(location = 8) in vec3 iNormal0;
layout(location = 9) in vec3 iNormal1;
layout(location = 10) in vec3 iNormal2;
#else
uniform mat4 uMvp;
uniform mat3 uNormalMatrix;
#endif
void main() {
#ifdef INSTANCED
    gl_Position = mat4(iMvp0, iMvp1, iMvp2, iMvp3) * vec4(aPosition, 1.0);
#ifdef LIT
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
#endif
#else
    gl_Position = uMvp * vec4(aPosition, 1.0);
#ifdef LIT
    vNormal = uNormalMatrix * aNormal;
#endif
#endif
#ifdef TEXTURED
    vUV = aUV;
#endif
#ifdef VERTEX_COLOR
    vColor = aColor;
#endif
}
)";

// Light scales only rgb, so alpha stays the product of colour, vertex colour and texture.
// `uLightDirection` is the way the light travels, hence the minus sign, and it is not normalised
// here, so it must arrive with unit length.
const char* kFragmentBody = R"(
uniform vec4 uColor;
#ifdef LIT
in vec3 vNormal;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
#endif
#ifdef TEXTURED
in vec2 vUV;
uniform sampler2D uTexture;
#endif
#ifdef VERTEX_COLOR
in vec4 vColor;
#endif
layout(location = 0) out vec4 oColor;
void main() {
    vec4 base = uColor;
#ifdef VERTEX_COLOR
    base *= vColor;
#endif
#ifdef TEXTURED
    base *= texture(uTexture, vUV);
#endif
#ifdef LIT
    vec3 n = normalize(vNormal);
#ifdef DOUBLE_SIDED
    if (!gl_FrontFacing) {
        n = -n;
    }
#endif
    base.rgb *= uAmbient + uLightColor * max(dot(n, -uLightDirection), 0.0);
#endif
    oColor = base;
}
)";

// Edge smoothing: one triangle covering the target. Each pixel compares its brightness with its
// four neighbours; flat areas (and the soft gradients of lit surfaces) keep their pixel exactly,
// and a pixel on a contrast edge is blended towards the two neighbours across the edge, by how
// far the contrast passes the threshold. Five unfiltered reads a pixel: on a software rasteriser a
// full-screen pass costs about as much per read as the scene costs per pixel.
const char* kEdgeVertexBody = R"(
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The larger second difference picks the axis to blend along, with ties going to n and s. For hi
// 1.0 and lo 0.0 the threshold is 0.125, so amount is 0.875 and the pixel moves 0.4375 of the way
// to its neighbours' mean. For hi 0.20 and lo 0.16 the range 0.04 is under the 0.05 floor and the
// pixel is kept. Neighbour coordinates are clamped because `texelFetch` outside the texture is
// undefined.
const char* kEdgeFragmentBody = R"(
uniform sampler2D uTexture;
layout(location = 0) out vec4 oColor;
float Luma(vec3 c) {
    return dot(c, vec3(0.299, 0.587, 0.114));
}
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(uTexture, 0) - 1;
    vec4 c = texelFetch(uTexture, p, 0);
    vec3 n = texelFetch(uTexture, min(p + ivec2(0, 1), last), 0).rgb;
    vec3 s = texelFetch(uTexture, max(p - ivec2(0, 1), ivec2(0)), 0).rgb;
    vec3 e = texelFetch(uTexture, min(p + ivec2(1, 0), last), 0).rgb;
    vec3 w = texelFetch(uTexture, max(p - ivec2(1, 0), ivec2(0)), 0).rgb;
    float lm = Luma(c.rgb);
    float ln = Luma(n);
    float ls = Luma(s);
    float le = Luma(e);
    float lw = Luma(w);
    float lo = min(lm, min(min(ln, ls), min(le, lw)));
    float hi = max(lm, max(max(ln, ls), max(le, lw)));
    float range = hi - lo;
    float amount = clamp((range - max(0.05, hi * 0.125)) / max(range, 1e-4), 0.0, 1.0);
    vec3 across = abs(ln + ls - 2.0 * lm) >= abs(le + lw - 2.0 * lm) ? (n + s) * 0.5 : (e + w) * 0.5;
    oColor = vec4(mix(c.rgb, across, amount * 0.5), c.a);
}
)";

// The caller owns the returned shader. On failure the shader is already deleted, and `error` holds
// the stage and the driver's log, cut to the buffer's size.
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

// Both stages get the same text, so their `in` and `out` declarations agree. Bits 3 give the LIT
// and TEXTURED lines, each ending in a newline as the preprocessor requires.
std::string Defines(unsigned bits) {
    std::string d;
    if (bits & kProgramLit) {
        d += "#define LIT\n";
    }
    if (bits & kProgramTextured) {
        d += "#define TEXTURED\n";
    }
    if (bits & kProgramVertexColor) {
        d += "#define VERTEX_COLOR\n";
    }
    if (bits & kProgramInstanced) {
        d += "#define INSTANCED\n";
    }
    // Read only inside the LIT block, so without the lit bit this yields the same shader in a
    // different slot.
    if (bits & kProgramDoubleSided) {
        d += "#define DOUBLE_SIDED\n";
    }
    return d;
}

void FindUniforms(GlProgram& p) {
    p.uMvp = glGetUniformLocation(p.id, "uMvp");
    p.uNormalMatrix = glGetUniformLocation(p.id, "uNormalMatrix");
    p.uColor = glGetUniformLocation(p.id, "uColor");
    p.uTexture = glGetUniformLocation(p.id, "uTexture");
    p.uLightDirection = glGetUniformLocation(p.id, "uLightDirection");
    p.uLightColor = glGetUniformLocation(p.id, "uLightColor");
    p.uAmbient = glGetUniformLocation(p.id, "uAmbient");
    // A sampler's unit is stored in the program, so setting it once is enough. `glUniform1i`
    // writes to the program in use, which is why this one is bound first, and it stays bound.
    if (p.uTexture >= 0) {
        glUseProgram(p.id);
        glUniform1i(p.uTexture, 0);
    }
}

} // namespace

// `#version` must come before other code, so the header leads. It has to end in a newline, or the
// first define would join its last line.
GLuint LinkProgram(const std::string& header, const char* vertexBody, const char* fragmentBody,
                   const std::string& defines, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, header + defines + vertexBody, error);
    // Skipped after a vertex failure, so `error` keeps that message.
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, header + defines + fragmentBody, error) : 0;
    if (!vs || !fs) {
        if (vs) {
            glDeleteShader(vs);
        }
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here and go away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[2048] = {0};
        glGetProgramInfoLog(program, sizeof(log) - 1, nullptr, log);
        error = Format("shader link: {0}", log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Needs the GL context that owns the programs to be current.
GlPrograms::~GlPrograms() {
    for (GlProgram& p : programs_) {
        if (p.id) {
            glDeleteProgram(p.id);
        }
    }
    if (edge_.id) {
        glDeleteProgram(edge_.id);
    }
}

// `bits` indexes the table unmasked, so it must be below 32. The failed flag is not consulted, so
// a direct call tries a failed variant again.
bool GlPrograms::Prepare(unsigned bits, std::string& error) {
    GlProgram& p = programs_[bits];
    if (p.id) {
        return true;
    }
    p.id = LinkProgram(header_, kVertexBody, kFragmentBody, Defines(bits), error);
    if (!p.id) {
        failed_[bits] = true;
        return false;
    }
    FindUniforms(p);
    return true;
}

GlProgram* GlPrograms::Get(unsigned bits) {
    // Drops unknown bits to stay inside the table: the mask is 31, so 37 becomes 5.
    bits &= (1u << kProgramBitCount) - 1;
    GlProgram& p = programs_[bits];
    if (p.id) {
        return &p;
    }
    if (failed_[bits]) {
        return nullptr;
    }
    std::string error;
    if (!Prepare(bits, error)) {
        Log::Error("Renderer: shader variant {0} failed: {1}", bits, error);
        return nullptr;
    }
    return &p;
}

// `error` is written only by the call whose build fails; later calls return null and leave it
// untouched.
GlProgram* GlPrograms::EdgeSmoothing(std::string* error) {
    if (edge_.id) {
        return &edge_;
    }
    if (edgeFailed_) {
        return nullptr;
    }
    std::string err;
    // No defines and no vertex attributes: vertex ids 0, 1 and 2 become (-1,-1), (3,-1) and
    // (-1,3), one triangle that covers the target.
    edge_.id = LinkProgram(header_, kEdgeVertexBody, kEdgeFragmentBody, "", err);
    if (!edge_.id) {
        edgeFailed_ = true;
        if (error) {
            *error = err;
        } else {
            Log::Error("Renderer: edge smoothing shader failed: {0}", err);
        }
        return nullptr;
    }
    FindUniforms(edge_);
    return &edge_;
}

} // namespace engine::detail
