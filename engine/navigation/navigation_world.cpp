#include "engine/navigation/navigation_world.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <limits>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/prefetch.h"
#include "engine/core/scene_object.h"
#include "engine/navigation/crowd_config.h"
#include "engine/navigation/nav_mesh_agent.h"

namespace engine::navigation {
namespace {

// Search nodes of the world's own query (snapping, path lengths); the crowd has its own.
constexpr int kQueryNodes = 2048;
// Corners of a full path length; a crowd path holds at most 256 polygons, and rarely half as many corners.
constexpr int kMaxStraightPath = 256;
// An object found this far from where the world last put it was moved by hand.
constexpr float kMovedBy = 1e-3f;
// Within this of the end of its path an agent that should stop right at its destination is put on it:
// the crowd's easing toward the end would otherwise take ever longer over the last centimetres.
constexpr float kArriveDistance = 0.05f;
// An agent halted on its destination (a stopping distance under kArriveDistance) walks again once pushed
// this much farther from it. One that stops short of its destination, to reach it from there (an
// enemy's attack range), walks again as soon as it is pushed out of that distance: held just outside,
// it would stand there for good while its destination stands still.
constexpr float kResumeMargin = 0.1f;
// Slower than this an agent keeps its heading: pushes and braking do not turn it.
constexpr float kTurnMinSpeed = 0.1f;

glm::vec3 ToVec(const float* v) { return {v[0], v[1], v[2]}; }

// Length from the agent through the corners the crowd steers by (from its last step). They reach the
// end of the path when the last one is flagged so, and then this is the rest of the path; otherwise it
// is the least the rest can be.
float CornerDistance(const dtCrowdAgent& ca, bool& reachesEnd) {
  if (ca.ncorners == 0) {
    // No corner left farther than a centimetre: the agent stands at the end.
    reachesEnd = true;
    return glm::distance(ToVec(ca.npos), ToVec(ca.corridor.getTarget()));
  }
  float length = 0.0f;
  glm::vec3 from = ToVec(ca.npos);
  for (int i = 0; i < ca.ncorners; ++i) {
    const glm::vec3 corner = ToVec(&ca.cornerVerts[i * 3]);
    length += glm::distance(from, corner);
    from = corner;
  }
  reachesEnd = (ca.cornerFlags[ca.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
  return length;
}

// The frame's loops over the agents reach each one's component, object and crowd agent from cold:
// asking for those of the agent kAhead places on while working on this one hides most of the wait.
// The pass before the crowd's step asks for the whole crowd agent, which the step reads right after.
constexpr std::size_t kAhead = 6;

bool Pending(unsigned char state) {
  return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool Following(unsigned char state) { return state == DT_CROWDAGENT_TARGET_VALID || Pending(state); }

float WrapDegrees180(float degrees) {
  degrees += 180.0f;
  // fmod leaves a value within [0, 360) as it is; a turn between two headings mostly lies there.
  if (!(degrees >= 0.0f && degrees < 360.0f)) {
    degrees = std::fmod(degrees, 360.0f);
    if (degrees < 0.0f) degrees += 360.0f;
  }
  return degrees - 180.0f;
}

// Whether the angle between the horizontal directions (ax, az) and (bx, bz) is certainly no more than
// `degrees` (false when it may be more, or cannot be told): the angle is at most the tangent of it,
// |cross| / dot, and the margin covers the rounding of the headings compared in its stead.
bool WithinTurn(float ax, float az, float bx, float bz, float degrees) {
  constexpr float kMarginRadians = 1e-3f;
  const float dot = ax * bx + az * bz;
  const float cross = ax * bz - az * bx;
  return dot > 0.0f && std::fabs(cross) <= dot * (glm::radians(degrees) - kMarginRadians);
}

// The crowd's neighbour search walks a grid of cells about the agent's radius across, over twelve radii
// around each agent: far beyond this size that walk never ends within a frame.
constexpr float kLargestAgentRadius = 10.0f;
constexpr float kLargestAgentSpeed = 1000.0f;

/// Whether the crowd can take the agent as it is sized now.
bool CrowdCanHold(const NavMeshAgent& agent) {
  return agent.radius <= kLargestAgentRadius && std::isfinite(agent.height) && agent.speed <= kLargestAgentSpeed &&
         agent.acceleration <= kLargestAgentSpeed;  // each false for NaN
}

dtCrowdAgentParams ParamsOf(const NavMeshAgent& agent, float maxSpeed) {
  return crowd_config::AgentParams(std::max(agent.radius, 0.0f), std::max(agent.height, 0.01f), maxSpeed,
                                   std::max(agent.acceleration, 0.0f));
}

}  // namespace

struct NavigationWorld::Detour {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  dtQueryFilter filter;  // every polygon with a flag, at unit cost
  std::array<float, kMaxStraightPath * 3> straight{};
  std::array<unsigned char, kMaxStraightPath> straightFlags{};
  std::array<dtPolyRef, kMaxStraightPath> straightRefs{};

  Detour() = default;
  Detour(const Detour&) = delete;
  Detour& operator=(const Detour&) = delete;
  ~Detour() { Reset(); }

  void Reset() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    crowd = nullptr;
    query = nullptr;
    mesh = nullptr;
  }

  /// The polygon nearest to `point` within `extents`, and the nearest point on it; 0 when none.
  dtPolyRef Nearest(const glm::vec3& point, const glm::vec3& extents, glm::vec3& onMesh) const {
    if (!query) return 0;
    dtPolyRef ref = 0;
    float nearest[3] = {point.x, point.y, point.z};
    const float extentsArray[3] = {extents.x, extents.y, extents.z};
    if (dtStatusFailed(query->findNearestPoly(&point.x, extentsArray, &filter, &ref, nearest)) || ref == 0) return 0;
    // The search box picks polygons by their bounds; the nearest point of one may still lie outside it.
    const glm::vec3 found = ToVec(nearest);
    if (glm::any(glm::greaterThan(glm::abs(found - point), extents + glm::vec3(1e-4f)))) return 0;
    onMesh = found;
    return ref;
  }
};

// Two cache lines an agent: the first all that the pass after the crowd's step and the agent's questions
// read and write, the second what only the step's preparation and new destinations need.
struct alignas(64) NavigationWorld::Entry {
  int crowd = -1;  // index in the crowd; -1 while off the mesh
  // How the agent turns, read with the rest of it before the crowd's step, for the pass after it.
  float angularSpeed = 0.0f;
  SceneObject* object = nullptr;  // the agent's, reached without going through the agent
  glm::vec3 written{0.0f};        // the object's position as the world last wrote or found it
  glm::vec3 asked{0.0f};          // the destination as given
  // The crowd's agent as the world last left it (after its step, or a request, join or change the
  // world made since): what the agent's questions and the step's preparation read, kept here so that
  // they do not reach the crowd's agent, most of whose lines they would touch. Only the crowd's step
  // and the world's own calls change it, and each is followed by Observe.
  glm::vec3 velocity{0.0f};
  // Length through the corners the crowd steers by, and whether they reach the end of the path
  // (CornerDistance), while the target is valid; with the level distance to the last corner when it is
  // the end of the path, else infinity.
  float corners = 0.0f;
  float endLeft = 0.0f;
  unsigned char targetState = DT_CROWDAGENT_TARGET_NONE;
  bool cornersReachEnd : 1 = false;
  bool updateRotation : 1 = true;
  bool hasTarget : 1 = false;
  bool halted : 1 = false;  // within its stopping distance: held at speed 0

  alignas(64) NavMeshAgent* agent = nullptr;
  glm::vec3 target{0.0f};  // the destination on the mesh
  // The whole rest of the path, when the corners do not reach its end, as last worked out, in crowd
  // update remainingStep.
  mutable float remaining = 0.0f;
  mutable std::uint64_t remainingStep = std::numeric_limits<std::uint64_t>::max();
  // The parameters the world gave the crowd for the agent, as it holds them.
  float radius = 0.0f;
  float height = 0.0f;
  float maxAcceleration = 0.0f;
  float maxSpeed = 0.0f;
  unsigned char updateFlags = 0;
  bool reported = false;   // told the log it could not join; quiet until it does
  bool oversized = false;  // refused by the crowd for its size or speed; joins once they fit

  /// Takes the crowd's agent as it is now.
  void Observe(const dtCrowdAgent& ca) {
    velocity = ToVec(ca.vel);
    targetState = ca.targetState;
    if (targetState != DT_CROWDAGENT_TARGET_VALID) return;
    bool reachesEnd = false;
    corners = CornerDistance(ca, reachesEnd);
    cornersReachEnd = reachesEnd;
    const bool endCorner = ca.ncorners > 0 && (ca.cornerFlags[ca.ncorners - 1] & DT_STRAIGHTPATH_END);
    endLeft =
        endCorner ? dtVdist2D(ca.npos, &ca.cornerVerts[(ca.ncorners - 1) * 3]) : std::numeric_limits<float>::infinity();
  }
  /// The crowd was given `params` for the agent.
  void Took(const dtCrowdAgentParams& params) {
    radius = params.radius;
    height = params.height;
    maxAcceleration = params.maxAcceleration;
    maxSpeed = params.maxSpeed;
    updateFlags = params.updateFlags;
  }
};

NavigationWorld::NavigationWorld(int maxAgents, float maxAgentRadius)
    : maxAgents_(maxAgents), maxAgentRadius_(maxAgentRadius), detour_(std::make_unique<Detour>()) {
  assert(maxAgents >= 1 && maxAgents <= 65535 && "NavigationWorld: maxAgents must lie in 1..65535");
  assert(maxAgentRadius > 0.0f && "NavigationWorld: maxAgentRadius must be above 0");
  // Joining never grows the list during play.
  entries_.reserve(static_cast<std::size_t>(maxAgents));
  static_assert(sizeof(Entry) == 128 && offsetof(Entry, agent) == 64);
}

NavigationWorld::~NavigationWorld() {
  for (Entry& e : entries_) {
    e.agent->link_.world = nullptr;
    e.agent->link_.slot = -1;
  }
  if (runtime_ && runtime_->Module<NavigationWorld>() == this) runtime_->Provide<NavigationWorld>(nullptr);
}

void NavigationWorld::Install(Runtime& runtime) {
  assert(!runtime_ && "NavigationWorld::Install: install a world once");
  runtime_ = &runtime;
  runtime.AddFrameService(*this);
  runtime.Provide<NavigationWorld>(this);
  if (const std::filesystem::path& cache = runtime.GetPlatform().CachePath(); !cache.empty())
    cache_.UseFolder(cache / "navigation", &runtime.GetLog());
}

// ---------------------------------------------------------------------------------------------------------
// The mesh

NavMeshBakeResult NavigationWorld::Bake(const NavGeometry& geometry, const NavMeshSettings& settings) {
  NavMeshBakeResult result;
  const std::uint64_t key = NavBakeKey(geometry, settings);
  if (std::shared_ptr<const NavMeshData> cached = cache_.Find(key, settings, &result.fromFile)) {
    result.mesh = std::move(cached);
    result.fromCache = true;
  } else {
    ++recastBakes_;
    result = BakeNavMesh(geometry, settings);
    if (!result.mesh) return result;
    cache_.Put(result.mesh);
  }
  result.error = Load(result.mesh);
  return result;
}

std::string NavigationWorld::Load(std::shared_ptr<const NavMeshData> mesh) {
  for (Entry& e : entries_) e.crowd = -1;
  detour_->Reset();
  mesh_ = nullptr;
  ++meshVersion_;
  if (!mesh || mesh->tile.empty()) return "there is no mesh to load";

  // Detour writes its links into the tile it is given, so each load gets a copy the mesh then owns.
  const int size = static_cast<int>(mesh->tile.size());
  auto* tile = static_cast<unsigned char*>(dtAlloc(static_cast<std::size_t>(size), DT_ALLOC_PERM));
  if (!tile) return "out of memory for the navigation mesh";
  std::memcpy(tile, mesh->tile.data(), static_cast<std::size_t>(size));
  detour_->mesh = dtAllocNavMesh();
  if (!detour_->mesh || dtStatusFailed(detour_->mesh->init(tile, size, DT_TILE_FREE_DATA))) {
    if (!detour_->mesh) dtFree(tile);
    detour_->Reset();
    return "the navigation mesh data is damaged or from another version";
  }
  detour_->query = dtAllocNavMeshQuery();
  if (detour_->query && dtStatusSucceed(detour_->query->init(detour_->mesh, kQueryNodes)))
    detour_->crowd = crowd_config::CreateCrowd(crowd_config::CapacityFor(static_cast<int>(entries_.size()), maxAgents_),
                                               maxAgentRadius_, *detour_->mesh);
  if (!detour_->crowd) {
    detour_->Reset();
    return "out of memory for the navigation crowd";
  }
  mesh_ = std::move(mesh);
  for (Entry& e : entries_) AddToCrowd(e, true);
  return {};
}

void NavigationWorld::ClearMesh() {
  for (Entry& e : entries_) e.crowd = -1;
  detour_->Reset();
  mesh_ = nullptr;
  ++meshVersion_;
}

bool NavigationWorld::HasMesh() const { return detour_->crowd != nullptr; }

void NavigationWorld::AddGeometrySource(const NavGeometrySource& source) {
  if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void NavigationWorld::RemoveGeometrySource(const NavGeometrySource& source) { std::erase(sources_, &source); }

void NavigationWorld::CollectGeometry(NavGeometry& out) const {
  for (const NavGeometrySource* source : sources_) out.Add(*source);
}

bool NavigationWorld::SamplePosition(const glm::vec3& point, const glm::vec3& halfExtents, glm::vec3& onMesh) const {
  return detour_->Nearest(point, halfExtents, onMesh) != 0;
}

int NavigationWorld::AgentCount() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.crowd >= 0; }));
}

