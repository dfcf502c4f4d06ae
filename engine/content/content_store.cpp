#include "engine/content/content_store.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <fstream>
#include <system_error>

#include "engine/content/asset.h"
#include "engine/content/content_library.h"
#include "engine/content/library_context.h"
#include "engine/content/object_tree.h"
#include "engine/content/prefab_template.h"
#include "engine/content/registry.h"
#include "engine/content/strongly_connected_components.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/text_escape.h"

namespace engine::content {

namespace {

const char* const kBuildFile = "build.json";

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// nlohmann prefixes its messages with an exception id that means nothing to whoever edits the file.
std::string ParseMessage(const std::string& what) {
  auto close = what.find("] ");
  return close == std::string::npos ? what : what.substr(close + 2);
}

// Scene names end up in file names and on the console, so they hold no separators and no control characters.
bool IsSceneName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
         engine::EscapeControlCharacters(name) == name;
}

// Every error of the store goes through here, so that no name or key from a file reaches a message raw.
void AddError(ContentFile& file, const std::string& jsonPath, const std::string& message) {
  file.errors.push_back(
      {file.display, engine::EscapeControlCharacters(jsonPath), engine::EscapeControlCharacters(message)});
}

// "layers": up to 32 names, the index being the layer's number; "" leaves a layer unnamed.
void ReadLayerNames(const nlohmann::json& value, engine::LayerTable& layers, ReadContext& context) {
  std::size_t count = 0;
  if (!context.ReadArraySize(value, count)) return;
  if (count > static_cast<std::size_t>(engine::LayerTable::kLayerCount)) {
    context.Error(std::to_string(count) + " layers are declared; there are " +
                  std::to_string(engine::LayerTable::kLayerCount));
    count = engine::LayerTable::kLayerCount;
  }
  engine::LayerTable read;
  read.ClearNames();
  for (std::size_t i = 0; i < count; ++i) {
    auto element = context.At(i);
    std::string name;
    if (!context.ReadString(value[i], name) || name.empty()) continue;
    if (int earlier = read.IndexOf(name); earlier >= 0) {
      context.Error("the layer name " + Quoted(name) + " is also layer " + std::to_string(earlier));
      continue;
    }
    read.SetName(static_cast<int>(i), std::move(name));
  }
  layers = std::move(read);
}

// "ignoreCollisions": pairs of layers (names or numbers) whose bodies never touch.
void ReadIgnoredPairs(const nlohmann::json& value, engine::LayerTable& layers, ReadContext& context) {
  std::size_t count = 0;
  if (!context.ReadArraySize(value, count)) return;
  for (std::size_t i = 0; i < count; ++i) {
    auto element = context.At(i);
    const nlohmann::json& pair = value[i];
    if (!pair.is_array() || pair.size() != 2) {
      context.Error("expected a pair of layers, [\"Enemy\", \"Enemy\"]");
      continue;
    }
    int ends[2] = {0, 0};
    bool ok = true;
    for (std::size_t end = 0; end < 2; ++end) {
      auto scope = context.At(end);
      ok = context.ReadLayer(pair[end], ends[end]) && ok;
    }
    if (ok) layers.SetIgnored(ends[0], ends[1]);
  }
}

}  // namespace

ContentStore::ContentStore(std::filesystem::path root, const Registry& registry)
    : root_(std::move(root)), registry_(registry) {}

const ContentFile* ContentStore::FindFile(std::string_view path) const {
  auto it = files_.find(path);
  return it == files_.end() ? nullptr : &it->second;
}

void ContentStore::ReportError(std::string_view path, const std::string& jsonPath, const std::string& message) {
  auto it = files_.find(path);
  if (it != files_.end()) AddError(it->second, jsonPath, message);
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
  ReadAndCheck();
  Materialize();
  return Errors();
}

std::vector<ContentError> ContentStore::LoadInPlaceOf(const ContentStore& previous,
                                                      std::vector<std::string>& refreshed) {
  ReadAndCheck();
  std::vector<ContentError> errors = Errors();
  if (errors.empty()) {
    Materialize(&previous, &refreshed);
    errors = Errors();
  }
  return errors;
}

