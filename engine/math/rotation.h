#pragma once
// Headings and rotations. y is up; a heading is a turn about +y in degrees, 0 along +z and 90 along +x.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::math {

/// The heading of the direction (x, z): atan2(x, z) in degrees, in (-180, 180]. 0 for a zero direction.
float HeadingOf(const glm::vec3& direction);
/// The heading of a rotation's forward axis, in [0, 360): its yaw.
float HeadingOf(const glm::quat& rotation);
/// A pure rotation about the vertical axis by `degrees` (no pitch, no roll).
glm::quat YawRotation(float degrees);
/// Pitch about x applied first, then yaw about y, no roll: forward becomes
/// (sin y cos p, -sin p, cos y cos p). A positive pitch tilts forward downward.
glm::quat PitchYawRotation(float pitchDegrees, float yawDegrees);
/// The rotation whose forward (+z) axis points along `forward` and whose up axis is as close to `up` as
/// it can be. A zero `forward` gives no rotation; a `forward` along `up` keeps a heading of 0.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0.0f, 1.0f, 0.0f});
/// The normalised blend of two rotations by `t` in [0, 1] (clamped), along the shorter arc.
glm::quat BlendRotations(const glm::quat& from, const glm::quat& to, float t);

}  // namespace engine::math