int NavigationWorld::RegisteredAgentCount() const { return static_cast<int>(entries_.size()); }

int NavigationWorld::CrowdCapacity() const { return detour_->crowd ? detour_->crowd->getAgentCount() : 0; }

// ---------------------------------------------------------------------------------------------------------
// Agents joining and leaving

void NavigationWorld::Join(NavMeshAgent& agent) {
  if (agent.link_.world == this) return;
  assert(!agent.link_.world && "NavMeshAgent: an agent belongs to one navigation world at a time");
  agent.link_.world = this;
  agent.link_.slot = static_cast<int>(entries_.size());
  Entry& e = entries_.emplace_back();
  e.agent = &agent;
  e.object = &agent.Object();
  e.written = e.object->Position();
  AddToCrowd(e, true);
}

void NavigationWorld::Leave(NavMeshAgent& agent) {
  const Entry* found = Find(agent);
  if (!found) return;
  const auto slot = static_cast<std::size_t>(agent.link_.slot);
  RemoveFromCrowd(entries_[slot]);
  if (slot + 1 != entries_.size()) {
    entries_[slot] = entries_.back();
    entries_[slot].agent->link_.slot = static_cast<int>(slot);
  }
  entries_.pop_back();
  agent.link_.world = nullptr;
  agent.link_.slot = -1;
}

