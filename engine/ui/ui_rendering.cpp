/*
 * Replays a finished UI draw list as triangle calls on the 2D canvas drawer. InstallUiRendering
 * registers a canvas pass that fetches the world's UISystem at draw time and passes its current
 * list to DrawUiList. The pass only reads that list, so UISystem must have built it earlier in the
 * frame.
 */
#include "engine/ui/ui_rendering.h"

#include <algorithm>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/world.h"
#include "engine/render/canvas_drawer.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_system.h"

namespace engine {

void DrawUiList(const UiDrawList& list, CanvasDrawer& drawer) {
    const auto& vertices = list.Vertices();
    const auto& indices = list.Indices();
    std::vector<CanvasVertex> v;
    std::vector<std::uint32_t> idx;
    for (const UiDrawCommand& cmd : list.Commands()) {
        // An empty range has no smallest or largest index to dereference below, so it is skipped
        // along with ranges that run past the index buffer.
        if (cmd.indexCount == 0 || cmd.firstIndex + cmd.indexCount > indices.size()) {
            continue;
        }
        // Hand over only the vertices this command uses, re-based to start at 0.
        auto first = indices.begin() + cmd.firstIndex;
        auto last = first + cmd.indexCount;
        // Indices 8, 9, 10, 8, 10, 11 give lo 8 and hi 11: four vertices are copied and the
        // indices become 0, 1, 2, 0, 2, 3.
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
        const Texture* texture = cmd.texture.get();
        if (cmd.scissor) {
            drawer.PushClipRect(*cmd.scissor);
        }
        drawer.DrawTriangles(v, idx, texture);
        if (cmd.scissor) {
            drawer.PopClipRect();
        }
    }
}

void InstallUiRendering(World& world) {
    // The pass keeps this raw pointer, so the world must outlive it.
    World* w = &world;
    RenderSystem::Install(world).AddCanvasPass(RenderSystem::kDefaultCanvasOrder, [w](CanvasDrawer& drawer) {
        if (auto* ui = w->GetSystem<UISystem>()) {
            DrawUiList(ui->DrawList(), drawer);
        }
    });
}

} // namespace engine
