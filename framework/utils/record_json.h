#pragma once
/// Object graphs as JSON, for tools and tests, in the layout of the reference files in
/// tests/data/nrbf: two-space indent, members in declaration order, a list as {"Count",
/// "Capacity", "Items"} with one element per line, null for a null list. Reading accepts that
/// layout with "Count" and "Capacity" optional and an optional "Version" (the list's change
/// counter; by default the count, as if each element had been added once, and the capacity the
/// one those adds give).

#include <string>
#include <string_view>

#include "framework/utils/nrbf_binding.h"
#include "framework/utils/nrbf_document.h"
#include "framework/utils/nrbf_schema.h"

namespace TorvaneFramework::Runtime::Utils {

/// The JSON text of a validated document (ends with a newline).
std::string NrbfDocumentToJson(const NrbfDocument& doc, const NrbfSchema& schema);

/// Parses JSON text into `out` for `schema`'s root class. Throws std::invalid_argument naming the
/// JSON path of the first fault (missing or unknown member, wrong type, value out of range).
void NrbfDocumentFromJson(std::string_view json, const NrbfSchema& schema, NrbfDocument& out);

/// JSON of a record.
template <NrbfRootType T> std::string RecordToJson(const T& obj) {
    NrbfDocument doc;
    ToNrbfDocument(obj, doc);
    return NrbfDocumentToJson(doc, NrbfSchemaFor<T>());
}

/// A record from JSON; throws std::invalid_argument (see NrbfDocumentFromJson).
template <NrbfRootType T> T RecordFromJson(std::string_view json) {
    NrbfDocument doc;
    NrbfDocumentFromJson(json, NrbfSchemaFor<T>(), doc);
    return FromNrbfDocument<T>(doc);
}

} // namespace TorvaneFramework::Runtime::Utils
