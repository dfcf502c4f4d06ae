/*
 * Turns a baked navigation mesh into one flat byte buffer and back, without touching the disk
 * itself. Writer and Reader move one field at a time, so encoding and decoding must name the
 * fields in the same order; the tile follows as a raw block. Decoding checks the length first,
 * then the header fields, the sizes and the checksum. IsWellFormedTile then walks the tile's own
 * structs, and a NavMeshData is built once no check is left to fail.
 */
#include "engine/navigation/nav_mesh_file.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <fmt/format.h>

#include "engine/navigation/nav_mesh_bake.h"

namespace engine::navigation {
namespace {

// Writer and Reader copy values in the machine's own byte order, so a big-endian build would read
// and write other files.
static_assert(std::endian::native == std::endian::little, "the navigation cache file is little-endian");

constexpr char kMagic[8] = {'A', 'R', 'E', 'N', 'A', 'N', 'A', 'V'};
// Raise when the layout below changes; older files are then baked again.
constexpr std::uint32_t kFormatVersion = 1;
// 67,108,864 bytes, which also fits the int that Detour takes as a tile's size.
constexpr std::uint64_t kMaxTileBytes = 64u * 1024u * 1024u;

// Decoding's staging copy, never written or read as a whole. The compiler typically pads it to 96
// bytes to align the 64-bit members, while the fields in the file add up to 88. A field added here
// must also go into kHeaderBytes, the encoder and the decoder, at the same place in each.
struct Header {
  char magic[8];
  std::uint32_t version;
  std::uint64_t key;
  float settings[6];
  float boundsMin[3];
  float boundsMax[3];
  std::int32_t polygonCount;
  std::uint64_t tileSize;
  std::uint64_t checksum;
};
// Written field by field, so padding never reaches the file.
constexpr std::size_t kHeaderBytes = 8 + 4 + 8 + 6 * 4 + 3 * 4 + 3 * 4 + 4 + 8 + 8;

// Appends to a vector it does not own, which must outlive it.
class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
  template <class T>
  void Put(const T& value) {
    // Copies the object's raw bytes, so T must be a plain value without pointers or padding. The
    // argument's type alone decides how many bytes the file gets.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    out_.insert(out_.end(), bytes, bytes + sizeof(T));
  }

