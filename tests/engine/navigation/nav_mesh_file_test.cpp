// The navigation cache file: a bake read back byte for byte, and every kind of damage refused.

#include "engine/navigation/nav_mesh_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/navigation/nav_geometry.h"
#include "engine/navigation/nav_mesh_bake.h"

namespace {

using namespace engine::navigation;

/// A floor 12 m across with a wall on it, baked once for the whole suite.
const NavMeshData& Baked() {
  static const std::shared_ptr<const NavMeshData> mesh = [] {
    NavGeometry geometry;
    AppendBoxTriangles(glm::mat4(1.0f), {0.0f, -0.5f, 0.0f}, {12.0f, 1.0f, 12.0f}, geometry.walkable);
    AppendBoxTriangles(glm::mat4(1.0f), {0.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 6.0f}, geometry.obstacles);
    return BakeNavMesh(geometry, NavMeshSettings{}).mesh;
  }();
  return *mesh;
}

TEST(NavMeshFile, ReadsBackTheBakeByteForByte) {
  const NavMeshData& baked = Baked();
  ASSERT_FALSE(baked.tile.empty());
  const std::vector<std::uint8_t> file = EncodeNavMeshFile(baked);
  const NavMeshFileRead read = DecodeNavMeshFile(file, baked.key, baked.settings);
  ASSERT_TRUE(read.mesh) << read.error;
  EXPECT_EQ(read.mesh->tile, baked.tile);
  EXPECT_EQ(read.mesh->key, baked.key);
  EXPECT_EQ(read.mesh->settings, baked.settings);
  EXPECT_EQ(read.mesh->boundsMin, baked.boundsMin);
  EXPECT_EQ(read.mesh->boundsMax, baked.boundsMax);
  EXPECT_EQ(read.mesh->polygonCount, baked.polygonCount);
  EXPECT_EQ(EncodeNavMeshFile(*read.mesh), file);
}

TEST(NavMeshFile, RefusesADamagedOrMismatchedFile) {
  const NavMeshData& baked = Baked();
  const std::vector<std::uint8_t> good = EncodeNavMeshFile(baked);
  const std::size_t header = good.size() - baked.tile.size();
  NavMeshSettings wider = baked.settings;
  wider.agentRadius = 0.6f;
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    std::uint64_t key;
    NavMeshSettings settings;
    const char* reason;
  };
  // clang-format off
  const Case cases[] = {
      {"empty", [](auto& f) { f.clear(); }, baked.key, baked.settings, "shorter than its"},
      {"cut in its header", [](auto& f) { f.resize(20); }, baked.key, baked.settings, "shorter than its"},
      {"cut in its mesh", [](auto& f) { f.pop_back(); }, baked.key, baked.settings, "where its header says"},
      {"a byte too many", [](auto& f) { f.push_back(0); }, baked.key, baked.settings, "where its header says"},
      {"another file", [](auto& f) { f[0] = 'X'; }, baked.key, baked.settings, "not a navigation cache file"},
      {"another format", [](auto& f) { f[8] = 99; }, baked.key, baked.settings, "format version 99"},
      {"a byte of the mesh changed", [&](auto& f) { f[header + f.size() / 2 - header / 2] ^= 0x40; }, baked.key,
       baked.settings, "checksum"},
      {"other geometry", [](auto&) {}, baked.key + 1, baked.settings, "other geometry"},
      {"other settings", [](auto&) {}, baked.key, wider, "other settings"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> file = good;
    c.damage(file);
    const NavMeshFileRead read = DecodeNavMeshFile(file, c.key, c.settings);
    EXPECT_FALSE(read.mesh);
    EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
  }
}

TEST(NavMeshFile, RefusesAMalformedTileEvenWithItsChecksumRight) {
  // A tile whose counts do not fit its bytes would have the path finder read past its end: the layout is
  // checked whatever the checksum says.
  struct Case {
    const char* what;
    std::size_t offset;  // of an int in the tile's header: the path finder's dtMeshHeader
    int value;
  };
  // clang-format off
  const Case cases[] = {
      {"more polygons than bytes", 24, 100000},
      {"a negative vertex count", 28, -1},
      {"another tile version", 4, 6},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshData bad = Baked();
    std::memcpy(bad.tile.data() + c.offset, &c.value, sizeof(c.value));
    const NavMeshFileRead read = DecodeNavMeshFile(EncodeNavMeshFile(bad), bad.key, bad.settings);
    EXPECT_FALSE(read.mesh);
    EXPECT_NE(read.error.find("malformed"), std::string::npos) << read.error;
  }
  std::string why;
  EXPECT_TRUE(IsWellFormedTile(Baked().tile, why)) << why;
}

}  // namespace