void NavigationWorld::AddToCrowd(Entry& e, bool report) {
  dtCrowd* crowd = detour_->crowd;
  if (!crowd) return;
  SceneObject& object = e.agent->Object();
  const glm::vec3 position = object.Position();
  e.written = position;
  glm::vec3 onMesh;
  if (!detour_->Nearest(position, kSearchExtents, onMesh)) {
    if (report && !e.reported && runtime_)
      runtime_->GetLog().Warning(fmt::format(
          "NavMeshAgent on '{}': no navigation mesh within {} m of ({}, {}, {}); it stays put until moved onto it",
          object.name, kSearchExtents.x, position.x, position.y, position.z));
    e.reported = true;
    return;
  }
  e.oversized = !CrowdCanHold(*e.agent);
  if (e.oversized) {
    if (report && !e.reported && runtime_)
      runtime_->GetLog().Error(fmt::format(
          "NavMeshAgent on '{}' stays out of the navigation crowd: its radius {} m, speed {} m/s or acceleration {} "
          "is beyond what the crowd takes ({} m, {} m/s)",
          object.name, e.agent->radius, e.agent->speed, e.agent->acceleration, kLargestAgentRadius,
          kLargestAgentSpeed));
    e.reported = true;
    return;
  }
  const dtCrowdAgentParams params = ParamsOf(*e.agent, e.agent->speed);
  int index = crowd->addAgent(&onMesh.x, &params);
  if (index < 0 && GrowCrowd()) index = detour_->crowd->addAgent(&onMesh.x, &params);
  if (index < 0) {
    if (report && !e.reported && runtime_)
      runtime_->GetLog().Error(
          fmt::format("NavMeshAgent on '{}': the navigation crowd is full ({} agents)", object.name, maxAgents_));
    e.reported = true;
    return;
  }
  e.crowd = index;
  e.reported = false;
  e.halted = false;
  e.remainingStep = std::numeric_limits<std::uint64_t>::max();
  e.Took(params);
  object.SetPosition(onMesh);
  e.written = onMesh;
  if (e.hasTarget) RequestTarget(e);
  e.Observe(*detour_->crowd->getAgent(e.crowd));
}

