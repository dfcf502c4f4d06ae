// `arena --screenshot`: the window drawn without a screen (SDL's offscreen driver) into a PNG.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "support/command.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Png {
  int width = 0, height = 0;
};

/// Width and height from a PNG's header chunk; zero when the file is not a PNG.
Png ReadPngSize(const fs::path& file, std::vector<unsigned char>& bytes) {
  std::ifstream in(file, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (bytes.size() < 24 || bytes[1] != 'P' || bytes[2] != 'N' || bytes[3] != 'G') return {};
  auto be32 = [&](std::size_t at) { return (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]; };
  return {be32(16), be32(20)};
}

TEST(ArenaScreenshot, TheMenuIsDrawnAtTheWindowSize) {
#if !ARENA_HAS_WINDOW
  GTEST_SKIP() << "this build has no window (SDL2, epoxy or Dear ImGui missing)";
#else
  arena_test::TempDir dir;
  const fs::path png = dir.Path() / "menu.png";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto result = arena_test::RunCommand({ARENA_EXE, "--data-dir", (dir.Path() / "data").string(), "--window", "320x200",
                                        "--screenshot", png.string(), "--frames", "130"},
                                       dir.Path());
  if (result.exitCode != 0 && result.err.find("no display") != std::string::npos)
    GTEST_SKIP() << "no display could be made: " << result.err;
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::vector<unsigned char> bytes;
  const Png size = ReadPngSize(png, bytes);
  EXPECT_EQ(size.width, 320);
  EXPECT_EQ(size.height, 200);
  // A flat picture compresses to almost nothing; the menu's panels and text do not.
  EXPECT_GT(bytes.size(), 2000u);

  auto bad = arena_test::RunCommand({ARENA_EXE, "--window", "12by7"}, dir.Path());
  EXPECT_EQ(bad.exitCode, 2);
  auto unwritable = arena_test::RunCommand(
      {ARENA_EXE, "--data-dir", (dir.Path() / "data").string(), "--screenshot", (dir.Path() / "no" / "such" / "x.png").string()},
      dir.Path());
  EXPECT_EQ(unwritable.exitCode, 2);
  EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos) << unwritable.err;
#endif
}

}  // namespace
