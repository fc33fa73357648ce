/*
 * Collects triangles in shared vertex and index arrays and groups them into commands, each
 * covering a consecutive index range with one texture, coverage flag and scissor. AddQuad and
 * AddFan fetch their command before appending indices, because a new command takes the current
 * index count as its start. Scissors form a stack whose top applies to whatever is added next.
 */
#include "engine/ui/ui_draw_list.h"

#include <algorithm>

namespace engine {

// Only the last command can be extended, which preserves drawing order: textures A, B, A give
// three commands. The returned reference holds only until another command is added.
UiDrawCommand& UiDrawList::Command(const std::shared_ptr<Texture>& texture, bool alphaTexture) {
    std::optional<Rect> scissor;
    if (!scissors_.empty()) {
        scissor = scissors_.back();
    }
    if (!commands_.empty()) {
        UiDrawCommand& last = commands_.back();
        if (last.texture == texture && last.alphaTexture == alphaTexture && last.scissor == scissor) {
            return last;
        }
    }
    UiDrawCommand c;
    c.texture = texture;
    c.firstIndex = static_cast<std::uint32_t>(indices_.size());
    c.scissor = scissor;
    c.alphaTexture = alphaTexture;
    commands_.push_back(c);
    return commands_.back();
}

void UiDrawList::AddQuad(const Vec2 corners[4], const Vec2 uvs[4], Color color, const std::shared_ptr<Texture>& texture,
                         bool alphaTexture) {
    UiDrawCommand& cmd = Command(texture, alphaTexture);
    auto base = static_cast<std::uint32_t>(vertices_.size());
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back(UiVertex{corners[i], uvs[i], color});
    }
    // Two triangles sharing the diagonal from corner 0 to corner 2; with base 8 the indices are 8,
    // 9, 10, 8, 10, 11.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        indices_.push_back(base + i);
    }
    cmd.indexCount += 6;
}

void UiDrawList::AddFan(const std::vector<UiVertex>& fan, const std::shared_ptr<Texture>& texture) {
    // Returning before Command is called avoids leaving an empty command behind.
    if (fan.size() < 3) {
        return;
    }
    UiDrawCommand& cmd = Command(texture, false);
    auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), fan.begin(), fan.end());
    // n vertices give n - 2 triangles, so five give three triangles and nine indices.
    for (std::uint32_t i = 1; i + 1 < fan.size(); ++i) {
        indices_.push_back(base);
        indices_.push_back(base + i);
        indices_.push_back(base + i + 1);
        cmd.indexCount += 3;
    }
}

void UiDrawList::PushScissor(Rect r) {
    if (!scissors_.empty()) {
        // Nested masks clip to their intersection.
        const Rect& o = scissors_.back();
        float x0 = std::max(o.XMin(), r.XMin());
        float y0 = std::max(o.YMin(), r.YMin());
        float x1 = std::min(o.XMax(), r.XMax());
        float y1 = std::min(o.YMax(), r.YMax());
        // Rectangles that do not overlap collapse to zero size instead of a negative one: 0 to 10
        // against 20 to 30 gives 20 to 20.
        r = Rect::MinMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
    }
    scissors_.push_back(r);
}

void UiDrawList::PopScissor() {
    if (!scissors_.empty()) {
        scissors_.pop_back();
    }
}

void UiDrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    // Drops scissors still pushed, so they cannot clip what is added after the reset.
    scissors_.clear();
}

} // namespace engine
