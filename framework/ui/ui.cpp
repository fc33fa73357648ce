/*
 * Takes one screen from hidden copy to removal. Init hooks the OnPre methods to the pre events, so
 * it has to run before the first Show, Close or Destroy for their overrides to be reached that
 * way. The public calls start a coroutine and do not hand it back, so code that needs to know when
 * the work is done has to listen to the events.
 */
#include "framework/ui/ui.h"

#include "engine/async/awaiters.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/event_log.h"

namespace TorvaneFramework::Runtime::UI {

void UI::PreInit() {
    if (root) {
        root->SetActive(false);
    }
}

// An override has to call this base version or subscribe the hooks itself, otherwise OnPreShow,
// OnPreClose and OnPreDestroy are not reached through their events.
void UI::Init() {
    engine::Log::Info("Init ui:" + gameObject()->Name());
    // Bound through `this`, so a screen's override is what runs.
    onPreShow.Subscribe(this, [this] { OnPreShow(); });
    onPreClose.Subscribe(this, [this] { OnPreClose(); });
    onPreDestroy.Subscribe(this, [this] { OnPreDestroy(); });
}

void UI::Show(int millisecond) {
    ShowAsync(millisecond).Forget();
}
void UI::Close(int millisecond) {
    CloseAsync(millisecond).Forget();
}
void UI::Destroy(int millisecond) {
    DestroyAsync(millisecond).Forget();
}

engine::Task<> UI::ShowAsync(int millisecond) {
    onPreShow.Raise();
    co_await engine::Delay(millisecond);
    // A screen without a root still raises its events.
    if (root) {
        root->SetActive(true);
    }
    engine::EventLog::Emit("screen_opened", {{"screen", TypeName()}});
    onShow.Raise();
    onAnyShow.Raise(*this);
}

engine::Task<> UI::CloseAsync(int millisecond) {
    onPreClose.Raise();
    co_await engine::Delay(millisecond);
    // Clear runs before the root is switched off, so an override can still work on active content.
    Clear();
    if (root) {
        root->SetActive(false);
    }
    engine::EventLog::Emit("screen_closed", {{"screen", TypeName()}});
    onClose.Raise();
}

engine::Task<> UI::DestroyAsync(int millisecond) {
    onPreDestroy.Raise();
    co_await engine::Delay(millisecond);
    Clear();
    // Raised just before the object goes: destroying drops the handlers bound to the screen, so
    // raised after it they would never run.
    onDestroy.Raise();
    engine::Destroy(gameObject());
}

void UI::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    engine::Field(v, "root", root);
    engine::Field(v, "type", type);
    engine::Field(v, "order", order);
}

} // namespace TorvaneFramework::Runtime::UI
