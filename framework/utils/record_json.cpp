/*
 * Converts between the node graph and JSON text in both directions. Printing starts at the root
 * and alternates between records and their lists, appending to one string; the root and its lists
 * are spread over lines, while list elements are printed compactly. Reading follows the same
 * alternation over the parsed JSON, guided by the schema, and adds nodes to the document as it
 * goes. The first fault throws with the path built up on the way down. In the graph a JSON list is
 * two nodes, a list node and the array it references.
 */
#include "framework/utils/record_json.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "framework/utils/record_list.h"

namespace TorvaneFramework::Runtime::Utils {

namespace {

using Json = nlohmann::json;

// Declared ahead because records print lists and lists print records. The indent is the column of
// the closing brace, and a negative one selects the one-line form.
void PrintRecord(const NrbfDocument& doc, const NrbfSchema& schema, std::int32_t node, int indent, std::string& out);

// A list's members; `indent` < 0 prints it on one line.
void PrintList(const NrbfDocument& doc, const NrbfSchema& schema, std::int32_t list, int indent, std::string& out) {
    // The items value and each element are followed as node indices without a check of their kind,
    // so the document must be validated first. The change counter is not printed, so reading the
    // text back sets it to the count.
    const NrbfNode& array = doc.Node(doc.Value(list, kListItems).data);
    const std::string count = std::to_string(doc.Value(list, kListSize).data);
    const std::string capacity = std::to_string(array.length);
    if (indent < 0) {
        out += "{\"Count\": " + count + ", \"Capacity\": " + capacity + ", \"Items\": [";
        for (std::uint32_t i = 0; i < array.valueCount; ++i) {
            out += i == 0 ? "" : ", ";
            PrintRecord(doc, schema, doc.Value(doc.Value(list, kListItems).data, i).data, -1, out);
        }
        out += "]}";
        return;
    }
    // For a list directly in the root, indent is 2: its members start at column 4, its elements at
    // 6 and its closing brace at 2.
    const std::string pad(static_cast<std::size_t>(indent + 2), ' ');
    out +=
        "{\n" + pad + "\"Count\": " + count + ",\n" + pad + "\"Capacity\": " + capacity + ",\n" + pad + "\"Items\": [";
    // An empty list closes its bracket on the same line.
    if (array.valueCount == 0) {
        out += "]\n";
    } else {
        out += "\n";
        for (std::uint32_t i = 0; i < array.valueCount; ++i) {
            out += pad + "  ";
            // The -1 carries down through nested lists, so an element stays on one line however
            // deep it goes.
            PrintRecord(doc, schema, doc.Value(doc.Value(list, kListItems).data, i).data, -1, out);
            out += i + 1 < array.valueCount ? ",\n" : "\n";
        }
        out += pad + "]\n";
    }
    out += std::string(static_cast<std::size_t>(indent), ' ') + "}";
}

void PrintValue(const NrbfDocument& doc, const NrbfSchema& schema, const NrbfMember& m, const NrbfValue& v, int indent,
                std::string& out) {
    switch (m.type) {
    case NrbfMemberType::Int32:
        out += std::to_string(v.data);
        break;
    case NrbfMemberType::Boolean:
        out += v.data != 0 ? "true" : "false";
        break;
    case NrbfMemberType::List:
        if (v.kind == NrbfValueKind::Reference) {
            PrintList(doc, schema, v.data, indent, out);
        } else {
            out += "null";
        }
        break;
    }
}

void PrintRecord(const NrbfDocument& doc, const NrbfSchema& schema, std::int32_t node, int indent, std::string& out) {
    const NrbfClass& cls = schema.Class(doc.Node(node).classIndex);
    if (indent < 0) {
        out += "{";
        for (std::uint32_t i = 0; i < cls.members.size(); ++i) {
            out += (i == 0 ? "\"" : ", \"") + cls.members[i].name + "\": ";
            PrintValue(doc, schema, cls.members[i], doc.Value(node, i), -1, out);
        }
        out += "}";
        return;
    }
    const std::string pad(static_cast<std::size_t>(indent + 2), ' ');
    out += "{\n";
    for (std::uint32_t i = 0; i < cls.members.size(); ++i) {
        out += pad + "\"" + cls.members[i].name + "\": ";
        // The list's closing brace has to line up with the member's name, so the value gets the
        // column the member starts at.
        PrintValue(doc, schema, cls.members[i], doc.Value(node, i), indent + 2, out);
        out += i + 1 < cls.members.size() ? ",\n" : "\n";
    }
    out += std::string(static_cast<std::size_t>(indent), ' ') + "}";
}

// ---- reading

[[noreturn]] void Bad(const std::string& path, const std::string& what) {
    throw std::invalid_argument("JSON " + path + ": " + what);
}

std::int32_t Int32At(const Json& j, const std::string& path) {
    // A number written with a fraction, such as 1.0, is refused here too.
    if (!j.is_number_integer()) {
        Bad(path, "expected an integer");
    }
    // The library keeps large positive integers as unsigned. Read as signed, 18446744073709551615
    // would become -1 and pass the range check below, so unsigned values are compared first.
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            Bad(path, "integer out of the Int32 range");
        }
        return static_cast<std::int32_t>(u);
    }
    auto v = j.get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
        Bad(path, "integer out of the Int32 range");
    }
    return static_cast<std::int32_t>(v);
}

