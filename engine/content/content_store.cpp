#include "engine/content/content_store.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/content/asset.h"
#include "engine/content/object_tree.h"
#include "engine/content/prefab_template.h"
#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine::content {

namespace {

const char* const kBuildFile = "build.json";

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// nlohmann prefixes its messages with an exception id that means nothing to whoever edits the file.
std::string ParseMessage(const std::string& what) {
  auto close = what.find("] ");
  return close == std::string::npos ? what : what.substr(close + 2);
}

bool IsSceneName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

}  // namespace

ContentStore::ContentStore(std::filesystem::path root, const Registry& registry)
    : root_(std::move(root)), registry_(registry) {}

const ContentFile* ContentStore::FindFile(std::string_view path) const {
  auto it = files_.find(path);
  return it == files_.end() ? nullptr : &it->second;
}

std::shared_ptr<Asset> ContentStore::FindAsset(std::string_view path) const {
  const ContentFile* file = FindFile(path);
  if (!file || file->kind != ContentKind::Asset || !file->Valid()) return nullptr;
  auto it = assets_.find(path);
  return it == assets_.end() ? nullptr : it->second;
}

std::shared_ptr<const PrefabTemplate> ContentStore::FindTemplate(std::string_view path) const {
  auto it = templates_.find(path);
  return it == templates_.end() ? nullptr : it->second;
}

std::vector<ContentError> ContentStore::Load() {
  files_.clear();
  order_.clear();
  buildList_.clear();
  templates_.clear();

  LoadBuildList();
  LoadFolder("prefabs", ContentKind::Prefab);
  LoadFolder("data", ContentKind::Asset);

  // Everything a check may ask about other files (ids, declared types, asset types, instance edges)
  // is gathered first, so the order files are checked in does not matter.
  for (auto& [path, file] : files_)
    if (file.parsed) Declare(file);
  CheckPrefabCycles();
  for (auto& [path, file] : files_)
    if (file.parsed) Check(file);
  PassOnErrors();
  Materialize();

  std::vector<ContentError> errors;
  for (const std::string& path : order_) {
    const ContentFile& file = files_.at(path);
    errors.insert(errors.end(), file.errors.begin(), file.errors.end());
  }
  return errors;
}

ContentFile& ContentStore::AddFile(ContentKind kind, std::string path) {
  order_.push_back(path);
  ContentFile& file = files_[path];
  file.kind = kind;
  file.display = (root_ / path).string();
  file.path = std::move(path);

  auto fail = [&](std::string message) { file.errors.push_back({file.display, "/", std::move(message)}); };
  std::ifstream in(root_ / file.path, std::ios::binary);
  if (!in) {
    fail("cannot open the file");
    return file;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    fail("cannot read the file");
    return file;
  }
  try {
    file.json = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    fail("invalid JSON: " + ParseMessage(e.what()) + " (byte " + std::to_string(e.byte) + ")");
    return file;
  } catch (const std::exception& e) {
    fail(std::string("invalid JSON: ") + e.what());
    return file;
  }
  if (!file.json.is_object()) {
    fail("expected a JSON object");
    return file;
  }
  file.parsed = true;
  return file;
}

void ContentStore::LoadBuildList() {
  ContentFile& build = AddFile(ContentKind::BuildList, kBuildFile);
  if (!build.parsed) return;

  ReadContext context(ReadContext::Mode::Check, registry_, this, build.display);
  std::vector<std::string> names;
  std::vector<std::string> sceneFiles;
  for (const auto& [key, value] : build.json.items()) {
    auto scope = context.At(key);
    if (key != "scenes") {
      context.Error("unknown member '" + key + "'");
      continue;
    }
    std::size_t count = 0;
    if (!context.ReadArraySize(value, count)) continue;
    if (count == 0) context.Error("the build list is empty: it needs a start-up scene");
    for (std::size_t i = 0; i < count; ++i) {
      auto element = context.At(i);
      std::string name;
      if (!context.ReadString(value[i], name)) continue;
      if (!IsSceneName(name)) {
        context.Error(Quoted(name) + " is not a scene name");
      } else if (std::find(names.begin(), names.end(), name) != names.end()) {
        context.Error("the scene " + Quoted(name) + " is listed twice");
      } else {
        names.push_back(name);
        std::string path = "scenes/" + name + ".json";
        std::error_code error;
        if (std::filesystem::is_regular_file(root_ / path, error)) {
          sceneFiles.push_back(std::move(path));
        } else {
          context.Error("there is no scene file " + Quoted(path));
        }
      }
    }
  }
  if (!build.json.contains("scenes")) context.Error("missing 'scenes'");
  build.errors = context.TakeErrors();
  for (std::string& path : sceneFiles) AddFile(ContentKind::Scene, std::move(path));
  if (build.errors.empty()) buildList_ = std::move(names);
}

