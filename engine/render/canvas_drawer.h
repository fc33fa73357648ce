#pragma once
/// `CanvasDrawer`: the 2D drawing interface of the renderer. The UI canvas (and anything else that
/// draws on top of the 3D scene: ad overlays, debug text) draws through it, in the window and in
/// screenshots alike. With the null renderer every call is accepted and nothing is drawn.
///
/// Coordinates are target pixels with the origin at the bottom-left corner and y up (the same
/// convention as the input module's pointer positions and `Screen`). Texture coordinates have
/// (0, 0) at the bottom-left of the image as it is seen and (1, 1) at its top-right.
///
/// Draw order is call order: a later draw covers an earlier one (painter's order, no depth test).
/// Colours are multiplied with the texture's texels (a missing texture counts as opaque white) and
/// blended with straight alpha. Font atlases are textures whose colour is white and whose alpha is
/// the glyph coverage, so a glyph quad is an ordinary textured quad tinted with the text colour.
///
/// A drawer is handed to canvas passes during `RenderSystem::OnRender` (see render_system.h) and is
/// only valid during that call.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/types.h"

namespace engine {

class Texture;

/// One vertex of 2D geometry: position in target pixels, texture coordinate, colour.
struct CanvasVertex {
    Vec2 position{0.0f};
    Vec2 uv{0.0f};
    Color color = Color::White();
};

/// A quad given by its four corners (target pixels) in the order bottom-left, top-left, top-right,
/// bottom-right, with a texture coordinate for each. Corners need not form an axis-aligned
/// rectangle, so rotated and scaled elements are quads too.
struct CanvasQuad {
    Vec2 corners[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    Vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    Color color = Color::White();

    /// An axis-aligned quad covering `rect`, showing the part `uvRect` of its texture.
    static CanvasQuad FromRect(const Rect& rect, const Color& color = Color::White(),
                               const Rect& uvRect = Rect(0, 0, 1, 1));
};

/// How a partially filled image is cut away (see `CanvasDrawer::DrawFilledQuad`).
enum class FillMethod {
    Horizontal = 0, ///< keeps a horizontal strip; origin 0 = from the left, 1 = from the right
    Vertical = 1,   ///< keeps a vertical strip; origin 0 = from the bottom, 1 = from the top
    Radial90 = 2,   ///< a quarter sweep around a corner; origin 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right
    Radial180 = 3,  ///< a half sweep around an edge midpoint; origin 0 bottom, 1 left, 2 top, 3 right
    Radial360 = 4,  ///< a full sweep around the centre, starting at origin 0 bottom, 1 right, 2 top, 3 left
};

/// Nine-slice borders: widths of the left, bottom, right and top borders.
struct SliceBorder {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
};

/// The 2D drawer (see the top of this file).
class CanvasDrawer {
public:
    virtual ~CanvasDrawer() = default;

    /// Size of the target in pixels (the framebuffer, which is the screen).
    virtual IVec2 TargetSize() const = 0;
    /// False for the null renderer's drawer, which draws nothing.
    virtual bool DrawsPixels() const = 0;

    /// The one primitive every backend implements: triangles (three indices each, into `vertices`),
    /// textured with `texture` (null: untextured). Vertices are in target pixels; the current
    /// transform has already been applied by the helpers below (it is not applied here), and the
    /// current clip rectangle applies.
    virtual void DrawTriangles(std::span<const CanvasVertex> vertices, std::span<const std::uint32_t> indices,
                               const Texture* texture) = 0;

    /// Clips everything drawn until the matching `PopClipRect` to `rect` (target pixels),
    /// intersected with the clip already in force. Pushes and pops must balance within a pass.
    void PushClipRect(const Rect& rect);
    /// Ends the clip of the matching PushClipRect (an extra pop is ignored).
    void PopClipRect();
    /// The clip in force; the whole target when nothing is pushed.
    Rect CurrentClipRect() const;
    /// Whether any clip is pushed.
    bool HasClip() const { return !clips_.empty(); }

    /// A 2D affine transform (column-major, applied as M * (x, y, 1)) that the helpers below apply
    /// to their corners before drawing; identity by default. Lets a caller draw in an element's
    /// local space (rotation, scale) and keep rectangles axis-aligned there.
    void SetTransform(const glm::mat3& m) { transform_ = m; }
    /// Back to the identity transform; the transform in force.
    void ResetTransform() { transform_ = glm::mat3(1.0f); }
    const glm::mat3& Transform() const { return transform_; }

    /// A solid rectangle.
    void DrawRect(const Rect& rect, const Color& color);
    /// A textured (or plain, with a null texture) quad.
    void DrawQuad(const CanvasQuad& quad, const Texture* texture);
    /// A textured rectangle showing the part `uvRect` of `texture`.
    void DrawImage(const Rect& rect, const Texture* texture, const Color& color = Color::White(),
                   const Rect& uvRect = Rect(0, 0, 1, 1));
    /// The filled part of a quad: `amount` in [0, 1] of it is kept, cut by `method` from `origin`
    /// (values per FillMethod). Radial fills sweep clockwise on screen when `clockwise` is true.
    /// Amount 0 draws nothing; amount 1 draws the whole quad.
    void DrawFilledQuad(const CanvasQuad& quad, const Texture* texture, FillMethod method, int origin, float amount,
                        bool clockwise = true);
    /// A nine-slice image: the corners keep their size (`border`, target pixels), the edges stretch
    /// along one axis and the centre (unless `fillCenter` is false) along both. `uvBorder` gives
    /// the same borders in texture coordinates of `uvRect`'s texture.
    void DrawSliced(const Rect& rect, const Texture* texture, const Color& color, const SliceBorder& border,
                    const SliceBorder& uvBorder, const Rect& uvRect = Rect(0, 0, 1, 1), bool fillCenter = true);
    /// A glyph quad from a font atlas: `rect` is where the glyph's bitmap lands (target pixels),
    /// `atlasUv` its place in the atlas. The same as DrawImage; named for readability.
    void DrawGlyph(const Rect& rect, const Texture* atlas, const Rect& atlasUv, const Color& color) {
        DrawImage(rect, atlas, color, atlasUv);
    }

    /// Clears the clip stack and transform; backends call it at the start of each frame.
    void ResetState();

protected:
    /// Called whenever the clip in force changes (`hasClip` false: no clipping).
    virtual void OnClipChanged(bool /*hasClip*/, const Rect& /*clip*/) {}

private:
    Vec2 Apply(Vec2 p) const;
    void DrawPolygonFan(const CanvasQuad& quad, std::span<const Vec2> unitPoints, const Texture* texture);

    std::vector<Rect> clips_;
    glm::mat3 transform_{1.0f};
};

/// Geometry of a fill, in the unit square of the quad ((0,0) its bottom-left corner, (1,1) its
/// top-right): a convex polygon in order, empty when nothing is kept. Exposed for tests and for
/// hit-testing filled images.
std::vector<Vec2> FillPolygon(FillMethod method, int origin, float amount, bool clockwise);

} // namespace engine
