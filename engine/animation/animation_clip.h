#pragma once
// AnimationClip: one animation as data — how long it plays, whether it loops, the events that call
// methods of the animated object's components at clip times, and keyframe tracks that pose the
// object's children (an arm's swing, a body falling over).

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/core/message_arg.h"

namespace engine::animation {

/// What an event passes to its method: nothing, an int, a float or a string.
struct EventArgument {
  engine::MessageArg value;
};

/// Calls `method` on every component of the animated object that registered it, when playback
/// passes `time`.
struct AnimationEvent {
  float time = 0.0f;  ///< seconds from the clip's start, 0..length
  std::string method;
  EventArgument argument;
};

/// A track's value at a clip time.
struct VectorKey {
  float time = 0.0f;  ///< seconds, 0..length; each key later than the one before
  glm::vec3 value{0.0f};
};

/// Poses one child of the animated object: its local position and/or local rotation, linearly
/// interpolated between keys and held before the first key and after the last.
struct AnimationTrack {
  std::string path;                 ///< child names from the animated object down, "Body/Arm"
  std::vector<VectorKey> position;  ///< local position, units
  std::vector<VectorKey> rotation;  ///< local rotation, Euler degrees [x, y, z] (interpolated as angles)

  /// The value of `keys` at clip time `time` (seconds); zero when there are no keys.
  static glm::vec3 Sample(const std::vector<VectorKey>& keys, float time);
};

/// A clip data asset.
class AnimationClip : public engine::content::Asset {
 public:
  float length = 1.0f;                 ///< seconds, more than 0
  bool loop = false;                   ///< a looping clip starts over at its end; one that does not holds its last pose
  std::vector<AnimationEvent> events;  ///< in any order: they fire in time order
  std::vector<AnimationTrack> tracks;
};

}  // namespace engine::animation
