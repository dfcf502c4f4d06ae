/*
 * Turns the play counters of audio sources into voices and sums those voices into stereo samples.
 * Follow compares each source's counters with the ones kept in watched_, adds or drops voices,
 * then refreshes volume and loop. Mix reads the clips from where each voice stands and drops
 * voices that ran out. Both share voices_, so a change on a source is heard from the first Mix
 * after the next Follow.
 */
#include "engine/render/audio_mixer.h"

#include <algorithm>

#include "engine/audio/audio_group_volumes.h"
#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"

namespace engine::render {

std::shared_ptr<const AudioSamples> AudioMixer::Clip(const std::string& path) {
  if (path.empty()) return nullptr;
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  // A clip that cannot be loaded is remembered as missing: the loader says why once.
  std::shared_ptr<const AudioSamples> clip = loader_ ? loader_(path) : nullptr;
  clips_[path] = clip;
  return clip;
}

void AudioMixer::Follow(const Runtime& runtime) {
  std::erase_if(watched_, [](const Watched& w) { return !w.source; });
  for (const Scene* scene : {&runtime.ActiveScene(), &runtime.PersistentScene()})
    for (const auto& object : scene->Objects())
      for (AudioSource* source : object->GetComponents<AudioSource>()) {
        auto it =
            std::find_if(watched_.begin(), watched_.end(), [&](const Watched& w) { return w.source.Get() == source; });
        if (it == watched_.end()) {
          // Seen for the first time: what it played before (on awake, say) still counts.
          watched_.push_back({Ref<AudioSource>(source), 0, 0});
          it = watched_.end() - 1;
        }
        // Tested for a difference, not for each step: a counter going from 2 to 5 between two
        // calls restarts the clip once.
        if (source->PlayCount() != it->playCount) {
          it->playCount = source->PlayCount();
          std::erase_if(voices_, [&](const Voice& v) { return !v.oneShot && v.source.Get() == source; });
          if (source->IsPlaying())
            if (auto clip = Clip(source->clip))
              voices_.push_back({Ref<AudioSource>(source), clip, 0, source->loop, false, source->volume});
        }
        if (source->OneShotCount() != it->oneShotCount) {
          it->oneShotCount = source->OneShotCount();
          if (auto clip = Clip(source->LastOneShot()))
            voices_.push_back({Ref<AudioSource>(source), clip, 0, false, true, source->volume});
        }
      }
  // A one-shot outlasts a stop or a disabled source, but not the loss of the source. The loop
  // below relies on this to use each source without a null test.
  std::erase_if(voices_, [](const Voice& v) {
    const AudioSource* source = v.source.Get();
    if (!source) return true;
    return !v.oneShot && (!source->IsPlaying() || !source->IsActiveAndEnabled());
  });
  const AudioGroupVolumes* groups = runtime.Module<AudioGroupVolumes>();
  for (Voice& voice : voices_) {
    const AudioSource* source = voice.source.Get();
    voice.volume = std::clamp(source->volume, 0.0f, 1.0f) * (groups ? groups->Volume(source->group) : 1.0f);
    voice.loop = !voice.oneShot && source->loop;
  }
}

AudioSamples AudioMixer::Mix(std::size_t frames) {
  AudioSamples out(frames * 2, 0.0f);
  for (Voice& voice : voices_) {
    const AudioSamples& clip = *voice.clip;
    if (clip.empty()) continue;
    for (float& sample : out) {
      // Wraps before the read: a looping clip of 4 samples at position 3 reads 3, 0, 1. An empty
      // clip must be skipped above, since position 0 is already past its end.
      if (voice.at >= clip.size()) {
        if (!voice.loop) break;
        voice.at = 0;
      }
      sample += clip[voice.at++] * voice.volume;
    }
  }
  for (float& sample : out) sample = std::clamp(sample, -1.0f, 1.0f);
  // A looping voice that stands at its end stays and wraps in the next Mix.
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.at >= v.clip->size(); });
  return out;
}

}  // namespace engine::render