// The capacity a platform list reaches when `count` elements are added one by one to an empty one.
std::int32_t GrownCapacity(std::int32_t count) {
    // Held in 64 bits so that doubling cannot overflow. A count of 5 goes 0, 4, 8 and gives 8; a
    // count of 0 stays 0.
    std::int64_t capacity = 0;
    while (capacity < count) {
        capacity = capacity == 0 ? 4 : capacity * 2;
        if (capacity > RecordList<int>::kMaxGrowCapacity) {
            capacity = count;
        }
    }
    return static_cast<std::int32_t>(capacity);
}

std::int32_t ParseRecord(const Json& j, const NrbfSchema& schema, int cls, const std::string& path, int depth,
                         NrbfDocument& doc);

std::int32_t ParseList(const Json& j, const NrbfSchema& schema, int element, const std::string& path, int depth,
                       NrbfDocument& doc) {
    if (!j.is_object()) {
        Bad(path, "expected a list object {\"Count\", \"Capacity\", \"Items\"} or null");
    }
    for (const auto& [key, value] : j.items()) {
        if (key != "Count" && key != "Capacity" && key != "Items" && key != "Version") {
            Bad(path + "." + key, "unknown member of a list");
        }
    }
    auto items = j.find("Items");
    if (items == j.end() || !items->is_array()) {
        Bad(path + ".Items", "expected an array of " + schema.Class(element).name);
    }
    // Makes the narrowing of the size to Int32 below lossless.
    if (items->size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        Bad(path + ".Items", "too many elements");
    }
    const auto count = static_cast<std::int32_t>(items->size());
    // A given Count is only checked against Items and never sets the size.
    if (j.contains("Count") && Int32At(j["Count"], path + ".Count") != count) {
        Bad(path + ".Count", "differs from the number of Items (" + std::to_string(count) + ")");
    }
    std::int32_t capacity = j.contains("Capacity") ? Int32At(j["Capacity"], path + ".Capacity") : GrownCapacity(count);
    // Also refuses a negative capacity, since count is at least 0.
    if (capacity < count) {
        Bad(path + ".Capacity", "smaller than the number of Items (" + std::to_string(count) + ")");
    }
    std::int32_t version = j.contains("Version") ? Int32At(j["Version"], path + ".Version") : count;
    const std::int32_t list = doc.AddNode(NrbfNodeKind::List, element, 3);
    // The array holds count values but has capacity slots, so the spare slots exist only as its
    // length.
    const std::int32_t array = doc.AddNode(NrbfNodeKind::Array, element, static_cast<std::uint32_t>(count), capacity);
    doc.Value(list, kListItems) = NrbfValue::Reference(array);
    doc.Value(list, kListSize) = NrbfValue::Int32(count);
    doc.Value(list, kListVersion) = NrbfValue::Int32(version);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string at = path + ".Items[" + std::to_string(i) + "]";
        // Parsing the child adds nodes to the document, so its index is taken first and the array
        // slot looked up afterwards, without relying on a slot reference staying valid.
        const std::int32_t child =
            ParseRecord((*items)[static_cast<std::size_t>(i)], schema, element, at, depth + 1, doc);
        doc.Value(array, static_cast<std::uint32_t>(i)) = NrbfValue::Reference(child);
    }
    return list;
}

