#pragma once
/// Controllers: singletons with the initialisation events `onInitPre` / `onInitCompleted` and a
/// virtual `Init()`. The derived classes raise the events themselves; nothing calls `Init()`
/// except whoever owns the start-up order.

#include "engine/core/event.h"
#include "framework/core/singleton.h"

namespace TorvaneFramework::Runtime::Core {

/// A scene-component controller.
template <class T> class Controller : public MonoSingleton<T> {
public:
    engine::Event<> onInitPre;
    engine::Event<> onInitCompleted;

    /// Logs "<full class name of the object> init".
    virtual void Init() { engine::Log::Info("{0} init", FullClassName(typeid(*this))); }
};

/// `Model`: a scene component (a behaviour placed on a scene object) that holds nothing and does
/// nothing; the framework offers it as a base, and no game class derives from it.
class Model : public engine::Behaviour {
    ENGINE_COMPONENT(Model)
};

} // namespace TorvaneFramework::Runtime::Core

/// A plain-object controller (root namespace, as the framework names it).
template <class T> class SingletonController : public TorvaneFramework::Runtime::Core::Singleton<T> {
public:
    engine::Event<> onInitPre;
    engine::Event<> onInitCompleted;

    virtual void Init() {}
    virtual void Clear() {}
};

/// A component that reads the frame counter and its update interval every frame; its
/// `IntervalUpdate()` does nothing (no game class derives from it).
class MonoObject : public engine::Behaviour {
    ENGINE_COMPONENT(MonoObject)
    virtual int UpdateInterval() const { return 3; }
    void IntervalUpdate() {}
    void Update() override;

private:
    int lastFrame_ = 0;
    int interval_ = 3;
};
