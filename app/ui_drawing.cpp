/*
 * Turns the UI's list of draw commands into calls on the renderer's canvas drawer. Installing
 * registers a texture maker for fonts and a canvas pass; when the pass runs, it fetches the
 * world's UI system and walks its list in order, so later commands draw over earlier ones. The
 * pass keeps a plain pointer to the world, which must therefore outlive it.
 */
#include "app/ui_drawing.h"

#include <algorithm>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace app {

namespace {

std::shared_ptr<engine::Asset> MakeTexture(int width, int height, const std::vector<std::uint8_t>& rgba) {
    return std::make_shared<engine::Texture>(width, height, rgba);
}

void DrawList(const engine::UiDrawList& list, engine::CanvasDrawer& drawer) {
    const auto& vertices = list.Vertices();
    const auto& indices = list.Indices();
    std::vector<engine::CanvasVertex> v;
    std::vector<std::uint32_t> idx;
    for (const engine::UiDrawCommand& cmd : list.Commands()) {
        // Empty commands and index ranges past the end are skipped, which also means min_element
        // and max_element below have at least one element to read.
        if (cmd.indexCount == 0 || cmd.firstIndex + cmd.indexCount > indices.size()) {
            continue;
        }
        // Hand over only the vertices this command uses, re-based to start at 0.
        auto first = indices.begin() + cmd.firstIndex;
        auto last = first + cmd.indexCount;
        // Example: indices 40, 41, 42, 42, 43, 40 give lo 40 and hi 43, so four vertices are
        // copied and the indices become 0, 1, 2, 2, 3, 0.
        std::uint32_t lo = *std::min_element(first, last);
        std::uint32_t hi = *std::max_element(first, last);
        if (hi >= vertices.size()) {
            continue;
        }
        v.clear();
        for (std::uint32_t i = lo; i <= hi; ++i) {
            v.push_back({vertices[i].position, vertices[i].uv, vertices[i].color});
        }
        idx.assign(first, last);
        for (std::uint32_t& i : idx) {
            i -= lo;
        }
        // A texture the renderer cannot draw is drawn as plain colour rather than dropped.
        auto* texture = dynamic_cast<const engine::Texture*>(cmd.texture.get());
        if (cmd.scissor) {
            // The clip is pushed and popped around this one command, so it cannot affect the next.
            drawer.PushClipRect(*cmd.scissor);
        }
        drawer.DrawTriangles(v, idx, texture);
        if (cmd.scissor) {
            drawer.PopClipRect();
        }
    }
}

} // namespace

void InstallUiDrawing(engine::World& world) {
    engine::Font::SetTextureFactory(&MakeTexture);
    engine::World* w = &world;
    engine::RenderSystem::Install(world).AddCanvasPass(engine::RenderSystem::kDefaultCanvasOrder,
                                                       [w](engine::CanvasDrawer& drawer) {
                                                           // Looked up on each pass, so a world without a UI
                                                           // system simply draws nothing here.
                                                           if (auto* ui = w->GetSystem<engine::UISystem>()) {
                                                               DrawList(ui->DrawList(), drawer);
                                                           }
                                                       });
}

} // namespace app