bool NavigationWorld::GrowCrowd() {
  const int capacity = CrowdCapacity();
  if (capacity >= maxAgents_) return false;
  dtCrowd* grown =
      crowd_config::GrowCrowd(*detour_->crowd, std::min(capacity * 2, maxAgents_), maxAgentRadius_, *detour_->mesh);
  if (!grown) return false;
  dtFreeCrowd(detour_->crowd);
  detour_->crowd = grown;
  // The copy differs a little from the original (a path search in progress is asked again).
  for (Entry& e : entries_)
    if (e.crowd >= 0) e.Observe(*grown->getAgent(e.crowd));
  return true;
}

void NavigationWorld::RemoveFromCrowd(Entry& e) {
  if (e.crowd >= 0 && detour_->crowd) detour_->crowd->removeAgent(e.crowd);
  e.crowd = -1;
}

// ---------------------------------------------------------------------------------------------------------
// What agents ask for

const NavigationWorld::Entry* NavigationWorld::Find(const NavMeshAgent& agent) const {
  if (agent.link_.world != this) return nullptr;
  const auto slot = static_cast<std::size_t>(agent.link_.slot);
  assert(slot < entries_.size() && entries_[slot].agent == &agent && "NavigationWorld: agent bookkeeping is off");
  return &entries_[slot];
}

