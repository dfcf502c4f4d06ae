#include "game/services/in_app_review.h"

#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"

namespace game {

engine::Ref<InAppReview> InAppReview::instance_;

void InAppReview::AudioManager::PlaySound(const std::string& clip) const {
  if (!audioSource || clip.empty()) return;
  audioSource->PlayOneShot(clip);
}

void InAppReview::OnCreated() {
  if (!instance_) {
    instance_ = this;
  } else {
    GetRuntime().Destroy(Object());
  }
}

}  // namespace game
