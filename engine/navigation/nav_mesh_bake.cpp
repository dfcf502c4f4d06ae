#include "engine/navigation/nav_mesh_bake.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <limits>
#include <memory>
#include <vector>

namespace engine::navigation {
namespace {

constexpr int kMaxCellsAcross = 4000;
// Every walkable polygon carries this flag: the path finder's default filter skips polygons without one.
constexpr unsigned short kWalkableFlag = 1;
constexpr int kMaxVertsPerPoly = 6;
// Islands smaller than this are dropped (ledges, the tops of crates); regions smaller than the merge
// area join a neighbour, which keeps the polygon count down. Square metres.
constexpr float kMinRegionArea = 1.0f;
constexpr float kMergeRegionArea = 6.0f;
// Contour simplification: how far an edge may stray from the voxel outline (cells) and the longest
// edge along walls (metres), as Recast's own samples use.
constexpr float kMaxEdgeError = 1.3f;
constexpr float kMaxEdgeLength = 12.0f;
// Height detail: sampled every 6 cells, kept within one cell height of the voxels.
constexpr float kDetailSampleCells = 6.0f;
constexpr float kDetailMaxErrorCells = 1.0f;

// Recast reports trouble through its context's log; the first error is the one worth telling.
class BakeContext : public rcContext {
 public:
  BakeContext() : rcContext(true) {}
  std::string firstError;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR && firstError.empty()) firstError.assign(msg, static_cast<std::size_t>(len));
  }
};

struct RecastFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using Owned = std::unique_ptr<T, RecastFree>;

std::string CheckSettings(const NavMeshSettings& s) {
  if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f))
    return fmt::format("cell size and cell height must be above 0 (they are {} and {})", s.cellSize, s.cellHeight);
  if (!(s.agentRadius >= 0.0f) || !(s.agentHeight > 0.0f) || !(s.maxClimb >= 0.0f))
    return fmt::format("agent radius and climb must be 0 or more and height above 0 (radius {}, height {}, climb {})",
                       s.agentRadius, s.agentHeight, s.maxClimb);
  // The agent's size in cells becomes an int; beyond this it is no agent of a level.
  constexpr float kMaxAgentCells = 1000.0f;
  if (!(s.agentRadius / s.cellSize <= kMaxAgentCells) || !(s.agentHeight / s.cellHeight <= kMaxAgentCells) ||
      !(s.maxClimb / s.cellHeight <= kMaxAgentCells))
    return fmt::format("the agent spans more than {} cells (radius {}, height {}, climb {})", kMaxAgentCells,
                       s.agentRadius, s.agentHeight, s.maxClimb);
  if (!(s.maxSlope >= 0.0f && s.maxSlope <= 90.0f))
    return fmt::format("max slope must lie between 0 and 90 degrees (it is {})", s.maxSlope);
  return {};
}

// Recast trusts its grid: a grid of no cells, or one whose size does not fit an int, corrupts memory in
// rasterisation. So the size is checked in double precision before Recast computes it.
std::string CheckGrid(const rcConfig& cfg, const std::vector<float>& verts) {
  // rcCalcBounds passes over NaN, so each vertex is looked at.
  if (!std::all_of(verts.begin(), verts.end(), [](float v) { return std::isfinite(v); }))
    return "the geometry has a vertex that is not a finite number";
  const double spanX = static_cast<double>(cfg.bmax[0]) - cfg.bmin[0];
  const double spanY = static_cast<double>(cfg.bmax[1]) - cfg.bmin[1];
  const double spanZ = static_cast<double>(cfg.bmax[2]) - cfg.bmin[2];
  if (!std::isfinite(spanX) || !std::isfinite(spanY) || !std::isfinite(spanZ))
    return "the geometry has a vertex that is not a finite number";
  // rcCalcGridSize rounds to the nearest cell.
  const double cellsX = spanX / cfg.cs + 0.5;
  const double cellsZ = spanZ / cfg.cs + 0.5;
  if (cellsX > kMaxCellsAcross || cellsZ > kMaxCellsAcross)
    return fmt::format("the geometry spans {:.0f} x {:.0f} m, more than {} cells of {} m across; raise the cell size",
                       spanX, spanZ, kMaxCellsAcross, cfg.cs);
  if (cellsX < 1.0 || cellsZ < 1.0)
    return fmt::format(
        "the grid is empty: the geometry spans {} x {} m, less than one cell of {} m; lower the cell size", spanX,
        spanZ, cfg.cs);
  return {};
}

