#pragma once
/// Bases of configuration data assets: a table is a class derived from `IConfig` whose serialised
/// fields are its rows. `ExcelConfig` is the intermediate base for tables made from spreadsheets.
/// Both are data assets of the engine (engine/assets/data_asset.h): a table's file is JSON naming
/// its registered class in `$type`.

#include "engine/assets/data_asset.h"

namespace TorvaneFramework::Runtime::Config {

class IConfig : public engine::DataAsset {};

class ExcelConfig : public IConfig {};

} // namespace TorvaneFramework::Runtime::Config
