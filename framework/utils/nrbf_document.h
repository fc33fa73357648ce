#pragma once
/// A decoded object graph in a form independent of C++ types: the NRBF reader produces it, the
/// writer consumes it, and the typed binding (nrbf_binding.h) converts it to and from records.
///
/// Nodes are records (a class of the schema), lists (the platform list class over an element class)
/// and arrays (a list's item array). Values are flat: node `n` owns `values[n.firstValue ..
/// n.firstValue + n.valueCount)`. A record has one value per schema member; a list has three
/// (`_items`, `_size`, `_version`); an array stores its leading non-null slots only and `length`
/// counts every slot, so a huge but empty capacity costs nothing.
///
/// A document returned by the reader is validated: every reference targets a node of the kind and
/// class its member declares, and each list's `_size` equals its array's stored slots.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TorvaneFramework::Runtime::Utils {

enum class NrbfValueKind : std::uint8_t { Null, Int32, Boolean, Reference };

/// One member value or array slot.
struct NrbfValue {
    NrbfValueKind kind = NrbfValueKind::Null;
    std::int32_t data = 0; ///< Int32 value, Boolean 0/1, or the referenced node's index.

    static NrbfValue Null() { return {}; }
    static NrbfValue Int32(std::int32_t v) { return {NrbfValueKind::Int32, v}; }
    static NrbfValue Boolean(bool v) { return {NrbfValueKind::Boolean, v ? 1 : 0}; }
    static NrbfValue Reference(std::int32_t node) { return {NrbfValueKind::Reference, node}; }
};

enum class NrbfNodeKind : std::uint8_t { Record, List, Array };

/// One object of the graph.
struct NrbfNode {
    NrbfNodeKind kind = NrbfNodeKind::Record;
    std::int32_t classIndex = 0;  ///< Record: its class; List and Array: the element class.
    std::uint32_t firstValue = 0; ///< First of this node's values.
    std::uint32_t valueCount = 0; ///< Record: member count; List: 3; Array: stored (leading) slots.
    std::int32_t length = 0;      ///< Array: number of slots (the list's capacity).
    std::int32_t objectId = 0;    ///< Reader: the id in the stream (for messages); writer ignores it.
    std::size_t offset = 0;       ///< Reader: offset of the node's record in the stream.
};

/// Value positions inside a list node.
inline constexpr std::uint32_t kListItems = 0;
inline constexpr std::uint32_t kListSize = 1;
inline constexpr std::uint32_t kListVersion = 2;

/// The graph: nodes, their values, and the root node.
struct NrbfDocument {
    std::vector<NrbfNode> nodes;
    std::vector<NrbfValue> values;
    std::int32_t root = -1;

    /// Appends a node with `valueCount` null values and returns its index.
    std::int32_t AddNode(NrbfNodeKind kind, std::int32_t classIndex, std::uint32_t valueCount,
                         std::int32_t length = 0) {
        NrbfNode node;
        node.kind = kind;
        node.classIndex = classIndex;
        node.firstValue = static_cast<std::uint32_t>(values.size());
        node.valueCount = valueCount;
        node.length = length;
        nodes.push_back(node);
        values.resize(values.size() + valueCount);
        return static_cast<std::int32_t>(nodes.size()) - 1;
    }
    /// Value `i` of node `n`.
    NrbfValue& Value(std::int32_t n, std::uint32_t i) {
        return values[nodes[static_cast<std::size_t>(n)].firstValue + i];
    }
    const NrbfValue& Value(std::int32_t n, std::uint32_t i) const {
        return values[nodes[static_cast<std::size_t>(n)].firstValue + i];
    }
    const NrbfNode& Node(std::int32_t n) const { return nodes[static_cast<std::size_t>(n)]; }
    void Clear() {
        nodes.clear();
        values.clear();
        root = -1;
    }
};

} // namespace TorvaneFramework::Runtime::Utils
