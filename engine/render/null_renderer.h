#pragma once
/// `NullRenderer`: accepts every call and draws nothing. Worlds without a window (tests, headless
/// runs with no GL) use it; its framebuffer size is still the screen size game code reads.

#include "engine/render/renderer.h"

namespace engine {

/// A canvas drawer that draws nothing.
class NullCanvasDrawer final : public CanvasDrawer {
public:
    explicit NullCanvasDrawer(IVec2 size) : size_(size) {}
    IVec2 TargetSize() const override { return size_; }
    bool DrawsPixels() const override { return false; }
    void DrawTriangles(std::span<const CanvasVertex>, std::span<const std::uint32_t>, const Texture*) override {}
    void SetTargetSize(IVec2 size) { size_ = size; }

private:
    IVec2 size_;
};

class NullRenderer final : public Renderer {
public:
    /// The default size is the portrait window's, 540 x 960.
    explicit NullRenderer(IVec2 size = {540, 960}) : size_(size), canvas_(size) {}

    std::string Name() const override { return "Null"; }
    bool DrawsPixels() const override { return false; }
    IVec2 FramebufferSize() const override { return size_; }
    void SetFramebufferSize(IVec2 size) override {
        size_ = size;
        canvas_.SetTargetSize(size);
    }
    void BeginFrame() override { stats_ = {}; }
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
    bool ReadPixels(Image& out) override {
        out = Image();
        return false;
    }

private:
    IVec2 size_;
    NullCanvasDrawer canvas_;
};

} // namespace engine