void ContentStore::ReadAndCheck() {
  files_.clear();
  order_.clear();
  buildList_.clear();
  templates_.clear();

  LoadBuildList();
  LoadFolder("prefabs", ContentKind::Prefab);
  LoadFolder("data", ContentKind::Asset);
  // A file the game cannot run without is named when it is missing, as a missing build.json is.
  for (const Registry::RequiredAsset& required : registry_.RequiredAssets())
    if (!files_.contains(required.path)) AddFile(ContentKind::Asset, required.path);

  // Everything a check may ask about other files (ids, declared types, asset types, instance edges)
  // is gathered first, so the order files are checked in does not matter.
  for (auto& [path, file] : files_)
    if (file.parsed) Declare(file);
  CheckInstances();
  for (auto& [path, file] : files_)
    if (file.parsed) Check(file);
  for (const Registry::RequiredAsset& required : registry_.RequiredAssets()) {
    ContentFile& file = files_.at(required.path);
    if (file.assetType && file.assetType->type != required.type)
      AddError(file, "/type", "must be " + registry_.NameOf(required.type));
  }
  PassOnErrors();
  // The game's rules over the whole library see the files that are sound so far; what they find
  // breaks files as any other error does, so it is passed on too.
  if (!registry_.LibraryChecks().empty()) {
    LibraryContext context(*this);
    for (const LibraryCheck& check : registry_.LibraryChecks()) check(context);
    PassOnErrors();
  }
}

std::vector<ContentError> ContentStore::Errors() const {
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
  file.display = engine::EscapeControlCharacters((root_ / path).string());
  file.path = std::move(path);

  auto fail = [&](const std::string& message) { AddError(file, "/", message); };
  std::ifstream in(root_ / file.path, std::ios::binary);
  if (!in) {
    fail("cannot open the file");
    return file;
  }
  // Read in pieces and stop past the limit, so that a huge file (or a device that never ends)
  // costs no more than the limit.
  std::string text;
  std::vector<char> buffer(64 * 1024);
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    text.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxContentFileBytes) {
      fail("the file is larger than the " + std::to_string(kMaxContentFileBytes) +
           " bytes (16 MiB) a content file may hold");
      return file;
    }
  }
  if (in.bad()) {
    fail("cannot read the file");
    return file;
  }
  // The JSON reader takes a NUL byte for the end of the text and would skip whatever follows it.
  if (std::size_t nul = text.find('\0'); nul != std::string::npos) {
    fail("a NUL byte at byte " + std::to_string(nul) + ": a content file is JSON text");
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
  layers_ = engine::LayerTable();
  ContentFile& build = AddFile(ContentKind::BuildList, kBuildFile);
  if (!build.parsed) return;

  ReadContext context(ReadContext::Mode::Check, registry_, this, build.display);
  // The names first, whatever the order of the members: the pairs may name them, and so may every
  // other file.
  if (auto layers = build.json.find("layers"); layers != build.json.end()) {
    auto scope = context.At("layers");
    ReadLayerNames(*layers, layers_, context);
  }
  if (auto pairs = build.json.find("ignoreCollisions"); pairs != build.json.end()) {
    auto scope = context.At("ignoreCollisions");
    ReadIgnoredPairs(*pairs, layers_, context);
  }
  std::vector<std::string> names;
  std::vector<std::string> sceneFiles;
  for (const auto& [key, value] : build.json.items()) {
    if (key == "layers" || key == "ignoreCollisions") continue;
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
          tree.Declare((*objects)[i], *this, file.declarations, file.instances, file.objectEntries);
        }
      }
      break;
    case ContentKind::Prefab:
      if (auto root = file.json.find("root"); root != file.json.end()) {
        auto scope = context.At("root");
        tree.Declare(*root, *this, file.declarations, file.instances, file.objectEntries);
      }
      break;
    case ContentKind::Asset:
      if (auto type = file.json.find("type"); type != file.json.end() && type->is_string())
        file.assetType = registry_.FindAsset(type->get_ref<const std::string&>());
      break;
    case ContentKind::BuildList: break;
  }
  std::vector<ContentError> errors = context.TakeErrors();
  file.errors.insert(file.errors.end(), errors.begin(), errors.end());
}

