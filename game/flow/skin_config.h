#pragma once
/// The skin table "SkinConfig": one row per skin, in the order the skin screen lists them.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/data_asset.h"
#include "framework/core/config.h"

/// One skin row.
struct SkinConfigData : engine::Serializable {
    std::int32_t ID = 0;      ///< The row's key (1001 is the skin every new player owns).
    std::string TemplatePath; ///< Package location of the skin's template ("RunnerSkin_<ID>").
    std::string Icon;         ///< Package location of the skin's icon texture ("skin_<ID>").

    void VisitFields(engine::FieldVisitor& v) override;
};

class SkinConfig : public TorvaneFramework::Runtime::Config::IConfig {
    ENGINE_DATA_ASSET(SkinConfig)

    std::vector<SkinConfigData> datas;

    /// The rows in table order.
    const std::vector<SkinConfigData>& Datas() const { return datas; }

    void VisitFields(engine::FieldVisitor& v) override;
};
