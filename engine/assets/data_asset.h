#pragma once
/// `DataAsset`: an asset that holds only serialised fields (configuration tables, tuning sets).
/// Its file is JSON: `{"$type": "LevelConfig", "datas": [...]}`, the class named by `$type` and
/// registered by its module's register function (`engine::DataAssetRegistry::Register<T>();` in the
/// module's register_types.cpp). The fields are declared once in `VisitFields`.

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
