#pragma once
/// `UIController`: the screen manager. It keeps the registered screen templates, makes one live
/// copy of each screen class on first request, parents it under the canvas of its layer, and
/// shows, closes and destroys screens on request. Screens are asked for by class.

#include <string>
#include <typeinfo>
#include <vector>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "framework/core/controller.h"
#include "framework/ui/ui.h"

namespace TorvaneFramework::Runtime::UI {

class UIController : public Core::Controller<UIController> {
    ENGINE_COMPONENT(UIController)

    engine::Ref<engine::Canvas> canvas_defalut;
    engine::Ref<engine::Canvas> canvas_popup;
    std::vector<engine::Ref<UI>> templates;
    std::vector<engine::Ref<UI>> cache;

    engine::Canvas* Canvas_Defalut() const { return canvas_defalut.Get(); }
    engine::Canvas* Canvas_Popup() const { return canvas_popup.Get(); }

    /// Registers the screens of `uiList` (entries without a UI component are skipped).
    void Init(const std::vector<engine::GameObject*>& uiList);
    void Init(const std::vector<UI*>& uiList);
    /// Registers every screen template of the built-in resource folder "UI".
    void Init() override;

    /// The first registered template that is a T, or null ("ui {0} is not exist!").
    template <class T> T* GetUI() {
        for (auto& t : templates) {
            if (auto* typed = dynamic_cast<T*>(t.Get())) {
                return typed;
            }
        }
        engine::Log::Error("ui {0} is not exist!", T::kTypeName);
        return nullptr;
    }

    /// The live copy of screen T, made (and initialised) on first use; shown unless isShow is false.
    template <class T> T* Get(bool isShow = true, int millisecond = 0) {
        T* tpl = GetUI<T>();
        if (!tpl) {
            return nullptr;
        }
        return static_cast<T*>(GetCopy(*tpl, isShow, millisecond));
    }

    void Close(UI* view, int millisecond = 0);
    template <class T> void Close(int millisecond = 0) {
        if (UI* ui = FindCached(typeid(T))) {
            ui->Close(millisecond);
        } else {
            engine::Log::Error("ui {0} is not exist!", T::kTypeName);
        }
    }
    void Destroy(UI* view, int millisecond = 0);
    template <class T> void Destroy(int millisecond = 0) {
        if (UI* ui = FindCached(typeid(T))) {
            Destroy(ui, millisecond);
        } else {
            engine::Log::Error("ui {0} is not exist!", T::kTypeName);
        }
    }

    /// -1, 0 or 1 as a's order is below, equal to or above b's.
    static int SortViewListByOrder(const UI* a, const UI* b);
    void CloseAllUI();
    void DestroyAllUI();

    void VisitFields(engine::FieldVisitor& v) override;

private:
    UI* GetCopy(UI& tpl, bool isShow, int millisecond);
    void RegisterAll(const std::vector<engine::GameObject*>& uiList);
    UI* FindCached(const std::type_info& type);
    void Register(UI* ui);
    void Parent(UI& screen);
    engine::Task<> InitFromResources();
    // Screen templates loaded from the resource folder stay loaded while they are registered.
    std::vector<std::shared_ptr<engine::Asset>> loadedTemplates_;
};

} // namespace TorvaneFramework::Runtime::UI
