#pragma once
// Internal: the JSON field reader and writer on parsed JSON, shared by the prefab reader, the data
// asset reader and the scene reader. Only the forward declarations of nlohmann/json here.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/asset_loaders.h"
#include "engine/core/fields.h"

namespace engine {
class GameObject;
class Object;
} // namespace engine

namespace engine::detail {

/// What the writers build: keys in the order the fields are declared, so written files keep it.
using Json = nlohmann::ordered_json;
/// What the readers parse into: objects as sorted maps, which parse about 40 % faster than the
/// insertion-ordered ones and find a key by binary search. Key order means nothing to a reader,
/// except that a file with several unknown keys reports the first in sorted order.
using ParsedJson = nlohmann::json;

struct JsonReadContext {
    /// The file being read: its name for errors and the resolver for asset references.
    const AssetSource* source = nullptr;
    /// Finds a node of the prefab by path; empty outside prefabs (object references are errors).
    std::function<GameObject*(std::string_view path)> findNode;

    const std::string& File() const;
    [[noreturn]] void Fail(const std::string& jsonPath, std::string cause) const;
};

struct JsonWriteContext {
    /// The path of a node of the prefab being written, or nothing (written as null).
    std::function<std::optional<std::string>(const Object*)> pathOf;
};

/// Parses the source's bytes; malformed JSON throws AssetLoadError with line and column.
ParsedJson ParseJson(const AssetSource& source);
/// Reads the fields of `target` from `object`; `path` is its JSON path. Keys starting with '$'
/// and the keys in `skip` are not fields.
void ReadFields(Serializable& target, const ParsedJson& object, const JsonReadContext& ctx, std::string& path,
                std::string_view className, std::initializer_list<std::string_view> skip = {});
/// Writes the fields of `source` into `object` (which must be a JSON object).
void WriteFields(Serializable& source, Json& object, const JsonWriteContext& ctx);
/// A float as the shortest decimal that reads back as the same float.
double CleanFloat(float f);
/// "a string", "a number", ... for messages.
std::string KindOf(const ParsedJson& j);

} // namespace engine::detail
