#pragma once
// ParentPoseCache: the world pose of the parent a run of objects shares (a squad's object, say), read
// once for the run rather than walked again for every object under it, by a loop that reads or writes
// many sibling poses. It gives exactly what the objects' own SceneObject pose calls give. A write made
// through it to an object that is the parent read, or one of that parent's own parents, forgets the
// pose; any other change to the parent's chain is the caller's to follow with Forget.
//
//   math::ParentPoseCache poses;
//   for (SceneObject* agent : agents) poses.SetPosition(*agent, poses.Position(*agent) + step);

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/scene_object.h"

namespace engine::math {

class ParentPoseCache {
 public:
  /// Reads the next parent afresh: call it whenever the parents may have moved since the last call.
  void Forget() { parent_ = nullptr; }

  glm::vec3 Position(const SceneObject& object) {
    const SceneObject* parent = object.Parent();
    if (!parent) return object.localPosition.Value();
    return Transform(Read(*parent).toWorld, object.localPosition.Value());
  }
  glm::quat Rotation(const SceneObject& object) {
    const SceneObject* parent = object.Parent();
    if (!parent) return object.localRotation.Value();
    return Read(*parent).rotation * object.localRotation;
  }
  glm::vec3 Forward(const SceneObject& object) { return Rotation(object) * glm::vec3(0.0f, 0.0f, 1.0f); }

  void SetPosition(SceneObject& object, const glm::vec3& world) {
    if (const SceneObject* parent = object.Parent()) {
      object.localPosition = Transform(Inverse(*parent).fromWorld, world);
    } else {
      object.SetPosition(world);
    }
    Moved(object);
  }
  void SetRotation(SceneObject& object, const glm::quat& world) {
    if (const SceneObject* parent = object.Parent()) {
      object.localRotation = glm::normalize(Inverse(*parent).fromRotation * world);
    } else {
      object.SetRotation(world);
    }
    Moved(object);
  }
  /// Both in one write, as SceneObject::SetPositionAndRotation: the services hear of the move once.
  void SetPositionAndRotation(SceneObject& object, const glm::vec3& world, const glm::quat& rotation) {
    if (const SceneObject* parent = object.Parent()) {
      const Pose& pose = Inverse(*parent);
      object.SetLocalPose(Transform(pose.fromWorld, world), glm::normalize(pose.fromRotation * rotation));
    } else {
      object.SetPositionAndRotation(world, rotation);
    }
    Moved(object);
  }

 private:
  /// The point `p` through `m`: glm's `m * vec4(p, 1)` term for term, so the same bit for bit, but
  /// inline (glm's product is a call, and these run for every agent and body each frame).
  static glm::vec3 Transform(const glm::mat4& m, const glm::vec3& p) {
    return (glm::vec3(m[0]) * p.x + glm::vec3(m[1]) * p.y) + (glm::vec3(m[2]) * p.z + glm::vec3(m[3]));
  }

  struct Pose {
    glm::mat4 toWorld{1.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool inverted = false;
    glm::mat4 fromWorld{1.0f};
    glm::quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
  };

  const Pose& Read(const SceneObject& parent) {
    if (parent_ != &parent) {
      parent_ = &parent;
      pose_.toWorld = parent.LocalToWorld();
      pose_.rotation = parent.Rotation();
      pose_.inverted = false;
    }
    return pose_;
  }
  const Pose& Inverse(const SceneObject& parent) {
    Read(parent);
    if (!pose_.inverted) {
      pose_.fromWorld = glm::inverse(pose_.toWorld);
      pose_.fromRotation = glm::inverse(pose_.rotation);
      pose_.inverted = true;
    }
    return pose_;
  }
  /// `object` was just written: the pose read is forgotten if it moved with it.
  void Moved(const SceneObject& object) {
    for (const SceneObject* at = parent_; at; at = at->Parent())
      if (at == &object) {
        parent_ = nullptr;
        return;
      }
  }

  const SceneObject* parent_ = nullptr;
  Pose pose_;
};

}  // namespace engine::math
