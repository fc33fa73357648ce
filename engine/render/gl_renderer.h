#pragma once
/// `GlRenderer`: the OpenGL 3.3 core backend (functions through libepoxy; GLSL kept portable to
/// OpenGL ES 3.0). It always draws into its own framebuffer (colour RGBA8 + 24-bit depth) of
/// `FramebufferSize()` pixels and, when it has a window that is shown, blits that to the window
/// at the end of each frame, scaled to fit the window and centred with black bars where the
/// shapes differ. Edges of the 3D scene are smoothed (a post-process filter over the
/// scene, run before the canvas, the blit and any read-back; on by default); the canvas is drawn
/// after it, so text and interface art stay crisp. Screenshots read the engine's framebuffer, so their size does not
/// depend on the window. Meshes and textures are uploaded on first use and refreshed when their
/// `Version()` changes (textures never change); GPU copies of freed assets are released a frame later.

#include <cstddef>
#include <memory>
#include <string>

#include "engine/render/renderer.h"

namespace engine {

class Window;

/// The OpenGL backend (see the top of this file).
class GlRenderer final : public Renderer {
public:
    /// A renderer on `window`'s GL context (made current). The framebuffer follows the window's
    /// drawable size unless `SetFramebufferSize` fixes another one. Null (with `error`) when the
    /// shaders or the framebuffer cannot be made.
    static std::shared_ptr<GlRenderer> Create(Window& window, std::string* error = nullptr);
    ~GlRenderer() override;

    std::string Name() const override { return "OpenGL"; }
    bool DrawsPixels() const override { return true; }
    IVec2 FramebufferSize() const override;
    /// Fixes the framebuffer size (it no longer follows the window).
    void SetFramebufferSize(IVec2 size) override;
    /// Makes the framebuffer follow the window's drawable size again.
    void FollowWindowSize();
    /// While the framebuffer follows the window, keeps it at `aspect` (width / height): it is the
    /// largest rectangle of that shape inside the window. 0 lets it take the window's own shape.
    void SetKeepAspect(float aspect);
    /// Where the picture is shown in the window, in drawable pixels (origin bottom-left): the
    /// framebuffer scaled to fit the window with its own aspect, centred; the rest of the window
    /// is black (letterboxing).
    Rect PresentRect() const;
    /// The largest rectangle of `aspect` (width / height) centred in `area`, in whole pixels.
    static Rect FitAspect(IVec2 area, float aspect);

    void BeginFrame() override;
    void BeginCamera(const CameraView& view) override;
    void DrawMesh(const Mesh& mesh, int subMesh, const Material& material, const Mat4& model) override;
    void DrawMeshInstanced(const Mesh& mesh, int subMesh, const Material& material,
                           std::span<const Mat4> models) override;
    void DrawWorldTriangles(std::span<const WorldVertex> vertices, std::span<const std::uint32_t> indices,
                            const Material& material) override;
    CanvasDrawer& BeginCanvas() override;
    void EndCanvas() override;
    void EndFrame() override;
    bool ReadPixels(PixelImage& out) override;

    /// Whether EndFrame shows the picture in the window (off for offscreen windows and for
    /// benchmarks that measure rendering alone).
    bool PresentsToWindow() const { return present_; }
    void SetPresentToWindow(bool on) { present_ = on; }
    /// Whether the 3D scene's edges are smoothed (see the top of this file).
    bool EdgeSmoothing() const;
    void SetEdgeSmoothing(bool on);
    /// Waits until the GPU has finished the frame's work (benchmarks).
    void Finish();
    /// While edge smoothing is on, the scene is handed to the GPU after every this many
    /// triangles drawn, so that it is rasterised while the rest is drawn (see the .cpp).
    static constexpr size_t kSceneFlushTriangles = 16384;

    /// GL objects and caches (in the .cpp).
    struct Impl;

private:
    explicit GlRenderer(Window& window);
    std::unique_ptr<Impl> impl_;
    Window& window_;
    bool present_ = true;
};

} // namespace engine
