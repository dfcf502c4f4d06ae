/*
 * Plays clips of constant level through the mixer and compares the mixed samples exactly. A test
 * sets up AudioSource components on runtime objects, calls Follow so that the mixer catches up
 * with what the sources ask for, then reads VoiceCount or renders frames with Mix. Each change to
 * a source or a group volume is therefore followed by another Follow before its result is checked.
 * The last test checks the group volumes alone, with no mixer.
 */
#include "engine/render/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_group_volumes.h"
#include "engine/audio/audio_source.h"
#include "engine/core/test_world.h"

namespace {

using engine::render::AudioMixer;
using engine::render::AudioSamples;

/// Clips of constant level, two stereo frames long: "half.wav" at 0.5, "quarter.wav" at 0.25.
class AudioMixing : public engine_test::World {
 protected:
  // The loader counts each request, failed ones included. A name it does not know gives null,
  // which is how the tests get a missing clip.
  AudioMixing()
      : mixer([this](const std::string& path) -> std::shared_ptr<const AudioSamples> {
          ++loads;
          if (path == "half.wav") return std::make_shared<AudioSamples>(4, 0.5f);
          if (path == "quarter.wav") return std::make_shared<AudioSamples>(4, 0.25f);
          return nullptr;
        }) {}

  engine::AudioSource& Source(std::string clip) {
    auto& source = runtime.CreateObject("Speaker").AddComponent<engine::AudioSource>();
    source.clip = std::move(clip);
    return source;
  }

  // Declared ahead of the mixer, and so initialised first, because the loader handed to the mixer
  // increments it.
  int loads = 0;
  AudioMixer mixer;
};

TEST_F(AudioMixing, APlayedClipSoundsOnceAtItsVolumeAndALoopingOneRepeats) {
  engine::AudioSource& once = Source("half.wav");
  once.volume = 0.5f;
  engine::AudioSource& looped = Source("quarter.wav");
  looped.loop = true;
  once.Play();
  looped.Play();
  mixer.Follow(runtime);
  EXPECT_EQ(mixer.VoiceCount(), 2u);
  // Mix counts frames, not samples: 4 frames give 8 floats. The two-frame loop has to wrap once to
  // fill them.
  const AudioSamples out = mixer.Mix(4);
  // Frames 0-1: 0.5 × 0.5 + 0.25; frames 2-3: the loop alone.
  EXPECT_EQ(out, AudioSamples({0.5f, 0.5f, 0.5f, 0.5f, 0.25f, 0.25f, 0.25f, 0.25f}));
  EXPECT_EQ(mixer.VoiceCount(), 1u) << "the clip that does not loop is done";
}

TEST_F(AudioMixing, StopAndDisablingEndTheClipAndPlayRestartsIt) {
  engine::AudioSource& source = Source("half.wav");
  source.loop = true;
  source.Play();
  mixer.Follow(runtime);
  // Moves one frame into the clip, so that the second Play arrives while it is sounding.
  mixer.Mix(1);
  source.Play();  // from the top again, not a second voice
  mixer.Follow(runtime);
  EXPECT_EQ(mixer.VoiceCount(), 1u);
  source.Stop();
  mixer.Follow(runtime);
  EXPECT_EQ(mixer.VoiceCount(), 0u);
  source.Play();
  mixer.Follow(runtime);
  source.SetEnabled(false);
  mixer.Follow(runtime);
  EXPECT_EQ(mixer.VoiceCount(), 0u);
  // With no voices left Mix still returns the full length, 2 frames of 2 channels, as zeros.
  EXPECT_EQ(mixer.Mix(2), AudioSamples(4, 0.0f));
}

TEST_F(AudioMixing, OneShotsPlayOverTheClipAndMissingClipsLoadOnce) {
  engine::AudioSource& source = Source("missing.wav");
  source.Play();
  source.PlayOneShot("quarter.wav");
  source.PlayOneShot("quarter.wav");
  mixer.Follow(runtime);
  EXPECT_EQ(mixer.VoiceCount(), 1u) << "one Follow sees the last one-shot once";
  source.Play();
  mixer.Follow(runtime);
  // The second Play asks for missing.wav again, yet the count stays at 2, so a failed load is
  // remembered as well.
  EXPECT_EQ(loads, 2) << "missing.wav and quarter.wav, each asked for once";
  EXPECT_EQ(mixer.Mix(1), AudioSamples({0.25f, 0.25f}));
}

TEST_F(AudioMixing, ASourceThatIsDestroyedFallsSilent) {
  engine::AudioSource& source = Source("half.wav");
  source.loop = true;
  source.Play();
  mixer.Follow(runtime);
  runtime.Destroy(source.Object());
  // A frame passes after the Destroy; the looping voice must then end although Stop was never
  // called.
  runtime.Step();
  mixer.Follow(runtime);
  EXPECT_EQ(mixer.VoiceCount(), 0u);
}

TEST_F(AudioMixing, EachGroupsVolumeScalesItsSourcesAtOnce) {
  engine::AudioGroupVolumes groups;
  // The runtome keeps a pointer to this local object, so the test takes it back with a null
  // Provide before the object goes out of scope.
  runtime.Provide(&groups);
  engine::AudioSource& music = Source("half.wav");
  music.group = engine::AudioGroup::Music;
  music.loop = true;
  // No group is set here, and the Effects volume scales this source all the same.
  engine::AudioSource& effect = Source("quarter.wav");
  effect.loop = true;
  music.Play();
  effect.Play();
  groups.SetVolume(engine::AudioGroup::Music, 0.5f);
  groups.SetVolume(engine::AudioGroup::Effects, 0.5f);
  mixer.Follow(runtime);
  EXPECT_EQ(mixer.Mix(1), AudioSamples({0.375f, 0.375f})) << "0.5 × 0.5 music + 0.5 × 0.25 effects";
  // A change while both play takes effect at the next Follow, on the group it names alone.
  groups.SetVolume(engine::AudioGroup::Music, 1.0f);
  groups.SetVolume(engine::AudioGroup::Effects, 0.0f);
  mixer.Follow(runtime);
  EXPECT_EQ(mixer.Mix(1), AudioSamples({0.5f, 0.5f})) << "the music alone at full volume";
  groups.SetVolume(engine::AudioGroup::Music, 0.0f);
  mixer.Follow(runtime);
  EXPECT_EQ(mixer.Mix(1), AudioSamples({0.0f, 0.0f}));
  runtime.Provide<engine::AudioGroupVolumes>(nullptr);
}

TEST(AudioGroupVolumes, VolumesAreClampedAndDefaultToFull) {
  engine::AudioGroupVolumes groups;
  EXPECT_EQ(groups.Volume(engine::AudioGroup::Music), 1.0f);
  EXPECT_EQ(groups.Volume(engine::AudioGroup::Effects), 1.0f);
  // clang-format off
  const struct { float set, read; } kCases[] = {{0.3f, 0.3f}, {-1.0f, 0.0f}, {4.0f, 1.0f}, {std::nanf(""), 1.0f}};
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.set);
    // The cases run on one object, each overwriting the last: -1 reads as 0, 4 as 1, and NaN as
    // full volume. The Effects group has to stay at 1 throughout.
    groups.SetVolume(engine::AudioGroup::Music, c.set);
    EXPECT_EQ(groups.Volume(engine::AudioGroup::Music), c.read);
    EXPECT_EQ(groups.Volume(engine::AudioGroup::Effects), 1.0f);
  }
}

}  // namespace
