#pragma once
/// `WordController`: hands out pooled floating words made from the templates in the built-in
/// resources, and starts icon flights. A word is re-used once it has finished (its object is
/// inactive again); the pools also list the words that are still playing.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/types.h"
#include "framework/core/controller.h"
#include "framework/ui/picture_word.h"
#include "framework/ui/text_word.h"

class FlutterImage;

namespace engine {
class Sprite;
class Transform;
} // namespace engine

namespace TorvaneFramework::Runtime::UI {

class WordController : public Core::Controller<WordController> {
    ENGINE_COMPONENT(WordController)

    static constexpr const char* PictureWord_Path = "Prefabs/UI/PictureWord";
    static constexpr const char* PictureWord_AttackDamage_Path = "Prefabs/UI/PictureWord_AttackDamage";
    static constexpr const char* TextWord_Upward_Path = "Prefabs/UI/TextWord_Upward";
    static constexpr const char* FlutterImage_Path = "Prefabs/UI/FlutterImage";

    std::vector<engine::Ref<PictureWord>> pictureWordCache;
    std::vector<engine::Ref<TextWord>> textWordCache;

    /// A picture word made from the template at `path`, showing `value` at `scrrenPos` (anchored
    /// position when `isUIPos`, else a world position) under `canvasParent`: a finished word of that
    /// template from the pool, or a new one. Null (with an error line) when the template is missing.
    PictureWord* GetPictureWord(engine::Transform* canvasParent, engine::Vec3 scrrenPos, bool isUIPos,
                                const std::string& path, int value);
    PictureWord* GetPictureWord_AttackDamage(engine::Transform* canvasParent, engine::Vec3 startPos, bool isUIPos,
                                             int value);
    /// The same for text words.
    TextWord* GetTextWord(engine::Transform* canvasParent, engine::Vec3 scrrenPos, bool isUIPos,
                          const std::string& path, const std::string& content);
    TextWord* GetTextWord_Upward(engine::Transform* canvasParent, engine::Vec3 startPos, bool isUIPos,
                                 const std::string& content);
    /// A rising text word at the centre of the screen manager's popup canvas.
    TextWord* GetTextWord_Upward(const std::string& content);
    /// Puts a finished word back into its pool (anything but a picture or text word is ignored).
    void Recycle(Word* word);
    /// A copy of the resource template at `path` under `canvasParent`, as its T component; null
    /// (with an error line) when there is none.
    template <class T> T* Get(engine::Transform* canvasParent, const std::string& path) {
        engine::GameObject* go = Spawn(canvasParent, path);
        T* c = go ? go->GetComponent<T>() : nullptr;
        if (go && !c) {
            engine::Log::Error("Prefab {0} has no {1}", path, T::kTypeName);
        }
        return c;
    }
    /// Copies the icon-flight template under the popup canvas and starts the flight on it.
    FlutterImage* GetFlutterImage(std::shared_ptr<engine::Sprite> sprite, engine::Transform* worldPos,
                                  engine::Vec3 targetWorldPos, int totalSpriteCount = 1, float moveTime = 0.5f,
                                  int millisecondsIntervel = 300, std::function<void()> onEveryReachedCallback = {},
                                  std::function<void()> onCompleted = {}, bool fadeOut = true,
                                  float fadeOutTime = 0.2f);

private:
    engine::GameObject* Spawn(engine::Transform* canvasParent, const std::string& path);
    engine::Transform* PopupCanvas();
};

} // namespace TorvaneFramework::Runtime::UI