void Flatten(const std::vector<glm::vec3>& triangles, std::vector<float>& out) {
  for (const glm::vec3& v : triangles) out.insert(out.end(), {v.x, v.y, v.z});
}

// Recast's own rcMarkWalkableTriangles works on indexed meshes; ours are triangle soups, so the same
// test (normal within the slope cone of straight up) is done here.
void MarkWalkable(const std::vector<glm::vec3>& triangles, float maxSlopeDegrees, std::vector<unsigned char>& areas) {
  const float minUp = std::cos(glm::radians(maxSlopeDegrees));
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const glm::vec3 n = glm::cross(triangles[i + 1] - triangles[i], triangles[i + 2] - triangles[i]);
    const float length = glm::length(n);
    areas.push_back(length > 0.0f && n.y / length > minUp ? RC_WALKABLE_AREA : RC_NULL_AREA);
  }
}

}  // namespace

NavMeshBakeResult BakeNavMesh(const NavGeometry& geometry, const NavMeshSettings& settings) {
  const auto started = std::chrono::steady_clock::now();
  NavMeshBakeResult result;
  auto fail = [&](std::string error) {
    result.error = std::move(error);
    result.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return result;
  };

  if (std::string error = CheckSettings(settings); !error.empty()) return fail("bad bake settings: " + error);
  if (geometry.walkable.size() % 3 != 0 || geometry.obstacles.size() % 3 != 0)
    return fail("the geometry is not whole triangles (vertex counts must be multiples of 3)");
  if (geometry.walkable.empty()) return fail("there is no walkable geometry to bake");

  // One soup: walkable triangles first, obstacles after, with an area per triangle.
  std::vector<float> verts;
  verts.reserve((geometry.walkable.size() + geometry.obstacles.size()) * 3);
  Flatten(geometry.walkable, verts);
  Flatten(geometry.obstacles, verts);
  std::vector<unsigned char> areas;
  areas.reserve(verts.size() / 9);
  MarkWalkable(geometry.walkable, settings.maxSlope, areas);
  areas.resize(verts.size() / 9, RC_NULL_AREA);
  const int triangleCount = static_cast<int>(areas.size());

  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = settings.cellSize;
  cfg.ch = settings.cellHeight;
  cfg.walkableSlopeAngle = settings.maxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(settings.maxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(kMaxEdgeLength / cfg.cs);
  cfg.maxSimplificationError = kMaxEdgeError;
  cfg.minRegionArea = static_cast<int>(kMinRegionArea / (cfg.cs * cfg.cs));
  cfg.mergeRegionArea = static_cast<int>(kMergeRegionArea / (cfg.cs * cfg.cs));
  cfg.maxVertsPerPoly = kMaxVertsPerPoly;
  cfg.detailSampleDist = kDetailSampleCells * cfg.cs;
  cfg.detailSampleMaxError = kDetailMaxErrorCells * cfg.ch;
  rcCalcBounds(verts.data(), static_cast<int>(verts.size() / 3), cfg.bmin, cfg.bmax);
  if (std::string error = CheckGrid(cfg, verts); !error.empty()) return fail(error);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  BakeContext ctx;
  auto recastFailed = [&](const char* step) {
    return fail(ctx.firstError.empty() ? fmt::format("{} failed", step) : fmt::format("{}: {}", step, ctx.firstError));
  };

  Owned<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return recastFailed("voxelising");
  if (!rcRasterizeTriangles(&ctx, verts.data(), areas.data(), triangleCount, *solid, cfg.walkableClimb))
    return recastFailed("voxelising");
  // Steps low enough to climb stay walkable; ledges and spans without headroom do not.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  Owned<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return recastFailed("compacting");
  solid.reset();
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return recastFailed("keeping clear of walls");
  // Watershed regions give the best polygons for open levels; the bake is not done at run time often
  // enough for the faster partitions to matter.
  if (!rcBuildDistanceField(&ctx, *chf)) return recastFailed("partitioning");
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return recastFailed("partitioning");

  Owned<rcContourSet> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
    return recastFailed("tracing outlines");
  Owned<rcPolyMesh> polys(rcAllocPolyMesh());
  if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys))
    return recastFailed("building polygons");
  Owned<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
    return recastFailed("building height detail");
  if (polys->npolys == 0)
    return fail(
        "nothing is walkable: no ground wide enough for the agent radius, low enough for the climb, "
        "with enough headroom");
  if (polys->nverts >= 0xffff) return fail("the mesh has too many vertices for one tile; raise the cell size");

  // The query filter only passes polygons with a flag set.
  for (int i = 0; i < polys->npolys; ++i) polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

  dtNavMeshCreateParams params;
  std::memset(&params, 0, sizeof(params));
  params.verts = polys->verts;
  params.vertCount = polys->nverts;
  params.polys = polys->polys;
  params.polyAreas = polys->areas;
  params.polyFlags = polys->flags;
  params.polyCount = polys->npolys;
  params.nvp = polys->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = settings.maxClimb;
  rcVcopy(params.bmin, polys->bmin);
  rcVcopy(params.bmax, polys->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* tile = nullptr;
  int tileSize = 0;
  if (!dtCreateNavMeshData(&params, &tile, &tileSize)) return fail("the polygons could not be packed into a mesh");
  auto mesh = std::make_shared<NavMeshData>();
  mesh->tile.assign(tile, tile + tileSize);
  dtFree(tile);
  mesh->settings = settings;
  // The polygon mesh's own bounds are the voxel grid's; the surface's come from its vertices (in cells).
  const glm::vec3 origin{polys->bmin[0], polys->bmin[1], polys->bmin[2]};
  const glm::vec3 cell{polys->cs, polys->ch, polys->cs};
  mesh->boundsMin = glm::vec3(std::numeric_limits<float>::max());
  mesh->boundsMax = glm::vec3(std::numeric_limits<float>::lowest());
  for (int i = 0; i < polys->nverts; ++i) {
    const unsigned short* v = &polys->verts[i * 3];
    const glm::vec3 p = origin + glm::vec3(v[0], v[1], v[2]) * cell;
    mesh->boundsMin = glm::min(mesh->boundsMin, p);
    mesh->boundsMax = glm::max(mesh->boundsMax, p);
  }
  mesh->polygonCount = polys->npolys;
  mesh->key = NavBakeKey(geometry, settings);
  result.mesh = std::move(mesh);
  result.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  return result;
}

