/*
 * Keeps one process-wide list of loaders, picks one by asset class and file extension, and runs it
 * so that standard exceptions leave as AssetLoadError. Extensions are normalised at registration,
 * so lookups compare strings exactly and expect lower case with the dot. Lookups return pointers
 * into the list, which a later registration can move or overwrite, so registration has to come
 * first.
 */
#include "engine/assets/asset_loaders.h"

#include <algorithm>
#include <cctype>

#include "engine/assets/asset_error.h"
#include "engine/assets/sub_assets.h"

namespace engine {

namespace {
// Built on first use, so static initialisers in other files can register in any order.
std::vector<AssetLoader>& Loaders() {
    static std::vector<AssetLoader> loaders;
    return loaders;
}
bool Has(const std::vector<std::string>& list, std::string_view ext) {
    return std::find(list.begin(), list.end(), ext) != list.end();
}
void Normalise(std::vector<std::string>& extensions) {
    for (std::string& e : extensions) {
        // The "x" stands in for a file name, because ExtensionOf finds no extension in a name that
        // starts with its only dot: "PNG" becomes "x.PNG", then ".png".
        e = ExtensionOf("x" + (e.empty() || e[0] != '.' ? "." + e : e));
    }
}
} // namespace

void AssetLoaders::Register(std::type_index type, std::vector<std::string> extensions, AssetLoadFn load,
                            std::vector<std::string> alsoReads) {
    Normalise(extensions);
    Normalise(alsoReads);
    auto& all = Loaders();
    auto it = std::find_if(all.begin(), all.end(), [&](const AssetLoader& l) { return l.type == type; });
    AssetLoader loader{type, std::move(extensions), std::move(alsoReads), std::move(load)};
    if (it != all.end()) {
        *it = std::move(loader);
    } else {
        all.push_back(std::move(loader));
    }
}

const AssetLoader* AssetLoaders::Find(std::type_index type, std::string_view extension) {
    for (const AssetLoader& l : Loaders()) {
        if (l.type == type && (Has(l.extensions, extension) || Has(l.alsoReads, extension))) {
            return &l;
        }
    }
    return ForExtension(extension);
}

const AssetLoader* AssetLoaders::ForExtension(std::string_view extension) {
    for (const AssetLoader& l : Loaders()) {
        if (Has(l.extensions, extension)) {
            return &l;
        }
    }
    return nullptr;
}

std::shared_ptr<Asset> AssetLoaders::Load(const AssetLoader& loader, const AssetSource& source) {
    std::shared_ptr<Asset> asset;
    try {
        asset = loader.load(source);
    } catch (const AssetLoadError&) {
        // Passed on unchanged to keep its own file, JSON path and referrers; the std::exception
        // handler below would otherwise flatten them.
        throw;
    } catch (const AssetReferenceError& e) {
        throw AssetLoadError(source.file, "", e.what());
    } catch (const std::exception& e) {
        throw AssetLoadError(source.file, "", e.what());
    }
    if (!asset) {
        throw AssetLoadError(source.file, "", "the loader made no asset");
    }
    asset->SetName(source.name);
    asset->SetLocation(source.location);
    if (auto* container = dynamic_cast<SubAssetSource*>(asset.get())) {
        for (const std::shared_ptr<Asset>& sub : container->SubAssets()) {
            // A location the loader already gave is kept; otherwise sub-asset "coin" of "Icons"
            // becomes "Icons#coin".
            if (sub && sub->Location().empty()) {
                sub->SetLocation(source.location + "#" + sub->Name());
            }
        }
    }
    return asset;
}

std::string ExtensionOf(std::string_view fileName) {
    size_t slash = fileName.find_last_of('/');
    size_t dot = fileName.find_last_of('.');
    // A dot inside a folder name or at the start of the file name doesn't count: "a.b/c" and
    // "dir/.png" give "", while "a.tar.gz" gives ".gz".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash) || dot == 0 ||
        (slash != std::string_view::npos && dot == slash + 1)) {
        return {};
    }
    std::string ext(fileName.substr(dot));
    for (char& c : ext) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return ext;
}

std::string StemOf(std::string_view path) {
    size_t slash = path.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::string ext = ExtensionOf(name);
    return std::string(name.substr(0, name.size() - ext.size()));
}

} // namespace engine