std::int32_t ParseRecord(const Json& j, const NrbfSchema& schema, int cls, const std::string& path, int depth,
                         NrbfDocument& doc) {
    const NrbfClass& c = schema.Class(cls);
    // Depth rises by one for each list element entered, starting from 0 at the root, which bounds
    // the recursion.
    if (depth > kNrbfMaxNesting) {
        Bad(path, "nested too deeply");
    }
    if (!j.is_object()) {
        Bad(path, "expected a " + c.name + " object");
    }
    // Together with the missing-member test below, this requires the object to have exactly the
    // members of its class.
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (const auto& m : c.members) {
            known = known || m.name == key;
        }
        if (!known) {
            Bad(path + "." + key, "not a member of " + c.name);
        }
    }
    const std::int32_t node = doc.AddNode(NrbfNodeKind::Record, cls, static_cast<std::uint32_t>(c.members.size()));
    for (std::uint32_t i = 0; i < c.members.size(); ++i) {
        const NrbfMember& m = schema.Class(cls).members[i];
        const std::string at = path + "." + m.name;
        auto it = j.find(m.name);
        if (it == j.end()) {
            Bad(at, "missing");
        }
        NrbfValue v;
        switch (m.type) {
        case NrbfMemberType::Int32:
            v = NrbfValue::Int32(Int32At(*it, at));
            break;
        case NrbfMemberType::Boolean:
            // Strict on purpose of type: the numbers 0 and 1 are not taken as booleans.
            if (!it->is_boolean()) {
                Bad(at, "expected true or false");
            }
            v = NrbfValue::Boolean(it->get<bool>());
            break;
        case NrbfMemberType::List:
            // A null list must be written as null, since leaving the member out is an error. Depth
            // is passed on unchanged because only the elements count as a level.
            v = it->is_null() ? NrbfValue::Null()
                              : NrbfValue::Reference(ParseList(*it, schema, m.elementClass, at, depth, doc));
            break;
        }
        doc.Value(node, i) = v;
    }
    return node;
}

} // namespace

std::string NrbfDocumentToJson(const NrbfDocument& doc, const NrbfSchema& schema) {
    std::string out;
    PrintRecord(doc, schema, doc.root, 0, out);
    out += "\n";
    return out;
}

void NrbfDocumentFromJson(std::string_view json, const NrbfSchema& schema, NrbfDocument& out) {
    Json j;
    // Turns the library's parse error into the exception type used for faults in content, so
    // callers handle one type.
    try {
        j = Json::parse(json);
    } catch (const Json::parse_error& e) {
        throw std::invalid_argument(std::string("JSON: not valid JSON text: ") + e.what());
    }
    // Clearing waits until the text has parsed, so malformed text leaves out untouched. A fault
    // found later leaves it partly filled, with root not assigned from the parse.
    out.Clear();
    // Paths grow from "$" by member name and element index, as in "$.name.Items[2]".
    out.root = ParseRecord(j, schema, schema.RootClass(), "$", 0, out);
}

} // namespace TorvaneFramework::Runtime::Utils