void NavigationWorld::RequestTarget(Entry& e) {
  glm::vec3 onMesh;
  const dtPolyRef ref = detour_->Nearest(e.asked, kSearchExtents, onMesh);
  if (!ref) {
    // The new mesh does not reach the old destination.
    e.hasTarget = false;
    detour_->crowd->resetMoveTarget(e.crowd);
    return;
  }
  detour_->crowd->requestMoveTarget(e.crowd, ref, &onMesh.x);
  e.target = onMesh;
  e.halted = false;
  e.remainingStep = std::numeric_limits<std::uint64_t>::max();
}

bool NavigationWorld::RequestDestination(NavMeshAgent& agent, const glm::vec3& target) {
  const Entry* found = Find(agent);
  if (!found || found->crowd < 0) return false;
  Entry& e = entries_[static_cast<std::size_t>(agent.link_.slot)];
  // Game code sets the same destination every frame; asking again would throw the path away.
  if (e.hasTarget && target == e.asked && Following(e.targetState)) return true;
  glm::vec3 onMesh;
  const dtPolyRef ref = detour_->Nearest(target, kSearchExtents, onMesh);
  if (!ref) return false;
  e.asked = target;
  e.hasTarget = true;
  // As RequestTarget, with the nearest point already found: a chase asks every frame, and the search
  // is the dearer half of the request.
  detour_->crowd->requestMoveTarget(e.crowd, ref, &onMesh.x);
  e.targetState = detour_->crowd->getAgent(e.crowd)->targetState;
  e.target = onMesh;
  e.halted = false;
  e.remainingStep = std::numeric_limits<std::uint64_t>::max();
  return true;
}

void NavigationWorld::ResetPath(NavMeshAgent& agent) {
  if (!Find(agent)) return;
  Entry& e = entries_[static_cast<std::size_t>(agent.link_.slot)];
  e.hasTarget = false;
  e.halted = false;
  if (e.crowd >= 0) {
    detour_->crowd->resetMoveTarget(e.crowd);
    e.targetState = detour_->crowd->getAgent(e.crowd)->targetState;
  }
}

