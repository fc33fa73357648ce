#pragma once
/// `UI`: base of every screen (and floating word). The component sits on the top object of a
/// screen template; its child `root` holds everything visible and is what showing and closing
/// switch. Show, Close and Destroy run asynchronously (fire and forget): raise the "pre" event,
/// wait the given milliseconds of scaled game time, then act and raise the event.

#include "engine/async/task.h"
#include "engine/core/event.h"
#include "engine/core/type_registry.h"

namespace TorvaneFramework::Runtime::UI {

/// The canvas layer of a screen.
enum class UIType { Defalut = 0, Popup = 1 };

} // namespace TorvaneFramework::Runtime::UI

ENGINE_ENUM_NAMES(TorvaneFramework::Runtime::UI::UIType, {"Defalut", 0}, {"Popup", 1});

namespace TorvaneFramework::Runtime::UI {

class UI : public engine::Behaviour {
    ENGINE_COMPONENT(UI)

    /// Child object holding the visible content.
    engine::Ref<engine::GameObject> root;
    enum UIType type = UIType::Defalut;
    /// Sort key among the screens of one layer (ascending: a higher order is drawn above).
    int order = 0;

    engine::Event<> onShow;
    engine::Event<> onPreShow;
    engine::Event<> onClose;
    engine::Event<> onPreClose;
    engine::Event<> onDestroy;
    engine::Event<> onPreDestroy;
    /// Raised after any screen was shown (after its own `onShow`), with the screen: for services
    /// that follow the screens as a whole, such as the music.
    static inline engine::Event<UI&> onAnyShow;

    enum UIType UIType() const { return type; }
    int Order() const { return order; }

    /// Hides `root`; the screen manager calls it once, right after making the copy.
    void PreInit();
    /// Logs "Init ui:<name>" and binds OnPreShow / OnPreClose / OnPreDestroy to their events.
    virtual void Init();
    virtual void Clear() {}
    virtual void Show(int millisecond = 0);
    virtual void Close(int millisecond = 0);
    virtual void Destroy(int millisecond = 0);
    virtual void OnPreShow() {}
    virtual void OnPreClose() {}
    virtual void OnPreDestroy() {}

    void VisitFields(engine::FieldVisitor& v) override;

private:
    engine::Task<> ShowAsync(int millisecond);
    engine::Task<> CloseAsync(int millisecond);
    engine::Task<> DestroyAsync(int millisecond);
};

} // namespace TorvaneFramework::Runtime::UI
