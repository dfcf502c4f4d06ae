/*
 * Keeps a prefab's root entry as JSON and replays it through a new ReadContext and ObjectTree for
 * each build, so that builds share no ids or errors, while prefabs nested inside come back through
 * BuildInstance with a greater depth.
 */
#include "engine/content/prefab_template.h"

#include "engine/content/content_store.h"
#include "engine/content/field_codec.h"
#include "engine/content/object_tree.h"
#include "engine/content/read_context.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine::content {

PrefabTemplate::PrefabTemplate(std::string path, std::string display, nlohmann::json root,
                               std::weak_ptr<const ContentStore> store, const Registry& registry)
    : path_(std::move(path)),
      display_(std::move(display)),
      root_(std::move(root)),
      store_(std::move(store)),
      registry_(registry) {
  // The pose is read once, here, so that it can be asked for without building. Numbers need no
  // store, hence the null.
  ReadContext context(ReadContext::Mode::Build, registry_, nullptr, display_);
  if (auto it = root_.find("position"); it != root_.end()) FieldCodec<glm::vec3>::Read(*it, position_, context);
  if (auto it = root_.find("rotation"); it != root_.end()) context.ReadRotation(*it, rotation_);
}

engine::SceneObject& PrefabTemplate::Build(engine::Runtime& runtime, engine::Scene& scene) const {
  return BuildInstance(runtime, scene, 0);
}

engine::SceneObject& PrefabTemplate::BuildInstance(engine::Runtime& runtime, engine::Scene& scene, int depth) const {
  // Held until the build ends, because the context gets only a raw pointer and the weak pointer
  // alone would not keep the store alive.
  std::shared_ptr<const ContentStore> store = store_.lock();
  ReadContext context(ReadContext::Mode::Build, registry_, store.get(), display_);
  ObjectTree tree(context);
  engine::SceneObject& root = tree.Build(root_, runtime, scene, nullptr, depth);
  tree.Finish();
  // The file was checked when loaded, so this is a bug in the content module, not in the content.
  for (const ContentError& error : context.Errors()) runtime.GetLog().Error("Prefab build: " + error.ToString());
  return root;
}

}  // namespace engine::content
