#pragma once
/// `DataAsset`: an asset that holds only serialised fields (configuration tables, tuning sets).
/// Its file is JSON: `{"$type": "LevelConfig", "datas": [...]}`, the class named by `$type` and
/// registered with ENGINE_REGISTER_DATA_ASSET. The fields are declared once in `VisitFields`.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/fields.h"

namespace engine {

class DataAsset : public Asset, public Serializable {
public:
    /// The registered class name (the `$type` of its files).
    virtual const char* TypeName() const { return "DataAsset"; }
    /// Serialised fields; override and call the base first (see engine/core/fields.h).
    void VisitFields(FieldVisitor&) override {}
};

/// Data-asset classes by name, so files can name them.
class DataAssetRegistry {
public:
    /// A registered class: its name, a factory and its type.
    struct Entry {
        std::string name;
        std::function<std::shared_ptr<DataAsset>()> create;
        std::type_index type = typeid(void);
    };
    /// Registers (or re-registers) a class.
    static void Register(Entry entry);
    /// The class registered under `name`, or null.
    static const Entry* Find(std::string_view name);
    static const Entry* Find(std::type_index type);

    template <class T> static bool Register() {
        Register(Entry{T::kTypeName, [] { return std::shared_ptr<DataAsset>(std::make_shared<T>()); },
                       std::type_index(typeid(T))});
        return true;
    }
};

} // namespace engine

/// Names a data-asset class; put it first in the class body (leaves the access at public).
#define ENGINE_DATA_ASSET(T)                                                                                           \
public:                                                                                                                \
    static constexpr const char* kTypeName = #T;                                                                       \
    const char* TypeName() const override {                                                                            \
        return kTypeName;                                                                                              \
    }

/// Registers a data-asset class under its name; put it in the class's .cpp at namespace scope.
#define ENGINE_REGISTER_DATA_ASSET(T)                                                                                  \
    [[maybe_unused]] static const bool ENGINE_DATA_ASSET_CAT(kEngineDataAsset_, __COUNTER__) =                         \
        ::engine::DataAssetRegistry::Register<T>()
#define ENGINE_DATA_ASSET_CAT_INNER(a, b) a##b
#define ENGINE_DATA_ASSET_CAT(a, b) ENGINE_DATA_ASSET_CAT_INNER(a, b)
