/*
 * Gives library-wide checks their view of a ContentStore, and builds one such check,
 * RequireContentFiles. SceneObjects takes a scene on the build list and has SceneWalk flatten its
 * objects, prefab instances and children into one list, cached by scene name. Each component entry
 * keeps the file and JSON path it was authored in, so a problem inside an instanced prefab is
 * reported on the prefab and not on the scene. Component and asset entries point into the store's
 * JSON, so they must not outlive that content.
 */
#include "engine/content/library_context.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "engine/content/content_library.h"
#include "engine/content/content_store.h"
#include "engine/content/registry.h"
#include "engine/core/text_escape.h"

namespace engine::content {

namespace {

const char* const kBuildFile = "build.json";

/// Lists the objects a checked scene builds, following prefab instances as building does: the
/// prefab's root becomes the instance's object, its children come before the entry's own.
class SceneWalk {
 public:
  SceneWalk(const ContentStore& store, std::vector<ObjectEntry>& out) : store_(store), out_(out) {}

  void Add(const ContentFile& file, const nlohmann::json& entry, const std::string& pointer, int depth) {
    out_.push_back({});
    out_.back().file = file.path;
    out_.back().jsonPath = pointer;
    // Merge gets an index, not a reference, because children added further down grow out_ and may
    // move its elements.
    Merge(out_.size() - 1, file, entry, pointer, depth);
  }

 private:
  // The prefab is merged first, so the entry's own name replaces the prefab's, while its
  // components are appended after the prefab's. An instance named "Exit" of a prefab whose root is
  // "Door" is listed as one object, "Exit", with both sets of components.
  void Merge(std::size_t object, const ContentFile& file, const nlohmann::json& entry, const std::string& pointer,
             int depth) {
    if (!entry.is_object()) return;
    // Depth rises with each prefab step and is passed on unchanged to children, so a prefab that
    // contains itself, even through a child, stops at kMaxInstanceDepth instead of recursing
    // without end.
    if (auto prefab = entry.find("prefab"); prefab != entry.end() && prefab->is_string() && depth < kMaxInstanceDepth) {
      const ContentFile* instanced = store_.FindFile(prefab->get_ref<const std::string&>());
      if (instanced && instanced->kind == ContentKind::Prefab && instanced->Valid())
        Merge(object, *instanced, instanced->json.at("root"), "/root", depth + 1);
    }
    if (auto name = entry.find("name"); name != entry.end() && name->is_string())
      out_[object].name = name->get<std::string>();
    if (auto components = entry.find("components"); components != entry.end() && components->is_array()) {
      for (std::size_t i = 0; i < components->size(); ++i) {
        const nlohmann::json& component = (*components)[i];
        // A component that is not an object yields its own end(), so the test below covers that
        // case and a missing "type" together.
        auto type = component.is_object() ? component.find("type") : component.end();
        if (type == component.end() || !type->is_string()) continue;
        // An unregistered type is dropped here, which lets a check use `type` without a null test.
        if (const ComponentType* registered = store_.GetRegistry().FindComponent(type->get_ref<const std::string&>()))
          out_[object].components.push_back(
              {registered, file.path, pointer + "/components/" + std::to_string(i), &component});
      }
    }
    if (auto children = entry.find("children"); children != entry.end() && children->is_array())
      for (std::size_t i = 0; i < children->size(); ++i)
        Add(file, (*children)[i], pointer + "/children/" + std::to_string(i), depth);
  }

  const ContentStore& store_;
  std::vector<ObjectEntry>& out_;
};

}  // namespace

// An explicit null counts as not set, the same as an absent field.
bool ComponentEntry::Sets(std::string_view field) const {
  if (!entry || !entry->is_object()) return false;
  auto it = entry->find(field);
  return it != entry->end() && !it->is_null();
}

LibraryContext::LibraryContext(ContentStore& store) : store_(store) {}

const std::vector<std::string>& LibraryContext::BuildList() const { return store_.BuildList(); }

const std::filesystem::path& LibraryContext::ContentRoot() const { return store_.Root(); }

LibraryCheck RequireContentFiles(std::vector<ContentFileField> fields) {
  return [fields = std::move(fields)](LibraryContext& library) {
    std::set<std::string> reported;  // a prefab's entry once, however often it is built
    for (const std::string& scene : library.BuildList()) {
      const std::vector<ObjectEntry>* objects = library.SceneObjects(scene);
      // A scene that is missing or not valid has no object list and is passed over; the other
      // scenes are still checked.
      if (!objects) continue;
      for (const ObjectEntry& object : *objects)
        for (const ComponentEntry& component : object.components) {
          if (!component.entry || !component.entry->is_object()) continue;
          for (const auto& [componentType, field] : fields) {
            if (component.type->name != componentType) continue;
            const auto value = component.entry->find(field);
            // An absent or non-string value is not reported here; this check judges only names
            // that were given.
            if (value == component.entry->end() || !value->is_string()) continue;
            const std::string& named = value->get_ref<const std::string&>();
            std::error_code error;
            // An empty name counts as no file wanted. The error_code overload returns false when
            // the lookup fails, so a path that cannot be queried is reported like a missing file.
            if (named.empty() || std::filesystem::is_regular_file(library.ContentRoot() / named, error)) continue;
            const std::string path = component.jsonPath + "/" + field;
            if (!reported.insert(component.file + path).second) continue;
            library.Error(component.file, path,
                          fmt::format("'{}' is not a file in the content folder", EscapeControlCharacters(named)));
          }
        }
    }
  };
}

// Build list names carry no folder or extension: "level_1" becomes "scenes/level_1.json".
std::string LibraryContext::SceneFile(std::string_view name) { return "scenes/" + std::string(name) + ".json"; }

const std::vector<ObjectEntry>* LibraryContext::SceneObjects(std::string_view name) {
  if (auto cached = scenes_.find(name); cached != scenes_.end()) return &cached->second;
  const std::vector<std::string>& build = BuildList();
  if (std::find(build.begin(), build.end(), name) == build.end()) return nullptr;
  const ContentFile* file = store_.FindFile(SceneFile(name));
  if (!file || file->kind != ContentKind::Scene || !file->Valid()) return nullptr;
  // The cache slot is created only after the tests above, so a null result leaves no empty list
  // behind and a later call looks again.
  std::vector<ObjectEntry>& objects = scenes_[std::string(name)];
  SceneWalk walk(store_, objects);
  // at() throws if "objects" is absent, so this line depends on the Valid() test above.
  const nlohmann::json& entries = file->json.at("objects");
  for (std::size_t i = 0; i < entries.size(); ++i) walk.Add(*file, entries[i], "/objects/" + std::to_string(i), 0);
  return &objects;
}

// Lists assets that are valid and have a checked instance. The entries borrow that instance and
// the JSON from the store; copying the vector does not keep them alive.
std::vector<AssetEntry> LibraryContext::Assets() const {
  std::vector<AssetEntry> assets;
  for (const auto& [path, file] : store_.Files())
    if (file.kind == ContentKind::Asset && file.Valid() && file.checked)
      assets.push_back({path, file.checked.get(), &file.json});
  return assets;
}

void LibraryContext::Error(std::string_view file, const std::string& jsonPath, const std::string& message) {
  if (store_.FindFile(file)) {
    store_.ReportError(file, jsonPath, message);
  } else {
    // A check naming a file the library does not have is a bug in the check; the problem still
    // must not go unreported.
    store_.ReportError(kBuildFile, "/",
                       message + " (reported for '" + std::string(file) + "', which is not a content file)");
  }
}

}  // namespace engine::content
