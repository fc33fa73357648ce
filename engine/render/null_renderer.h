#pragma once
/// `NullRenderer`: accepts every call and draws nothing. Worlds without a window (tests, headless
/// runs with no GL) use it. Its framebuffer is the screen (`Screen::Width/Height`) unless a size
/// is set, in which case it sets the screen to that size.

#include "engine/core/screen.h"
#include "engine/render/renderer.h"

namespace engine {

/// A canvas drawer that draws nothing.
class NullCanvasDrawer final : public CanvasDrawer {
public:
    /// A drawer over a target of `size` pixels.
    explicit NullCanvasDrawer(IVec2 size) : size_(size) {}
    IVec2 TargetSize() const override { return size_; }
    bool DrawsPixels() const override { return false; }
    void DrawTriangles(std::span<const CanvasVertex>, std::span<const std::uint32_t>, const Texture*) override {}
    /// Follows a new target size.
    void SetTargetSize(IVec2 size) { size_ = size; }

private:
    IVec2 size_;
};

/// The null backend (see the top of this file).
class NullRenderer final : public Renderer {
public:
    /// Follows the screen size.
    NullRenderer() : canvas_({Screen::Width(), Screen::Height()}) {}
    /// Sets the screen to `size`.
    explicit NullRenderer(IVec2 size) : canvas_(size) { SetFramebufferSize(size); }

    std::string Name() const override { return "Null"; }
    bool DrawsPixels() const override { return false; }
    IVec2 FramebufferSize() const override { return {Screen::Width(), Screen::Height()}; }
    void SetFramebufferSize(IVec2 size) override { Screen::SetSize(size.x, size.y); }
    void BeginFrame() override {
        stats_ = {};
        canvas_.SetTargetSize(FramebufferSize());
    }
    void BeginCamera(const CameraView&) override {}
    void DrawMesh(const Mesh&, int, const Material&, const Mat4&) override { ++stats_.drawCalls; }
    void DrawWorldTriangles(std::span<const WorldVertex>, std::span<const std::uint32_t>, const Material&) override {
        ++stats_.drawCalls;
    }
    CanvasDrawer& BeginCanvas() override {
        canvas_.ResetState();
        return canvas_;
    }
    void EndCanvas() override {}
    void EndFrame() override {}
    bool ReadPixels(PixelImage& out) override {
        out = PixelImage();
        return false;
    }

private:
    NullCanvasDrawer canvas_;
};

} // namespace engine
