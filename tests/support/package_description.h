#pragma once
// Descriptions of every asset of a package, for tests that compare two loads of the same content
// (the package's two modes): two loads must agree on each description. Link engine_assets.

#include <map>
#include <string>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/asset_paths.h"
#include "engine/assets/asset_type.h"
#include "engine/assets/data_asset.h"
#include "engine/assets/json_fields.h"
#include "engine/assets/package_manifest.h"
#include "engine/assets/prefab.h"
#include "engine/assets/prefab_io.h"
#include "engine/assets/resource_package.h"
#include "engine/assets/scene_asset.h"
#include "engine/assets/sprite.h"
#include "engine/assets/text_asset.h"
#include "engine/assets/texture.h"

namespace testing_support {
namespace package_description {
using namespace engine;

// A description of an asset that two loads of the same content must agree on.
inline std::string Describe(const std::shared_ptr<Asset>& asset) {
    if (!asset) {
        return "<no asset>";
    }
    std::string kind = ClassNameOf(typeid(*asset)) + " " + asset->Name() + " @" + asset->Location() + "\n";
    if (auto* p = dynamic_cast<Prefab*>(asset.get())) {
        return kind + WritePrefabJson(*p->Root());
    }
    if (auto* s = dynamic_cast<SceneAsset*>(asset.get())) {
        for (GameObject* r : s->Roots()) {
            kind += WritePrefabJson(*r);
        }
        return kind;
    }
    if (auto* d = dynamic_cast<DataAsset*>(asset.get())) {
        return kind + WriteDataAssetJson(*d);
    }
    if (auto* t = dynamic_cast<Texture*>(asset.get())) {
        return kind + std::to_string(t->Width()) + "x" + std::to_string(t->Height()) + " " +
               std::to_string(ContentHash64(t->Pixels().data(), t->Pixels().size()));
    }
    if (auto* a = dynamic_cast<SpriteAtlas*>(asset.get())) {
        kind += WriteFieldsJson(*a);
        for (auto& s : a->Sprites()) {
            kind += " " + s->Name() + ":" + WriteFieldsJson(*s);
        }
        return kind;
    }
    if (auto* s = dynamic_cast<Serializable*>(asset.get())) {
        return kind + WriteFieldsJson(*s);
    }
    if (auto* t = dynamic_cast<TextAsset*>(asset.get())) {
        return kind + std::string(t->Text());
    }
    return kind;
}

// Every asset of a package, described, plus each raw file's checksum.
inline std::map<std::string, std::string> DescribeAll(ResourcePackage& p) {
    std::map<std::string, std::string> out;
    for (const AssetInfo& info : p.GetAllAssetInfos()) {
        auto raw = p.LoadRawFileSync(info.assetPath);
        const auto& bytes = raw->GetRawFileData();
        std::string description = "raw file";
        if (AssetLoaders::ForExtension(ExtensionOf(info.assetPath))) {
            auto h = p.LoadAssetSync<Asset>(info.assetPath);
            description = Describe(h->GetAsset());
            h->Release();
        }
        out[info.assetPath] = info.location + " in " + info.bundleName + ": " + description + " raw " +
                              std::to_string(ContentHash64(bytes.data(), bytes.size()));
        raw->Release();
    }
    return out;
}

} // namespace package_description

using package_description::Describe;
using package_description::DescribeAll;

} // namespace testing_support
