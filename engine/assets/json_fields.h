#pragma once
/// Reading and writing serialised fields as JSON, over the same field declarations that drive the
/// instantiate copy (engine/core/fields.h). Number kinds are JSON numbers; vectors, colours
/// (r, g, b, a) and rects (x, y, width, height) are arrays; quaternions are Euler angles in
/// degrees ([x, y, z]); enums are names (numbers are accepted); lists are arrays; structs are
/// objects; asset references are locations (strings) and object references paths from the prefab
/// root ("." is the root, "Body/Head" a descendant, "#2" the third child). `null` clears a
/// reference. Fields missing from a file keep their defaults; a key that names no field, a value
/// of the wrong kind or a reference that cannot be followed is an error naming the JSON path.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/data_asset.h"
#include "engine/core/fields.h"

namespace engine {

/// Reads the fields of `target` from the JSON object in `source` (the whole file). Keys starting
/// with '$' are left to the caller. Throws AssetLoadError naming the file and the JSON path.
void ReadFieldsJson(Serializable& target, const AssetSource& source);
/// Writes the fields of `source` as a JSON object (two-space indented). Object references cannot
/// be written outside a prefab and are written as null.
std::string WriteFieldsJson(Serializable& source);

/// Reads a data asset file: `$type` names the registered class, the other keys are its fields.
std::shared_ptr<DataAsset> ReadDataAsset(const AssetSource& source);
/// Writes a data asset with its `$type`.
std::string WriteDataAssetJson(DataAsset& asset);

/// Registers a loader for an asset class whose file is a JSON object of its fields (T derives
/// from Asset and Serializable and is default-constructible).
template <class T> bool RegisterJsonFieldsLoader(std::vector<std::string> extensions) {
    return AssetLoaders::Register<T>(std::move(extensions), [](const AssetSource& src) -> std::shared_ptr<Asset> {
        auto asset = std::make_shared<T>();
        ReadFieldsJson(*asset, src);
        return asset;
    });
}

} // namespace engine
