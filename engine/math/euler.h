#pragma once
// Euler angles in the authoring convention: degrees [x, y, z], applied about z (roll), then x (pitch),
// then y (yaw), so that a yaw-only rotation reads as its heading.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::math {

/// The rotation of Euler degrees [x, y, z] (roll about z first, then pitch about x, then yaw about y).
glm::quat FromEulerDegrees(const glm::vec3& degrees);

/// The Euler degrees of a unit rotation, each brought into [0, 360), except that an angle just below 0
/// (down to -0.0057°) is left as it is. At pitch ±90° the roll reads 0 and the yaw carries the whole turn
/// about the vertical.
glm::vec3 EulerDegrees(const glm::quat& rotation);

/// `degrees` brought into [0, 360).
float WrapDegrees360(float degrees);

}  // namespace engine::math