void ContentStore::LoadFolder(const std::string& folder, ContentKind kind) {
  std::vector<std::string> paths;
  std::error_code error;
  const std::filesystem::path dir = root_ / folder;
  if (!std::filesystem::is_directory(dir, error)) return;  // a game without prefabs or data is fine
  auto it = std::filesystem::recursive_directory_iterator(
      dir, std::filesystem::directory_options::skip_permission_denied, error);
  for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError) && it->path().extension() == ".json")
      paths.push_back(it->path().lexically_relative(root_).generic_string());
  }
  // Directory order differs between machines; errors should not.
  std::sort(paths.begin(), paths.end());
  for (std::string& path : paths) AddFile(kind, std::move(path));
}

void ContentStore::Declare(ContentFile& file) {
  ReadContext context(ReadContext::Mode::Check, registry_, this, file.display);
  ObjectTree tree(context);
  switch (file.kind) {
    case ContentKind::Scene:
      if (auto objects = file.json.find("objects"); objects != file.json.end() && objects->is_array()) {
        auto scope = context.At("objects");
        for (std::size_t i = 0; i < objects->size(); ++i) {
          auto element = context.At(i);
          tree.Declare((*objects)[i], *this, file.declarations, file.instances);
        }
      }
      break;
    case ContentKind::Prefab:
      if (auto root = file.json.find("root"); root != file.json.end()) {
        auto scope = context.At("root");
        tree.Declare(*root, *this, file.declarations, file.instances);
      }
      break;
    case ContentKind::Asset:
      if (auto type = file.json.find("type"); type != file.json.end() && type->is_string())
        file.assetType = registry_.FindAsset(type->get_ref<const std::string&>());
      break;
    case ContentKind::BuildList:
      break;
  }
  std::vector<ContentError> errors = context.TakeErrors();
  file.errors.insert(file.errors.end(), errors.begin(), errors.end());
}

std::vector<const ComponentType*> ContentStore::RootComponentTypes(std::string_view path, int depth) const {
  std::vector<const ComponentType*> types;
  const ContentFile* file = FindFile(path);
  if (depth > 16 || !file || file->kind != ContentKind::Prefab || !file->parsed) return types;
  auto root = file->json.find("root");
  if (root == file->json.end() || !root->is_object()) return types;
  if (auto components = root->find("components"); components != root->end() && components->is_array()) {
    for (const auto& component : *components) {
      if (!component.is_object()) continue;
      auto type = component.find("type");
      if (type != component.end() && type->is_string())
        if (const ComponentType* t = registry_.FindComponent(type->get_ref<const std::string&>())) types.push_back(t);
    }
  }
  if (auto prefab = root->find("prefab"); prefab != root->end() && prefab->is_string()) {
    std::vector<const ComponentType*> inherited = RootComponentTypes(prefab->get_ref<const std::string&>(), depth + 1);
    types.insert(types.end(), inherited.begin(), inherited.end());
  }
  return types;
}

bool ContentStore::InstanceReaches(const std::string& from, const std::string& target,
                                   std::vector<std::string>& seen) const {
  if (from == target) return true;
  if (std::find(seen.begin(), seen.end(), from) != seen.end()) return false;
  seen.push_back(from);
  const ContentFile* file = FindFile(from);
  if (!file || file->kind != ContentKind::Prefab) return false;
  for (const FileDependency& edge : file->instances)
    if (InstanceReaches(edge.path, target, seen)) return true;
  return false;
}

void ContentStore::CheckPrefabCycles() {
  // An instance cycle would make building recurse for ever; each prefab on the cycle is broken.
  for (auto& [path, file] : files_) {
    if (file.kind != ContentKind::Prefab) continue;
    for (const FileDependency& edge : file.instances) {
      std::vector<std::string> seen;
      if (InstanceReaches(edge.path, path, seen)) {
        file.errors.push_back({file.display, edge.jsonPath,
                               edge.path == path ? "a prefab cannot contain an instance of itself"
                                                 : Quoted(edge.path) + " contains an instance of this prefab"});
        break;
      }
    }
  }
}

void ContentStore::Check(ContentFile& file) {
  ReadContext context(ReadContext::Mode::Check, registry_, this, file.display);
  context.SetDeclarations(&file.declarations);
  switch (file.kind) {
    case ContentKind::Scene:
      CheckScene(file, context);
      break;
    case ContentKind::Prefab:
      CheckPrefab(file, context);
      break;
    case ContentKind::Asset:
      // Data assets hold no objects, so any "#id" in one is reported as naming nothing.
      context.SetDeclarations(nullptr);
      CheckAsset(file, context);
      break;
    case ContentKind::BuildList:
      return;  // checked while loading, since it decides which scenes load
  }
  std::vector<ContentError> errors = context.TakeErrors();
  file.errors.insert(file.errors.end(), errors.begin(), errors.end());
  file.dependencies = context.Dependencies();
}

