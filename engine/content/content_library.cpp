#include "engine/content/content_library.h"

#include "engine/content/content_store.h"
#include "engine/content/prefab_template.h"
#include "engine/content/registry.h"
#include "engine/core/text_escape.h"

namespace engine::content {

ContentLibrary::ContentLibrary(std::filesystem::path root, const Registry& registry)
    : store_(std::make_shared<ContentStore>(std::move(root), registry)) {}

ContentLibrary::~ContentLibrary() = default;

const engine::TypeTable* ContentLibrary::Types() const { return &store_->GetRegistry().Types(); }

std::vector<ContentError> ContentLibrary::LoadAll() {
  try {
    return store_->Load();
  } catch (const std::exception& e) {
    // Reading content must never take the game down; whatever slipped through is one more problem.
    return {{"", "/", engine::EscapeControlCharacters(std::string("content loading failed: ") + e.what())}};
  }
}

std::shared_ptr<Asset> ContentLibrary::FindAsset(std::string_view path) const { return store_->FindAsset(path); }

std::shared_ptr<const engine::ObjectTemplate> ContentLibrary::GetTemplate(std::string_view path) const {
  return store_->FindTemplate(path);
}

const std::vector<std::string>& ContentLibrary::BuildList() const { return store_->BuildList(); }

const engine::LayerTable& ContentLibrary::Layers() const { return store_->Layers(); }

std::string ContentLibrary::BuildScene(std::string_view name, engine::Runtime& runtime, engine::Scene& scene) {
  try {
    return store_->BuildScene(name, runtime, scene);
  } catch (const std::exception& e) {
    // A component constructor that throws; the runtime discards what was built.
    return std::string("building failed: ") + e.what();
  }
}

std::vector<ContentError> CheckContent(const std::filesystem::path& root, const Registry& registry) {
  ContentLibrary library(root, registry);
  return library.LoadAll();
}

}  // namespace engine::content
