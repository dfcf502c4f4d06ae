#pragma once
// AudioDevice: plays the scenes' audio sources through SDL audio, as an AudioMixer follows them. Clips
// are WAV files under the content folder. Mixing runs on the main thread: each frame queues the next
// stretch of samples.

#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class Log;
class Runtime;
}  // namespace engine

namespace engine::render {

class AudioDevice {
 public:
  AudioDevice(std::filesystem::path contentDir, Log& log);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  /// Opens the default output device. Returns empty, or why not in one line (then Update does
  /// nothing); the sound libraries say nothing of their own on the console.
  std::string Open();
  /// Follows the sources of `runtime` and queues the mixed sound for the time ahead.
  void Update(const Runtime& runtime);
  /// Stops the sound where it is (the game stopped while the player is away), or plays it on.
  void Pause(bool paused);
  bool Paused() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine::render
