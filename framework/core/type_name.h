#pragma once
/// Full class names as the framework logs them: namespaces joined with dots
/// ("TorvaneFramework.Runtime.UI.UIController"), root-namespace classes bare ("GameCtr").

#include <string>
#include <typeinfo>

namespace TorvaneFramework::Runtime::Core {

/// The dotted full name of a type from its run-time type information.
std::string FullClassName(const std::type_info& type);

template <class T> const std::string& FullClassNameOf() {
    static const std::string name = FullClassName(typeid(T));
    return name;
}

} // namespace TorvaneFramework::Runtime::Core
