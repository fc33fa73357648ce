#pragma once
/// The classes an object file may hold, as the NRBF reader and writer see them: record classes with
/// Int32, Boolean and list-of-record members. The reader accepts these classes (and the platform
/// list class over them) and nothing else. Schemas for C++ record types are built by
/// `NrbfSchemaFor<T>()` (nrbf_binding.h); tests may build one by hand.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace TorvaneFramework::Runtime::Utils {

/// Type of one member of a record class.
enum class NrbfMemberType : std::uint8_t {
    Int32,   ///< Primitive Int32, 4 bytes little-endian.
    Boolean, ///< Primitive Boolean, one byte 0 or 1.
    List,    ///< Reference (or null) to a System.Collections.Generic.List`1 of a record class.
};

/// One member of a record class, in declaration order.
struct NrbfMember {
    std::string name;
    NrbfMemberType type = NrbfMemberType::Int32;
    int elementClass = -1; ///< For List: index of the element class in the schema.
};

/// One record class: its name (no namespace) and members in declaration order.
struct NrbfClass {
    std::string name;
    std::vector<NrbfMember> members;
};

/// The set of classes of one kind of file, with the library (assembly) name the writer puts into the
/// stream and the class the root object must have.
class NrbfSchema {
public:
    /// `libraryName` is written into the library record, e.g.
    /// "RunnerGame, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null". The reader accepts any.
    explicit NrbfSchema(std::string libraryName) : libraryName_(std::move(libraryName)) {}

    /// Adds a class without members and returns its index. Names must be unique.
    int AddClass(std::string name);
    /// Appends a member to class `classIndex`; `elementClass` only for List members.
    void AddMember(int classIndex, std::string name, NrbfMemberType type, int elementClass = -1);
    /// Sets the class the root object must have.
    void SetRootClass(int classIndex) { rootClass_ = classIndex; }

    /// Index of the class called `name`, or -1.
    int FindClass(std::string_view name) const;
    /// Index of the class whose platform list class name is `name` (any library text inside the
    /// brackets), or -1: "System.Collections.Generic.List`1[[SkinData, <library>]]" gives SkinData.
    int FindListClass(std::string_view name) const;

    const std::string& LibraryName() const { return libraryName_; }
    int RootClass() const { return rootClass_; }
    const std::vector<NrbfClass>& Classes() const { return classes_; }
    const NrbfClass& Class(int index) const { return classes_[static_cast<std::size_t>(index)]; }

    /// "System.Collections.Generic.List`1[[<element>, <library>]]" as the writer names the list class.
    const std::string& ListClassName(int elementClass) const {
        return listNames_[static_cast<std::size_t>(elementClass)];
    }
    /// "<element>[]", the member type name of a list's `_items`.
    const std::string& ArrayTypeName(int elementClass) const {
        return arrayNames_[static_cast<std::size_t>(elementClass)];
    }
    /// A comma-separated list of the accepted class names, for error messages.
    std::string DescribeClasses() const;

private:
    std::string libraryName_;
    std::vector<NrbfClass> classes_;
    std::vector<std::string> listNames_;
    std::vector<std::string> arrayNames_;
    int rootClass_ = 0;
};

/// Names of the three members of the platform list class, in its order.
inline constexpr std::string_view kListItemsMember = "_items";
inline constexpr std::string_view kListSizeMember = "_size";
inline constexpr std::string_view kListVersionMember = "_version";
/// Prefix of the platform's generic list class name.
inline constexpr std::string_view kListClassPrefix = "System.Collections.Generic.List`1[[";

} // namespace TorvaneFramework::Runtime::Utils