 private:
  std::vector<std::uint8_t>& out_;
};

// Reads fields in sequence from bytes it does not own. It does no bounds check: the caller must
// first make sure that everything it will ask for is there.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  template <class T>
  void Get(T& value) {
    // A copy rather than a cast, because fields are not aligned in the file: the 8-byte key starts
    // at offset 12.
    std::memcpy(&value, bytes_.data() + at_, sizeof(T));
    at_ += sizeof(T);
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// The order of the values is part of the file format. Encoding and the comparison in decoding both
// come through here, so they cannot drift apart.
void SettingsArray(const NavMeshSettings& s, float (&out)[6]) {
  const float values[6] = {s.agentRadius, s.agentHeight, s.maxClimb, s.maxSlope, s.cellSize, s.cellHeight};
  std::memcpy(out, values, sizeof(values));
}

// Compares representations, not values: 0.0 and -0.0 differ, while a NaN matches the same NaN.
bool SameBits(const float* a, const float* b, std::size_t count) {
  return std::memcmp(a, b, count * sizeof(float)) == 0;
}

// Section sizes as the path finder lays a tile out (dtNavMesh::addTile), in 64 bits so no count overflows.
std::uint64_t Section(std::size_t itemSize, int count) {
  // Rounds the section up to a multiple of 4: 3 items of 5 bytes give 15, plus 3 is 18, and
  // clearing the low two bits leaves 16. The count must not be negative, or the cast would make it
  // huge.
  return (static_cast<std::uint64_t>(itemSize) * static_cast<std::uint64_t>(count) + 3u) & ~std::uint64_t{3};
}

}  // namespace

std::vector<std::uint8_t> EncodeNavMeshFile(const NavMeshData& mesh) {
  std::vector<std::uint8_t> out;
  out.reserve(kHeaderBytes + mesh.tile.size());
  Writer w(out);
  for (char c : kMagic) w.Put(c);
  w.Put(kFormatVersion);
  w.Put(mesh.key);
  float settings[6];
  SettingsArray(mesh.settings, settings);
  for (float v : settings) w.Put(v);
  for (int i = 0; i < 3; ++i) w.Put(mesh.boundsMin[i]);
  for (int i = 0; i < 3; ++i) w.Put(mesh.boundsMax[i]);
  // The casts fix the width in the file, whatever size int and size_t have on the platform.
  w.Put(static_cast<std::int32_t>(mesh.polygonCount));
  w.Put(static_cast<std::uint64_t>(mesh.tile.size()));
  // The checksum covers the tile's bytes only, not the header before it.
  w.Put(NavHashBytes(mesh.tile.data(), mesh.tile.size()));
  out.insert(out.end(), mesh.tile.begin(), mesh.tile.end());
  return out;
}

NavMeshFileRead DecodeNavMeshFile(std::span<const std::uint8_t> bytes, std::uint64_t key,
                                  const NavMeshSettings& settings) {
  NavMeshFileRead read;
  // Every refusal leaves through here while read.mesh is still null, so a result never carries
  // both a mesh and an error.
  auto refuse = [&read](std::string why) {
    read.error = std::move(why);
    return read;
  };
  // Must come before the Reader, which would otherwise run past the end of a short file.
  if (bytes.size() < kHeaderBytes)
    return refuse(fmt::format("it is {} bytes, shorter than its {}-byte header", bytes.size(), kHeaderBytes));
  Header h{};
  Reader r(bytes);
  for (char& c : h.magic) r.Get(c);
  r.Get(h.version);
  r.Get(h.key);
  for (float& v : h.settings) r.Get(v);
  for (float& v : h.boundsMin) r.Get(v);
  for (float& v : h.boundsMax) r.Get(v);
  r.Get(h.polygonCount);
  r.Get(h.tileSize);
  r.Get(h.checksum);
  // The magic is tested before the other fields, since they mean nothing in a file of another
  // kind.
  if (std::memcmp(h.magic, kMagic, sizeof(kMagic)) != 0) return refuse("it is not a navigation cache file");
  if (h.version != kFormatVersion)
    return refuse(fmt::format("it has format version {}, this game reads {}", h.version, kFormatVersion));
  if (h.key != key) return refuse("it was baked from other geometry");
  float wanted[6];
  SettingsArray(settings, wanted);
  // Compared in full besides the key, so a matching key alone does not let a mesh through.
  if (!SameBits(h.settings, wanted, 6)) return refuse("it was baked with other settings");
  if (h.tileSize == 0 || h.tileSize > kMaxTileBytes)
    return refuse(fmt::format("its mesh size {} is out of range", h.tileSize));
  // The length check above keeps the subtraction from wrapping. The sizes must be equal, so both a
  // cut-off file and one with extra bytes are refused: 1,088 bytes in total go with a tile size of
  // exactly 1,000.
  if (bytes.size() - kHeaderBytes != h.tileSize)
    return refuse(
        fmt::format("it holds {} bytes of mesh where its header says {}", bytes.size() - kHeaderBytes, h.tileSize));
  const std::span<const std::uint8_t> tile = bytes.subspan(kHeaderBytes);
  if (NavHashBytes(tile.data(), tile.size()) != h.checksum) return refuse("its mesh does not match its checksum");
  std::string why;
  if (!IsWellFormedTile(tile, why)) return refuse("its mesh is malformed: " + why);
  // Read only after IsWellFormedTile, which has established that a whole tile header is there. It
  // is copied out because the tile need not be aligned in the buffer.
  std::int32_t tilePolygons = 0;
  std::memcpy(&tilePolygons, tile.data() + offsetof(dtMeshHeader, polyCount), sizeof(tilePolygons));
  if (h.polygonCount != tilePolygons) return refuse("its polygon count does not match its mesh");
  // Finiteness is tested as well as order, because a comparison with NaN is false and would let it
  // pass as a box.
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(h.boundsMin[i]) || !std::isfinite(h.boundsMax[i]) || h.boundsMin[i] > h.boundsMax[i])
      return refuse("its bounds are not a box");

  auto mesh = std::make_shared<NavMeshData>();
  mesh->tile.assign(tile.begin(), tile.end());
  mesh->settings = settings;
  mesh->boundsMin = {h.boundsMin[0], h.boundsMin[1], h.boundsMin[2]};
  mesh->boundsMax = {h.boundsMax[0], h.boundsMax[1], h.boundsMax[2]};
  mesh->polygonCount = h.polygonCount;
  mesh->key = h.key;
  read.mesh = std::move(mesh);
  return read;
}