std::uint64_t NavBakeKey(const NavGeometry& geometry, const NavMeshSettings& settings) {
  // Over the raw bytes: the same floats bake the same mesh, and a moved vertex changes the key. The
  // baker's constants and the path finder's tile version are in it too, so a cached bake from before a
  // change to either is not taken for a fresh one.
  const float values[] = {settings.agentRadius, settings.agentHeight, settings.maxClimb,  settings.maxSlope,
                          settings.cellSize,    settings.cellHeight,  kMinRegionArea,     kMergeRegionArea,
                          kMaxEdgeError,        kMaxEdgeLength,       kDetailSampleCells, kDetailMaxErrorCells};
  const int fixed[] = {kMaxCellsAcross, kMaxVertsPerPoly, kWalkableFlag, DT_NAVMESH_VERSION};
  std::uint64_t hash = NavHashBytes(values, sizeof(values));
  hash = NavHashBytes(fixed, sizeof(fixed), hash);
  for (const std::vector<glm::vec3>* list : {&geometry.walkable, &geometry.obstacles}) {
    const std::uint64_t count = list->size();
    hash = NavHashBytes(&count, sizeof(count), hash);
    hash = NavHashBytes(list->data(), list->size() * sizeof(glm::vec3), hash);
  }
  return hash;
}

std::uint64_t NavHashBytes(const void* data, std::size_t size, std::uint64_t hash) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace engine::navigation
