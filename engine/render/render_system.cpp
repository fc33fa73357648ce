/*
 * Keeps the lists of drawables, cameras, lights and canvas passes, and turns them into renderer
 * calls once per frame. Components are held as raw pointers that the system does not own, so they
 * must be removed before they are destroyed. OnRender copies the framebuffer size to Screen, lets
 * RenderCameras fill one RenderQueue per camera from the drawables, then runs the canvas passes on
 * the 2D drawer. `renderer_` is never null: the constructor and SetRenderer both fall back to a
 * NullRenderer.
 */
#include "engine/render/render_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/render/light.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_settings.h"

namespace engine {

RenderSystem::RenderSystem() : renderer_(std::make_shared<NullRenderer>()) {}

RenderSystem::~RenderSystem() = default;

// A null `renderer` leaves the present backend in place, which is the null one if the system was
// just created.
RenderSystem& RenderSystem::Install(World& world, std::shared_ptr<Renderer> renderer) {
    RenderSystem& sys = world.GetOrAddSystem<RenderSystem>();
    if (renderer) {
        sys.SetRenderer(std::move(renderer));
    }
    return sys;
}

RenderSystem* RenderSystem::Current() {
    World* w = World::CurrentOrNull();
    return w ? w->GetSystem<RenderSystem>() : nullptr;
}

void RenderSystem::SetRenderer(std::shared_ptr<Renderer> renderer) {
    renderer_ = renderer ? std::move(renderer) : std::make_shared<NullRenderer>();
    // Screen is updated at once, so code that runs before the next frame already sees the new
    // size.
    IVec2 size = renderer_->FramebufferSize();
    Screen::SetSize(size.x, size.y);
}

void RenderSystem::AddDrawable(Component& component, Drawable& drawable) {
    // An index of 0 or more marks a drawable as registered, so adding it twice leaves one entry.
    if (drawable.drawableIndex_ >= 0) {
        return;
    }
    drawable.drawableIndex_ = static_cast<int>(drawables_.size());
    drawables_.push_back({&component, &drawable});
}

void RenderSystem::RemoveDrawable(Drawable& drawable) {
    int i = drawable.drawableIndex_;
    // The entry must point back to this drawable. That refuses an index left over from a list that
    // has since been cleared, or one that belongs to another system.
    if (i < 0 || static_cast<size_t>(i) >= drawables_.size() ||
        drawables_[static_cast<size_t>(i)].drawable != &drawable) {
        return;
    }
    // Swap with the last entry: removal costs the same however many drawables a level holds.
    drawables_[static_cast<size_t>(i)] = drawables_.back();
    // Removing index 0 of three moves entry 2 to place 0 and corrects its index. If the drawable
    // is itself the last entry, this writes its own index, so the reset to -1 must come
    // afterwards.
    drawables_[static_cast<size_t>(i)].drawable->drawableIndex_ = i;
    drawables_.pop_back();
    drawable.drawableIndex_ = -1;
}

void RenderSystem::AddCamera(Camera& camera) {
    if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end()) {
        cameras_.push_back(&camera);
    }
}

void RenderSystem::RemoveCamera(Camera& camera) {
    // Keeps the order of the others, which decides between cameras of equal depth.
    std::erase(cameras_, &camera);
}

void RenderSystem::AddLight(Light& light) {
    if (std::find(lights_.begin(), lights_.end(), &light) == lights_.end()) {
        lights_.push_back(&light);
    }
}

void RenderSystem::RemoveLight(Light& light) {
    std::erase(lights_, &light);
}

void RenderSystem::Register(Component& component, Drawable& drawable) {
    if (World* w = component.GetWorld()) {
        w->GetOrAddSystem<RenderSystem>().AddDrawable(component, drawable);
    }
}

void RenderSystem::Unregister(Component& component, Drawable& drawable) {
    if (World* w = component.GetWorld()) {
        // Looks the system up without creating it, unlike Register.
        if (auto* sys = w->GetSystem<RenderSystem>()) {
            sys->RemoveDrawable(drawable);
        }
    }
}

int RenderSystem::AddCanvasPass(int order, std::function<void(CanvasDrawer&)> draw, const Object* owner) {
    int id = nextPassId_++;
    // `hasOwner` is stored apart from the token so that a pass without an owner, which stays until
    // removed, differs from one whose owner is gone.
    CanvasPass p{id, order, std::move(draw), owner ? owner->Life() : nullptr, owner != nullptr};
    // Keep the list sorted by order, stable for equal orders.
    auto at =
        std::upper_bound(passes_.begin(), passes_.end(), order, [](int o, const CanvasPass& q) { return o < q.order; });
    passes_.insert(at, std::move(p));
    return id;
}