bool NavigationWorld::Warp(NavMeshAgent& agent, const glm::vec3& position) {
  if (!Find(agent) || !detour_->crowd) return false;
  glm::vec3 onMesh;
  if (!detour_->Nearest(position, kSearchExtents, onMesh)) return false;
  Entry& e = entries_[static_cast<std::size_t>(agent.link_.slot)];
  // The crowd owns its agents' positions: moving one is leaving and joining again.
  RemoveFromCrowd(e);
  agent.Object().SetPosition(onMesh);
  AddToCrowd(e, true);
  return e.crowd >= 0;
}

float NavigationWorld::RemainingDistance(const NavMeshAgent& agent) const {
  const Entry* e = Find(agent);
  if (!e || e->crowd < 0 || !e->hasTarget) return 0.0f;
  if (Pending(e->targetState)) return std::numeric_limits<float>::infinity();
  if (e->targetState != DT_CROWDAGENT_TARGET_VALID) return 0.0f;
  return e->cornersReachEnd ? e->corners : FullRemainingDistance(*e);
}

float NavigationWorld::FullRemainingDistance(const Entry& e) const {
  // Asked again before the next step (a patrol asks every frame, and the step's preparation after it),
  // the crowd's agent is as it was.
  if (e.remainingStep == steps_) return e.remaining;
  e.remainingStep = steps_;
  e.remaining = StraightPathLength(e);
  return e.remaining;
}

float NavigationWorld::StraightPathLength(const Entry& e) const {
  const dtCrowdAgent* ca = detour_->crowd->getAgent(e.crowd);
  const dtPathCorridor& corridor = ca->corridor;
  int count = 0;
  Detour& d = *detour_;
  const dtStatus status = d.query->findStraightPath(ca->npos, corridor.getTarget(), corridor.getPath(),
                                                    corridor.getPathCount(), d.straight.data(), d.straightFlags.data(),
                                                    d.straightRefs.data(), &count, kMaxStraightPath);
  if (dtStatusFailed(status) || count == 0) return glm::distance(ToVec(ca->npos), ToVec(corridor.getTarget()));
  float length = glm::distance(ToVec(ca->npos), ToVec(&d.straight[0]));
  for (int i = 1; i < count; ++i)
    length += glm::distance(ToVec(&d.straight[static_cast<std::size_t>(i - 1) * 3]),
                            ToVec(&d.straight[static_cast<std::size_t>(i) * 3]));
  // A path with more corners than the buffer: the rest counts as a straight line, the least it can be.
  if (!(d.straightFlags[static_cast<std::size_t>(count - 1)] & DT_STRAIGHTPATH_END))
    length += glm::distance(ToVec(&d.straight[static_cast<std::size_t>(count - 1) * 3]), ToVec(corridor.getTarget()));
  return length;
}

bool NavigationWorld::PathPending(const NavMeshAgent& agent) const {
  const Entry* e = Find(agent);
  return e && e->crowd >= 0 && e->hasTarget && Pending(e->targetState);
}

bool NavigationWorld::HasPath(const NavMeshAgent& agent) const {
  const Entry* e = Find(agent);
  return e && e->crowd >= 0 && e->hasTarget && Following(e->targetState);
}

NavPathStatus NavigationWorld::PathStatus(const NavMeshAgent& agent) const {
  if (!HasPath(agent)) return NavPathStatus::Invalid;
  const dtCrowdAgent* ca = detour_->crowd->getAgent(Find(agent)->crowd);
  if (ca->targetState != DT_CROWDAGENT_TARGET_VALID) return NavPathStatus::Partial;
  return ca->corridor.getLastPoly() == ca->targetRef ? NavPathStatus::Complete : NavPathStatus::Partial;
}

glm::vec3 NavigationWorld::Velocity(const NavMeshAgent& agent) const {
  const Entry* e = Find(agent);
  if (!e || e->crowd < 0) return glm::vec3(0.0f);
  return e->velocity;
}

glm::vec3 NavigationWorld::Destination(const NavMeshAgent& agent) const {
  const Entry* e = Find(agent);
  if (e && e->hasTarget) return e->target;
  return agent.Object().Position();
}

bool NavigationWorld::IsOnNavMesh(const NavMeshAgent& agent) const {
  const Entry* e = Find(agent);
  return e && e->crowd >= 0 && detour_->crowd->getAgent(e->crowd)->state == DT_CROWDAGENT_STATE_WALKING;
}

// ---------------------------------------------------------------------------------------------------------
// The frame

