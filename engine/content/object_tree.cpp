/*
 * Turns the JSON object entries of a scene or prefab either into error reports or into live scene
 * objects. For checking, Declare walks the tree to gather ids, component types and prefab
 * dependencies, and Check walks it again reading each value into scratch storage. For building,
 * Build creates objects and unfilled components, noting ids in objects_ and components in
 * unfilled_, and Finish then reads the component fields. Finish has to follow the last Build,
 * because references are looked up in objects_. The JSON must stay in place until then, as
 * unfilled_ points into it.
 */
#include "engine/content/object_tree.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/content/content_library.h"
#include "engine/content/content_store.h"
#include "engine/content/field_codec.h"
#include "engine/content/prefab_template.h"
#include "engine/content/registry.h"
#include "engine/core/runtime.h"

namespace engine::content {

namespace {

/// The members of an object entry other than components, children and the prefab.
struct Properties {
  // An empty optional means the entry left the member out or its value was refused. Build then
  // leaves what the object already has, such as a value that came with a prefab instance.
  std::optional<std::string> name;
  std::optional<std::string> tag;
  std::optional<int> layer;
  std::optional<bool> active;
  std::optional<glm::vec3> position;
  std::optional<glm::quat> rotation;
  std::optional<glm::vec3> scale;
};

// Sets `out` only if reading added no error, which is told by comparing error counts. Earlier
// errors do not matter: with 2 already reported, a good value leaves the count at 2 and is taken.
template <class T>
void ReadOptional(const nlohmann::json& value, std::optional<T>& out, ReadContext& context) {
  T read{};
  const std::size_t before = context.Errors().size();
  FieldCodec<T>::Read(value, read, context);
  if (context.Errors().size() == before) out = read;
}

// Within a level a few hundred metres across, with room to spare; the physics world refuses more.
constexpr NumberRange kPositionRange = Between(-10000, 10000);
// The range spans zero, so negative and zero scales are accepted.
constexpr NumberRange kScaleRange = Between(-1000, 1000);

/// A pose vector whose every component must lie in `range`; `label` names it in the message.
void ReadOptional(const nlohmann::json& value, std::optional<glm::vec3>& out, const NumberRange& range,
                  const char* label, ReadContext& context) {
  // Read into a local first, so that a vector of the right shape but outside the range never
  // reaches `out`: a position of [20000, 0, 0] leaves it empty.
  std::optional<glm::vec3> read;
  ReadOptional(value, read, context);
  if (read && detail::InRanges(*read, {range}, label, context)) out = read;
}

/// Reads `key` if it is one of the plain properties; false when it is not one.
bool ReadProperty(const std::string& key, const nlohmann::json& value, Properties& properties, ReadContext& context) {
  if (key == "name") {
    ReadOptional(value, properties.name, context);
  } else if (key == "tag") {
    ReadOptional(value, properties.tag, context);
  } else if (key == "layer") {
    // ReadLayer accepts a layer's name as well as its number and tells success by its result, so
    // no error count is needed.
    int layer = 0;
    if (context.ReadLayer(value, layer)) properties.layer = layer;
  } else if (key == "active") {
    ReadOptional(value, properties.active, context);
  } else if (key == "position") {
    ReadOptional(value, properties.position, kPositionRange, "position", context);
  } else if (key == "rotation") {
    ReadOptional(value, properties.rotation, context);
  } else if (key == "scale") {
    ReadOptional(value, properties.scale, kScaleRange, "scale", context);
  } else {
    return false;
  }
  // A known key counts as handled even when its value was refused; otherwise Check would report it
  // a second time as an unknown member.
  return true;
}

// Null when the member is absent or `object` is not a JSON object, so unchecked JSON can be probed
// directly. A member authored as null is still returned, which is why callers test its type too.
const nlohmann::json* Member(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

}  // namespace

ObjectTree::ObjectTree(ReadContext& context) : context_(context) {
  // When checking, ids are looked up among the declarations instead. The context refers to this
  // tree's map, so the tree must be alive while references are read through it.
  if (!context_.Checking()) context_.SetObjects(&objects_);
}

void ObjectTree::Declare(const nlohmann::json& entry, const ContentStore& store, ObjectDeclarations& declarations,
                         std::vector<FileDependency>& instances, std::size_t& entryCount) {
  if (!entry.is_object() || context_.TooDeep()) return;  // Check reports these
  // Counts this file's own entries, not the objects a prefab instance expands to. The total is
  // added to, never reset, so it can run over several roots.
  ++entryCount;

  std::vector<const ComponentType*> types;
  if (const auto* components = Member(entry, "components"); components && components->is_array()) {
    for (const auto& component : *components) {
      const auto* type = Member(component, "type");
      if (type && type->is_string())
        if (const ComponentType* t = context_.GetRegistry().FindComponent(type->get_ref<const std::string&>()))
          types.push_back(t);
    }
  }
  // An instance also carries the components of the prefab's root, so a reference to its id may ask
  // for those. An entry adding one component to a prefab whose root has two declares three types.
  if (const auto* prefab = Member(entry, "prefab"); prefab && prefab->is_string()) {
    const auto& path = prefab->get_ref<const std::string&>();
    auto scope = context_.At("prefab");
    // Taken inside the scope, so the recorded place is the prefab member itself, for example
    // "/children/0/prefab".
    instances.push_back({path, context_.Pointer()});
    std::vector<const ComponentType*> inherited = store.RootComponentTypes(path);
    types.insert(types.end(), inherited.begin(), inherited.end());
  }
  // For a repeated id, emplace keeps the first declaration, so references are tested against the
  // first object's components while the error points at the later id.
  if (const auto* id = Member(entry, "id")) {
    auto scope = context_.At("id");
    if (!id->is_string() || id->get_ref<const std::string&>().empty()) {
      context_.Error("expected a non-empty string");
    } else if (!declarations.emplace(id->get<std::string>(), std::move(types)).second) {
      context_.Error("the id '" + id->get<std::string>() + "' is used by another object of this file");
    }
  }
  if (const auto* children = Member(entry, "children"); children && children->is_array()) {
    auto scope = context_.At("children");
    for (std::size_t i = 0; i < children->size(); ++i) {
      auto element = context_.At(i);
      Declare((*children)[i], store, declarations, instances, entryCount);
    }
  }
}

void ObjectTree::Check(const nlohmann::json& entry) {
  // Each level of children adds two path steps, the key and the index, so a limit of 200 steps
  // ends the recursion after about 100 levels.
  if (context_.TooDeep()) {
    context_.Error("objects nest too deeply");
    return;
  }
  if (!entry.is_object()) {
    context_.Error("expected an object");
    return;
  }
  // An instance may go unnamed because Build then keeps the name of the prefab's root.
  if (!entry.contains("name") && !entry.contains("prefab")) context_.Error("missing 'name'");

  Properties properties;
  for (const auto& [key, value] : entry.items()) {
    auto scope = context_.At(key);
    // The properties read here are discarded; reading them is what reports their errors. The id is
    // skipped because Declare has judged it.
    if (key == "id" || ReadProperty(key, value, properties, context_)) continue;
    if (key == "prefab") {
      std::shared_ptr<const engine::ObjectTemplate> ignored;
      // ResolvePrefab accepts null as an empty reference, but an entry that says "prefab" must
      // name one, so the string test comes first.
      if (value.is_string()) {
        context_.ResolvePrefab(value, ignored);
      } else {
        context_.Error("expected a prefab path");
      }
    } else if (key == "components" || key == "children") {
      std::size_t count = 0;
      if (!context_.ReadArraySize(value, count)) continue;
      for (std::size_t i = 0; i < count; ++i) {
        auto element = context_.At(i);
        if (key == "components") {
          CheckComponent(value[i]);
        } else {
          Check(value[i]);
        }
      }
    } else {
      context_.Error("unknown member '" + key + "' of an object");
    }
  }
}

void ObjectTree::CheckComponent(const nlohmann::json& entry) {
  if (!entry.is_object()) {
    context_.Error("expected an object");
    return;
  }
  const auto* typeName = Member(entry, "type");
  if (!typeName) {
    context_.Error("missing 'type'");
    return;
  }
  const ComponentType* type = nullptr;
  {
    // The scope ends with this block, so that errors in other members are not reported at "type".
    auto scope = context_.At("type");
    std::string name;
    if (!context_.ReadString(*typeName, name)) return;
    type = context_.GetRegistry().FindComponent(name);
    if (!type) {
      context_.Error("unknown component type '" + name + "'");
      return;
    }
  }
  if (const auto* enabled = Member(entry, "enabled")) {
    auto scope = context_.At("enabled");
    bool ignored = true;
    context_.ReadBool(*enabled, ignored);
  }
  // Fields are read into a throwaway component, which makes their readers and the type's own check
  // report problems without touching a scene. The two reserved keys belong to the entry, not to
  // the type's fields.
  std::unique_ptr<engine::Component> scratch = type->create();
  context_.ReadFields(*type, type->self(*scratch), entry, {"type", "enabled"});
}

engine::SceneObject& ObjectTree::Build(const nlohmann::json& entry, engine::Runtime& runtime, engine::Scene& scene,
                                       engine::SceneObject* parent, int depth) {
  // One walk over the entry's members: the plain properties are read, the rest kept for below.
  Properties properties;
  const nlohmann::json* prefab = nullptr;
  const nlohmann::json* id = nullptr;
  const nlohmann::json* components = nullptr;
  const nlohmann::json* children = nullptr;
  for (const auto& [key, value] : entry.items()) {
    if (ReadProperty(key, value, properties, context_)) continue;
    if (key == "prefab") {
      prefab = &value;
    } else if (key == "id") {
      id = &value;
    } else if (key == "components") {
      components = &value;
    } else if (key == "children") {
      children = &value;
    }
  }

  engine::SceneObject* object = nullptr;
  if (prefab && prefab->is_string()) {
    // Checked content never nests deeper than this; the bound only matters for a template whose
    // store went away.
    const ContentStore* store = context_.Store();
    // With no store, no template or the depth limit reached, the entry becomes a plain object,
    // named after the prefab path unless it has a name of its own.
    std::shared_ptr<const PrefabTemplate> instanced =
        store && depth < kMaxInstanceDepth ? store->FindTemplate(prefab->get_ref<const std::string&>()) : nullptr;
    if (instanced) {
      // Only entering a prefab raises the depth; children of this entry are built at the same
      // depth.
      object = &instanced->BuildInstance(runtime, scene, depth + 1);
    } else {
      object = &runtime.CreateObject(properties.name.value_or(prefab->get<std::string>()), &scene);
    }
  } else {
    object = &runtime.CreateObject(properties.name.value_or(std::string()), &scene);
  }
  if (parent) object->SetParent(parent, false);
  // The entry's values replace those of an instance's root rather than combine with them: a root
  // at [0, 1, 0] with an entry position of [5, 0, 0] ends at [5, 0, 0]. They follow SetParent, so
  // they are the final local values.
  if (properties.name) object->name = *properties.name;
  if (properties.tag) object->tag = *properties.tag;
  if (properties.layer) object->layer = *properties.layer;
  if (properties.position) object->localPosition = *properties.position;
  if (properties.rotation) object->localRotation = *properties.rotation;
  if (properties.scale) object->localScale = *properties.scale;

  // Ids stay within one tree. An instance is built by an ObjectTree of its own, so the ids inside
  // it neither clash with these nor can be named from here.
  if (id && id->is_string()) objects_[id->get<std::string>()] = object;

  if (components && components->is_array()) {
    for (const auto& component : *components) {
      const auto* typeName = Member(component, "type");
      const ComponentType* type = typeName && typeName->is_string()
                                      ? context_.GetRegistry().FindComponent(typeName->get_ref<const std::string&>())
                                      : nullptr;
      if (!type) continue;
      std::unique_ptr<engine::Component> made = type->create();
      // Before attaching, this only sets the flag; the runtime runs the hooks once the build is done.
      if (const auto* enabled = Member(component, "enabled"); enabled && enabled->is_boolean())
        made->SetEnabled(enabled->get<bool>());
      engine::Component& attached = object->AddComponent(std::move(made));
      // Filling waits for Finish because a field may name an object built later, such as a child
      // of this one. Until then the component must not be destroyed.
      unfilled_.push_back({&attached, type, &component});
    }
  }
  if (children && children->is_array())
    for (const auto& child : *children) Build(child, runtime, scene, object, depth);

  if (properties.active) object->SetActive(*properties.active);
  return *object;
}

void ObjectTree::Finish() {
  for (const Unfilled& u : unfilled_)
    context_.ReadFields(*u.type, u.type->self(*u.component), *u.entry, {"type", "enabled"});
  // Emptied so that a further Build and Finish would fill only the new components.
  unfilled_.clear();
}

}  // namespace engine::content
