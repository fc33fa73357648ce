#pragma once
// A world with one canvas on a 1080 x 1920 screen (scale 1: canvas units are pixels) and helpers
// to build elements and drive the pointer.

#include "engine/core/screen.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw_list.h"
#include "tests/support/world_fixture.h"

namespace testing_support {

/// A plain coloured rectangle.
class Block : public engine::Graphic {
    ENGINE_COMPONENT(Block)
    void Draw(engine::UiDrawList& list) const override {
        engine::Vec3 c[4];
        GetRectTransform()->GetWorldCorners(c);
        engine::Vec2 corners[4] = {c[0], c[1], c[2], c[3]};
        engine::Vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        list.AddQuad(corners, uvs, DrawColor(), nullptr);
    }
};

class UiFixture : public WorldFixture {
protected:
    void SetUp() override {
        engine::Screen::SetSize(1080, 1920);
        canvasGo = world.GetScene().CreateGameObjectWith<engine::RectTransform>("Canvas");
        canvas = canvasGo->AddComponent<engine::Canvas>();
    }
    /// An element with a Block, centred at `center` (canvas units from the bottom-left) of `size`.
    engine::GameObject* Element(const std::string& name, engine::Vec2 center, engine::Vec2 size,
                                engine::Transform* parent = nullptr) {
        engine::GameObject* go =
            world.GetScene().CreateGameObjectWith<engine::RectTransform>(name, parent ? parent : canvasGo->transform());
        auto* rt = static_cast<engine::RectTransform*>(go->transform());
        rt->SetAnchors(engine::Vec2(0), engine::Vec2(0));
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(center);
        if (parent) {
            // Children are placed relative to their parent's bottom-left corner too.
            rt->SetAnchoredPosition(center);
        }
        go->AddComponent<Block>();
        return go;
    }
    void Tap(engine::Vec2 p) {
        engine::ScriptInput().Press(p);
        Step();
        engine::ScriptInput().Release();
        Step();
    }
    engine::GameObject* canvasGo = nullptr;
    engine::Canvas* canvas = nullptr;
};

} // namespace testing_support
