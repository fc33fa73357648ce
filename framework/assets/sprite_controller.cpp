/*
 * Loads the textures of the "Sprite" folder as soon as the controller is constructed and makes
 * sprites from them by name. Until the load finishes the list is empty, so GetSprite logs an error
 * and returns null.
 */
#include "framework/assets/sprite_controller.h"

#include "engine/core/log.h"
#include "framework/assets/address_load_util.h"

SpriteController::SpriteController() {
    Init();
}

void SpriteController::Init() {
    SingletonController<SpriteController>::Init();
    InitAsync().Forget();
}

engine::Task<> SpriteController::InitAsync() {
    engine::Log::Info("SpriteController init");
    onInitPre.Raise();
    std::vector<std::shared_ptr<engine::Texture>> list =
        co_await TorvaneFramework::Runtime::Utils::AddressLoadUtil::LoadAssets_Awaitable<engine::Texture>("Sprite", 1);
    // The list is stored before onInitCompleted is raised, so listeners can already call
    // GetSprite.
    sprites = std::move(list);
    engine::Log::Info("sprite init completed,config count {0}", sprites.size());
    onInitCompleted.Raise();
}

std::shared_ptr<engine::Sprite> SpriteController::GetSprite(const std::string& name) {
    for (const std::shared_ptr<engine::Texture>& t : sprites) {
        if (t && t->Name() == name) {
            // A 64 x 32 texture gives the rect (0, 0, 64, 32).
            engine::Rect whole{0.0f, 0.0f, static_cast<float>(t->Width()), static_cast<float>(t->Height())};
            return engine::Sprite::Create(t, whole, engine::Vec2(0.5f, 0.5f));
        }
    }
    engine::Log::Error("Texture is null:{0}", name);
    return nullptr;
}
