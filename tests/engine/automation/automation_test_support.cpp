/*
 * Sets up the world the automation tests run in and the component they probe. The World
 * constructor fills the registry, gives input the runtime's time and a set of bindings, and then
 * offers it to the runtime as a module. Gauge fetches that module on a tick and turns what it
 * reads into plain counters and values a test can compare. Scenes come from builder functions that
 * are looked up by name.
 */
#include "automation_test_support.h"

#include "engine/core/scene.h"
#include "engine/ui/ui_types.h"
#include "support/input_bindings.h"

namespace automation_test {

void Gauge::OnTick() {
  auto* input = GetRuntime().Module<engine::input::Input>();
  if (!input) return;
  if (input->GetKey(engine::input::Key::L)) ++lHeldFrames;
  if (input->GetKeyDown(engine::input::Key::L)) ++lDowns;
  lastHorizontal = input->GetAxis("Horizontal");
  lastStickVertical = input->GetControlAxis("Joystick0", "Vertical");
  lastPadHorizontal = input->GetControlAxis("Touchpad0", "Horizontal");
  if (input->GetControlButtonDown("Attack")) ++attackDowns;
  if (input->GetControlButton("Attack")) ++attackHeldFrames;
}

void RegisterGauge(engine::content::Registry& registry) {
  registry.AddEnum<GaugeMode>("GaugeMode", {{"Idle", GaugeMode::Idle}, {"Busy", GaugeMode::Busy}});
  registry.AddRecord<GaugeEntry>("GaugeEntry").Field("label", &GaugeEntry::label).Field("score", &GaugeEntry::score);
  registry.AddComponent<Gauge>("Gauge")
      .Field("count", &Gauge::count)
      .Field("speed", &Gauge::speed)
      .Field("label", &Gauge::label)
      .Field("mode", &Gauge::mode)
      .Field("offset", &Gauge::offset)
      .Field("turn", &Gauge::turn)
      .Field("target", &Gauge::target)
      .Field("entries", &Gauge::entries)
      .Field("onDone", &Gauge::onDone)
      .Method("Ping", &Gauge::Ping)
      .Method("Add", &Gauge::Add)
      .LiveState([](const Gauge& g, nlohmann::json& out) { out["pings"] = g.pings; });
}

void CodeScenes::Add(std::string name, Builder builder) {
  // The name is copied here because the next line moves it away. Adding a name twice lists it
  // twice but keeps only the later builder.
  names_.push_back(name);
  builders_[std::move(name)] = std::move(builder);
}

std::string CodeScenes::BuildScene(std::string_view name, engine::Runtime& runtime, engine::Scene& scene) {
  auto it = builders_.find(name);
  // A non-empty string reports the failure; success returns an empty one.
  if (it == builders_.end()) return "no such scene";
  it->second(runtime, scene);
  return {};
}

World::World() {
  RegisterGauge(registry);
  engine::ui::RegisterUiTypes(registry);
  log.AddSink(sink);
  input.UseTime(runtime.GetTime());
  input.UseBindings(arena_test::ShippedBindings());
  runtime.Provide(&input);
}

}  // namespace automation_test
