#include "engine/core/type_name.h"

#include <cxxabi.h>

#include <cctype>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_table.h"

namespace engine {
namespace {

std::string Demangle(const char* name) {
  int status = 0;
  char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string result = status == 0 && readable ? readable : name;
  std::free(readable);  // NOLINT(cppcoreguidelines-no-malloc): the demangler allocates with malloc
  return result;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

/// `text` cut at each `separator` that stands outside brackets (template arguments, argument lists).
std::vector<std::string_view> SplitOutsideBrackets(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '<' || c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if (c == '>' || c == ')' || c == ']' || c == '}') {
      --depth;
    } else if (depth == 0 && text.substr(i, separator.size()) == separator) {
      parts.push_back(text.substr(start, i - start));
      start = i + separator.size();
      i = start - 1;
    }
  }
  parts.push_back(text.substr(start));
  return parts;
}

/// A scope that is no class: an anonymous namespace, a function a class is declared in (its argument
/// list gives it away), or a namespace, which the engine, the game and the standard library all write
/// in lower case where classes are capitalised.
bool IsOuterScope(std::string_view scope) {
  if (scope.find('(') != std::string_view::npos) return true;
  if (scope.find('<') != std::string_view::npos || scope.empty()) return false;
  const auto first = static_cast<unsigned char>(scope.front());
  return std::islower(first) || first == '_';
}

std::string Readable(std::string_view name);

/// One scope of a name, with each of its template arguments made readable.
std::string ReadableScope(std::string_view scope) {
  const std::size_t open = scope.find('<');
  const std::size_t close = scope.rfind('>');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::string(scope);
  std::string out(scope.substr(0, open + 1));
  const std::vector<std::string_view> arguments = SplitOutsideBrackets(scope.substr(open + 1, close - open - 1), ",");
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) out += ", ";
    out += Readable(arguments[i]);
  }
  out += scope.substr(close);
  return out;
}

/// A demangled name without the namespaces and functions around its class.
std::string Readable(std::string_view name) {
  const std::vector<std::string_view> scopes = SplitOutsideBrackets(Trim(name), "::");
  std::size_t first = 0;
  for (std::size_t i = 0; i + 1 < scopes.size(); ++i)
    if (IsOuterScope(scopes[i])) first = i + 1;
  std::string out;
  for (std::size_t i = first; i < scopes.size(); ++i) {
    if (i > first) out += "::";
    out += ReadableScope(scopes[i]);
  }
  return out;
}

}  // namespace

std::string TypeName(std::type_index type, const TypeTable* table) {
  if (table)
    if (const ComponentTypeInfo* info = table->Find(type)) return info->name;
  return Readable(Demangle(type.name()));
}

std::string TypeName(const Component& component) {
  if (const ComponentTypeInfo* info = component.TypeInfo()) return info->name;
  return TypeName(typeid(component));
}

}  // namespace engine
