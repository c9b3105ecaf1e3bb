#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "Orin/Common/Secret.h"

namespace orin::common {

// The type's name without namespaces, as the trace shows objects: "<IRow>".
std::string shortTypeName(const std::type_info& type);

// How one argument shows in a trace entry: numbers, texts and Booleans as their
// text, secrets masked, objects and enumerations as their type name in angle
// brackets. A type can choose its own text with a free function
// `std::string traceText(const T&)` found beside it.
template <typename T>
std::string traceArgument(const T& value) {
  using V = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<V, Secret>) {
    return std::string(Secret::kMask);
  } else if constexpr (std::is_same_v<V, bool>) {
    return value ? "True" : "False";
  } else if constexpr (std::is_arithmetic_v<V>) {
    std::ostringstream text;
    text << +value;
    return text.str();
  } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
    return std::string(std::string_view(value));
  } else if constexpr (std::is_enum_v<V>) {
    return "<" + shortTypeName(typeid(V)) + ">";
  } else if constexpr (requires { traceText(value); }) {
    return traceText(value);
  } else if constexpr (requires { typename V::value_type; value.has_value(); *value; }) {
    return value.has_value() ? traceArgument(*value) : std::string("<Missing>");
  } else if constexpr (std::is_pointer_v<V> || requires { typename V::element_type; }) {
    using Pointee = std::remove_cvref_t<decltype(*value)>;
    return value ? "<" + shortTypeName(typeid(Pointee)) + ">" : std::string("<Nothing>");
  } else {
    return "<" + shortTypeName(typeid(V)) + ">";
  }
}

// One named argument of a traced procedure.
template <typename T>
struct NamedArgument {
  std::string_view name;
  const T& value;
};

template <typename T>
NamedArgument<T> arg(std::string_view name, const T& value) {
  return {name, value};
}

// "(name=value, name=value)"; "()" for none.
template <typename... T>
std::string argumentText(const NamedArgument<T>&... args) {
  std::string text = "(";
  bool first = true;
  ((text += (first ? "" : ", "), text += args.name, text += "=", text += traceArgument(args.value), first = false),
   ...);
  return text + ")";
}

}  // namespace orin::common
