#pragma once
/// The level table "LevelConfig": one row per level, in table order. Rows are only ever appended,
/// so a challenge level's position among the challenge rows never changes.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/data_asset.h"
#include "framework/core/config.h"

/// One level row.
struct LevelConfigData : engine::Serializable {
    std::int32_t ID = 0;          ///< The row's key.
    std::string TemplatePath;     ///< Package location of the level's template.
    std::int32_t Mode = 0;        ///< 0 normal, 1 challenge (LevelType); any other value is neither.
    std::int32_t LevelUnlock = 0; ///< Challenge rows: passed normal levels needed to unlock it.

    void VisitFields(engine::FieldVisitor& v) override;
};

class LevelConfig : public TorvaneFramework::Runtime::Config::IConfig {
    ENGINE_DATA_ASSET(LevelConfig)

    std::vector<LevelConfigData> datas;

    /// The rows in table order.
    const std::vector<LevelConfigData>& Datas() const { return datas; }

    void VisitFields(engine::FieldVisitor& v) override;
};