void RenderSystem::RemoveCanvasPass(int id) {
    passes_.erase(std::remove_if(passes_.begin(), passes_.end(), [id](const CanvasPass& p) { return p.id == id; }),
                  passes_.end());
}

void RenderSystem::RenderCameras() {
    Renderer& r = *renderer_;
    // Sorts a copy: `cameras_` keeps the order of enabling, and changes to it while drawables
    // collect do not disturb the loop.
    std::vector<Camera*> cameras = cameras_;
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->Depth() < b->Depth(); });
    IVec2 fb = r.FramebufferSize();
    if (cameras.empty() || cameras.front()->ClearFlags() != CameraClearFlags::SolidColor ||
        cameras.front()->GetRect() != Rect(0, 0, 1, 1)) {
        // Nothing (or not all of the picture) is cleared by the first camera: clear to black so
        // the picture is defined.
        CameraView blank;
        blank.viewport = Rect(0, 0, static_cast<float>(fb.x), static_cast<float>(fb.y));
        blank.background = Color::Black();
        r.BeginCamera(blank);
        if (cameras.empty()) {
            return;
        }
    }
    Light* light = Light::Active();
    const bool pixels = r.DrawsPixels();
    for (Camera* cam : cameras) {
        CameraView view;
        view.view = cam->WorldToCameraMatrix();
        view.projection = cam->ProjectionMatrix();
        view.position = cam->transform()->Position();
        view.viewport = cam->PixelRect();
        view.clearColor = cam->ClearFlags() == CameraClearFlags::SolidColor;
        view.clearDepth = cam->ClearFlags() != CameraClearFlags::Nothing;
        view.background = cam->BackgroundColor();
        view.ambient = RenderSettings::AmbientLight();
        // Without a light the view keeps its default zero direction.
        if (light) {
            view.lightDirection = light->Direction();
            view.lightColor = light->GetColor();
            view.lightIntensity = light->Intensity();
        }
        r.BeginCamera(view);
        // The product maps world space to clip space, so the planes come out in world space.
        RenderQueue queue(*cam, view, GeometryUtility::CalculateFrustumPlanes(view.projection * view.view), pixels);
        // By index: a drawable may be disabled (and so unregistered) while others collect.
        for (size_t i = 0; i < drawables_.size(); ++i) {
            // Copied, not referenced, because CollectDraws may change the list and move its
            // storage.
            DrawableEntry e = drawables_[i];
            if ((cam->CullingMask() & Layers::Bit(e.component->gameObject()->Layer())) == 0) {
                continue;
            }
            e.drawable->CollectDraws(queue);
        }
        // Without pixels the drawables still collect, but nothing is submitted.
        if (pixels) {
            queue.Draw(r);
        }
    }
}

void RenderSystem::OnRender(World&) {
    if (!enabled_) {
        return;
    }
    Renderer& r = *renderer_;
    IVec2 fb = r.FramebufferSize();
    // Repeated each frame because the framebuffer can be resized between frames.
    Screen::SetSize(fb.x, fb.y);
    r.BeginFrame();
    RenderCameras();
    CanvasDrawer& drawer = r.BeginCanvas();
    // Passes may add or remove passes while they draw: run over a snapshot of the ids.
    std::vector<int> ids;
    ids.reserve(passes_.size());
    for (auto& p : passes_) {
        ids.push_back(p.id);
    }
    for (int id : ids) {
        // Found again by id, since earlier passes may have shifted the list. A removed pass is
        // skipped, and one added during this loop waits for the next frame.
        auto it = std::find_if(passes_.begin(), passes_.end(), [id](const CanvasPass& p) { return p.id == id; });
        if (it == passes_.end()) {
            continue;
        }
        if (it->hasOwner && !(it->owner && it->owner->alive)) {
            passes_.erase(it);
            continue;
        }
        auto draw = it->draw; // the pass may remove itself while it runs
        draw(drawer);
        // Stops state left by one pass, such as a clip, from reaching the next.
        drawer.ResetState();
    }
    r.EndCanvas();
    r.EndFrame();
    ++frames_;
}

void RenderSystem::OnShutdown(World&) {
    passes_.clear();
    // The drawables keep their old indices; a later RemoveDrawable finds them out of range and
    // does nothing.
    drawables_.clear();
    cameras_.clear();
    lights_.clear();
}

} // namespace engine
