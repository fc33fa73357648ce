// The loaders of the asset module's own classes. Other modules register theirs the same way.

#include <vector>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/json_fields.h"
#include "engine/assets/prefab_io.h"
#include "engine/assets/sprite.h"
#include "engine/assets/text_asset.h"

namespace engine {

namespace {

std::shared_ptr<Asset> LoadTexture(const AssetSource& src) {
    return Texture::Decode(src.bytes.data(), src.bytes.size());
}

std::shared_ptr<Asset> LoadSprite(const AssetSource& src) {
    // A .sprite file describes the sprite in JSON. FillDefaults runs after the fields are read, so
    // it sees what the file set.
    if (src.extension == ".sprite") {
        auto sprite = std::make_shared<Sprite>();
        ReadFieldsJson(*sprite, src);
        sprite->FillDefaults();
        return sprite;
    }
    // An image asked for as a sprite: the whole image, sharing the texture loaded from the file.
    std::shared_ptr<Texture> texture;
    if (src.resolver) {
        texture = std::dynamic_pointer_cast<Texture>(src.resolver->Resolve(src.location, typeid(Texture)));
    } else {
        // Without a resolver there is no shared texture to ask for, so the image is decoded here
        // and this sprite gets a texture of its own.
        texture = Texture::Decode(src.bytes.data(), src.bytes.size());
    }
    // A 64 by 32 image gives the rectangle 0, 0, 64, 32.
    Rect whole{0.0f, 0.0f, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    return Sprite::Create(texture, whole, Vec2(0.5f, 0.5f));
}

std::shared_ptr<Asset> LoadAtlas(const AssetSource& src) {
    auto atlas = std::make_shared<SpriteAtlas>();
    ReadFieldsJson(*atlas, src);
    // Build works on the fields just read, so it has to follow ReadFieldsJson.
    atlas->Build();
    return atlas;
}

// Used for both Texture and Sprite. It is filled during static initialisation, so
// RegisterBuiltinLoaders must not be called from another file's static initialiser, which could
// run before it.
const std::vector<std::string> kImages = {".png", ".jpg", ".jpeg", ".tga", ".bmp"};

} // namespace

void RegisterBuiltinLoaders() {
    AssetLoaders::Register<Prefab>({".prefab"}, [](const AssetSource& s) { return ReadPrefab(s); });
    AssetLoaders::Register<SceneAsset>({".scene"}, [](const AssetSource& s) { return ReadSceneAsset(s); });
    AssetLoaders::Register<DataAsset>({".asset"}, [](const AssetSource& s) { return ReadDataAsset(s); });
    AssetLoaders::Register<Texture>(kImages, LoadTexture);
    AssetLoaders::Register<Sprite>({".sprite"}, LoadSprite, kImages);
    AssetLoaders::Register<SpriteAtlas>({".atlas"}, LoadAtlas);
    // The bytes are copied into a vector of the asset's own, so the text does not depend on the
    // source's buffer.
    AssetLoaders::Register<TextAsset>({".txt", ".json", ".csv", ".bytes", ".md", ".xml"}, [](const AssetSource& s) {
        return std::make_shared<TextAsset>(std::vector<std::uint8_t>(s.bytes.begin(), s.bytes.end()));
    });
}

} // namespace engine
