/*
 * Builds the class table of a schema and answers lookups by class name or list class name. Classes
 * are added first and members afterwards, because members refer to classes by index. Three vectors
 * run in parallel, so one index selects a class, its list name and its array name.
 */
#include "framework/utils/nrbf_schema.h"

#include <stdexcept>

namespace TorvaneFramework::Runtime::Utils {

int NrbfSchema::AddClass(std::string name) {
    if (FindClass(name) >= 0) {
        throw std::invalid_argument("NRBF schema: class '" + name + "' added twice");
    }
    // Both derived names are built before `name` is moved into the class entry.
    listNames_.push_back(std::string(kListClassPrefix) + name + ", " + libraryName_ + "]]");
    arrayNames_.push_back(name + "[]");
    classes_.push_back(NrbfClass{std::move(name), {}});
    return static_cast<int>(classes_.size()) - 1;
}

void NrbfSchema::AddMember(int classIndex, std::string name, NrbfMemberType type, int elementClass) {
    if (classIndex < 0 || classIndex >= static_cast<int>(classes_.size())) {
        throw std::out_of_range("NRBF schema: no class " + std::to_string(classIndex));
    }
    // The element class must already be added; a class may hold a list of itself.
    if (type == NrbfMemberType::List && (elementClass < 0 || elementClass >= static_cast<int>(classes_.size()))) {
        throw std::out_of_range("NRBF schema: list member '" + name + "' has no element class");
    }
    classes_[static_cast<std::size_t>(classIndex)].members.push_back(
        NrbfMember{std::move(name), type, type == NrbfMemberType::List ? elementClass : -1});
}

int NrbfSchema::FindClass(std::string_view name) const {
    for (std::size_t i = 0; i < classes_.size(); ++i) {
        if (classes_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int NrbfSchema::FindListClass(std::string_view name) const {
    if (!name.starts_with(kListClassPrefix) || !name.ends_with("]]")) {
        return -1;
    }
    // The subtraction cannot wrap: the prefix ends in "[[", so it cannot overlap the closing "]]".
    std::string_view inner = name.substr(kListClassPrefix.size(), name.size() - kListClassPrefix.size() - 2);
    std::size_t comma = inner.find(',');
    if (comma == std::string_view::npos) {
        return -1;
    }
    // "SkinData, Lib" is cut to "SkinData"; the library text is ignored.
    return FindClass(inner.substr(0, comma));
}

std::string NrbfSchema::DescribeClasses() const {
    std::string out;
    for (const auto& c : classes_) {
        out += out.empty() ? "" : ", ";
        out += c.name;
    }
    return out + " and lists of them";
}

} // namespace TorvaneFramework::Runtime::Utils