void NavigationWorld::Tick(float seconds) {
  if (!(seconds > 0.0f) || !detour_->crowd) return;
  parentPose_.Forget();
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) AheadOfPrepare(entries_[i + kAhead]);
    Entry& e = entries_[i];
    e.updateRotation = e.agent->updateRotation;
    e.angularSpeed = e.agent->angularSpeed;
    if (e.crowd >= 0) {
      PrepareStep(e);
    } else if (glm::distance(e.object->Position(), e.written) > kMovedBy || (e.oversized && CrowdCanHold(*e.agent))) {
      AddToCrowd(e, true);  // moved by hand (perhaps onto the mesh now), or sized to fit again
      parentPose_.Forget();
    }
  }
  // Read after the agents' joins, which may have grown the crowd.
  detour_->crowd->update(seconds, nullptr);
  ++steps_;
  parentPose_.Forget();
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) AheadOfFinish(entries_[i + kAhead]);
    if (entries_[i].crowd >= 0) FinishStep(entries_[i], seconds);
  }
}

void NavigationWorld::AheadOfPrepare(const Entry& e) const {
  PrefetchLines(&e.agent->speed, &e.agent->isStopped + 1);
  PrefetchLines(e.object->PoseSpanBegin(), e.object->PoseSpanEnd());
  if (e.crowd >= 0) {
    const dtCrowdAgent* ca = detour_->crowd->getAgent(e.crowd);
    PrefetchLines(ca, ca + 1);
  }
}

void NavigationWorld::AheadOfFinish(const Entry& e) const {
  PrefetchLines<true>(e.object->PoseSpanBegin(), e.object->PoseSpanEnd());
  if (e.crowd >= 0) {
    const dtCrowdAgent* ca = detour_->crowd->getAgent(e.crowd);
    PrefetchLines(&ca->npos, &ca->targetState + 1);
  }
}

