// The window's sound device pauses while the game stands still and plays on after.

#include <gtest/gtest.h>

#if ARENA_HAS_WINDOW
#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/render/window/audio_device.h"
#endif

namespace {

TEST(WindowAudio, TheSoundPausesAndPlaysOn) {
#if !ARENA_HAS_WINDOW
  GTEST_SKIP() << "this build has no window (SDL2, epoxy or Dear ImGui missing)";
#else
  // SDL's silent device: a real SDL audio device that needs no sound card.
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::Log log;
  engine::render::AudioDevice audio(std::filesystem::path(ARENA_SOURCE_DIR) / "assets", log);
  ASSERT_EQ(audio.Open(), "");
  EXPECT_FALSE(audio.Paused());
  audio.Pause(true);
  EXPECT_TRUE(audio.Paused());
  audio.Pause(true);
  EXPECT_TRUE(audio.Paused());
  audio.Pause(false);
  EXPECT_FALSE(audio.Paused());
#endif
}

}  // namespace
