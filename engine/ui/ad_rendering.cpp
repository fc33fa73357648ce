/*
 * Draws simple boxes and labels for the ads whose state AdMediation holds. InstallAdRendering
 * registers a canvas pass, and each run of it reads the current views and overlay afresh, so no
 * drawing state is kept between runs. Views are drawn first and the overlay last, so that its dark
 * sheet lies over them.
 */
#include "engine/ui/ad_rendering.h"

#include <cmath>
#include <string>

#include "engine/assets/texture.h"
#include "engine/core/format.h"
#include "engine/core/world.h"
#include "engine/platform/ad_mediation.h"
#include "engine/render/canvas_drawer.h"
#include "engine/render/render_system.h"
#include "engine/ui/font.h"
#include "engine/ui/text_layout.h"

namespace engine {

namespace {

// Draws nothing when there is no default font.
void DrawLabel(CanvasDrawer& drawer, const std::string& text, const Rect& rect, float size, Color color) {
    TextSettings s;
    s.font = Font::Default();
    s.boldFont = Font::DefaultBold();
    if (!s.font) {
        return;
    }
    s.fontSize = size;
    s.color = color;
    s.alignment = TextAnchor::MiddleCenter;
    // The layout runs in a rectangle at the origin, so each glyph is shifted by the label's corner
    // below: a glyph at x 12 in a label at x 100 lands at 112.
    TextLayoutResult r = LayoutText(text, s, Rect(0, 0, rect.width, rect.height));
    for (const LaidOutGlyph& g : r.glyphs) {
        const Font& f = g.bold ? *s.boldFont : *s.font;
        Rect box(rect.x + g.box.x, rect.y + g.box.y, g.box.width, g.box.height);
        drawer.DrawGlyph(box, f.AtlasTexture().get(), g.uv, g.color);
    }
}

Rect Inset(const Rect& r, float d) {
    return Rect(r.x + d, r.y + d, r.width - 2 * d, r.height - 2 * d);
}

void DrawAds(const AdMediation& ads, CanvasDrawer& drawer) {
    for (const AdViewState& v : ads.Views()) {
        if (!v.Drawn()) {
            continue;
        }
        drawer.DrawRect(v.rect, v.background);
        // The white box is inset by 2 on each side, which leaves this grey showing as a border.
        drawer.DrawRect(v.content, Color(0.93f, 0.93f, 0.93f, 1.0f));
        drawer.DrawRect(Inset(v.content, 2.0f), Color(1, 1, 1, 1));
        // Text takes 30% of the height but at least 12: a height of 50 gives 15, and below 40 the
        // minimum holds.
        DrawLabel(drawer, v.format == AdFormat::MRec ? "Ad (300 x 250)" : "Ad (320 x 50)", v.content,
                  std::max(12.0f, v.content.height * 0.3f), Color(0.3f, 0.3f, 0.3f, 1));
    }
    const AdOverlay& o = ads.Overlay();
    if (!o.visible) {
        return;
    }
    drawer.DrawRect(o.screen, Color(0.05f, 0.05f, 0.08f, 0.92f));
    // Sizes follow the shorter side, so the layout suits both orientations: 1080 x 1920 gives a
    // unit of 54 and title text of 86.4.
    float unit = std::min(o.screen.width, o.screen.height) / 20.0f;
    Rect title(o.screen.x, o.screen.Center().y, o.screen.width, unit * 3);
    DrawLabel(drawer, o.format == AdFormat::Rewarded ? "Rewarded ad" : "Ad", title, unit * 1.6f, Color::White());
    // Rounded up, so 4.2 shows as 5 and the count never shows 0 while time is left.
    std::string countdown = o.secondsLeft > 0.0f ? Format("Reward in {0} s", static_cast<int>(std::ceil(o.secondsLeft)))
                                                 : std::string("Thanks for watching");
    // Replaces the reward wording for other formats; at zero they keep the thanks.
    if (o.format != AdFormat::Rewarded && o.secondsLeft > 0.0f) {
        countdown = Format("Closes in {0} s", static_cast<int>(std::ceil(o.secondsLeft)));
    }
    DrawLabel(drawer, countdown, Rect(o.screen.x, o.screen.Center().y - unit * 3, o.screen.width, unit * 3),
              unit * 1.0f, Color(0.8f, 0.8f, 0.85f, 1));
    drawer.DrawRect(o.closeButton, Color(1, 1, 1, 0.9f));
    DrawLabel(drawer, "X", o.closeButton, o.closeButton.height * 0.6f, Color(0.1f, 0.1f, 0.1f, 1));
}

} // namespace

void InstallAdRendering(World& world) {
    World* w = &world;
    RenderSystem::Install(world).AddCanvasPass(RenderSystem::kOverlayOrder, [w](CanvasDrawer& drawer) {
        // Looked up on each draw, so AdMediation may be added after this call; until then nothing
        // is drawn. The captured World must outlive the pass.
        if (auto* ads = w->GetSystem<AdMediation>()) {
            DrawAds(*ads, drawer);
        }
    });
}

} // namespace engine
