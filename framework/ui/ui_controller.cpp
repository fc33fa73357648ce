/*
 * Works with two lists: templates, filled by the Init overloads, and cache, the live copies. A
 * request finds its template by class, then GetCopy takes the matching copy from the cache or
 * instantiates one, places it through Parent and shows it if asked. Templates have to be
 * registered first, which with the resource-loading Init means waiting for onInitCompleted.
 * Closing leaves a copy in the cache for the next request, while destroying takes it out.
 */
#include "framework/ui/ui_controller.h"

#include <algorithm>

#include "engine/assets/prefab.h"
#include "engine/ui/rect_transform.h"
#include "framework/assets/address_load_util.h"

namespace TorvaneFramework::Runtime::UI {

void UIController::Register(UI* ui) {
    if (ui) {
        templates.emplace_back(ui);
    }
}

// Null objects and objects without a UI component both reach Register as null and are dropped
// there. Three entries of which one is null and two are screens add two templates.
void UIController::RegisterAll(const std::vector<engine::GameObject*>& uiList) {
    for (engine::GameObject* go : uiList) {
        Register(go ? go->GetComponent<UI>() : nullptr);
    }
}

void UIController::Init(const std::vector<engine::GameObject*>& uiList) {
    engine::Log::Info("UIController init");
    onInitPre.Raise();
    RegisterAll(uiList);
    engine::Log::Info("ui init completed,ui count {0}", templates.size());
    onInitCompleted.Raise();
}

void UIController::Init(const std::vector<UI*>& uiList) {
    std::vector<engine::GameObject*> objects;
    for (UI* ui : uiList) {
        objects.push_back(ui ? ui->gameObject() : nullptr);
    }
    Init(objects);
}

void UIController::Init() {
    InitFromResources().Forget();
}

// Compares the exact runtime class, so a screen derived from the requested class does not match.
// Empty references are skipped.
UI* UIController::FindCached(const std::type_info& type) {
    for (auto& c : cache) {
        if (c && typeid(*c.Get()) == type) {
            return c.Get();
        }
    }
    return nullptr;
}

namespace {

// Every rectangle below `t` with its anchored position, parents before their children.
void CaptureLayout(engine::Transform* t, std::vector<std::pair<engine::RectTransform*, engine::Vec2>>& out) {
    for (engine::Transform* c : t->Children()) {
        if (auto* rt = dynamic_cast<engine::RectTransform*>(c)) {
            out.emplace_back(rt, rt->AnchoredPosition());
        }
        CaptureLayout(c, out);
    }
}

} // namespace

void UIController::Parent(UI& screen) {
    engine::Canvas* canvas = screen.type == UIType::Popup ? canvas_popup.Get() : canvas_defalut.Get();
    engine::Transform* t = screen.transform();
    // A new copy is laid out against no parent at all: once the screen stretches over its canvas,
    // every element must keep its anchored position (its place relative to its anchors).
    std::vector<std::pair<engine::RectTransform*, engine::Vec2>> layout;
    // Has to come before SetParent and the size change, because it records the positions those
    // steps may disturb. The screen's own rectangle is not in the list.
    CaptureLayout(t, layout);
    if (canvas) {
        t->SetParent(canvas->transform(), false);
        // Screens of one canvas are drawn in ascending order: keep the siblings sorted, stably.
        auto siblings = canvas->transform()->Children();
        std::vector<engine::Transform*> screens;
        for (engine::Transform* s : siblings) {
            if (s->gameObject()->GetComponent<UI>()) {
                screens.push_back(s);
            }
        }
        std::stable_sort(screens.begin(), screens.end(), [](engine::Transform* a, engine::Transform* b) {
            return a->gameObject()->GetComponent<UI>()->order < b->gameObject()->GetComponent<UI>()->order;
        });
        // Moving each screen to the end in sorted order leaves them in that order, after any
        // children that are not screens. Siblings with orders 0, 2, 1 are sorted to 0, 1, 2, so
        // the one with order 2 ends up last.
        for (size_t i = 0; i < screens.size(); ++i) {
            screens[i]->SetAsLastSibling();
        }
    }
    t->SetLocalPosition(engine::Vec3(0.0f));
    t->SetLocalScale(engine::Vec3(1.0f));
    if (auto* rt = dynamic_cast<engine::RectTransform*>(t)) {
        rt->SetSizeDelta(engine::Vec2(0.0f));
    }
    for (auto& [rt, anchored] : layout) {
        rt->SetAnchoredPosition(anchored);
    }
}

UI* UIController::GetCopy(UI& tpl, bool isShow, int millisecond) {
    UI* screen = nullptr;
    for (auto& c : cache) {
        // Both the layer and the exact class have to agree, so two templates of the same class and
        // layer share one copy.
        if (c && c->type == tpl.type && typeid(*c.Get()) == typeid(tpl)) {
            screen = c.Get();
            break;
        }
    }
    bool isNew = false;
    if (!screen) {
        screen = engine::Instantiate(tpl);
        if (!screen) {
            return nullptr;
        }
        // Cached before Init runs, so a request for the same screen made from inside Init finds
        // this copy instead of making a second.
        cache.emplace_back(screen);
        isNew = true;
    }
    Parent(*screen);
    if (isNew) {
        screen->PreInit();
        screen->Init();
    }
    if (isShow) {
        screen->Show(millisecond);
    }
    return screen;
}

void UIController::Close(UI* view, int millisecond) {
    if (view) {
        view->Close(millisecond);
    }
}

void UIController::Destroy(UI* view, int millisecond) {
    if (!view) {
        return;
    }
    // Taken out of the cache before the delay starts, so a request during the wait makes a fresh
    // copy instead of returning the one about to go.
    std::erase_if(cache, [view](const engine::Ref<UI>& r) { return r.Get() == view; });
    view->Destroy(millisecond);
}

int UIController::SortViewListByOrder(const UI* a, const UI* b) {
    return a->order < b->order ? -1 : (a->order == b->order ? 0 : 1);
}

void UIController::CloseAllUI() {
    // Loops over a copy of the list, since a handler triggered by Close may request or destroy
    // screens, and changing the cache would break the iteration.
    auto copy = cache;
    for (auto& c : copy) {
        if (c) {
            c->Close(0);
        }
    }
}

void UIController::DestroyAllUI() {
    auto copy = cache;
    for (auto& c : copy) {
        if (c) {
            c->Destroy(0);
        }
    }
    // The loop calls Destroy on the screens themselves, which does not touch the cache, so it is
    // emptied here.
    cache.clear();
}

void UIController::VisitFields(engine::FieldVisitor& v) {
    Controller::VisitFields(v);
    engine::Field(v, "canvas_defalut", canvas_defalut);
    engine::Field(v, "canvas_popup", canvas_popup);
}

engine::Task<> UIController::InitFromResources() {
    engine::Log::Info("UIController init");
    onInitPre.Raise();
    std::vector<engine::AssetResult<engine::Prefab>> loaded =
        co_await Utils::AddressLoadUtil::LoadAssets_Awaitable<engine::Prefab>("UI", 1);
    std::vector<engine::GameObject*> roots;
    for (auto& prefab : loaded) {
        if (prefab) {
            loadedTemplates_.push_back(prefab);
            roots.push_back(prefab->Root());
        }
    }
    RegisterAll(roots);
    engine::Log::Info("ui init completed,ui count {0}", templates.size());
    onInitCompleted.Raise();
}

} // namespace TorvaneFramework::Runtime::UI
