// NavMeshCache: finds meshes by key, keeps the most recently used ones.

#include "engine/navigation/nav_mesh_cache.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using engine::navigation::NavMeshCache;
using engine::navigation::NavMeshData;

std::shared_ptr<const NavMeshData> Mesh(std::uint64_t key) {
  auto mesh = std::make_shared<NavMeshData>();
  mesh->key = key;
  return mesh;
}

TEST(NavMeshCache, FindsWhatWasPutAndCountsHitsAndMisses) {
  NavMeshCache cache;
  auto a = Mesh(1);
  cache.Put(a);
  cache.Put(nullptr);
  EXPECT_EQ(cache.Size(), 1u);
  EXPECT_EQ(cache.Find(1), a);
  EXPECT_EQ(cache.Find(2), nullptr);
  EXPECT_EQ(cache.Hits(), 1);
  EXPECT_EQ(cache.Misses(), 1);
  // The same key again replaces the mesh.
  auto a2 = Mesh(1);
  cache.Put(a2);
  EXPECT_EQ(cache.Size(), 1u);
  EXPECT_EQ(cache.Find(1), a2);
}

TEST(NavMeshCache, DropsTheLeastRecentlyUsedWhenFull) {
  NavMeshCache cache(3);
  for (std::uint64_t key : {1, 2, 3}) cache.Put(Mesh(key));
  ASSERT_TRUE(cache.Find(1));  // 2 is now the least recently used
  cache.Put(Mesh(4));
  EXPECT_EQ(cache.Size(), 3u);
  EXPECT_EQ(cache.Find(2), nullptr);
  for (std::uint64_t key : {1, 3, 4}) EXPECT_TRUE(cache.Find(key)) << key;
  NavMeshCache none(0);
  none.Put(Mesh(1));
  EXPECT_EQ(none.Size(), 0u);
}

}  // namespace
