#include "engine/core/scene_object.h"

#include <algorithm>
#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/component.h"
#include "engine/core/runtime.h"
#include "engine/core/type_table.h"

namespace engine {

SceneObject::SceneObject(Runtime& runtime, Scene& scene, std::string objectName)
    : runtime_(&runtime), name(std::move(objectName)), scene_(&scene) {}

SceneObject::~SceneObject() = default;

void SceneObject::MarkMoved() {
  // The services hear of an object's first move in each epoch; later ones (an animated child, an
  // agent) have nothing more to tell.
  const bool told = MovedThisEpoch();
  Restamp();
  if (!told) runtime_->NoteMoved(*this);
}

// Every new pose stamp comes with a move told (MarkMoved), so a stamp newer than the epoch's start
// is a move told in it.
bool SceneObject::MovedThisEpoch() const { return poseStamp_ > runtime_->epochStart_; }

void SceneObject::Restamp() { poseStamp_ = ++runtime_->poseClock_; }

namespace transform_field_detail {
void Touch(SceneObject* owner) {
  if (owner) owner->MarkMoved();
}
}  // namespace transform_field_detail

glm::mat4 SceneObject::LocalToWorld() const {
  bool kept = worldStamp_ != 0;
  for (const SceneObject* o = this; o && kept; o = o->parent_) kept = o->poseStamp_ <= worldStamp_;
  if (kept) return world_;
  // The same products as ever, so a kept matrix equals a computed one bit for bit.
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                    glm::scale(glm::mat4(1.0f), localScale);
  world_ = parent_ ? parent_->LocalToWorld() * local : local;
  worldStamp_ = ++runtime_->poseClock_;
  return world_;
}

glm::vec3 SceneObject::Position() const {
  return parent_ ? glm::vec3(parent_->LocalToWorld() * glm::vec4(localPosition, 1.0f)) : localPosition.Value();
}

void SceneObject::SetPosition(const glm::vec3& world) {
  localPosition = parent_ ? glm::vec3(glm::inverse(parent_->LocalToWorld()) * glm::vec4(world, 1.0f)) : world;
}

glm::quat SceneObject::Rotation() const {
  return parent_ ? parent_->Rotation() * localRotation : localRotation.Value();
}

void SceneObject::SetRotation(const glm::quat& world) {
  localRotation = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * world) : world;
}

void SceneObject::SetPositionAndRotation(const glm::vec3& world, const glm::quat& worldRotation) {
  if (parent_) {
    localPosition.Assign(glm::vec3(glm::inverse(parent_->LocalToWorld()) * glm::vec4(world, 1.0f)));
    localRotation.Assign(glm::normalize(glm::inverse(parent_->Rotation()) * worldRotation));
  } else {
    localPosition.Assign(world);
    localRotation.Assign(worldRotation);
  }
  MarkMoved();
}

void SceneObject::SetLocalPose(const glm::vec3& position, const glm::quat& rotation) {
  localPosition.Assign(position);
  localRotation.Assign(rotation);
  MarkMoved();
}

glm::vec3 SceneObject::Forward() const { return Rotation() * glm::vec3(0.0f, 0.0f, 1.0f); }
glm::vec3 SceneObject::Right() const { return Rotation() * glm::vec3(1.0f, 0.0f, 0.0f); }
glm::vec3 SceneObject::Up() const { return Rotation() * glm::vec3(0.0f, 1.0f, 0.0f); }

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  runtime_->UpdateHierarchy(*this);
  runtime_->RefreshActive(*this);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  if (parent && parent->freeing_) {
    // Only a destroyed hook can get here; the subtree being freed was fixed before the hooks ran.
    runtime_->GetLog().Error(
        fmt::format("Cannot parent '{}' under '{}', which is being destroyed", name, parent->name));
    return;
  }
  for (SceneObject* p = parent; p; p = p->parent_) {
    if (p == this) {
      runtime_->GetLog().Error(fmt::format("Cannot parent '{}' under its own child '{}'", name, parent->name));
      return;
    }
  }
  glm::vec3 worldPos = Position();
  glm::quat worldRot = Rotation();
  bool wasActive = ActiveInHierarchy();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  MarkMoved();
  if (parent_) {
    parent_->children_.push_back(this);
    if (&parent_->GetScene() != scene_) runtime_->MoveToScene(*this, parent_->GetScene());
  }
  runtime_->UpdateHierarchy(*this);
  if (keepWorldPose) {
    SetPosition(worldPos);
    SetRotation(worldRot);
  }
  // The scale through the new parents changes even when the world position and rotation are kept.
  MarkMoved();
  if (wasActive != ActiveInHierarchy()) runtime_->RefreshActive(*this);
}

SceneObject* SceneObject::FindChild(std::string_view childName) const {
  for (SceneObject* child : children_)
    if (child->name == childName) return child;
  return nullptr;
}

SceneObject& SceneObject::Root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
  Component& added = *component;
  components_.push_back(std::move(component));
  runtime_->Attach(*this, added);
  return added;
}

Component* SceneObject::FindReceiver(std::string_view method) const {
  for (const auto& component : components_)
    if (component->Receives(method)) return component.get();
  return nullptr;
}

bool SceneObject::SendMessage(std::string_view method, const MessageArg& arg) {
  bool received = false;
  // A receiver may add components; walk a snapshot by index.
  for (std::size_t i = 0, n = components_.size(); i < n && i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (!c.Receives(method)) continue;
    received = true;
    runtime_->CallMethod(c, method, arg);
  }
  if (!received) runtime_->GetLog().Error(fmt::format("SendMessage {} has no receiver on '{}'!", method, name));
  return received;
}

}  // namespace engine
