/*
 * Lets game logic register callables by name and run them at once or after a delay. Both
 * registration forms fill one handler map that CallMethod searches, while delayed calls are handed
 * to the world and leave no state here.
 */
#include "engine/core/behaviour.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

void Behaviour::RegisterMethod(const std::string& name, std::function<void()> method) {
    // The wrapper discards the argument so the map needs a single signature; registering a name
    // again replaces its handler.
    methods_[name] = [m = std::move(method)](const MethodArg&) { m(); };
}

void Behaviour::RegisterMethod(const std::string& name, std::function<void(const MethodArg&)> method) {
    methods_[name] = std::move(method);
}

bool Behaviour::CallMethod(const std::string& name, const MethodArg& arg) {
    auto it = methods_.find(name);
    if (it == methods_.end()) {
        return false;
    }
    // Copy: the method may re-register itself.
    auto fn = it->second;
    fn(arg);
    return true;
}

void Behaviour::Invoke(const std::string& name, float seconds) {
    // A zero rate makes this a one-shot call, since only a positive rate repeats.
    InvokeRepeating(name, seconds, 0.0f);
}

void Behaviour::InvokeRepeating(const std::string& name, float seconds, float repeatRate) {
    World* w = GetWorld();
    // Without a world the request is dropped, not queued for later.
    if (!w) {
        Log::Error("Invoke {0} on {1}: the behaviour is not in a live scene", name, gameObject()->Name());
        return;
    }
    w->AddInvoke(this, name, seconds, repeatRate);
}

void Behaviour::CancelInvoke(const std::string& name) {
    if (World* w = GetWorld()) {
        w->CancelInvoke(this, name);
    }
}

bool Behaviour::IsInvoking(const std::string& name) const {
    World* w = GetWorld();
    return w && w->IsInvoking(this, name);
}

} // namespace engine
