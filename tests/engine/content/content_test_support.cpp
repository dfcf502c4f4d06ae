/*
 * Registers the probe types under the names that the tests' JSON uses, writes and removes files in
 * a temporary content folder, and wires up a runtime whose log can be inspected. A test registers
 * the probes, writes its files, lets the content library check or load them, and then builds
 * scenes through a RuntimeHarness. The remaining helpers look up an object in the running scene
 * and turn error lists into readable failure text.
 */
#include "content_test_support.h"

#include <fstream>
#include <stdexcept>

namespace content_test {

// The count is 1 while the routine waits at the co_await and 2 once it has been resumed, so a test
// can tell the two halves apart.
engine::Routine ProbeMover::Blink() {
  ++blinks;
  co_await engine::NextFrame{};
  ++blinks;
}

// Counters such as hits, blinks and created are not registered as fields, so content cannot set
// them.
void RegisterProbes(engine::content::Registry& registry) {
  registry.AddEnum<ProbeMode>("ProbeMode",
                              {{"Walk", ProbeMode::Walk}, {"Run", ProbeMode::Run}, {"Fly", ProbeMode::Fly}});
  registry.AddRecord<ProbeLevel>("ProbeLevel")
      .Field("label", &ProbeLevel::label)
      .Field("number", &ProbeLevel::number)
      .Field("unlock", &ProbeLevel::unlock)
      .Field("scores", &ProbeLevel::scores);
  registry.AddAsset<ProbeLevels>("ProbeLevels")
      .Field("title", &ProbeLevels::title)
      .Field("levels", &ProbeLevels::levels);
  registry.AddAsset<ProbeBonusLevels>("ProbeBonusLevels")
      .Field("title", &ProbeBonusLevels::title)
      .Field("levels", &ProbeBonusLevels::levels)
      .Field("bonus", &ProbeBonusLevels::bonus);
  registry.AddAsset<ProbeOther>("ProbeOther")
      .Field("value", &ProbeOther::value)
      .Field("levels", &ProbeOther::levels)
      .Field("prefab", &ProbeOther::prefab);
  // "unregistered" is listed although its record type is not, so that content naming the field
  // produces an error. Rename is overloaded, so a cast picks each version and each gets its own
  // name.
  registry.AddComponent<ProbeMover>("ProbeMover")
      .Field("flag", &ProbeMover::flag)
      .Field("count", &ProbeMover::count)
      .Field("speed", &ProbeMover::speed)
      .Field("precise", &ProbeMover::precise)
      .Field("label", &ProbeMover::label)
      .Field("mode", &ProbeMover::mode)
      .Field("size", &ProbeMover::size)
      .Field("offset", &ProbeMover::offset)
      .Field("color", &ProbeMover::color)
      .Field("turn", &ProbeMover::turn)
      .Field("target", &ProbeMover::target)
      .Field("buddy", &ProbeMover::buddy)
      .Field("levels", &ProbeMover::levels)
      .Field("spawn", &ProbeMover::spawn)
      .Field("waypoints", &ProbeMover::waypoints)
      .Field("entries", &ProbeMover::entries)
      .Field("modes", &ProbeMover::modes)
      .Field("unregistered", &ProbeMover::unregistered)
      .Method("Hit", &ProbeMover::Hit)
      .Method("Damage", &ProbeMover::Damage)
      .Method("Rename", static_cast<void (ProbeMover::*)(std::string)>(&ProbeMover::Rename))
      .Method("RenameNumber", static_cast<void (ProbeMover::*)(int)>(&ProbeMover::Rename))
      .Routine("Blink", &ProbeMover::Blink)
      .Order(-100);
  registry.AddComponent<ProbeTarget>("ProbeTarget").Field("health", &ProbeTarget::health);
}

void TempContent::Write(const std::string& relative, const std::string& text) const {
  // Missing parent folders are created first because opening a file does not create them. Binary
  // mode keeps the bytes exactly as given, and truncation drops any earlier text.
  const std::filesystem::path path = Root() / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // A failed open also leaves the stream in a failed state, so this one check covers it.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void TempContent::Remove(const std::string& relative) const { std::filesystem::remove(Root() / relative); }

// The runtime is built from the clock, platform and log, so it must stay declared after them in
// the struct.
RuntimeHarness::RuntimeHarness(engine::SceneProvider* scenes, const engine::TypeTable* types)
    : runtime({clock, platform, log, scenes, types}) {
  log.AddSink(sink);
}

std::string Describe(const std::vector<engine::content::ContentError>& errors) {
  std::string out;
  for (const auto& e : errors) out += e.ToString() + "\n";
  // An empty list gets a text of its own so that a failure message is not blank.
  return out.empty() ? "(no errors)" : out;
}

// Returns the first match in the scene's order, or null when there is none. The scene keeps
// ownership of the object.
engine::SceneObject* FindAny(const engine::Runtime& runtime, const std::string& name) {
  for (const auto& object : runtime.ActiveScene().Objects())
    if (object->name == name) return object.get();
  return nullptr;
}

}  // namespace content_test