// Works in three stages: the header's counts, the section offsets they imply, then the indices
// inside the sections. Each stage relies on the one before. `why` is written only on failure.
bool IsWellFormedTile(std::span<const std::uint8_t> tile, std::string& why) {
  auto bad = [&why](std::string text) {
    why = std::move(text);
    return false;
  };
  if (tile.size() < sizeof(dtMeshHeader)) return bad("shorter than a tile header");
  // The tile is copied out before it is read: the bytes of a file need not be aligned for its structs.
  dtMeshHeader header;
  std::memcpy(&header, tile.data(), sizeof(header));
  if (header.magic != DT_NAVMESH_MAGIC) return bad("not a navigation tile");
  if (header.version != DT_NAVMESH_VERSION)
    return bad(fmt::format("tile version {}, the path finder reads {}", header.version, DT_NAVMESH_VERSION));
  // The counts are signed in Detour's header. A negative one must go before Section turns it into
  // an unsigned size.
  const int counts[] = {header.polyCount,       header.vertCount,      header.maxLinkCount, header.detailMeshCount,
                        header.detailVertCount, header.detailTriCount, header.bvNodeCount,  header.offMeshConCount};
  for (int count : counts)
    if (count < 0) return bad("a negative count");
  // The bake makes no off-mesh links and one detail mesh per polygon.
  if (header.offMeshConCount != 0) return bad("off-mesh links, which the bake never makes");
  // The polygon loop below uses one index for both the polygon and its detail mesh, so the two
  // counts must agree.
  if (header.polyCount == 0 || header.detailMeshCount != header.polyCount)
    return bad("no polygons, or not one detail mesh per polygon");
  const std::uint64_t headerSize = Section(sizeof(dtMeshHeader), 1);
  const std::uint64_t vertsAt = headerSize;
  const std::uint64_t polysAt = vertsAt + Section(sizeof(float) * 3, header.vertCount);
  const std::uint64_t linksAt = polysAt + Section(sizeof(dtPoly), header.polyCount);
  // Link contents are not examined below: Detour builds the links itself when it loads the tile,
  // and only their space counts here.
  const std::uint64_t detailMeshesAt = linksAt + Section(sizeof(dtLink), header.maxLinkCount);
  const std::uint64_t detailVertsAt = detailMeshesAt + Section(sizeof(dtPolyDetail), header.detailMeshCount);
  const std::uint64_t detailTrisAt = detailVertsAt + Section(sizeof(float) * 3, header.detailVertCount);
  // Four bytes a triangle: three corner indices and a byte of edge flags.
  const std::uint64_t bvAt = detailTrisAt + Section(4, header.detailTriCount);
  const std::uint64_t end = bvAt + Section(sizeof(dtBVNode), header.bvNodeCount);
  // With the sum equal to the size, every section lies inside the tile, so the loops below need
  // only keep their indices under the header's counts.
  if (end != tile.size()) return bad(fmt::format("its sections add up to {} bytes, not its {}", end, tile.size()));

  for (int i = 0; i < header.polyCount; ++i) {
    dtPoly poly;
    std::memcpy(&poly, tile.data() + polysAt + sizeof(dtPoly) * static_cast<std::size_t>(i), sizeof(poly));
    if (poly.getType() != DT_POLYTYPE_GROUND || poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON)
      return bad(fmt::format("polygon {} is not a ground polygon of 3 to {} corners", i, DT_VERTS_PER_POLYGON));
    for (int j = 0; j < poly.vertCount; ++j) {
      if (poly.verts[j] >= header.vertCount) return bad(fmt::format("polygon {} has a corner out of range", i));
      // A neighbour is stored as its index plus one, and 0 means none. With 5 polygons, 1 to 5 are
      // valid and 6 is refused, hence > and not >=. DT_EXT_LINK marks an edge on the tile's
      // border, whose other bits are not an index.
      const unsigned short n = poly.neis[j];
      if (!(n & DT_EXT_LINK) && n > header.polyCount)
        return bad(fmt::format("polygon {} has a neighbour out of range", i));
    }
    dtPolyDetail detail;
    std::memcpy(&detail, tile.data() + detailMeshesAt + sizeof(dtPolyDetail) * static_cast<std::size_t>(i),
                sizeof(detail));
    // Widened before adding: a base near the 32-bit limit plus a count would otherwise wrap to a
    // small number and pass.
    if (std::uint64_t{detail.vertBase} + detail.vertCount > static_cast<std::uint64_t>(header.detailVertCount) ||
        std::uint64_t{detail.triBase} + detail.triCount > static_cast<std::uint64_t>(header.detailTriCount))
      return bad(fmt::format("polygon {} has height detail out of range", i));
    for (unsigned t = 0; t < detail.triCount; ++t) {
      const std::uint8_t* tri = tile.data() + detailTrisAt + 4u * (std::size_t{detail.triBase} + t);
      // Corner numbers run through the polygon's own corners first, then its extra detail
      // vertices: with 4 and 2 of them, 0 to 5 are valid. The fourth byte is not a corner and is
      // skipped.
      for (int k = 0; k < 3; ++k)
        if (tri[k] >= poly.vertCount + detail.vertCount)
          return bad(fmt::format("polygon {} has a detail triangle out of range", i));
    }
  }
  // A skip may land exactly on the end of the list but not beyond: in a tree of 7 nodes, node 4
  // may skip at most 3. INT_MIN is ruled out first because negating it overflows.
  for (int i = 0; i < header.bvNodeCount; ++i) {
    dtBVNode node;
    std::memcpy(&node, tile.data() + bvAt + sizeof(dtBVNode) * static_cast<std::size_t>(i), sizeof(node));
    // A leaf names its polygon; an inner node the count of nodes to skip past its subtree.
    if (node.i >= 0 ? node.i >= header.polyCount : (node.i == INT_MIN || -node.i > header.bvNodeCount - i))
      return bad(fmt::format("search tree node {} is out of range", i));
  }
  for (float v : {header.walkableHeight, header.walkableRadius, header.walkableClimb, header.bvQuantFactor})
    if (!std::isfinite(v)) return bad("a number that is not finite in its header");
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(header.bmin[i]) || !std::isfinite(header.bmax[i]) || header.bmin[i] > header.bmax[i])
      return bad("its bounds are not a box");
  return true;
}

}  // namespace engine::navigation