void NavigationWorld::PrepareStep(Entry& e) {
  NavMeshAgent& agent = *e.agent;
  // Read through the squad's shared parent pose; a join writes the object, so the pose is read afresh.
  const glm::vec3 position = parentPose_.Position(*e.object);
  if (glm::distance(position, e.written) > kMovedBy) {
    RemoveFromCrowd(e);
    AddToCrowd(e, true);
    parentPose_.Forget();
    if (e.crowd < 0) return;
  }
  dtCrowd& crowd = *detour_->crowd;  // after the join, which may have grown it
  // The crowd's agent is reached only to change it: what is read of it is the entry's.
  const auto agentOf = [&]() -> dtCrowdAgent& { return *crowd.getEditableAgent(e.crowd); };

  const float speed = std::max(agent.speed, 0.0f);
  const float accel = std::max(agent.acceleration, 0.0f);
  if (!CrowdCanHold(agent)) {
    // Resized beyond what the crowd takes: out of it until it fits again (AddToCrowd tells why).
    RemoveFromCrowd(e);
    AddToCrowd(e, true);
    parentPose_.Forget();
    return;
  }
  if (e.radius != std::max(agent.radius, 0.0f) || e.height != std::max(agent.height, 0.01f) ||
      e.maxAcceleration != accel) {
    const dtCrowdAgentParams params = ParamsOf(agent, speed);
    crowd.updateAgentParameters(e.crowd, &params);
    e.Took(params);
  }

  float allowed = speed;
  bool finalApproach = false;
  const bool valid = e.targetState == DT_CROWDAGENT_TARGET_VALID;
  if (e.hasTarget && (valid || Pending(e.targetState))) {
    const float stopAt = std::max(agent.stoppingDistance, 0.0f);
    bool known = true;
    float distance = 0.0f;
    if (valid) {
      distance = e.corners;
      known = e.cornersReachEnd;
      const float brakingDistance = accel > 0.0f ? speed * speed / (2.0f * accel) : std::numeric_limits<float>::max();
      if (!known && distance <= stopAt + brakingDistance) {
        distance = FullRemainingDistance(e);
        known = true;
      }
    } else {
      // A new destination, whose path the coming step works out (a chased target moves every frame):
      // the straight line to it, the least the path can be, stands in for the path.
      distance = glm::distance(ToVec(agentOf().npos), e.target);
    }
    if (known) {
      finalApproach = distance - stopAt < 2.0f * e.radius;
      if (distance <= stopAt) {
        e.halted = true;
      } else if (valid && stopAt < kArriveDistance && distance <= kArriveDistance) {
        // Put it on the end of its path, at rest; the crowd's step moves it along the mesh to there.
        dtCrowdAgent& ca = agentOf();
        std::memcpy(ca.npos, ca.corridor.getTarget(), sizeof(ca.npos));
        std::fill(std::begin(ca.vel), std::end(ca.vel), 0.0f);
        e.Observe(ca);
        e.halted = true;
      } else if (e.halted && distance > (stopAt < kArriveDistance ? kArriveDistance + kResumeMargin : stopAt)) {
        e.halted = false;
      }
      if (!e.halted && agent.autoBraking && accel > 0.0f) {
        allowed = std::min(allowed, std::sqrt(2.0f * accel * std::max(distance - stopAt, 0.0f)));
        // Within two radii of the end the crowd scales the agent's speed down by the distance left; braking
        // already does that, so the scale is undone (up to twice the top speed, which bounds the
        // avoidance's search) rather than letting the last steps crawl.
        if (valid) {
          const float easing = 2.0f * e.radius;
          if (easing > 0.0f && e.endLeft < easing)
            allowed = std::min(2.0f * speed, allowed * easing / std::max(e.endLeft, 1e-3f));
        }
      }
    }
  } else {
    e.halted = false;
  }
  if (agent.isStopped || e.halted) allowed = 0.0f;
  // On the last stretch avoidance would keep the agent off a destination next to a wall (it steers
  // clear of the mesh's edges as it slows), and separation would hold agents that close in on one
  // destination off it: each pushes the others away harder than braking lets it come on, so they
  // settle just beyond their stopping distance. The path already keeps the agent on the mesh, and the
  // crowd's collisions still keep agents apart.
  constexpr auto kFarOnly = static_cast<unsigned char>(DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION);
  const auto flags = static_cast<unsigned char>(finalApproach ? e.updateFlags & ~kFarOnly : e.updateFlags | kFarOnly);
  // Most agents walk on at the speed and flags of the last frame: their crowd agent is left alone.
  if (std::bit_cast<std::uint32_t>(allowed) != std::bit_cast<std::uint32_t>(e.maxSpeed) || flags != e.updateFlags) {
    dtCrowdAgent& ca = agentOf();
    ca.params.maxSpeed = allowed;
    ca.params.updateFlags = flags;
    e.maxSpeed = allowed;
    e.updateFlags = flags;
  }
}

void NavigationWorld::FinishStep(Entry& e, float seconds) {
  // Read right after the step that wrote it, while it is still at hand.
  const dtCrowdAgent& ca = *detour_->crowd->getAgent(e.crowd);
  e.Observe(ca);
  SceneObject& object = *e.object;
  const glm::vec3 position = ToVec(ca.npos);
  const bool moved = position != e.written;
  e.written = position;
  const float vx = e.velocity.x;
  const float vz = e.velocity.z;
  math::ParentPoseCache& poses = parentPose_;
  if (!e.updateRotation || vx * vx + vz * vz < kTurnMinSpeed * kTurnMinSpeed) {
    if (moved) poses.SetPosition(object, position);
    return;
  }
  const float heading = glm::degrees(std::atan2(vx, vz));
  const glm::vec3 forward = poses.Forward(object);
  const float step = std::max(e.angularSpeed, 0.0f) * seconds;
  float yaw = heading;
  // An agent already facing about where it walks turns onto its heading in this step: its own heading
  // need not be worked out.
  if (!WithinTurn(vx, vz, forward.x, forward.z, step)) {
    const float current = forward.x * forward.x + forward.z * forward.z > 1e-8f
                              ? glm::degrees(std::atan2(forward.x, forward.z))
                              : heading;
    const float turn = WrapDegrees180(heading - current);
    if (!(std::fabs(turn) <= step)) yaw = current + std::copysign(step, turn);
  }
  const glm::quat rotation = glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f));
  // Position and heading in one write: the services hear of the move once.
  if (moved)
    poses.SetPositionAndRotation(object, position, rotation);
  else
    poses.SetRotation(object, rotation);
}

}  // namespace engine::navigation
