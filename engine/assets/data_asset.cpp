/*
 * Keeps one process-wide table of data-asset classes, indexed by name and by type. The entries own
 * the data and both maps point into them. Nothing here locks, so registration must not overlap
 * with other calls.
 */
#include "engine/assets/data_asset.h"

#include <unordered_map>

namespace engine {

namespace {
struct Registry {
    std::vector<std::unique_ptr<DataAssetRegistry::Entry>> entries;
    std::unordered_map<std::string, DataAssetRegistry::Entry*> byName;
    std::unordered_map<std::type_index, DataAssetRegistry::Entry*> byType;
};
Registry& Get() {
    static Registry r;
    return r;
}
} // namespace

void DataAssetRegistry::Register(Entry entry) {
    Registry& r = Get();
    if (auto it = r.byType.find(entry.type); it != r.byType.end()) {
        // The old name goes first, since the new entry may use another. Assigning in place keeps
        // pointers returned by Find valid.
        r.byName.erase(it->second->name);
        *it->second = std::move(entry);
        r.byName[it->second->name] = it->second;
        return;
    }
    // Each entry has its own allocation, so growth of the vector does not move it.
    r.entries.push_back(std::make_unique<Entry>(std::move(entry)));
    Entry* e = r.entries.back().get();
    r.byName[e->name] = e;
    r.byType[e->type] = e;
}

const DataAssetRegistry::Entry* DataAssetRegistry::Find(std::string_view name) {
    Registry& r = Get();
    auto it = r.byName.find(std::string(name));
    return it == r.byName.end() ? nullptr : it->second;
}

const DataAssetRegistry::Entry* DataAssetRegistry::Find(std::type_index type) {
    Registry& r = Get();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

} // namespace engine
