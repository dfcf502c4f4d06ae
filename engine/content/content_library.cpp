/*
 * Puts a replaceable ContentStore behind one lasting object: lookups and scene building are
 * forwarded to whichever store is current. Reload fills a second store and makes it current only
 * if it loaded without errors. Standard exceptions thrown while loading or building are turned
 * into error values.
 */
#include "engine/content/content_library.h"

#include "engine/content/content_store.h"
#include "engine/content/prefab_template.h"
#include "engine/content/registry.h"
#include "engine/core/text_escape.h"

namespace engine::content {
namespace {

// Reading content must never take the game down; whatever slipped through is one more problem.
std::vector<ContentError> LoadingFailed(const std::exception& e) {
  // The exception does not say which file was being read, so the file is empty and "/" stands for
  // the whole; ToString then starts with ": /: content loading failed".
  return {{"", "/", engine::EscapeControlCharacters(std::string("content loading failed: ") + e.what())}};
}

}  // namespace

ContentLibrary::ContentLibrary(std::filesystem::path root, const Registry& registry)
    : store_(std::make_shared<ContentStore>(std::move(root), registry)) {}

ContentLibrary::~ContentLibrary() = default;

// Points into the registry, not the store, and Reload passes the same registry on, so the pointer
// stays good across reloads.
const engine::TypeTable* ContentLibrary::Types() const { return &store_->GetRegistry().Types(); }

std::vector<ContentError> ContentLibrary::LoadAll() {
  try {
    return store_->Load();
  } catch (const std::exception& e) {
    return LoadingFailed(e);
  }
}

std::vector<ContentError> ContentLibrary::Reload(std::vector<std::string>& refreshed) {
  auto next = std::make_shared<ContentStore>(store_->Root(), store_->GetRegistry());
  std::vector<std::string> taken;
  std::vector<ContentError> errors;
  try {
    errors = next->LoadInPlaceOf(*store_, taken);
  } catch (const std::exception& e) {
    errors = LoadingFailed(e);
  }
  // Leaving here drops the new store; the current one stays in use and `refreshed` is not touched.
  if (!errors.empty()) return errors;
  // The old store is kept, not destroyed, so references handed out earlier, such as the build list
  // or the layers, do not dangle after the swap.
  replaced_.push_back(std::move(store_));
  store_ = std::move(next);
  refreshed.insert(refreshed.end(), taken.begin(), taken.end());
  return errors;
}

std::shared_ptr<Asset> ContentLibrary::FindAsset(std::string_view path) const { return store_->FindAsset(path); }

std::shared_ptr<const engine::ObjectTemplate> ContentLibrary::GetTemplate(std::string_view path) const {
  return store_->FindTemplate(path);
}

const std::vector<std::string>& ContentLibrary::BuildList() const { return store_->BuildList(); }

const std::filesystem::path& ContentLibrary::Root() const { return store_->Root(); }

const engine::LayerTable& ContentLibrary::Layers() const { return store_->Layers(); }

std::string ContentLibrary::BuildScene(std::string_view name, engine::Runtime& runtime, engine::Scene& scene) {
  try {
    return store_->BuildScene(name, runtime, scene);
  } catch (const std::exception& e) {
    // A component constructor that throws; the runtime discards what was built.
    return std::string("building failed: ") + e.what();
  }
}

// The library lives only for this call; the returned errors own their strings and do not depend on
// it.
std::vector<ContentError> CheckContent(const std::filesystem::path& root, const Registry& registry) {
  ContentLibrary library(root, registry);
  return library.LoadAll();
}

}  // namespace engine::content