void ContentStore::CheckScene(ContentFile& file, ReadContext& context) {
  ObjectTree tree(context);
  for (const auto& [key, value] : file.json.items()) {
    auto scope = context.At(key);
    if (key != "objects") {
      context.Error("unknown member '" + key + "'");
      continue;
    }
    std::size_t count = 0;
    if (!context.ReadArraySize(value, count)) continue;
    for (std::size_t i = 0; i < count; ++i) {
      auto element = context.At(i);
      tree.Check(value[i]);
    }
  }
  if (!file.json.contains("objects")) context.Error("missing 'objects'");
}

void ContentStore::CheckPrefab(ContentFile& file, ReadContext& context) {
  ObjectTree tree(context);
  for (const auto& [key, value] : file.json.items()) {
    auto scope = context.At(key);
    if (key == "root") {
      tree.Check(value);
    } else {
      context.Error("unknown member '" + key + "'");
    }
  }
  if (!file.json.contains("root")) context.Error("missing 'root'");
}

void ContentStore::CheckAsset(ContentFile& file, ReadContext& context) {
  auto type = file.json.find("type");
  if (type == file.json.end()) {
    context.Error("missing 'type'");
    return;
  }
  if (!file.assetType) {
    auto scope = context.At("type");
    if (type->is_string()) {
      context.Error("unknown data asset type " + Quoted(type->get_ref<const std::string&>()));
    } else {
      context.Error("expected the name of a data asset type");
    }
    return;
  }
  std::shared_ptr<Asset> scratch = file.assetType->create();
  context.ReadFields(*file.assetType, file.assetType->self(*scratch), file.json, {"type"});
}

void ContentStore::PassOnErrors() {
  // A file that refers to a broken one cannot be applied as written either. Repeat until nothing
  // changes, so the errors travel along chains of references; one report per file is enough.
  for (bool changed = true; changed;) {
    changed = false;
    for (auto& [path, file] : files_) {
      if (!file.Valid()) continue;
      for (const FileDependency& dependency : file.dependencies) {
        const ContentFile* target = FindFile(dependency.path);
        if (target && !target->Valid()) {
          file.errors.push_back({file.display, dependency.jsonPath, Quoted(dependency.path) + " has errors"});
          changed = true;
          break;
        }
      }
    }
  }
}

void ContentStore::Materialize() {
  std::weak_ptr<const ContentStore> self = weak_from_this();
  for (const auto& [path, file] : files_)
    if (file.kind == ContentKind::Prefab && file.Valid())
      templates_[path] = std::make_shared<PrefabTemplate>(path, file.display, file.json.at("root"), self, registry_);

  // Create every asset before filling any, so assets can refer to each other in any order.
  std::vector<ContentFile*> fresh;
  for (auto& [path, file] : files_) {
    if (file.kind != ContentKind::Asset || !file.Valid()) continue;
    std::shared_ptr<Asset>& cached = assets_[path];
    if (cached) {
      const Asset& existing = *cached;
      if (std::type_index(typeid(existing)) == file.assetType->type) continue;
    }
    cached = file.assetType->create();
    cached->path = path;
    fresh.push_back(&file);
  }
  for (ContentFile* file : fresh) {
    ReadContext context(ReadContext::Mode::Build, registry_, this, file->display);
    Asset& asset = *assets_.at(file->path);
    context.ReadFields(*file->assetType, file->assetType->self(asset), file->json, {"type"});
    // Checked already; anything here is a bug in a codec, reported rather than hidden.
    std::vector<ContentError> errors = context.TakeErrors();
    file->errors.insert(file->errors.end(), errors.begin(), errors.end());
  }
}

std::string ContentStore::BuildScene(std::string_view name, engine::Runtime& runtime, engine::Scene& scene) const {
  if (std::find(buildList_.begin(), buildList_.end(), name) == buildList_.end())
    return "there is no scene " + Quoted(name) + " in the build list";
  const ContentFile* file = FindFile("scenes/" + std::string(name) + ".json");
  if (!file) return "its file was not loaded";
  if (!file->Valid())
    return file->errors.empty() ? file->display + " could not be read"
                                : file->display + " has errors (the first: " + file->errors.front().jsonPath + ": " +
                                      file->errors.front().message + ")";

  ReadContext context(ReadContext::Mode::Build, registry_, this, file->display);
  ObjectTree tree(context);
  for (const auto& entry : file->json.at("objects")) tree.Build(entry, runtime, scene, nullptr, 0);
  tree.Finish();
  for (const ContentError& error : context.Errors()) runtime.GetLog().Error("Scene build: " + error.ToString());
  return {};
}

}  // namespace engine::content
