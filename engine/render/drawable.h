#pragma once
/// `Drawable`: implemented by components that put something into the 3D scene (mesh renderers,
/// skinned meshes, particle systems, blob shadows). Such a component registers with its world's
/// render system while it is enabled on an active object (`RenderSystem::AddDrawable` from its
/// OnEnable, `RemoveDrawable` from its OnDisable), so that a frame visits only those, without a
/// search through every component. Each rendered camera asks every registered drawable to add its
/// draws to a `RenderQueue`; the render system then sorts and draws.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/layers.h"
#include "engine/math/types.h"
#include "engine/render/geometry_utility.h"
#include "engine/render/renderer.h"

namespace engine {

class Mesh;
class Material;
class Camera;

/// The draws gathered for one camera.
class RenderQueue {
public:
    /// One queued draw: a sub-mesh, or a world-triangle batch (`mesh` null).
    struct Item {
        const Mesh* mesh = nullptr; ///< null for a world-triangle batch
        int subMesh = 0;
        const Material* material = nullptr;
        Mat4 model{1.0f};
        size_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0; ///< world batches
        float distance = 0.0f;                                                   ///< from the camera, for sorting
    };

    /// A queue for `camera`; `drawsPixels` is false when the backend draws nothing (the null
    /// renderer), so drawables may skip work that only the picture needs.
    RenderQueue(const Camera& camera, const CameraView& view, const std::array<Plane, 6>& frustum,
                bool drawsPixels = true)
        : camera_(camera), view_(view), frustum_(frustum), drawsPixels_(drawsPixels) {}

    /// The camera and view being drawn for.
    const Camera& GetCamera() const { return camera_; }
    const CameraView& View() const { return view_; }
    /// Whether what is queued will be drawn into pixels (false for the null renderer: drawables
    /// still cull and report visibility, but need not prepare geometry such as skinned vertices).
    bool DrawsPixels() const { return drawsPixels_; }
    /// Whether a world-space box can be seen by the camera.
    bool IsVisible(const Bounds& worldBounds) const { return GeometryUtility::TestPlanesAABB(frustum_, worldBounds); }
    /// About how many pixels of the viewport's height a world-space box's largest extent covers
    /// where it stands (for choosing a level of detail); very large for a box around the camera.
    float ScreenHeight(const Bounds& worldBounds) const;

    /// Adds a sub-mesh draw; `centre` (world) orders transparent draws.
    void AddMesh(const Mesh& mesh, int subMesh, const Material& material, const Mat4& model, Vec3 centre);
    /// Adds world-space triangles (copied into the queue).
    void AddWorldTriangles(std::span<const WorldVertex> vertices, std::span<const std::uint32_t> indices,
                           const Material& material, Vec3 centre);
    /// Appends `count` vertices and returns them for filling in place (avoids a copy); finish with
    /// `CommitWorldTriangles`.
    WorldVertex* AllocateVertices(size_t count, size_t& first);
    std::uint32_t* AllocateIndices(size_t count, size_t& first);
    void CommitWorldTriangles(size_t firstVertex, size_t vertexCount, size_t firstIndex, size_t indexCount,
                              const Material& material, Vec3 centre);

    /// Sorts (opaque front to back, then transparent and additive back to front by queue) and draws.
    void Draw(Renderer& renderer);

    /// Everything queued, in the order added.
    const std::vector<Item>& Items() const { return items_; }

private:
    const Camera& camera_;
    CameraView view_;
    std::array<Plane, 6> frustum_;
    bool drawsPixels_ = true;
    std::vector<Item> items_;
    std::vector<WorldVertex> vertices_;
    std::vector<std::uint32_t> indices_;
};

/// Implemented by components that add draws to the 3D scene (see the top of this file). A class
/// that overrides OnEnable or OnDisable of such a component calls the base's too.
class Drawable {
public:
    virtual ~Drawable() = default;
    /// Adds this frame's draws for the queue's camera. Called only for registered (active,
    /// enabled) components whose layer the camera renders.
    virtual void CollectDraws(RenderQueue& queue) = 0;

private:
    friend class RenderSystem;
    int drawableIndex_ = -1; // place in the render system's list while registered
};

} // namespace engine
