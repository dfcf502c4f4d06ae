#include "game/ai/enemy_canvas.h"

#include "engine/core/runtime.h"
#include "engine/math/rotation.h"
#include "engine/ui/slider.h"
#include "game/ai/state_controller.h"

namespace game {
namespace {

constexpr float kRefreshSeconds = 0.15f;

}  // namespace

void EnemyCanvas::OnFirstFrame() {
  healthSlider->SetMaxValue(stateContoller->health);
  player = GetRuntime().FindWithTag("Player");
  StartRoutine("FaceTowardPlayer");
}

engine::Routine EnemyCanvas::FaceTowardPlayer() {
  for (;;) {
    UpdateHealthSlider();
    co_await engine::WaitSeconds{kRefreshSeconds};
    if (stateContoller->isDead) {
      // Switching the bar off ends this routine.
      Object().SetActive(false);
      co_return;
    }
  }
}

void EnemyCanvas::UpdateHealthSlider() {
  engine::SceneObject& self = Object();
  glm::vec3 toPlayer = player->Position() - self.Position();
  toPlayer.y = 0.0f;
  // Right above the player there is no way to face; the bar keeps its heading.
  if (glm::dot(toPlayer, toPlayer) > 0.0f) self.SetRotation(engine::math::LookRotation(toPlayer));
  healthSlider->SetValue(stateContoller->health);
}

}  // namespace game
