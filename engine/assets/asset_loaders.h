#pragma once
/// The loader registry: how a file becomes an asset. Loaders are keyed by the asset class they
/// make (`std::type_index`) and list the file extensions they read. Modules register loaders for
/// their own asset types from their register functions at start-up (render: meshes and materials;
/// anim: controllers and clips; audio: clips), so the asset module never needs to know those classes:
///
///     AssetLoaders::Register<Mesh>({".mesh"}, [](const AssetSource& src) { return ParseMesh(src); });
///
/// A loader throws AssetLoadError (or any std::exception, reported with the file's name) when
/// the file is bad; it never logs by itself.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/asset.h"

namespace engine {

/// Follows references from one asset to others (asset fields, nested prefabs) within the store
/// the referring asset came from: the package, or the built-in resources.
class AssetResolver {
public:
    virtual ~AssetResolver() = default;
    /// The asset at `location` loaded by the loader for class `type` (or the default loader of the
    /// file's extension). Throws AssetReferenceError when there is no such asset, when it is of
    /// another class or when it includes the asset being loaded; rethrows the AssetLoadError of an
    /// asset that does not load.
    virtual std::shared_ptr<Asset> Resolve(std::string_view location, std::type_index type) = 0;
};

/// One file handed to a loader.
struct AssetSource {
    /// The file's name for messages: the package or resource root and the path inside it
    /// ("DefaultPackage/Levels/Level1.prefab").
    std::string file;
    /// The location (package) or resource path the asset is known by.
    std::string location;
    /// The asset's name: the file name without extension.
    std::string name;
    /// The file name extension, lower case, with the dot (".prefab").
    std::string extension;
    std::span<const std::uint8_t> bytes;
    /// Resolves references; null when the file is read on its own (then references fail).
    AssetResolver* resolver = nullptr;

    /// The bytes as text.
    std::string_view Text() const { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }
};

using AssetLoadFn = std::function<std::shared_ptr<Asset>(const AssetSource&)>;

struct AssetLoader {
    /// The class of the assets it makes.
    std::type_index type = typeid(void);
    /// Extensions it is the default loader of: used whenever a file of that kind is loaded and
    /// the caller asks for no class with a loader of its own.
    std::vector<std::string> extensions;
    /// Extensions it reads only when its own class is asked for (a `.png` is a Texture unless a
    /// Sprite is asked for).
    std::vector<std::string> alsoReads;
    AssetLoadFn load;
};

class AssetLoaders {
public:
    /// Registers (or replaces) the loader of class `type`: the default loader of `extensions`,
    /// and a reader of `alsoReads` when `type` is asked for. Call at start-up (static
    /// initialisers are fine), before the first load.
    static void Register(std::type_index type, std::vector<std::string> extensions, AssetLoadFn load,
                         std::vector<std::string> alsoReads = {});
    template <class T>
    static bool Register(std::vector<std::string> extensions, AssetLoadFn load,
                         std::vector<std::string> alsoReads = {}) {
        Register(std::type_index(typeid(T)), std::move(extensions), std::move(load), std::move(alsoReads));
        return true;
    }

    /// The loader for `type` that reads `extension`, else the default loader of `extension`; null
    /// when the extension has none.
    static const AssetLoader* Find(std::type_index type, std::string_view extension);
    /// The default loader of `extension`, or null.
    static const AssetLoader* ForExtension(std::string_view extension);

    /// Loads `source` with `loader`, naming the asset and giving it its location (sub-assets
    /// without one get "location#name"). Exceptions other than AssetLoadError are turned into one
    /// that names the file.
    static std::shared_ptr<Asset> Load(const AssetLoader& loader, const AssetSource& source);
};

/// The lower-case extension of a file name, with the dot ("" when there is none).
std::string ExtensionOf(std::string_view fileName);
/// The file name without directory and extension ("Levels/Level1.prefab" -> "Level1").
std::string StemOf(std::string_view path);

/// Registers the loaders of the asset module's own classes: prefabs, scenes, data assets, images,
/// sprites, atlases and text assets.
void RegisterBuiltinLoaders();

} // namespace engine
