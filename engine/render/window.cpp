#include "engine/render/window.h"

#include <cstdlib>
#include <string_view>

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"

namespace engine {

namespace {
bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

#if defined(__SANITIZE_ADDRESS__)
#define SR_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SR_LEAK_CHECKED 1
#endif
#endif

// Mesa's driver leaves a few allocations behind, and SDL unloads the driver when the window goes,
// so by the time LeakSanitizer looks (at exit) those allocations point into no loaded module and
// cannot be told from a leak of ours. In sanitizer builds every loaded Mesa driver is kept
// resident until exit, so that the leak report names the driver and tests/support/lsan.supp can
// suppress exactly it.
void KeepGlDriversLoaded() {
#if defined(SR_LEAK_CHECKED)
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) -> int {
            std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            if (name.ends_with("_dri.so")) {
                // The handle is never closed: NODELETE keeps the library past every dlclose.
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
#endif
}
} // namespace

bool Window::NoDisplay() {
    return !EnvSet("SDL_VIDEODRIVER") && !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY");
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
    auto fail = [&](std::string message) -> std::unique_ptr<Window> {
        if (error) {
            *error = std::move(message);
        }
        return nullptr;
    };
    bool offscreen = options.offscreen || NoDisplay();
    if (offscreen) {
        // Overrides SDL_VIDEODRIVER from the environment too: offscreen was asked for.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return fail(Format("SDL video could not start: {0}", SDL_GetError()));
    }
    std::unique_ptr<Window> w(new Window());
    const char* driver = SDL_GetCurrentVideoDriver();
    w->driver_ = driver ? driver : "";
    w->offscreen_ = w->driver_ == "offscreen";

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The scene is drawn into the renderer's own framebuffer; the window's needs no depth.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    // No high-DPI drawable: the input module maps window coordinates to screen pixels one to one.
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, flags);
    if (!w->window_) {
        std::string message = Format("SDL window could not open ({0} driver): {1}", w->driver_, SDL_GetError());
        w.reset();
        return fail(message);
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        std::string message =
            Format("OpenGL 3.3 core context could not be created ({0} driver): {1}", w->driver_, SDL_GetError());
        w.reset();
        return fail(message);
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    SDL_GL_SetSwapInterval(0);
    KeepGlDriversLoaded();
    if (epoxy_gl_version() < 33) {
        std::string message = Format("OpenGL 3.3 is needed, the context offers {0}.{1}", epoxy_gl_version() / 10,
                                     epoxy_gl_version() % 10);
        w.reset();
        return fail(message);
    }
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    w->glDescription_ = Format("{0} / {1}", renderer ? renderer : "?", version ? version : "?");
    IVec2 size = w->DrawableSize();
    Screen::SetSize(size.x, size.y);
    float dpi = 0.0f;
    if (!w->offscreen_ && SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(w->window_), &dpi, nullptr, nullptr) == 0) {
        Screen::SetDpi(dpi);
    }
    return w;
}

Window::~Window() {
    if (context_) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

IVec2 Window::DrawableSize() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

IVec2 Window::WindowSize() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

void Window::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            quit_ = true;
        } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
            quit_ = true;
        } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            IVec2 size = DrawableSize();
            Screen::SetSize(size.x, size.y);
            onResized.Raise(size);
        }
        // A listener may add or remove listeners: iterate over a copy.
        auto listeners = listeners_;
        for (auto& l : listeners) {
            l.fn(e);
        }
    }
}

int Window::AddEventListener(EventListener listener) {
    int id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void Window::RemoveEventListener(int id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if (it->id == id) {
            listeners_.erase(it);
            return;
        }
    }
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(window_);
}

void Window::MakeCurrent() {
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

} // namespace engine
