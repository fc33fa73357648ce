#pragma once
/// Reader of MS-NRBF streams (the record format of the platform's binary object serialiser) for the
/// classes of one schema. It trusts nothing: only the schema's record classes and the platform list
/// class over them are accepted (any other class is an error naming it), every length and count is
/// checked against the bytes left before it is used, inline records nest at most
/// `kNrbfMaxNesting` deep, unknown or unexpected record types are errors, and object ids are looked
/// up (the platform's writer can skip ids). Any library name is accepted.

#include <cstdint>
#include <span>

#include "framework/utils/nrbf_document.h"
#include "framework/utils/nrbf_schema.h"

namespace TorvaneFramework::Runtime::Utils {

/// Deepest nesting of records written inline inside another record's values.
inline constexpr int kNrbfMaxNesting = 32;

/// Parses one complete stream (header to end record, nothing after it) into `out` (cleared first)
/// and validates it against `schema`: the root must be a record of the schema's root class. Throws
/// NrbfError, naming what was wrong and where, for anything else.
void ReadNrbf(std::span<const std::uint8_t> bytes, const NrbfSchema& schema, NrbfDocument& out);

} // namespace TorvaneFramework::Runtime::Utils
