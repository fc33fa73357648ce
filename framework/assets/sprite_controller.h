#pragma once
/// `SpriteController`: the registry of the textures in the built-in resource folder "Sprite",
/// handing out sprites made from them by name. Created on first access; its constructor starts
/// the load (`Init`), which finishes a few frames later with `onInitCompleted`.

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/async/task.h"
#include "framework/core/controller.h"

class SpriteController : public SingletonController<SpriteController> {
public:
    /// Starts with an empty list and starts loading (calls Init()).
    SpriteController();

    /// Starts the asynchronous load of every texture of the folder "Sprite" and returns at once
    /// (logs "SpriteController init", raises onInitPre; when done, replaces `sprites`, logs
    /// "sprite init completed,config count {0}" and raises onInitCompleted).
    void Init() override;

    /// A new sprite over the whole of the first texture named exactly `name`: rect (0, 0, width,
    /// height), pivot at the centre. Null with the error line "Texture is null:<name>" when no
    /// texture has that name (also before the load has finished). Nothing is cached.
    std::shared_ptr<engine::Sprite> GetSprite(const std::string& name);

    /// The loaded textures, in load order.
    std::vector<std::shared_ptr<engine::Texture>> sprites;

private:
    engine::Task<> InitAsync();
};
