// NavMeshCache: finds meshes by key, keeps the most recently used ones, and carries them to later runs
// in files that are never trusted when damaged.

#include "engine/navigation/nav_mesh_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/navigation/nav_geometry.h"
#include "engine/navigation/nav_mesh_bake.h"
#include "support/temp_dir.h"

namespace {

using engine::navigation::NavMeshCache;
using engine::navigation::NavMeshData;
using engine::navigation::NavMeshSettings;

// Exercises the cache first in memory, then through its folder. Bare meshes that carry nothing but
// a key are enough for lookup, counting and eviction, while the folder tests need a real baked
// floor, since its bytes must survive a file. Put fills memory and, once UseFolder has named a
// folder, a file as well; Find answers from memory first and then from the file. A second cache on
// the same folder plays the part of a later run.
std::shared_ptr<const NavMeshData> Mesh(std::uint64_t key) {
  auto mesh = std::make_shared<NavMeshData>();
  mesh->key = key;
  return mesh;
}

TEST(NavMeshCache, FindsWhatWasPutAndCountsHitsAndMisses) {
  NavMeshCache cache;
  auto a = Mesh(1);
  cache.Put(a);
  // A null mesh is ignored, so the size stays 1.
  cache.Put(nullptr);
  EXPECT_EQ(cache.Size(), 1u);
  EXPECT_EQ(cache.Find(1, {}), a);
  EXPECT_EQ(cache.Find(2, {}), nullptr);
  EXPECT_EQ(cache.Hits(), 1);
  EXPECT_EQ(cache.Misses(), 1);
  // The same key again replaces the mesh.
  auto a2 = Mesh(1);
  cache.Put(a2);
  EXPECT_EQ(cache.Size(), 1u);
  EXPECT_EQ(cache.Find(1, {}), a2);
}

TEST(NavMeshCache, DropsTheLeastRecentlyUsedWhenFull) {
  NavMeshCache cache(3);
  for (std::uint64_t key : {1, 2, 3}) cache.Put(Mesh(key));
  ASSERT_TRUE(cache.Find(1, {}));  // 2 is now the least recently used
  // Finding 1 moved it ahead of 2 and 3, so the order from oldest is 2, 3, 1 and the fourth mesh
  // pushes out 2.
  cache.Put(Mesh(4));
  EXPECT_EQ(cache.Size(), 3u);
  EXPECT_EQ(cache.Find(2, {}), nullptr);
  for (std::uint64_t key : {1, 3, 4}) EXPECT_TRUE(cache.Find(key, {})) << key;
  // With a capacity of zero a Put keeps nothing, and the cache stays empty.
  NavMeshCache none(0);
  none.Put(Mesh(1));
  EXPECT_EQ(none.Size(), 0u);
}

/// A floor 10 m across, baked.
std::shared_ptr<const NavMeshData> Floor() {
  engine::navigation::NavGeometry geometry;
  // The box is centred at y = -0.5 and 1 m high, so its top, the ground, lies at y = 0.
  engine::navigation::AppendBoxTriangles(glm::mat4(1.0f), {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f}, geometry.walkable);
  return engine::navigation::BakeNavMesh(geometry, NavMeshSettings{}).mesh;
}

TEST(NavMeshCache, AFolderCarriesABakeToTheNextRunByteForByte) {
  arena_test::TempDir dir;
  const auto baked = Floor();
  ASSERT_TRUE(baked);
  {
    // This cache is gone before the next one is made, so the file alone can carry the bake over.
    NavMeshCache first;
    first.UseFolder(dir / "navigation", nullptr);
    EXPECT_EQ(first.Find(baked->key, baked->settings), nullptr);
    first.Put(baked);
    EXPECT_TRUE(std::filesystem::exists(first.FileFor(baked->key)));
  }
  NavMeshCache next;
  next.UseFolder(dir / "navigation", nullptr);
  bool fromFile = false;
  const auto read = next.Find(baked->key, baked->settings, &fromFile);
  ASSERT_TRUE(read);
  EXPECT_TRUE(fromFile);
  EXPECT_EQ(read->tile, baked->tile);
  EXPECT_EQ(read->boundsMin, baked->boundsMin);
  EXPECT_EQ(read->boundsMax, baked->boundsMax);
  EXPECT_EQ(next.FileHits(), 1);
  // Asked again, it answers from memory.
  EXPECT_EQ(next.Find(baked->key, baked->settings, &fromFile), read);
  EXPECT_FALSE(fromFile);
  EXPECT_EQ(next.Hits(), 1);
}

TEST(NavMeshCache, ADamagedFileIsRefusedWithOneWarningAndWrittenAgain) {
  arena_test::TempDir dir;
  const auto baked = Floor();
  ASSERT_TRUE(baked);
  NavMeshCache writer;
  writer.UseFolder(dir.Path(), nullptr);
  writer.Put(baked);
  const std::filesystem::path file = writer.FileFor(baked->key);
  const std::string good = arena_test::ReadText(file);
  // An empty file, half a file, one byte too many, and one byte changed near the end. The last
  // keeps its length, so a size check alone would let it through.
  for (const std::string& damaged : {std::string(), good.substr(0, good.size() / 2), good + "x",
                                     std::string(good).replace(good.size() - 8, 1, "?")}) {
    SCOPED_TRACE(damaged.size());
    arena_test::WriteText(file, damaged);
    engine::CaptureLogSink capture;
    engine::Log log;
    log.AddSink(capture);
    // A fresh cache has nothing in memory, so Find has to read the damaged file.
    NavMeshCache cache;
    cache.UseFolder(dir.Path(), &log);
    EXPECT_EQ(cache.Find(baked->key, baked->settings), nullptr);
    EXPECT_EQ(capture.CountLevel(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(capture.Contains(file.string()));
    EXPECT_EQ(cache.Misses(), 1);
    cache.Put(baked);
    EXPECT_EQ(arena_test::ReadText(file), good);
    // Still the one warning: writing the good file back logs nothing.
    EXPECT_EQ(capture.lines.size(), 1u);
  }
}

}  // namespace
