/*
 * Creation hands the component to ClaimInstance together with this thread's own `instance_`, so
 * registration is per thread; playing a clip needs no registered instance.
 */
#include "game/services/in_app_review.h"

#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "game/state/single_instance.h"

namespace game {

thread_local engine::Ref<InAppReview> InAppReview::instance_;

void InAppReview::AudioManager::PlaySound(const std::string& clip) const {
  if (!audioSource || clip.empty()) return;
  audioSource->PlayOneShot(clip);
}

void InAppReview::OnCreated() { ClaimInstance(instance_, *this); }

}  // namespace game
