#pragma once
/// `ConfigController`: the registry of the configuration assets in the built-in resource folder
/// "Config". Created on first access; its constructor starts the load (`Init`), which finishes a
/// few frames later with `onInitCompleted`. Ask `GetConfig` after that.

#include <memory>
#include <optional>
#include <vector>

#include "engine/async/task.h"
#include "framework/core/config.h"
#include "framework/core/controller.h"
#include "framework/core/type_name.h"

namespace TorvaneFramework::Runtime::Config {

class ConfigController : public SingletonController<ConfigController> {
public:
    /// Starts loading (calls Init()).
    ConfigController();

    /// Starts the asynchronous load of every IConfig of the folder "Config" and returns at once
    /// (logs "ConfigController init", raises onInitPre; when done, logs
    /// "config init completed,config count {0}" and raises onInitCompleted).
    void Init() override;

    /// The first loaded configuration that is a T (a subclass counts), in load order; null with
    /// the error line "config {0} is not exist!" when there is none, or when the load has not
    /// finished yet.
    template <class T> std::shared_ptr<T> GetConfig() {
        if (configs) {
            for (const std::shared_ptr<IConfig>& c : *configs) {
                if (auto t = std::dynamic_pointer_cast<T>(c)) {
                    return t;
                }
            }
        }
        engine::Log::Error("config {0} is not exist!", Core::FullClassNameOf<T>());
        return nullptr;
    }

    /// The loaded configurations; no list until the load has finished.
    std::optional<std::vector<std::shared_ptr<IConfig>>> configs;

private:
    engine::Task<> InitAsync();
};

} // namespace TorvaneFramework::Runtime::Config
