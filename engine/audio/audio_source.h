#pragma once
// AudioSource: plays a clip from a scene object. The headless (null) backend plays nothing and
// records what was started, so the game and its tests can see it.

#include <string>

#include "engine/audio/audio_group_volumes.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
 public:
  std::string clip;  ///< sound asset path; empty plays nothing
  float volume = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  /// Whose volume it follows besides its own (AudioGroupVolumes): music or, by default, effects.
  AudioGroup group = AudioGroup::Effects;

  void Play();
  void Stop();
  bool IsPlaying() const { return playing_; }
  /// How many times Play() started the clip.
  int PlayCount() const { return playCount_; }
  /// Plays `oneShot` once over whatever this source plays, leaving `clip` and the playing state as
  /// they are. An empty path plays nothing.
  void PlayOneShot(const std::string& oneShot);
  /// How many one-shots were played, and the last of them ("" before the first).
  int OneShotCount() const { return oneShotCount_; }
  const std::string& LastOneShot() const { return lastOneShot_; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  bool playing_ = false;
  int playCount_ = 0;
  int oneShotCount_ = 0;
  std::string lastOneShot_;
};

}  // namespace engine
