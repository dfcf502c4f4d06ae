/*
 * Turns a JSON array of authored actions into an ActionList, all or nothing. ReadActionList hands
 * each element to ReadAction, which resolves the target, then the method, then passes any argument
 * to ReadArgument and on to ReadComponentArgument for component references. While the context is
 * checking, methods and components are matched against the types the file declares for an object.
 * Otherwise the reader works on the resolved objects, and the method name is not verified here.
 */
#include "engine/content/action_codec.h"

#include <nlohmann/json.hpp>
#include <typeindex>

#include "engine/content/read_context.h"
#include "engine/content/registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_table.h"

namespace engine::content {
namespace {

/// The id of a "#id" reference, or empty when `value` is not one (ResolveObject reports that).
std::string_view IdOf(const nlohmann::json& value) {
  // The view returned below points into the string held by the JSON value, so it is usable only
  // while that value lives. "#door" gives "door"; "#" alone and "door" both give an empty view.
  if (!value.is_string()) return {};
  const auto& text = value.get_ref<const std::string&>();
  return text.size() > 1 && text[0] == '#' ? std::string_view(text).substr(1) : std::string_view();
}

/// While checking: the component types the file declares on object `id`, or null.
const std::vector<const ComponentType*>* DeclaredTypes(const ReadContext& context, std::string_view id) {
  // Null covers two cases: the context has no declarations, or the id is not among them. Callers
  // treat both as having no matching component.
  const ObjectDeclarations* declarations = context.Declarations();
  if (!declarations) return nullptr;
  auto it = declarations->find(id);
  return it == declarations->end() ? nullptr : &it->second;
}

// Expects `value` to be an object that contains "component"; ReadArgument tests that before
// calling. The const lookup of that key further down has no defined result when the key is absent.
bool ReadComponentArgument(const nlohmann::json& value, MessageArg& out, ReadContext& context) {
  for (const auto& [key, member] : value.items()) {
    if (key != "component" && key != "type") {
      auto at = context.At(key);
      context.Error("a component argument has only \"component\" and \"type\"");
      return false;
    }
  }
  auto typeIt = value.find("type");
  std::string typeName;
  if (typeIt == value.end()) {
    context.Error("a component argument needs \"type\", the component's type name");
    return false;
  }
  {
    auto at = context.At("type");
    if (!context.ReadString(*typeIt, typeName)) return false;
  }
  const ComponentType* type = context.GetRegistry().FindComponent(typeName);
  if (!type) {
    auto at = context.At("type");
    context.Error("no component type '" + typeName + "'");
    return false;
  }
  auto at = context.At("component");
  const nlohmann::json& reference = value["component"];
  SceneObject* object = nullptr;
  if (!context.ResolveObject(reference, nullptr, typeid(SceneObject), object)) return false;
  // While checking, the match is made on declared types and the result is an empty reference,
  // since only the validity of the content matters. A null reference names no object, so no
  // component is demanded of it.
  if (context.Checking()) {
    const auto* declared = DeclaredTypes(context, IdOf(reference));
    bool found = false;
    if (declared)
      for (const ComponentType* t : *declared) found = found || t == type;
    if (!found && !reference.is_null()) {
      context.Error("object '#" + std::string(IdOf(reference)) + "' has no " + typeName + " component");
      return false;
    }
    out = Ref<Component>();
    return true;
  }
  Component* component = nullptr;
  // Takes the first component whose dynamic type is exactly the named one; a component of a
  // derived class does not match. If the object is null or nothing matches, the argument becomes a
  // null reference and reading still succeeds.
  if (object)
    for (const auto& c : object->Components())
      if (std::type_index(typeid(*c)) == type->type) {
        component = c.get();
        break;
      }
  out = Ref<Component>(component);
  return true;
}

// The JSON type picks the alternative stored in `out`. Integers are tested before numbers in
// general because is_number is also true for them: 3 is stored as an int, 3.0 as a float. Null
// matches no branch and is reported as an error.
bool ReadArgument(const nlohmann::json& value, MessageArg& out, ReadContext& context) {
  if (value.is_boolean()) {
    out = value.get<bool>();
  } else if (value.is_number_integer()) {
    std::int64_t read = 0;
    // The limits are those of int, so the narrowing cast below cannot change the value; 3000000000
    // is refused where int has 32 bits.
    if (!context.ReadInteger(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), read))
      return false;
    out = static_cast<int>(read);
  } else if (value.is_number()) {
    float read = 0;
    if (!context.ReadFloat(value, read)) return false;
    out = read;
  } else if (value.is_string()) {
    // Any object with "component" goes this way, whatever else it holds, so that stray keys get
    // the more specific message. The "object" form demands exactly one key; with a second one it
    // falls through to the general error.
    out = value.get<std::string>();
  } else if (value.is_object() && value.contains("component")) {
    return ReadComponentArgument(value, out, context);
  } else if (value.is_object() && value.contains("object") && value.size() == 1) {
    auto at = context.At("object");
    SceneObject* object = nullptr;
    if (!context.ResolveObject(value["object"], nullptr, typeid(SceneObject), object)) return false;
    out = Ref<SceneObject>(object);
  } else {
    context.Error(
        "an action's argument is a bool, a number, a string, {\"object\": \"#id\"} or "
        "{\"component\": \"#id\", \"type\": \"Type\"}");
    return false;
  }
  return true;
}

// Problems are collected in `ok` instead of returning at the first, so one pass can report
// several. Only a value that is not an object, or a missing "target" or "method", ends it early,
// because the later steps dereference those entries.
bool ReadAction(const nlohmann::json& value, AuthoredAction& out, ReadContext& context) {
  if (!value.is_object()) {
    context.Error("an action is an object {\"target\": \"#id\", \"method\": \"Name\"}");
    return false;
  }
  bool ok = true;
  for (const auto& [key, member] : value.items()) {
    if (key != "target" && key != "method" && key != "argument" && key != "type") {
      auto at = context.At(key);
      context.Error("an action has only \"target\", \"type\", \"method\" and \"argument\"");
      ok = false;
    }
  }
  auto targetIt = value.find("target");
  auto methodIt = value.find("method");
  if (targetIt == value.end() || methodIt == value.end()) {
    context.Error("an action needs \"target\" and \"method\"");
    return false;
  }
  SceneObject* target = nullptr;
  {
    auto at = context.At("target");
    if (targetIt->is_null()) {
      context.Error("an action's target cannot be null");
      ok = false;
    } else if (!context.ResolveObject(*targetIt, nullptr, typeid(SceneObject), target)) {
      ok = false;
    }
  }
  std::string componentType;
  if (auto typeIt = value.find("type"); typeIt != value.end()) {
    auto at = context.At("type");
    if (!context.ReadString(*typeIt, componentType)) {
      ok = false;
    } else if (!context.GetRegistry().FindComponent(componentType)) {
      context.Error("no component type '" + componentType + "'");
      ok = false;
    }
  }
  std::string method;
  {
    auto at = context.At("method");
    if (!context.ReadString(*methodIt, method)) {
      // The lookup runs only if everything before it was valid, so a bad target or type does not
      // also produce a misleading complaint about the method. With a "type" given, only a
      // component of that name counts; without one, a single component having the method is
      // enough.
      ok = false;
    } else if (context.Checking() && ok) {
      bool registered = false;
      if (const auto* declared = DeclaredTypes(context, IdOf(*targetIt)))
        for (const ComponentType* type : *declared)
          if (const ComponentTypeInfo* info = context.GetRegistry().Types().Find(type->type))
            registered = registered ||
                         (info->methods.contains(method) && (componentType.empty() || type->name == componentType));
      if (!registered) {
        const std::string owner = componentType.empty() ? "no component" : "no " + componentType + " component";
        context.Error(owner + " of '#" + std::string(IdOf(*targetIt)) + "' has a method '" + method + "'");
        ok = false;
      }
    }
  }
  MessageArg argument;
  auto argIt = value.find("argument");
  if (argIt != value.end()) {
    auto at = context.At("argument");
    // ReadArgument stands first so that it runs, and reports its own problems, even when `ok` is
    // already false.
    ok = ReadArgument(*argIt, argument, context) && ok;
  }
  if (context.Checking() && ok) {
    // The call must not fail when the action runs: the argument fits the method of some component
    // of the target that has it.
    std::string refusal;
    bool fits = false;
    if (const auto* declared = DeclaredTypes(context, IdOf(*targetIt)))
      for (const ComponentType* type : *declared) {
        const ComponentTypeInfo* info = context.GetRegistry().Types().Find(type->type);
        if (!info || !info->methods.contains(method) || (!componentType.empty() && type->name != componentType))
          continue;
        // A method without an entry here accepts whatever is passed; ComponentBuilder registers
        // checks only for methods that take a parameter. When the action has no "argument", the
        // default-constructed MessageArg is what gets checked.
        auto check = info->argumentChecks.find(method);
        const std::string why = check == info->argumentChecks.end() ? std::string() : check->second(argument);
        // One accepting component is enough. If two components have the method, one taking a
        // number and one a string, a string argument passes on the strength of the second. The
        // first refusal is kept for the message in case none accepts.
        fits = fits || why.empty();
        if (!why.empty() && refusal.empty()) refusal = why;
      }
    if (!fits && !refusal.empty()) {
      // Without an authored argument there is no such entry to point at, so the error is placed on
      // the method.
      auto at = context.At(argIt != value.end() ? "argument" : "method");
      context.Error(refusal);
      ok = false;
    }
  }
  if (!ok) return false;
  out = AuthoredAction{Ref<SceneObject>(target), std::move(method), std::move(argument), std::move(componentType)};
  return true;
}

}  // namespace

void ReadActionList(const nlohmann::json& value, engine::ActionList& out, ReadContext& context) {
  std::size_t count = 0;
  if (!context.ReadArraySize(value, count)) return;
  std::vector<AuthoredAction> read;
  read.reserve(count);
  bool ok = true;
  for (std::size_t i = 0; i < count; ++i) {
    auto at = context.At(i);
    AuthoredAction action;
    // Reading goes on after a bad element so that the problems of later ones are reported in the
    // same pass.
    if (ReadAction(ReadContext::Element(value, i), action, context)) {
      read.push_back(std::move(action));
    } else {
      ok = false;
    }
  }
  // Replaces the previous actions and does not append to them; an empty array therefore clears the
  // list.
  if (ok) out.actions = std::move(read);
}

}  // namespace engine::content
