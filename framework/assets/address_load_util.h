#pragma once
/// `AddressLoadUtil`: loads the application's built-in resources (engine/assets/resources.h:
/// `assets/Resources/<folder>/...`, addressed by path without extension). The screen manager,
/// the audio controller and the configuration and sprite registries load through it.

#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/async/awaiters.h"
#include "engine/async/task.h"

namespace TorvaneFramework::Runtime::Utils {

class AddressLoadUtil {
public:
    /// The built-in resource at `addressOrLabel`, loaded asynchronously and awaited at the
    /// per-frame update timing: the object if it is a T, else null.
    template <class T> static engine::Task<engine::AssetResult<T>> LoadAsset_Task(std::string addressOrLabel) {
        std::shared_ptr<engine::ResourceRequest> request = engine::Resources::LoadAsync<T>(addressOrLabel);
        co_await request->Wait();
        co_return request->GetAsset<T>();
    }

    /// The same, as an awaitable task.
    template <class T> static engine::Task<engine::AssetResult<T>> LoadAsset_Awaitable(std::string addressOrLabel) {
        co_return co_await LoadAsset_Task<T>(std::move(addressOrLabel));
    }

    /// Every built-in resource of class T under the folder `addressOrLabel`, loaded synchronously
    /// and copied into a new list in the engine's order (by path); then waits `millisecondsDelay`
    /// ms of game time (per-frame update timing) and returns the list.
    template <class T>
    static engine::Task<std::vector<engine::AssetResult<T>>> LoadAssets_Task(std::string addressOrLabel,
                                                                             int millisecondsDelay) {
        std::vector<engine::AssetResult<T>> list = engine::Resources::LoadAll<T>(addressOrLabel);
        co_await engine::Delay(millisecondsDelay);
        co_return list;
    }

    /// The same, as an awaitable task (every caller passes 1).
    template <class T>
    static engine::Task<std::vector<engine::AssetResult<T>>> LoadAssets_Awaitable(std::string addressOrLabel,
                                                                                  int millisecondsDelay) {
        co_return co_await LoadAssets_Task<T>(std::move(addressOrLabel), millisecondsDelay);
    }
};

} // namespace TorvaneFramework::Runtime::Utils
