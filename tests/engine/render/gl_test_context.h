#pragma once
// One offscreen window and GL renderer shared by the pixel tests of a test program (opening SDL
// video once keeps the suite fast). Tests run with SDL_VIDEODRIVER=offscreen, so no display is
// needed; a missing GL stack fails the tests rather than skipping them.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/gl_renderer.h"
#include "engine/render/window.h"

namespace testing_support {

class GlTestContext {
public:
    /// The shared renderer, its framebuffer set to `size`; null (with a test failure) when GL is missing.
    static std::shared_ptr<engine::GlRenderer> Renderer(engine::IVec2 size) {
        static GlTestContext ctx;
        if (!ctx.renderer_) {
            ADD_FAILURE() << "no offscreen OpenGL: " << ctx.error_;
            return nullptr;
        }
        ctx.renderer_->SetFramebufferSize(size);
        return ctx.renderer_;
    }

private:
    GlTestContext() {
        engine::WindowOptions o;
        o.offscreen = true;
        o.width = 64;
        o.height = 64;
        window_ = engine::Window::Open(o, &error_);
        if (window_) {
            renderer_ = engine::GlRenderer::Create(*window_, &error_);
        }
    }
    std::unique_ptr<engine::Window> window_;
    std::shared_ptr<engine::GlRenderer> renderer_;
    std::string error_;
};

} // namespace testing_support
