/*
 * Flies this object toward a point offset from the character, then switches to the gameplay camera
 * and the mission brief. The first frame looks up the shared objects and turns the main camera,
 * the brief and the controller off. The physics step moves and aims the object; on arrival it
 * turns the first two back on and deactivates itself, leaving the controller off.
 */
#include "game/flow/cinematic_camera.h"

#include "engine/core/runtime.h"
#include "engine/math/motion.h"
#include "engine/math/rotation.h"

namespace game {
namespace {

// Within this many units of its end point the fly-in is over.
constexpr float kArrivalDistance = 10.0f;

}  // namespace

void CinematicCamera::OnFirstFrame() {
  engine::Runtime& runtime = GetRuntime();
  // Looked up before the main camera is switched off and kept in the field, because arrival has to
  // switch the same camera on again.
  mainCam = engine::Camera::Main(runtime);
  mainCam->Object().SetActive(false);
  missionBriefScreen = runtime.FindWithTag("MissionBriefScreen");
  controller = runtime.FindWithTag("GameController");
  player = runtime.FindWithTag("Player");
  missionBriefScreen->SetActive(false);
  controller->SetActive(false);
}

void CinematicCamera::OnPhysicsStep() {
  engine::SceneObject& self = Object();
  const glm::vec3 target = player->Position() + offset;
  // The fraction is speed times step: at speed 1 and a 0.02 s step it is 0.02 of what remains. The
  // approach therefore slows down near the target, which is why arrival is a distance and not
  // equality.
  const glm::vec3 position =
      engine::math::SlerpVector(self.Position(), target, cinematicSpeed * GetTime().fixedDeltaTime);
  self.SetPosition(position);
  self.SetRotation(engine::math::LookRotation(player->Position() - position));
  if (glm::distance(position, target) <= kArrivalDistance) {
    missionBriefScreen->SetActive(true);
    mainCam->Object().SetActive(true);
    self.SetActive(false);
  }
}

}  // namespace game
