// gl_floor: the render floor of one game frame on OpenGL 3.3 core, with nothing else.
// Clears an RGBA8 + depth24 framebuffer object, draws N lit triangles split over D indexed draws
// from static buffers (per-draw MVP, normal matrix and colour set every frame), optionally
// re-uploads a CPU-"skinned" mesh and resolves a multisampled target, then times the frames
// back to back and waited for one by one. Prints one JSON line. Built as bench-gl-floor;
// bench/README.md says how it is run.
#include <SDL.h>
#include <epoxy/gl.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

struct V3 {
    float x, y, z;
};
struct Mat4 {
    float m[16] = {};
}; // column-major, as GL takes it

V3 sub(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 normalize(V3 a) {
    float l = std::sqrt(dot(a, a));
    return l > 0 ? V3{a.x / l, a.y / l, a.z / l} : a;
}

Mat4 mul(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                r.m[c * 4 + row] += a.m[k * 4 + row] * b.m[c * 4 + k];
    return r;
}

Mat4 perspective(float fovyDeg, float aspect, float n, float f) {
    Mat4 r;
    float t = 1.0f / std::tan(fovyDeg * 3.14159265f / 360.0f);
    r.m[0] = t / aspect;
    r.m[5] = t;
    r.m[10] = (f + n) / (n - f);
    r.m[11] = -1;
    r.m[14] = 2 * f * n / (n - f);
    return r;
}

Mat4 lookAt(V3 eye, V3 at, V3 up) {
    V3 f = normalize(sub(at, eye)), s = normalize(cross(f, up)), u = cross(s, f);
    Mat4 r;
    r.m[0] = s.x;
    r.m[4] = s.y;
    r.m[8] = s.z;
    r.m[1] = u.x;
    r.m[5] = u.y;
    r.m[9] = u.z;
    r.m[2] = -f.x;
    r.m[6] = -f.y;
    r.m[10] = -f.z;
    r.m[12] = -dot(s, eye);
    r.m[13] = -dot(u, eye);
    r.m[14] = dot(f, eye);
    r.m[15] = 1;
    return r;
}

// Translation * rotation about y * scale.
Mat4 model(V3 p, V3 s, float yaw) {
    float c = std::cos(yaw), sn = std::sin(yaw);
    Mat4 r;
    r.m[0] = c * s.x;
    r.m[2] = -sn * s.x;
    r.m[5] = s.y;
    r.m[8] = sn * s.z;
    r.m[10] = c * s.z;
    r.m[12] = p.x;
    r.m[13] = p.y;
    r.m[14] = p.z;
    r.m[15] = 1;
    return r;
}

// Inverse transpose of the upper 3x3 (cofactors / determinant), column-major.
void normalMatrix(const Mat4& m, float out[9]) {
    auto a = [&](int r, int c) { return m.m[c * 4 + r]; };
    float cof[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            cof[r][c] = a((r + 1) % 3, (c + 1) % 3) * a((r + 2) % 3, (c + 2) % 3) -
                        a((r + 1) % 3, (c + 2) % 3) * a((r + 2) % 3, (c + 1) % 3);
    float det = a(0, 0) * cof[0][0] + a(0, 1) * cof[0][1] + a(0, 2) * cof[0][2];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[c * 3 + r] = cof[r][c] / det;
}

// A latitude-longitude mesh of `slices` x `rows` rings plus two poles (2 * slices * rows
// triangles), bent into a superellipsoid: e = 1 is a sphere, small e a rounded box. Vertices are
// position + normal (6 floats); indices run top cap, bands, bottom cap, so drawing fewer indices
// drops bottom-cap triangles first.
struct Shape {
    std::vector<float> v;
    std::vector<GLuint> idx;
};

Shape makeShape(int slices, int rows, float e) {
    Shape s;
    auto spow = [e](float x) { return std::copysign(std::pow(std::fabs(x), e), x); };
    auto put = [&](V3 p) { s.v.insert(s.v.end(), {p.x, p.y, p.z, 0, 0, 0}); };
    put({0, 1, 0});
    for (int i = 1; i <= rows; ++i) {
        float th = 3.14159265f * i / (rows + 1);
        for (int j = 0; j < slices; ++j) {
            float ph = 6.2831853f * j / slices;
            put({spow(std::sin(th) * std::cos(ph)), spow(std::cos(th)), spow(std::sin(th) * std::sin(ph))});
        }
    }
    put({0, -1, 0});
    auto ring = [&](int i, int j) { return GLuint(1 + (i - 1) * slices + (j % slices)); };
    GLuint bottom = GLuint(1 + rows * slices);
    for (int j = 0; j < slices; ++j)
        s.idx.insert(s.idx.end(), {0, ring(1, j + 1), ring(1, j)});
    for (int i = 1; i < rows; ++i)
        for (int j = 0; j < slices; ++j)
            s.idx.insert(s.idx.end(), {ring(i, j), ring(i, j + 1), ring(i + 1, j + 1), ring(i, j), ring(i + 1, j + 1),
                                       ring(i + 1, j)});
    for (int j = 0; j < slices; ++j)
        s.idx.insert(s.idx.end(), {bottom, ring(rows, j), ring(rows, j + 1)});
    for (size_t t = 0; t < s.idx.size(); t += 3) { // smooth normals: area-weighted face normals
        float* p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = &s.v[6 * s.idx[t + k]];
        V3 n = cross(sub({p[1][0], p[1][1], p[1][2]}, {p[0][0], p[0][1], p[0][2]}),
                     sub({p[2][0], p[2][1], p[2][2]}, {p[0][0], p[0][1], p[0][2]}));
        for (int k = 0; k < 3; ++k) {
            p[k][3] += n.x;
            p[k][4] += n.y;
            p[k][5] += n.z;
        }
    }
    for (size_t i = 0; i < s.v.size(); i += 6) {
        V3 n = normalize({s.v[i + 3], s.v[i + 4], s.v[i + 5]});
        s.v[i + 3] = n.x;
        s.v[i + 4] = n.y;
        s.v[i + 5] = n.z;
    }
    return s;
}

// Slices and rows for at least `t` triangles with fewer than `slices` extra (all in the bottom
// cap), as close to square as possible.
void pickGrid(int t, int& slices, int& rows) {
    double best = 1e9;
    slices = 3;
    rows = std::max(1, (t + 5) / 6);
    for (int s = 3; s <= 1024; ++s) {
        int r = std::max(1, (t + 2 * s - 1) / (2 * s));
        double aspect = std::fabs(std::log(double(s) / (2.0 * r)));
        if (2 * s * r - t < s && aspect < best) {
            best = aspect;
            slices = s;
            rows = r;
        }
    }
}

struct Gpu {
    GLuint vao = 0, vbo = 0, ebo = 0;
};

Gpu upload(const Shape& s, GLenum usage) {
    Gpu g;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(s.v.size() * sizeof(float)), s.v.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(s.idx.size() * sizeof(GLuint)), s.idx.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
    return g;
}

const char* kVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat3 uNormal;
out vec3 vNormal;
void main() { gl_Position = uMvp * vec4(aPos, 1.0); vNormal = uNormal * aNormal; })";

const char* kFs = R"(#version 330 core
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uLightDir; // towards the light
uniform vec3 uAmbient;
out vec4 oColor;
void main() {
    float d = max(dot(normalize(vNormal), uLightDir), 0.0);
    oColor = vec4(uColor.rgb * (uAmbient + vec3(0.7) * d), 1.0);
})";

