#pragma once
/// The 2D drawing a canvas produces each frame: coloured, textured triangles in screen pixels,
/// grouped into commands that share a texture and a scissor rectangle. The renderer draws it;
/// the null renderer ignores it, and tests can read it.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/math/types.h"

namespace engine {

struct UiVertex {
    Vec2 position; // screen pixels, origin bottom-left
    Vec2 uv;
    Color color;
};

struct UiDrawCommand {
    std::shared_ptr<Texture> texture; // null: plain colour
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    std::optional<Rect> scissor; // screen pixels
    bool alphaTexture = false;   // single-channel coverage (glyphs)
};

class UiDrawList {
public:
    /// A quad from four corners (bottom-left, top-left, top-right, bottom-right) and their uvs.
    void AddQuad(const Vec2 corners[4], const Vec2 uvs[4], Color color, const std::shared_ptr<Texture>& texture,
                 bool alphaTexture = false);
    /// A fan of triangles around vertex 0 (radial fills).
    void AddFan(const std::vector<UiVertex>& fan, const std::shared_ptr<Texture>& texture);
    void PushScissor(Rect r);
    void PopScissor();
    void Clear();

    const std::vector<UiVertex>& Vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& Indices() const { return indices_; }
    const std::vector<UiDrawCommand>& Commands() const { return commands_; }

private:
    UiDrawCommand& Command(const std::shared_ptr<Texture>& texture, bool alphaTexture);
    std::vector<UiVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<UiDrawCommand> commands_;
    std::vector<Rect> scissors_;
};

} // namespace engine