std::vector<const ComponentType*> ContentStore::RootComponentTypes(std::string_view path, int depth) const {
  std::vector<const ComponentType*> types;
  const ContentFile* file = FindFile(path);
  if (depth > kMaxInstanceDepth || !file || file->kind != ContentKind::Prefab || !file->parsed) return types;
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

void ContentStore::CheckInstances() {
  // The instance graph: scenes and prefabs, with an edge for every instance entry whose prefab was
  // read. Everything here is linear in files and edges, so thousands of prefabs check quickly.
  struct Edge {
    std::size_t to;
    const FileDependency* entry;
  };
  std::vector<ContentFile*> nodes;
  std::map<std::string_view, std::size_t> indexOf;
  for (auto& [path, file] : files_) {
    if (!file.parsed || (file.kind != ContentKind::Scene && file.kind != ContentKind::Prefab)) continue;
    indexOf.emplace(file.path, nodes.size());
    nodes.push_back(&file);
  }
  const std::size_t count = nodes.size();
  std::vector<std::vector<Edge>> edges(count);
  std::vector<std::vector<std::size_t>> successors(count);
  for (std::size_t v = 0; v < count; ++v) {
    for (const FileDependency& entry : nodes[v]->instances) {
      if (auto it = indexOf.find(entry.path); it != indexOf.end() && nodes[it->second]->kind == ContentKind::Prefab) {
        edges[v].push_back({it->second, &entry});
        successors[v].push_back(it->second);
      }
    }
  }
  const std::vector<std::vector<std::size_t>> components = StronglyConnectedComponents(successors);

  // Each component comes after every component it reaches, so sizes and depths can be summed up in one
  // walk over them.
  std::vector<std::size_t> component(count);
  std::vector<bool> cyclic(components.size(), false);
  std::vector<std::uint64_t> objects(count, 0);
  std::vector<std::size_t> depth(count, 0);
  for (std::size_t id = 0; id < components.size(); ++id) {
    for (std::size_t v : components[id]) component[v] = id;
    const std::size_t v = components[id].front();
    bool onCycle = components[id].size() > 1;
    for (const Edge& edge : edges[v]) onCycle = onCycle || edge.to == v;
    cyclic[id] = onCycle;
    if (onCycle) continue;
    // An instance entry builds its prefab's objects in place of one of its own; edges into a cycle
    // count as one object, since the cycle is reported already.
    std::uint64_t total = nodes[v]->objectEntries;
    for (const Edge& edge : edges[v]) {
      if (cyclic[component[edge.to]]) continue;
      total = std::min<std::uint64_t>(total + objects[edge.to] - 1, kMaxBuiltObjects + 1);
      depth[v] = std::max(depth[v], depth[edge.to] + 1);
    }
    objects[v] = total;
  }

  // A chain of files, for messages: from `v`, following `next` while it names an edge.
  auto chain = [&](std::size_t v, auto next) {
    std::string text = Quoted(nodes[v]->path);
    for (int links = 0; const Edge* edge = next(v); ++links) {
      if (links > kMaxInstanceDepth) return text + " -> ...";
      v = edge->to;
      text += " -> " + Quoted(nodes[v]->path);
    }
    return text;
  };
  auto deepest = [&](std::size_t v) -> const Edge* {
    for (const Edge& edge : edges[v])
      if (!cyclic[component[edge.to]] && depth[edge.to] + 1 == depth[v]) return &edge;
    return nullptr;
  };
  auto heaviest = [&](std::size_t v) -> const Edge* {
    const Edge* best = nullptr;
    for (const Edge& edge : edges[v])
      if (!cyclic[component[edge.to]] && (!best || objects[edge.to] > objects[best->to])) best = &edge;
    return best;
  };

  for (std::size_t v = 0; v < count; ++v) {
    ContentFile& file = *nodes[v];
    if (cyclic[component[v]]) {
      // Building would recurse for ever; each prefab on the cycle is broken.
      for (const Edge& edge : edges[v]) {
        if (component[edge.to] != component[v]) continue;
        AddError(file, edge.entry->jsonPath,
                 edge.to == v ? "a prefab cannot contain an instance of itself"
                              : Quoted(edge.entry->path) + " contains an instance of this prefab");
        break;
      }
    } else if (depth[v] > static_cast<std::size_t>(kMaxInstanceDepth)) {
      AddError(file, deepest(v)->entry->jsonPath,
               "prefab instances nest " + std::to_string(depth[v]) + " deep here, deeper than the " +
                   std::to_string(kMaxInstanceDepth) + " the loader builds: " + chain(v, deepest));
    } else if (objects[v] > kMaxBuiltObjects) {
      const Edge* edge = heaviest(v);
      AddError(file, edge ? edge->entry->jsonPath : "/",
               "this builds more than the " + std::to_string(kMaxBuiltObjects) +
                   " objects allowed, counting those of prefab instances: " + chain(v, heaviest));
    }
  }
}

void ContentStore::Check(ContentFile& file) {
  ReadContext context(ReadContext::Mode::Check, registry_, this, file.display);
  context.SetDeclarations(&file.declarations);
  switch (file.kind) {
    case ContentKind::Scene: CheckScene(file, context); break;
    case ContentKind::Prefab: CheckPrefab(file, context); break;
    case ContentKind::Asset:
      // Data assets hold no objects, so any "#id" in one is reported as naming nothing.
      context.SetDeclarations(nullptr);
      CheckAsset(file, context);
      break;
    case ContentKind::BuildList: return;  // checked while loading, since it decides which scenes load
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
  scratch->path = file.path;
  file.checked = std::move(scratch);
}

void ContentStore::PassOnErrors() {
  // A file that refers to a broken one cannot be applied as written either. The errors travel back
  // along chains of references, each file broken once, with one report naming the first broken file
  // it refers to.
  std::map<std::string_view, std::vector<ContentFile*>> dependents;
  for (auto& [path, file] : files_)
    for (const FileDependency& dependency : file.dependencies) dependents[dependency.path].push_back(&file);
  std::deque<const ContentFile*> broken;
  for (const auto& [path, file] : files_)
    if (!file.Valid()) broken.push_back(&file);
  while (!broken.empty()) {
    auto it = dependents.find(broken.front()->path);
    broken.pop_front();
    if (it == dependents.end()) continue;
    for (ContentFile* file : it->second) {
      if (!file->Valid()) continue;
      for (const FileDependency& dependency : file->dependencies) {
        const ContentFile* target = FindFile(dependency.path);
        if (target && !target->Valid()) {
          AddError(*file, dependency.jsonPath, Quoted(dependency.path) + " has errors");
          break;
        }
      }
      broken.push_back(file);
    }
  }
}

void ContentStore::Materialize(const ContentStore* previous, std::vector<std::string>* refreshed) {
  std::weak_ptr<const ContentStore> self = weak_from_this();
  for (const auto& [path, file] : files_)
    if (file.kind == ContentKind::Prefab && file.Valid())
      templates_[path] = std::make_shared<PrefabTemplate>(path, file.display, file.json.at("root"), self, registry_);

  // Create every asset before filling any, so assets can refer to each other in any order.
  std::vector<ContentFile*> fresh;
  for (auto& [path, file] : files_) {
    if (file.kind != ContentKind::Asset || !file.Valid()) continue;
    std::shared_ptr<Asset>& cached = assets_[path];
    // The objects the game holds stay the ones it holds: a reload takes them over.
    const ContentFile* before = previous ? previous->FindFile(path) : nullptr;
    if (previous && !cached)
      if (auto it = previous->assets_.find(path); it != previous->assets_.end()) cached = it->second;
    if (cached) {
      const Asset& existing = *cached;
      if (std::type_index(typeid(existing)) == file.assetType->type) {
        if (!previous || (before && before->json == file.json)) continue;
        if (file.assetType->reset) {
          file.assetType->reset(*cached);
          cached->path = path;
          fresh.push_back(&file);
          refreshed->push_back(path);
          continue;
        }
      }
    }
    cached = file.assetType->create();
    cached->path = path;
    fresh.push_back(&file);
    if (before) refreshed->push_back(path);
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
    return "there is no scene " + engine::EscapeControlCharacters(Quoted(name)) + " in the build list";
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