[[noreturn]] void die(const char* what, const char* detail = "") {
    std::fprintf(stderr, "gl_floor: %s%s\n", what, detail);
    std::exit(1);
}

char shaderLog[1024];

GLuint compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok)
        die("shader: ", (glGetShaderInfoLog(s, sizeof shaderLog, nullptr, shaderLog), shaderLog));
    return s;
}

struct Object {
    int mesh;
    V3 pos, half;
    float yaw, spin;
    V3 color;
    int tris;
    float dist;
};

double ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}
double pct(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(std::ceil(q * double(v.size()))) - (q > 0 ? 1 : 0))];
}

void usage() {
    std::fprintf(stderr, "usage: gl_floor [--width W] [--height H] [--triangles N] [--draws D] [--skinned-verts V]\n"
                         "  [--msaa S] [--frames F] [--warmup W] [--in-flight K] [--no-cull] [--ppm FILE]\n");
    std::exit(2);
}

} // namespace

int main(int argc, char** argv) {
    int width = 720, height = 1280, triangles = 62150, draws = 300, skinned = 0, msaa = 0, frames = 300, warmup = 30,
        inFlight = 1;
    bool cull = true;
    const char* ppm = nullptr;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto num = [&](int& out, int lo) {
            if (i + 1 >= argc)
                usage();
            out = std::atoi(argv[++i]);
            if (out < lo)
                usage();
        };
        if (a == "--width")
            num(width, 1);
        else if (a == "--height")
            num(height, 1);
        else if (a == "--triangles")
            num(triangles, 1);
        else if (a == "--draws")
            num(draws, 1);
        else if (a == "--skinned-verts")
            num(skinned, 0);
        else if (a == "--msaa")
            num(msaa, 0);
        else if (a == "--frames")
            num(frames, 1);
        else if (a == "--warmup")
            num(warmup, 0);
        else if (a == "--in-flight")
            num(inFlight, 1);
        else if (a == "--no-cull")
            cull = false;
        else if (a == "--ppm" && i + 1 < argc)
            ppm = argv[++i];
        else
            usage();
    }

    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        die("SDL_Init: ", SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* win = SDL_CreateWindow("gl_floor", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext ctx = win ? SDL_GL_CreateContext(win) : nullptr;
    if (!ctx)
        die("no OpenGL 3.3 core context: ", SDL_GetError());

    // Render target (multisampled when asked, then resolved into `fbo`).
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    if (msaa > maxSamples)
        die("--msaa: more samples than GL_MAX_SAMPLES = ", std::to_string(maxSamples).c_str());
    auto target = [&](int samples, bool depth) {
        GLuint f, rb[2];
        glGenFramebuffers(1, &f);
        glGenRenderbuffers(2, rb);
        glBindFramebuffer(GL_FRAMEBUFFER, f);
        glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
        if (depth) {
            glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            die("incomplete framebuffer");
        return f;
    };
    GLuint fbo = target(0, msaa == 0), msFbo = msaa ? target(msaa, true) : 0;
    GLuint drawFbo = msaa ? msFbo : fbo;

    GLuint prog = glCreateProgram();
    glAttachShader(prog, compile(GL_VERTEX_SHADER, kVs));
    glAttachShader(prog, compile(GL_FRAGMENT_SHADER, kFs));
    glLinkProgram(prog);
    glUseProgram(prog);
    GLint uMvp = glGetUniformLocation(prog, "uMvp"), uNormal = glGetUniformLocation(prog, "uNormal"),
          uColor = glGetUniformLocation(prog, "uColor"), uLight = glGetUniformLocation(prog, "uLightDir"),
          uAmbient = glGetUniformLocation(prog, "uAmbient");

    // The optional skinned character: one draw whose first V vertices are rewritten every frame,
    // into a ring of buffers so that no write touches a buffer an unfinished frame may read.
    std::vector<Object> objs;
    std::vector<Gpu> meshes;
    Shape skin;
    std::vector<Gpu> skinRing;
    int skinTris = 0;
    if (skinned > 0) {
        int s, r;
        pickGrid(2 * std::max(skinned - 2, 6), s, r);
        skin = makeShape(s, r, 0.8f);
        skinTris = int(skin.idx.size() / 3); // 2 (V - 2) or a few more: at least V vertices
        for (int k = 0; k < inFlight + 2; ++k)
            skinRing.push_back(upload(skin, GL_DYNAMIC_DRAW));
        objs.push_back({-1, {0, 0.85f, 1.5f}, {0.3f, 0.85f, 0.3f}, 0, 0, {1.0f, 0.8f, 0.68f}, skinTris, 0});
    }
    int rest = draws - int(objs.size()), budget = triangles - skinTris;
    if (rest < 1 || budget < rest)
        die("need a triangle per draw and a draw besides the skinned mesh");

    // Static scene: a 4 m wide, 60 m long corridor in front of the camera. Ground slabs, side rails
    // and props (spheres and rounded boxes in three lanes), each its share of the triangles.
    {
        int q = budget / rest, s, r;
        pickGrid(q + 1, s, r);
        meshes.push_back(upload(makeShape(s, r, 1.0f), GL_STATIC_DRAW));  // 0: sphere
        meshes.push_back(upload(makeShape(s, r, 0.15f), GL_STATIC_DRAW)); // 1: rounded box
        int ground = std::max(1, (rest + 14) / 15), rails = std::min(2 * ground, rest - ground);
        int props = rest - ground - rails, perSide = (rails + 1) / 2;
        const float L = 60.0f, z0 = -2.5f;
        for (int k = 0; k < rest; ++k) {
            Object o{1, {}, {}, 0, 0, {}, q + (k < budget % rest ? 1 : 0), 0};
            if (k < ground) {
                float len = L / ground;
                o.pos = {0, -0.25f, z0 + (k + 0.5f) * len};
                o.half = {2.0f, 0.25f, 0.49f * len};
                o.color = {0.93f, 0.78f, 0.62f};
            } else if (k < ground + rails) {
                int w = k - ground;
                float len = L / perSide;
                o.pos = {w % 2 ? 2.1f : -2.1f, 0.3f, z0 + (w / 2 + 0.5f) * len};
                o.half = {0.12f, 0.3f, 0.48f * len};
                o.color = {0.98f, 0.55f, 0.62f};
            } else {
                int p = k - ground - rails;
                bool ball = p % 2 == 0;
                o.mesh = ball ? 0 : 1;
                o.pos = {(p % 3 - 1) * 1.3f, ball ? 0.38f : 0.45f, 2.5f + p * (L - 5.0f) / std::max(1, props)};
                o.half = ball ? V3{0.38f, 0.38f, 0.38f} : V3{0.5f, 0.45f, 0.3f};
                o.yaw = 0.7f * p;
                o.spin = 0.03f;
                o.color = ball ? V3{0.55f, 0.85f, 0.45f} : V3{0.45f, 0.6f, 0.95f};
            }
            objs.push_back(o);
        }
    }
    const V3 eye{0, 3.4f, -5.2f};
    for (Object& o : objs) {
        V3 d = sub(o.pos, eye);
        o.dist = dot(d, d);
    }
    std::stable_sort(objs.begin(), objs.end(), [](const Object& a, const Object& b) { return a.dist < b.dist; });
    const Mat4 viewProj =
        mul(perspective(55.0f, float(width) / float(height), 0.3f, 1000.0f), lookAt(eye, {0, 0.9f, 2.0f}, {0, 1, 0}));

    glEnable(GL_DEPTH_TEST);
    if (cull) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
    }
    glViewport(0, 0, width, height);
    glClearColor(0.19f, 0.30f, 0.47f, 0.0f); // alpha 0: uncovered; every fragment writes alpha 1

    std::vector<float> skinned_v(skin.v);
    int frame = 0;
    auto render = [&]() {
        ++frame;
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        V3 l = normalize({0.4f, 0.8f, -0.45f});
        glUniform3f(uLight, l.x, l.y, l.z);
        glUniform3f(uAmbient, 0.5f, 0.52f, 0.58f);
        const Gpu* skinGpu = nullptr;
        if (skinned > 0) { // "skinning": a breathing wobble of the first V vertices, then the upload
            float ph = 0.3f * frame;
            for (int i = 0; i < skinned; ++i) {
                float w = 1.0f + 0.04f * std::sin(ph + 6.0f * skin.v[6 * i + 1]);
                skinned_v[6 * i] = skin.v[6 * i] * w;
                skinned_v[6 * i + 2] = skin.v[6 * i + 2] * w;
            }
            skinGpu = &skinRing[size_t(frame) % skinRing.size()];
            glBindBuffer(GL_ARRAY_BUFFER, skinGpu->vbo);
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(skinned) * 24, skinned_v.data());
        }
        for (const Object& o : objs) {
            Mat4 m = model(o.pos, o.half, o.yaw + o.spin * frame), mvp = mul(viewProj, m);
            float n[9];
            normalMatrix(m, n);
            glUniformMatrix4fv(uMvp, 1, GL_FALSE, mvp.m);
            glUniformMatrix3fv(uNormal, 1, GL_FALSE, n);
            glUniform4f(uColor, o.color.x, o.color.y, o.color.z, 1.0f);
            glBindVertexArray(o.mesh < 0 ? skinGpu->vao : meshes[size_t(o.mesh)].vao);
            glDrawElements(GL_TRIANGLES, 3 * o.tris, GL_UNSIGNED_INT, nullptr);
        }
        if (msaa) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
            glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glFlush(); // what a swap would do: hand the frame to the rasteriser threads
    };

    // Back to back: at most `inFlight` frames still drawing after each frame is handed over (1 is
    // a double-buffered swap chain: frame N is drawn while N + 1 is prepared).
    std::vector<GLsync> fences(size_t(inFlight) + 1, nullptr);
    auto paced = [&](int k) {
        render();
        fences[size_t(k) % fences.size()] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        if (k >= inFlight) {
            GLsync& old = fences[size_t(k - inFlight) % fences.size()];
            glClientWaitSync(old, GL_SYNC_FLUSH_COMMANDS_BIT, 5000000000ull);
            glDeleteSync(std::exchange(old, nullptr));
        }
    };
    auto drain = [&]() {
        glFinish();
        for (GLsync& f : fences)
            if (f) {
                glDeleteSync(f);
                f = nullptr;
            }
    };
    for (int k = 0; k < warmup; ++k)
        paced(k);
    drain();

    // Covered share of the pixels: alpha of the (resolved) colour buffer.
    std::vector<unsigned char> px(size_t(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    size_t covered = 0;
    for (size_t i = 3; i < px.size(); i += 4)
        covered += px[i] >= 128;
    if (FILE* f = ppm ? std::fopen(ppm, "wb") : nullptr) { // the picture, top row first
        std::fprintf(f, "P6\n%d %d\n255\n", width, height);
        for (int y = height - 1; y >= 0; --y)
            for (int x = 0; x < width; ++x)
                std::fwrite(&px[(size_t(y) * width + x) * 4], 1, 3, f);
        std::fclose(f);
    }

    using clock = std::chrono::steady_clock;
    std::vector<double> b2b, fin;
    auto t0 = clock::now(), prev = t0;
    double cpu0 = threadCpuMs();
    for (int k = 0; k < frames; ++k) {
        paced(k);
        auto t = clock::now();
        b2b.push_back(ms(t - prev));
        prev = t;
    }
    drain();
    double b2bMean = ms(clock::now() - t0) / frames, b2bCpu = (threadCpuMs() - cpu0) / frames;
    for (int k = 0; k < frames; ++k) {
        auto t = clock::now();
        render();
        glFinish();
        fin.push_back(ms(clock::now() - t));
    }
    GLenum err = glGetError();
    if (err != GL_NO_ERROR)
        die("OpenGL error ", std::to_string(err).c_str());

    std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    for (char& c : renderer)
        if (c == '"' || c == '\\')
            c = '\'';
    int drawn = 0;
    for (const Object& o : objs)
        drawn += o.tris;
    std::printf("{\"width\":%d,\"height\":%d,\"triangles\":%d,\"draws\":%d,\"covered\":%.4f,"
                "\"ms_back_to_back\":%.3f,\"ms_finished\":%.3f,\"ms_finished_p90\":%.3f,\"renderer\":\"%s\","
                "\"ms_back_to_back_mean\":%.3f,\"cpu_ms_back_to_back\":%.3f,\"skinned_verts\":%d,\"msaa\":%d,"
                "\"in_flight\":%d,\"cull\":%s,\"frames\":%d}\n",
                width, height, drawn, int(objs.size()), double(covered) / double(size_t(width) * height), pct(b2b, 0.5),
                pct(fin, 0.5), pct(fin, 0.9), renderer.c_str(), b2bMean, b2bCpu, skinned, msaa, inFlight,
                cull ? "true" : "false", frames);
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
