#pragma once
/// `Renderer`: the drawing backend. The render system (render_system.h) walks the scene, culls,
/// sorts and hands the backend a camera view and then mesh draws, world-space vertex batches
/// (particles) and 2D canvas passes. Two backends exist: OpenGL 3.3 core into an engine-owned
/// framebuffer (gl_renderer.h) and the null renderer (null_renderer.h), which draws nothing.
///
/// A frame is: BeginFrame, then per camera BeginCamera + draws, then BeginCanvas ... EndCanvas,
/// then EndFrame (which shows the picture in the window, if there is one). Main thread only.

#include <cstdint>
#include <span>
#include <string>

#include "engine/math/types.h"
#include "engine/render/canvas_drawer.h"
#include "engine/render/pixel_image.h"

namespace engine {

class Mesh;
class Material;

/// What a camera sees and how the scene is lit for it.
struct CameraView {
    Mat4 view{1.0f};       ///< world to camera (left-handed, +z forward)
    Mat4 projection{1.0f}; ///< camera to clip space (OpenGL depth range -1..1)
    Vec3 position{0.0f};
    /// Pixel rectangle of the framebuffer the camera draws into (origin bottom-left).
    Rect viewport;
    bool clearColor = true;
    bool clearDepth = true;
    Color background{0.19f, 0.30f, 0.47f, 1.0f};
    /// Direction the light travels (world space, normalised); zero when there is no light.
    Vec3 lightDirection{0.0f};
    Color lightColor = Color::White();
    float lightIntensity = 1.0f;
    Color ambient{0.4f, 0.4f, 0.4f, 1.0f};
};

/// One vertex of a world-space batch (particles, blob shadows): position, texture coordinate, colour.
struct WorldVertex {
    Vec3 position{0.0f};
    Vec2 uv{0.0f};
    Color color = Color::White();
};

/// Counters of the last frame, for benchmarks and diagnostics.
struct RenderStats {
    int drawCalls = 0;
    size_t triangles = 0;
    int meshUploads = 0;
    int textureUploads = 0;
};

/// The backend interface (see the top of this file).
class Renderer {
public:
    virtual ~Renderer() = default;

    /// "OpenGL" or "Null".
    virtual std::string Name() const = 0;
    /// False for the null renderer.
    virtual bool DrawsPixels() const = 0;
    /// Size of the engine-owned framebuffer in pixels (the screen size game code sees).
    virtual IVec2 FramebufferSize() const = 0;
    /// Resizes the framebuffer (the window did, or a screenshot wants another size).
    virtual void SetFramebufferSize(IVec2 size) = 0;

    /// Starts a frame. The picture is not cleared here: cameras clear what they draw.
    virtual void BeginFrame() = 0;
    /// Starts drawing for one camera: sets the viewport, clears, and sets the view and light.
    virtual void BeginCamera(const CameraView& view) = 0;
    /// Draws one sub-mesh with a material and a model matrix (mesh space to world).
    virtual void DrawMesh(const Mesh& mesh, int subMesh, const Material& material, const Mat4& model) = 0;
    /// Draws the same sub-mesh and material at several places in one go (a backend without
    /// instancing draws them one by one).
    virtual void DrawMeshInstanced(const Mesh& mesh, int subMesh, const Material& material,
                                   std::span<const Mat4> models) {
        for (const Mat4& m : models) {
            DrawMesh(mesh, subMesh, material, m);
        }
    }
    /// Draws world-space triangles (three indices each) with a material (its colour and texture
    /// multiply the vertex colours; unlit).
    virtual void DrawWorldTriangles(std::span<const WorldVertex> vertices, std::span<const std::uint32_t> indices,
                                    const Material& material) = 0;
    /// The 2D drawer over the whole framebuffer; valid until EndCanvas.
    virtual CanvasDrawer& BeginCanvas() = 0;
    /// Ends the 2D drawing (flushes batched triangles).
    virtual void EndCanvas() = 0;
    /// Finishes the frame and shows it in the window (if any).
    virtual void EndFrame() = 0;

    /// Reads back the last finished frame; false (and an empty image) when there are no pixels.
    virtual bool ReadPixels(PixelImage& out) = 0;

    /// Counters of the last frame.
    const RenderStats& Stats() const { return stats_; }

protected:
    RenderStats stats_;
};

} // namespace engine
