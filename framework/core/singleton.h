#pragma once
/// One-instance bases. `Singleton<T>` is a plain object created on first access;
/// `MonoSingleton<T>` is a component found in the loaded scene on first access, or created on a
/// new scene object named after the class when the scene has none. T is the derived class itself.

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "framework/core/type_name.h"

namespace TorvaneFramework::Runtime::Core {

template <class T> class Singleton {
public:
    /// The one instance, created with its default constructor on first access
    /// (logging "new Singleton <full class name>"). It lives until the process ends.
    static T& Instance() {
        if (!instance) {
            instance = new T();
            engine::Log::Info("new Singleton {0}", FullClassNameOf<T>());
        }
        return *instance;
    }
    /// Whether the instance exists (without creating it).
    static bool HasInstance() { return instance != nullptr; }
    /// Test support only: forgets the instance so the next access creates a fresh one.
    /// The game never calls it (a singleton lives until the process ends).
    static void ResetInstanceForTests() {
        delete instance;
        instance = nullptr;
    }

protected:
    Singleton() = default;
    virtual ~Singleton() = default;

private:
    static inline T* instance = nullptr;
};

template <class T> class MonoSingleton : public engine::Behaviour {
public:
    /// The one component: the stored one while its object lives; else the first active T in the
    /// loaded scene; else a new object named after the class with a bare T (logging
    /// "new MonoSingleton <full class name>").
    static T& Instance() {
        if (!instance) {
            if (T* found = engine::FindFirstObjectOfType<T>()) {
                instance = found;
            } else {
                engine::GameObject* go = engine::World::Current().CreateGameObject(FullClassNameOf<T>());
                instance = go->AddComponent<T>();
                engine::Log::Info("new MonoSingleton {0}", FullClassNameOf<T>());
            }
        }
        return *instance.Get();
    }
    static bool HasInstance() { return static_cast<bool>(instance); }

private:
    static inline engine::Ref<T> instance;
};

} // namespace TorvaneFramework::Runtime::Core
