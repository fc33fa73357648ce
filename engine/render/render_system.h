#pragma once
/// `RenderSystem`: the world system that draws each frame, last in the frame (DESIGN frame step 7):
///  1. the 3D scene through every enabled camera in ascending `Camera::depth()` (the main camera
///     is normally the only one), each drawing the drawables on the layers of its culling mask;
///  2. the canvas passes in ascending order (the UI's default canvases, then its popup canvases,
///     then overlays such as ads), each given the 2D drawer;
///  3. the frame is finished and shown in the window, if there is one.
///
/// Install it with `RenderSystem::Install(world, renderer)`; without a renderer it uses a null one,
/// so a world with a render system but no window draws nothing and costs little.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/renderer.h"

namespace engine {

class Camera;
class Light;
class Component;
class Drawable;

/// The render system (see the top of this file).
class RenderSystem final : public WorldSystem {
public:
    /// Canvas pass orders used by the engine's modules.
    static constexpr int kDefaultCanvasOrder = 0;
    static constexpr int kPopupCanvasOrder = 100;
    static constexpr int kOverlayOrder = 1000;

    RenderSystem();
    ~RenderSystem() override;

    /// The world's render system (created on first use) drawing with `renderer` (null: the null
    /// renderer).
    static RenderSystem& Install(World& world, std::shared_ptr<Renderer> renderer = nullptr);
    /// The render system of the current world, or null when it has none.
    static RenderSystem* Current();

    /// Rendering is the last thing in a frame.
    SystemSlot Slot() const override { return SystemSlot::Render; }
    void OnRender(World& world) override;
    void OnShutdown(World& world) override;

    Renderer& GetRenderer() { return *renderer_; }
    /// The backend, shared.
    const std::shared_ptr<Renderer>& SharedRenderer() const { return renderer_; }
    /// Switches the backend (null: the null renderer).
    void SetRenderer(std::shared_ptr<Renderer> renderer);

    /// Adds a 2D pass drawn after the 3D scene; passes run in ascending `order`, equal orders in
    /// the order they were added. A pass with an `owner` is dropped once the owner is destroyed.
    /// Returns an id for `RemoveCanvasPass`.
    int AddCanvasPass(int order, std::function<void(CanvasDrawer&)> draw, const Object* owner = nullptr);
    /// Removes the pass with this id (unknown ids are ignored).
    void RemoveCanvasPass(int id);

    /// Registers a drawable component while it is enabled on an active object; drawables call
    /// these from their OnEnable / OnDisable through `Register` / `Unregister`.
    void AddDrawable(Component& component, Drawable& drawable);
    void RemoveDrawable(Drawable& drawable);
    /// Number of registered drawables.
    size_t DrawableCount() const { return drawables_.size(); }
    /// Registers an enabled camera (Camera's OnEnable / OnDisable).
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    /// The enabled cameras on active objects, in the order they were enabled.
    const std::vector<Camera*>& Cameras() const { return cameras_; }
    /// Lights register while they are enabled on an active object (Light::OnEnable/OnDisable).
    void AddLight(Light& light);
    void RemoveLight(Light& light);
    /// The enabled lights, in the order they were enabled.
    const std::vector<Light*>& Lights() const { return lights_; }

    /// Adds `drawable` (a component of a live object) to its world's render system, creating the
    /// system if needed; nothing for templates.
    static void Register(Component& component, Drawable& drawable);
    /// Removes `drawable` from its world's render system, if it is there.
    static void Unregister(Component& component, Drawable& drawable);

    /// Whether frames are drawn at all (off: OnRender does nothing, for headless runs that need
    /// no pictures).
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    /// Number of frames drawn.
    int FramesRendered() const { return frames_; }

private:
    struct CanvasPass {
        int id;
        int order;
        std::function<void(CanvasDrawer&)> draw;
        std::shared_ptr<LifeToken> owner;
        bool hasOwner;
    };

    void RenderCameras();

    struct DrawableEntry {
        Component* component;
        Drawable* drawable;
    };

    std::shared_ptr<Renderer> renderer_;
    std::vector<DrawableEntry> drawables_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<CanvasPass> passes_;
    int nextPassId_ = 1;
    int frames_ = 0;
    bool enabled_ = true;
};

} // namespace engine
