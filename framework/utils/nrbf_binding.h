#pragma once
/// Binds C++ record types to the NRBF codec. A record type declares its class name and its fields
/// once, and that declaration drives the schema, writing and reading:
///
///     struct SkinData {
///         std::int32_t ID = 0;
///         bool IsUnlocked = false;
///         static constexpr std::string_view NrbfClassName = "SkinData";
///         template <class V> static void NrbfFields(V&& v) {
///             v("ID", &SkinData::ID);
///             v("IsUnlocked", &SkinData::IsUnlocked);
///         }
///     };
///
/// Field types: std::int32_t (Int32), bool (Boolean) and std::optional<RecordList<E>> (a nullable
/// list of another record type E). A root type also names the script library written into the
/// stream: `static constexpr std::string_view NrbfLibraryName = "Name, Version=..., ...";`.

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/utils/decode_error.h"
#include "framework/utils/nrbf_document.h"
#include "framework/utils/nrbf_reader.h"
#include "framework/utils/nrbf_schema.h"
#include "framework/utils/nrbf_writer.h"
#include "framework/utils/record_list.h"

namespace TorvaneFramework::Runtime::Utils {

/// A type that declares `NrbfClassName` and `NrbfFields`.
template <class T>
concept NrbfRecordType = requires {
    { T::NrbfClassName } -> std::convertible_to<std::string_view>;
};

/// A record type that can be the root of a file (it also names the script library).
template <class T>
concept NrbfRootType = NrbfRecordType<T> && requires {
    { T::NrbfLibraryName } -> std::convertible_to<std::string_view>;
};

namespace detail {

template <class M> struct NrbfListField : std::false_type {};
template <class E> struct NrbfListField<std::optional<RecordList<E>>> : std::true_type { using Element = E; };

template <class T, class P> using NrbfFieldType = std::remove_cvref_t<decltype(std::declval<T&>().*std::declval<P>())>;

template <class M> inline constexpr bool kUnsupportedField = false;

} // namespace detail

/// Adds T (and, first time round, the record types of its list fields) to `schema`; returns T's
/// class index. A class already present by name is not added again.
template <NrbfRecordType T> int RegisterNrbfClass(NrbfSchema& schema) {
    if (int found = schema.FindClass(T::NrbfClassName); found >= 0) {
        return found;
    }
    const int index = schema.AddClass(std::string(T::NrbfClassName));
    T::NrbfFields([&](std::string_view name, auto member) {
        using M = detail::NrbfFieldType<T, decltype(member)>;
        if constexpr (std::is_same_v<M, std::int32_t>) {
            schema.AddMember(index, std::string(name), NrbfMemberType::Int32);
        } else if constexpr (std::is_same_v<M, bool>) {
            schema.AddMember(index, std::string(name), NrbfMemberType::Boolean);
        } else if constexpr (detail::NrbfListField<M>::value) {
            const int element = RegisterNrbfClass<typename detail::NrbfListField<M>::Element>(schema);
            schema.AddMember(index, std::string(name), NrbfMemberType::List, element);
        } else {
            static_assert(detail::kUnsupportedField<M>,
                          "record fields are std::int32_t, bool or optional<RecordList<E>>");
        }
    });
    return index;
}

/// The schema of the files whose root is a T, built once.
template <NrbfRootType T> const NrbfSchema& NrbfSchemaFor() {
    static const NrbfSchema schema = [] {
        NrbfSchema s{std::string(T::NrbfLibraryName)};
        s.SetRootClass(RegisterNrbfClass<T>(s));
        return s;
    }();
    return schema;
}

/// Appends `obj` (a record of class `classIndex` in `schema`) and everything it holds to `doc`;
/// returns its node.
template <NrbfRecordType T>
std::int32_t AddNrbfRecord(NrbfDocument& doc, const NrbfSchema& schema, int classIndex, const T& obj) {
    const auto& members = schema.Class(classIndex).members;
    const std::int32_t node = doc.AddNode(NrbfNodeKind::Record, classIndex, static_cast<std::uint32_t>(members.size()));
    std::uint32_t i = 0;
    T::NrbfFields([&](std::string_view, auto member) {
        using M = detail::NrbfFieldType<T, decltype(member)>;
        const M& field = obj.*member;
        if constexpr (std::is_same_v<M, std::int32_t>) {
            doc.Value(node, i) = NrbfValue::Int32(field);
        } else if constexpr (std::is_same_v<M, bool>) {
            doc.Value(node, i) = NrbfValue::Boolean(field);
        } else {
            if (field) {
                const int element = members[i].elementClass;
                const auto& list = *field;
                const std::int32_t listNode = doc.AddNode(NrbfNodeKind::List, element, 3);
                const std::int32_t arrayNode = doc.AddNode(NrbfNodeKind::Array, element,
                                                           static_cast<std::uint32_t>(list.Count()), list.Capacity());
                doc.Value(listNode, kListItems) = NrbfValue::Reference(arrayNode);
                doc.Value(listNode, kListSize) = NrbfValue::Int32(list.Count());
                doc.Value(listNode, kListVersion) = NrbfValue::Int32(list.Version());
                for (std::int32_t k = 0; k < list.Count(); ++k) {
                    const std::int32_t child = AddNrbfRecord(doc, schema, element, list[static_cast<std::size_t>(k)]);
                    doc.Value(arrayNode, static_cast<std::uint32_t>(k)) = NrbfValue::Reference(child);
                }
                doc.Value(node, i) = NrbfValue::Reference(listNode);
            } else {
                doc.Value(node, i) = NrbfValue::Null();
            }
        }
        ++i;
    });
    return node;
}

/// Builds a T from record node `node` of a document that ReadNrbf validated against `schema` (or
/// that was built for it). Shared elements are copied. Throws NrbfError when the graph is nested
/// deeper than kNrbfMaxNesting.
template <NrbfRecordType T>
T ReadNrbfRecord(const NrbfDocument& doc, const NrbfSchema& schema, std::int32_t node, int depth = 0) {
    if (depth > kNrbfMaxNesting) {
        throw NrbfError("object graph nested more than " + std::to_string(kNrbfMaxNesting) + " levels deep",
                        doc.Node(node).offset);
    }
    T obj{};
    std::uint32_t i = 0;
    T::NrbfFields([&](std::string_view, auto member) {
        using M = detail::NrbfFieldType<T, decltype(member)>;
        M& field = obj.*member;
        const NrbfValue& v = doc.Value(node, i);
        if constexpr (std::is_same_v<M, std::int32_t>) {
            field = v.data;
        } else if constexpr (std::is_same_v<M, bool>) {
            field = v.data != 0;
        } else {
            using E = typename detail::NrbfListField<M>::Element;
            if (v.kind == NrbfValueKind::Reference) {
                const std::int32_t listNode = v.data;
                const std::int32_t arrayNode = doc.Value(listNode, kListItems).data;
                const NrbfNode& array = doc.Node(arrayNode);
                std::vector<E> items;
                items.reserve(array.valueCount);
                for (std::uint32_t k = 0; k < array.valueCount; ++k) {
                    items.push_back(ReadNrbfRecord<E>(doc, schema, doc.Value(arrayNode, k).data, depth + 1));
                }
                field = RecordList<E>::Restore(std::move(items), array.length, doc.Value(listNode, kListVersion).data);
            } else {
                field.reset();
            }
        }
        ++i;
    });
    return obj;
}

/// The document of `obj` as the root (replacing the contents of `doc`).
template <NrbfRootType T> void ToNrbfDocument(const T& obj, NrbfDocument& doc) {
    const NrbfSchema& schema = NrbfSchemaFor<T>();
    doc.Clear();
    doc.root = AddNrbfRecord(doc, schema, schema.RootClass(), obj);
}

/// The root record of a document validated for NrbfSchemaFor<T>().
template <NrbfRootType T> T FromNrbfDocument(const NrbfDocument& doc) {
    return ReadNrbfRecord<T>(doc, NrbfSchemaFor<T>(), doc.root);
}

/// Serialises `obj` as one MS-NRBF stream, replacing the contents of `out`.
template <NrbfRootType T> void EncodeNrbf(const T& obj, std::vector<std::uint8_t>& out) {
    thread_local NrbfDocument doc; // reused: no allocation per call once warm
    ToNrbfDocument(obj, doc);
    out.clear();
    WriteNrbf(doc, NrbfSchemaFor<T>(), out);
}

/// Reads one MS-NRBF stream whose root is a T. Throws NrbfError (see ReadNrbf).
template <NrbfRootType T> T DecodeNrbf(std::span<const std::uint8_t> bytes) {
    thread_local NrbfDocument doc;
    ReadNrbf(bytes, NrbfSchemaFor<T>(), doc);
    return FromNrbfDocument<T>(doc);
}

} // namespace TorvaneFramework::Runtime::Utils
