#include "framework/assets/config_controller.h"

#include "framework/assets/address_load_util.h"

namespace TorvaneFramework::Runtime::Config {

ConfigController::ConfigController() {
    Init();
}

void ConfigController::Init() {
    // The base Init() is deliberately not called: this registry logs its own start.
    InitAsync().Forget();
}

engine::Task<> ConfigController::InitAsync() {
    engine::Log::Info("ConfigController init");
    onInitPre.Raise();
    std::vector<std::shared_ptr<IConfig>> list =
        co_await Utils::AddressLoadUtil::LoadAssets_Awaitable<IConfig>("Config", 1);
    configs = std::move(list);
    engine::Log::Info("config init completed,config count {0}", configs->size());
    onInitCompleted.Raise();
}

} // namespace TorvaneFramework::Runtime::Config
