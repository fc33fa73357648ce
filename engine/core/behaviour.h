#pragma once
/// `Behaviour`: a component with game logic. Override only the hooks you need; the world calls a
/// hook only for classes that override it.

#include <functional>
#include <string>
#include <unordered_map>
#include <variant>

#include "engine/core/component.h"

namespace engine {

class Collider;
struct Collision;

/// Argument of a method called by name (animation events may carry one).
using MethodArg = std::variant<std::monostate, float, int, std::string>;

class Behaviour : public Component {
public:
    /// Per-frame hooks: FixedUpdate every physics step, Update every frame, LateUpdate after the
    /// frame's timers and tweens.
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    /// Physics notifications, raised after each fixed step (see the physics module).
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

    /// Registers a method that delayed calls and animation events can reach by name.
    void RegisterMethod(const std::string& name, std::function<void()> method);
    void RegisterMethod(const std::string& name, std::function<void(const MethodArg&)> method);
    /// Calls a registered method; returns false when this behaviour has none of that name.
    bool CallMethod(const std::string& name, const MethodArg& arg = {});
    bool HasMethod(const std::string& name) const { return methods_.count(name) > 0; }

    /// Calls the method `name` after `seconds` of scaled game time (then every `repeatRate` seconds
    /// when it is positive). A call whose behaviour is destroyed meanwhile is dropped.
    void Invoke(const std::string& name, float seconds);
    void InvokeRepeating(const std::string& name, float seconds, float repeatRate);
    /// Cancels pending delayed calls of `name` (all of them when empty).
    void CancelInvoke(const std::string& name = {});
    bool IsInvoking(const std::string& name = {}) const;

private:
    std::unordered_map<std::string, std::function<void(const MethodArg&)>> methods_;
};

/// The hooks `T` overrides, compared against Behaviour's own declarations.
template <class T> constexpr std::uint32_t HookMaskOf() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return 0;
    } else {
        std::uint32_t m = 0;
        if (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) {
            m |= kHookUpdate;
        }
        if (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) {
            m |= kHookLateUpdate;
        }
        if (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) {
            m |= kHookFixedUpdate;
        }
        if (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Behaviour::*)(Collider&)>) {
            m |= kHookTriggerEnter;
        }
        if (!std::is_same_v<decltype(&T::OnTriggerStay), void (Behaviour::*)(Collider&)>) {
            m |= kHookTriggerStay;
        }
        if (!std::is_same_v<decltype(&T::OnTriggerExit), void (Behaviour::*)(Collider&)>) {
            m |= kHookTriggerExit;
        }
        if (!std::is_same_v<decltype(&T::OnCollisionEnter), void (Behaviour::*)(const Collision&)>) {
            m |= kHookCollisionEnter;
        }
        if (!std::is_same_v<decltype(&T::OnCollisionStay), void (Behaviour::*)(const Collision&)>) {
            m |= kHookCollisionStay;
        }
        if (!std::is_same_v<decltype(&T::OnCollisionExit), void (Behaviour::*)(const Collision&)>) {
            m |= kHookCollisionExit;
        }
        return m;
    }
}

} // namespace engine
