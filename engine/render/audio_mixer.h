#pragma once
// AudioMixer: what the scenes' audio sources play, mixed into stereo samples. Each Follow looks at every
// source: a new Play starts its clip from the top (looping while the source loops), a Stop, a disabled
// source or one that is gone ends it, and each one-shot plays once over it; volumes follow the sources, each
// times its group's volume (the runtime's AudioGroupVolumes, when it has one).
// It knows no sound library: the window's audio device loads the clips and queues what Mix produces.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"

namespace engine {
class AudioSource;
class Runtime;
}  // namespace engine

namespace engine::render {

/// Interleaved stereo samples, -1..1.
using AudioSamples = std::vector<float>;
/// Loads a clip by asset path ("audio/swing.wav"), or returns null when it cannot.
using ClipLoader = std::function<std::shared_ptr<const AudioSamples>(const std::string& path)>;

class AudioMixer {
 public:
  explicit AudioMixer(ClipLoader loader) : loader_(std::move(loader)) {}

  /// Starts and stops voices to match the sources of `runtime`.
  void Follow(const Runtime& runtime);
  /// Mixes the next `frames` stereo frames of every voice (clamped to -1..1) and moves them on.
  AudioSamples Mix(std::size_t frames);
  /// Voices playing now.
  std::size_t VoiceCount() const { return voices_.size(); }

 private:
  struct Voice {
    Ref<AudioSource> source;
    std::shared_ptr<const AudioSamples> clip;
    std::size_t at = 0;
    bool loop = false;
    bool oneShot = false;
    float volume = 1.0f;
  };
  struct Watched {
    Ref<AudioSource> source;
    int playCount = 0;
    int oneShotCount = 0;
  };

  std::shared_ptr<const AudioSamples> Clip(const std::string& path);

  ClipLoader loader_;
  std::unordered_map<std::string, std::shared_ptr<const AudioSamples>> clips_;
  std::vector<Voice> voices_;
  std::vector<Watched> watched_;
};

}  // namespace engine::render
