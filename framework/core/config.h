#pragma once
/// Bases of configuration data assets: a table is a class derived from `IConfig` whose serialised
/// fields are its rows. `ExcelConfig` is the intermediate base for tables made from spreadsheets.

#include "engine/core/asset.h"
#include "engine/core/fields.h"

namespace TorvaneFramework::Runtime::Config {

class IConfig : public engine::Asset, public engine::Serializable {
public:
    void VisitFields(engine::FieldVisitor&) override {}
};

class ExcelConfig : public IConfig {};

} // namespace TorvaneFramework::Runtime::Config
