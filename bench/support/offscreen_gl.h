#pragma once
// The benchmarks' OpenGL renderer: one offscreen window of the process (SDL's offscreen video
// driver, Mesa's software rasteriser with 4 threads unless the environment says otherwise),
// 720 x 1280. Exits the program with a message when there is no offscreen OpenGL.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/gl_renderer.h"
#include "engine/render/window.h"

namespace bench_support {

inline std::shared_ptr<engine::GlRenderer> OffscreenRenderer() {
    static std::unique_ptr<engine::Window> window;
    static std::shared_ptr<engine::GlRenderer> renderer = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("LP_NUM_THREADS", "4", 0);
        engine::WindowOptions o;
        o.offscreen = true;
        o.width = 720;
        o.height = 1280;
        std::string error;
        window = engine::Window::Open(o, &error);
        std::shared_ptr<engine::GlRenderer> r = window ? engine::GlRenderer::Create(*window, &error) : nullptr;
        if (!r) {
            std::fprintf(stderr, "no offscreen OpenGL: %s\n", error.c_str());
            std::exit(1);
        }
        r->SetFramebufferSize({720, 1280});
        return r;
    }();
    return renderer;
}

} // namespace bench_support
