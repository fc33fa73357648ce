#pragma once
/// Writer of MS-NRBF streams as the platform's binary object serialiser writes them (member types
/// always present): header, the library record right before the first class record, the objects
/// breadth-first from the root with ids in order of first reference, a full class record for the
/// first object of each class and ClassWithId for the later ones, null runs merged into
/// ObjectNull / ObjectNullMultiple256 / ObjectNullMultiple, and the end record. For the graphs the
/// game stores the bytes equal the platform's.

#include <cstdint>
#include <vector>

#include "framework/utils/nrbf_document.h"
#include "framework/utils/nrbf_schema.h"

namespace TorvaneFramework::Runtime::Utils {

/// Serialises the graph reachable from `doc.root` and appends the stream to `out`. The document
/// must be well-formed for `schema` (as the binding and the reader make it); throws
/// std::logic_error when it is not.
void WriteNrbf(const NrbfDocument& doc, const NrbfSchema& schema, std::vector<std::uint8_t>& out);

} // namespace TorvaneFramework::Runtime::Utils
