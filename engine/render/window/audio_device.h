#pragma once
// AudioDevice: plays the scenes' audio sources through SDL audio. Each frame it looks at every source:
// a new Play starts its clip (looping when the source loops), a Stop or a source that goes away ends
// it, each one-shot plays once over it; volumes follow the sources. Clips are WAV files under the
// content folder. Mixing runs on the main thread: the frame queues the next stretch of samples.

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

  /// Opens the default output device. Returns empty, or why not (then Update does nothing).
  std::string Open();
  /// Follows the sources of `runtime` and queues the mixed sound for the time ahead.
  void Update(const Runtime& runtime);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine::render
