#pragma once
// AudioGroupVolumes: one volume (0..1) per group of audio sources, music apart from effects, that the
// mixer multiplies each source's own volume by. The game sets them from its settings; a run installs one
// for its runtime (Runtime::Provide), and without it every group plays at full volume.

#include <array>
#include <cstddef>

namespace engine {

/// What an audio source plays, for the volume it follows: a sound of play (the default) or music.
enum class AudioGroup { Effects, Music };

class AudioGroupVolumes {
 public:
  /// The group's volume, 0..1; 1 until set.
  float Volume(AudioGroup group) const { return volumes_[Index(group)]; }
  /// Sets the group's volume, clamped to 0..1 (a value that is not a number reads 1).
  void SetVolume(AudioGroup group, float volume);

 private:
  static std::size_t Index(AudioGroup group) { return static_cast<std::size_t>(group); }

  std::array<float, 2> volumes_{1.0f, 1.0f};
};

}  // namespace engine
