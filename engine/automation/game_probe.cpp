/*
 * Reads and writes live components through the field tables of the content registry, so no
 * component type is named in the code. A component's runtime type leads to its registered type,
 * whose `self` gives the pointer that the field readers and writers take. Reading turns fields
 * into JSON; SetField goes the other way, after a trial on a scratch instance. Nothing is cached
 * between calls, so results follow the scene as it is at that moment.
 */
#include "engine/automation/game_probe.h"

#include <fmt/format.h>
#include <typeindex>

#include "engine/content/content_library.h"
#include "engine/content/content_store.h"
#include "engine/content/field_writer.h"
#include "engine/content/read_context.h"
#include "engine/content/registry.h"
#include "engine/core/runtime.h"
#include "engine/core/type_table.h"
#include "engine/math/euler.h"

namespace engine::automation {
namespace {

nlohmann::json Vec3(const glm::vec3& v) {
  return {content::WriteFloat(v.x), content::WriteFloat(v.y), content::WriteFloat(v.z)};
}

/// The loaded scene's objects, then the persistent scene's, in creation order.
template <class Fn>
void ForEachObject(const Runtime& runtime, Fn&& fn) {
  for (Scene* scene : {&runtime.ActiveScene(), &runtime.PersistentScene()})
    for (const auto& object : scene->Objects()) fn(*object);
}

}  // namespace

GameProbe::GameProbe(Runtime& runtime, const content::Registry& registry, const content::ContentLibrary* library)
    : runtime_(runtime), registry_(registry), library_(library) {}

SceneObject* GameProbe::FindObject(std::string_view name) const {
  SceneObject* inactive = nullptr;
  SceneObject* found = nullptr;
  // The walk has no early exit, so once `found` is set the remaining visits do nothing. With an
  // inactive "Door" followed by two active ones, the first active one is returned.
  ForEachObject(runtime_, [&](SceneObject& object) {
    if (found || object.name != name) return;
    if (object.ActiveInHierarchy()) {
      found = &object;
    } else if (!inactive) {
      inactive = &object;
    }
  });
  return found ? found : inactive;
}

std::string GameProbe::TypeNameOf(const Component& component) const {
  // typeid on the reference gives the object's dynamic type, so a derived component is looked up
  // as itself and not as Component. A type that is not registered falls back to TypeName.
  if (const content::ComponentType* type = registry_.FindComponent(std::type_index(typeid(component))))
    return type->name;
  return TypeName(component);
}

bool GameProbe::Settable(const Component& component, std::string_view field) const {
  const content::ComponentType* type = registry_.FindComponent(std::type_index(typeid(component)));
  const content::FieldInfo* info = type ? type->FindField(field) : nullptr;
  // An unregistered type, an unknown field and a field without a reader all give false.
  return info && info->read;
}

// Position and rotation are world values but the scale is local, so the three do not combine into
// one matrix when the object has a transformed parent.
nlohmann::json GameProbe::Transform(const SceneObject& object) const {
  const glm::vec3 scale = object.localScale;
  return {{"position", Vec3(object.Position())},
          {"rotation", Vec3(math::EulerDegrees(object.Rotation()))},
          {"localScale", Vec3(scale)},
          {"activeSelf", object.ActiveSelf()},
          {"activeInHierarchy", object.ActiveInHierarchy()},
          {"tag", object.tag},
          {"layer", object.layer}};
}

nlohmann::json GameProbe::Fields(const Component& component) const {
  nlohmann::json out = nlohmann::json::object();
  out["enabled"] = component.Enabled();
  const content::ComponentType* type = registry_.FindComponent(std::type_index(typeid(component)));
  // An unregistered component still reports "enabled", since that comes from Component itself.
  if (!type) return out;
  // `self` casts to the registered type; the component is not changed.
  void* self = type->self(const_cast<Component&>(component));
  for (const content::FieldInfo& field : type->fields)
    if (field.write) out[field.name] = field.write(self, registry_);
  // Live state is added last, to an object that already holds the authored fields, so a key used
  // by both ends up with the live value.
  if (type->liveState) type->liveState(component, out);
  return out;
}

std::vector<std::string> GameProbe::ObjectLines(const SceneObject& object, std::string_view type) const {
  std::vector<std::string> lines;
  if (type.empty()) lines.push_back(fmt::format("[inspect] {} Transform {}", object.name, Transform(object).dump()));
  for (const auto& component : object.Components()) {
    const std::string name = TypeNameOf(*component);
    if (!type.empty() && name != type) continue;
    lines.push_back(fmt::format("[inspect] {} {} {}", object.name, name, Fields(*component).dump()));
  }
  return lines;
}

nlohmann::json GameProbe::Asset(std::string_view path) const {
  // nullptr becomes a JSON null here. No library, an unknown path and an unregistered asset type
  // all give that same answer.
  if (!library_) return nullptr;
  std::shared_ptr<content::Asset> asset = library_->FindAsset(path);
  if (!asset) return nullptr;
  const content::AssetType* type = registry_.FindAsset(std::type_index(typeid(*asset)));
  if (!type) return nullptr;
  nlohmann::json out = nlohmann::json::object();
  void* self = type->self(*asset);
  for (const content::FieldInfo& field : type->fields)
    if (field.write) out[field.name] = field.write(self, registry_);
  return out;
}

std::vector<std::string> GameProbe::ListLines(std::string_view type) const {
  std::vector<std::string> lines;
  ForEachObject(runtime_, [&](SceneObject& object) {
    if (!object.ActiveInHierarchy()) return;
    std::string line = "[list] " + object.name;
    // With no type asked for, the object matches from the start, even without components. The type
    // only decides whether the line is kept; a kept line still names all the object's components.
    bool matches = type.empty();
    for (const auto& component : object.Components()) {
      const std::string name = TypeNameOf(*component);
      matches = matches || name == type;
      line += " " + name;
    }
    if (matches) lines.push_back(std::move(line));
  });
  return lines;
}

std::string GameProbe::SetField(SceneObject& object, std::string_view type, std::string_view field,
                                const nlohmann::json& value) const {
  const content::ComponentType* componentType = registry_.FindComponent(type);
  if (!componentType) return fmt::format("no component type '{}'", type);
  Component* component = nullptr;
  // The match is on the exact runtime type, so a component derived from the requested type is
  // passed over. With two of the same type, the first is written.
  for (const auto& c : object.Components())
    if (std::type_index(typeid(*c)) == componentType->type) {
      component = c.get();
      break;
    }
  if (!component) return fmt::format("'{}' has no {} component", object.name, type);
  const content::FieldInfo* info = componentType->FindField(field);
  if (!info) return fmt::format("{} has no field '{}'", type, field);

  // "#Name" names an object by name; the first of that name wins, as FindObject does.
  content::ObjectDeclarations declarations;
  // The two passes below need different views of the scene: the check gets the component types
  // declared under each name, the build gets pointers to the objects. Both maps are filled in one
  // visit so that a name means the same object in each. An object without registered components
  // still gets an entry with an empty list, so its name stays known.
  content::BuiltObjects objects;
  ForEachObject(runtime_, [&](SceneObject& o) {
    if (objects.contains(o.name)) return;
    objects[o.name] = &o;
    auto& types = declarations[o.name];
    for (const auto& c : o.Components())
      if (const content::ComponentType* t = registry_.FindComponent(std::type_index(typeid(*c)))) types.push_back(t);
  });

  const content::ContentStore* store = library_ ? &library_->Store() : nullptr;
  const std::string where = fmt::format("{} {}.{}", object.name, type, field);
  // Check on a scratch instance first, so a bad value leaves the live component as it was.
  {
    content::ReadContext check(content::ReadContext::Mode::Check, registry_, store, where);
    check.SetDeclarations(&declarations);
    // The scratch component takes whatever the reader writes during the check and is destroyed
    // with this block, on success as on error.
    std::unique_ptr<Component> scratch = componentType->create();
    info->read(componentType->self(*scratch), value, check);
    if (!check.Errors().empty()) {
      const content::ContentError& error = check.Errors().front();
      // Only the first error is returned. The path "/" is the value as a whole and adds nothing,
      // so it is left out; an error deeper in the value keeps its path in front of the message.
      return error.jsonPath == "/" ? error.message : error.jsonPath + ": " + error.message;
    }
  }
  content::ReadContext build(content::ReadContext::Mode::Build, registry_, store, where);
  build.SetObjects(&objects);
  // The value is read a second time, now into the live component, with object names resolved
  // through `objects`.
  info->read(componentType->self(*component), value, build);
  return {};
}

}  // namespace engine::automation
