/*
 * Ties a window, its renderer and its pointer input together and keeps the picture in one aspect
 * ratio. Polling the window runs the listener set in Open, which handles Escape and F11 and then
 * passes each event on to the input object. The input object calls back into ToScreen, which needs
 * both the window and the renderer alive.
 */
#include "app/portrait_window.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/input/sdl_input.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/window.h"

namespace app {

std::unique_ptr<PortraitWindow> PortraitWindow::Open(engine::IVec2 size, std::string& error) {
    engine::WindowOptions wo;
    wo.width = size.x;
    wo.height = size.y;
    std::unique_ptr<PortraitWindow> w(new PortraitWindow());
    w->window_ = engine::Window::Open(wo, &error);
    if (!w->window_) {
        return nullptr;
    }
    w->renderer_ = engine::GlRenderer::Create(*w->window_, &error);
    if (!w->renderer_) {
        return nullptr;
    }
    // The framebuffer follows the window but keeps the asked-for shape.
    w->renderer_->SetKeepAspect(static_cast<float>(size.x) / static_cast<float>(size.y));
    w->input_ = std::make_shared<engine::SdlInput>();
    // The callbacks hold the raw address, which stays valid when the unique_ptr is returned,
    // because only the pointer moves and not the object.
    PortraitWindow* self = w.get();
    w->input_->SetWindowMapping([self](engine::Vec2 n) { return self->ToScreen(n); });
    w->window_->AddEventListener([self](const SDL_Event& e) {
        // Key repeats are ignored, since a held F11 would otherwise flip the mode again and again.
        if (e.type == SDL_KEYDOWN && e.key.repeat == 0) {
            if (e.key.keysym.sym == SDLK_ESCAPE) {
                self->escape_ = true;
            } else if (e.key.keysym.sym == SDLK_F11) {
                self->ToggleFullscreen();
            }
        }
        self->input_->ProcessEvent(e);
    });
    return w;
}

PortraitWindow::~PortraitWindow() {
    // The renderer's GL objects go before the context.
    renderer_.reset();
    window_.reset();
}

void PortraitWindow::PollEvents() {
    window_->PollEvents();
}

bool PortraitWindow::QuitRequested() const {
    return escape_ || window_->QuitRequested();
}

void PortraitWindow::ToggleFullscreen() {
    SDL_Window* handle = window_->Handle();
    const bool full = (SDL_GetWindowFlags(handle) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(handle, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        engine::Log::Error("Fullscreen could not be switched: {0}", SDL_GetError());
    }
}

// Example: with a 1600 x 960 drawable and a 540 x 960 picture at x = 530, the window's middle
// (0.5, 0.5) becomes (800, 480) and then (270, 480). The left edge gives x = -530, outside the
// picture.
engine::Vec2 PortraitWindow::ToScreen(engine::Vec2 n) const {
    const engine::IVec2 drawable = window_->DrawableSize();
    const engine::Rect r = renderer_->PresentRect();
    const engine::IVec2 fb = renderer_->FramebufferSize();
    // Drawable pixels with the origin at the bottom-left, then into the picture's frame.
    const float dx = n.x * static_cast<float>(drawable.x);
    const float dy = (1.0f - n.y) * static_cast<float>(drawable.y);
    // A picture without area would mean dividing by zero, so plain drawable pixels are returned.
    if (r.width <= 0.0f || r.height <= 0.0f) {
        return {dx, dy};
    }
    return {(dx - r.x) * static_cast<float>(fb.x) / r.width, (dy - r.y) * static_cast<float>(fb.y) / r.height};
}

} // namespace app
