#pragma once
/// `RecordingCanvasDrawer`: a canvas drawer that keeps every draw instead of drawing it, for tests
/// of code that draws through the canvas (the UI) with no GPU.

#include <vector>

#include "engine/render/canvas_drawer.h"

namespace engine {

/// A drawer that records (see the top of this file).
class RecordingCanvasDrawer : public CanvasDrawer {
public:
    /// One recorded `DrawTriangles` call with the clip in force when it was made.
    struct Draw {
        std::vector<CanvasVertex> vertices;
        std::vector<std::uint32_t> indices;
        const Texture* texture = nullptr;
        bool clipped = false;
        Rect clip;
    };

    /// A recorder over a target of `size` pixels.
    explicit RecordingCanvasDrawer(IVec2 size = {1080, 1920}) : size_(size) {}

    IVec2 TargetSize() const override { return size_; }
    bool DrawsPixels() const override { return false; }
    void DrawTriangles(std::span<const CanvasVertex> vertices, std::span<const std::uint32_t> indices,
                       const Texture* texture) override {
        draws_.push_back({{vertices.begin(), vertices.end()},
                          {indices.begin(), indices.end()},
                          texture,
                          HasClip(),
                          CurrentClipRect()});
    }

    /// The recorded draws, oldest first; Clear forgets them.
    const std::vector<Draw>& Draws() const { return draws_; }
    void Clear() { draws_.clear(); }
    /// Total area in pixels of the recorded triangles (a quick measure of how much was drawn).
    float TotalArea() const {
        float area = 0.0f;
        for (const Draw& d : draws_) {
            for (size_t i = 0; i + 2 < d.indices.size(); i += 3) {
                Vec2 a = d.vertices[d.indices[i]].position;
                Vec2 b = d.vertices[d.indices[i + 1]].position;
                Vec2 c = d.vertices[d.indices[i + 2]].position;
                Vec2 ab = b - a;
                Vec2 ac = c - a;
                float cross = ab.x * ac.y - ab.y * ac.x;
                area += cross < 0 ? -cross * 0.5f : cross * 0.5f;
            }
        }
        return area;
    }

private:
    IVec2 size_;
    std::vector<Draw> draws_;
};

} // namespace engine
