/*
 * Reads the simulated ads settings from JSON into an AdsConfig. LoadAdsConfig fetches the file and
 * ParseAdsConfig parses it; Read then walks the sections through ReadConsent and ReadKind, using
 * small typed readers that throw FieldError with the path of the bad field. ParseAdsConfig turns
 * that into one error line and an empty result, so a caller gets a whole configuration or none.
 * Fields left out keep the defaults of the config structs.
 */
#include "sdk/mobile_ads/ads_config.h"

#include <fmt/format.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "engine/core/atomic_file.h"

namespace sdk::mobile_ads {
namespace {

// 1,048,576 bytes (1 MiB), the limit passed to ReadWholeFile.
constexpr std::size_t kMaxConfigBytes = 1u << 20;

// Carries the field's path beside the message. ParseAdsConfig catches only this type, so each
// reader has to check a value's JSON type before calling get, whose own exceptions would pass
// through.
class FieldError : public std::runtime_error {
 public:
  FieldError(std::string where, const std::string& what) : std::runtime_error(what), path(std::move(where)) {}
  std::string path;
};

using nlohmann::json;

// Join("consent", "latency") gives "consent.latency"; with an empty path the key stands alone,
// without a leading dot.
std::string Join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }

// Refuses unknown keys as well as non-objects, so a misspelt "latncy" is an error and does not
// silently leave the default in place. A new field must therefore be added to its caller's key
// list too.
void ExpectObject(const json& value, const std::string& path, std::initializer_list<const char*> keys) {
  if (!value.is_object()) throw FieldError(path.empty() ? "(top level)" : path, "expected an object");
  for (const auto& [key, member] : value.items()) {
    bool known = false;
    for (const char* k : keys) known = known || key == k;
    if (!known) throw FieldError(Join(path, key), "unknown field");
  }
}

// Both limits are inclusive. The type test comes first because get would throw its own exception
// on a string or null.
double Number(const json& value, const std::string& path, double min, double max) {
  if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < min ||
      value.get<double>() > max)
    throw FieldError(path, fmt::format("expected a number from {} to {}", min, max));
  return value.get<double>();
}

bool Bool(const json& value, const std::string& path) {
  if (!value.is_boolean()) throw FieldError(path, "expected true or false");
  return value.get<bool>();
}

std::string Text(const json& value, const std::string& path) {
  if (!value.is_string()) throw FieldError(path, "expected a string");
  return value.get<std::string>();
}

constexpr double kMaxSeconds = 86400.0;

// Overwrites only the members present in the JSON. The first bad one throws, so later fields are
// not looked at.
void ReadKind(const json& value, const std::string& path, AdKindConfig& kind) {
  ExpectObject(value, path,
               {"latency", "fillRate", "error", "noFill", "closeAfter", "rewardEarned", "failToOpenRate", "openError",
                "paidValueMicros"});
  if (value.contains("latency")) kind.latency = Number(value["latency"], Join(path, "latency"), 0.0, kMaxSeconds);
  if (value.contains("fillRate")) kind.fillRate = Number(value["fillRate"], Join(path, "fillRate"), 0.0, 1.0);
  if (value.contains("error")) kind.error = Text(value["error"], Join(path, "error"));
  if (value.contains("noFill")) {
    const std::string mode = Text(value["noFill"], Join(path, "noFill"));
    if (mode != "error" && mode != "neither")
      throw FieldError(Join(path, "noFill"), "expected \"error\" or \"neither\"");
    // "neither" sets the flag and "error" clears it; the test above has already ruled out other
    // words.
    kind.noFillGivesNeither = mode == "neither";
  }
  // Three cases: a missing key keeps the default, null clears the value, and a number replaces it.
  if (value.contains("closeAfter")) {
    const json& close = value["closeAfter"];
    kind.closeAfter = close.is_null()
                          ? std::nullopt
                          : std::optional<double>(Number(close, Join(path, "closeAfter"), 0.0, kMaxSeconds));
  }
  if (value.contains("rewardEarned")) kind.rewardEarned = Bool(value["rewardEarned"], Join(path, "rewardEarned"));
  if (value.contains("failToOpenRate"))
    kind.failToOpenRate = Number(value["failToOpenRate"], Join(path, "failToOpenRate"), 0.0, 1.0);
  if (value.contains("openError")) kind.openError = Text(value["openError"], Join(path, "openError"));
  if (value.contains("paidValueMicros")) {
    const json& paid = value["paidValueMicros"];
    if (paid.is_null()) {
      kind.paidValueMicros.reset();
    } else if (paid.is_number_integer() && paid.get<std::int64_t>() >= 0) {
      kind.paidValueMicros = paid.get<std::int64_t>();
    } else {
      throw FieldError(Join(path, "paidValueMicros"), "expected a whole number of 0 or more, or null");
    }
  }
}

void ReadConsent(const json& value, ConsentConfig& consent) {
  const std::string path = "consent";
  // The paths below are written out in full because this section occurs once, while ReadKind
  // serves five.
  ExpectObject(value, path, {"required", "answer", "answerAfter", "latency", "formError", "updateError"});
  if (value.contains("required")) consent.required = Bool(value["required"], "consent.required");
  if (value.contains("answer")) {
    const std::string answer = Text(value["answer"], "consent.answer");
    if (answer == "consent") {
      consent.answer = ConsentConfig::Answer::Consent;
    } else if (answer == "decline") {
      consent.answer = ConsentConfig::Answer::Decline;
    } else if (answer == "error") {
      consent.answer = ConsentConfig::Answer::FormError;
    } else if (answer == "wait") {
      consent.answer = ConsentConfig::Answer::Wait;
    } else {
      // The words are matched exactly, so "Consent" with a capital ends up here.
      throw FieldError("consent.answer", "expected \"consent\", \"decline\", \"error\" or \"wait\"");
    }
  }
  if (value.contains("answerAfter"))
    consent.answerAfter = Number(value["answerAfter"], "consent.answerAfter", 0.0, kMaxSeconds);
  if (value.contains("latency")) consent.latency = Number(value["latency"], "consent.latency", 0.0, kMaxSeconds);
  if (value.contains("formError")) consent.formError = Text(value["formError"], "consent.formError");
  if (value.contains("updateError")) consent.updateError = Text(value["updateError"], "consent.updateError");
}

// Starts from the defaults and lays the file's values over them, so an empty object {} is valid
// and yields the plain defaults.
AdsConfig Read(const json& root) {
  AdsConfig config;
  ExpectObject(root, "",
               {"initialization", "deviceMemoryMegabytes", "consent", "interstitial", "rewarded",
                "rewardedInterstitial", "appOpen", "banner"});
  if (root.contains("initialization")) {
    const json& init = root["initialization"];
    ExpectObject(init, "initialization", {"delay", "fails"});
    if (init.contains("delay"))
      config.initializationDelay = Number(init["delay"], "initialization.delay", 0.0, kMaxSeconds);
    if (init.contains("fails")) config.initializationFails = Bool(init["fails"], "initialization.fails");
  }
  if (root.contains("deviceMemoryMegabytes")) {
    const json& memory = root["deviceMemoryMegabytes"];
    // Compared as a 64-bit value before the narrowing to int below, which could otherwise change a
    // large number.
    if (!memory.is_number_integer() || memory.get<std::int64_t>() < 0 ||
        memory.get<std::int64_t>() > std::numeric_limits<int>::max())
      throw FieldError("deviceMemoryMegabytes", "expected a whole number of megabytes");
    config.deviceMemoryMegabytes = memory.get<int>();
  }
  if (root.contains("consent")) ReadConsent(root["consent"], config.consent);
  // Pairs each section name with its member, so the five kinds share one reader. A new kind needs
  // a line here and its name in the key list above.
  const std::pair<const char*, AdKindConfig*> kinds[] = {{"interstitial", &config.interstitial},
                                                         {"rewarded", &config.rewarded},
                                                         {"rewardedInterstitial", &config.rewardedInterstitial},
                                                         {"appOpen", &config.appOpen},
                                                         {"banner", &config.banner}};
  for (const auto& [name, kind] : kinds)
    if (root.contains(name)) ReadKind(root[name], name, *kind);
  return config;
}

// The JSON reader refuses a whole text over one number too large for a double (1e400) without saying
// where it is; this reads the text again for the field that holds it.
class OverflowFinder : public nlohmann::json_sax<json> {
 public:
  /// The field's path ("consent.latency") and the number as written; empty when no number overflowed.
  std::string field, number;

  // Each finished value, whatever its type, only moves the array index on; the values themselves
  // are not kept.
  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override { return Open(false); }
  bool key(string_t& name) override {
    // A key arrives only inside an object, so there is a frame to write to.
    frames_.back().key = name;
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(true); }
  bool end_array() override { return Close(); }
  // Called at the first error, with the frames still describing where the reader stood. Returning
  // false ends the read.
  bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& e) override {
    constexpr int kNumberOverflow = 406;
    // Other syntax errors leave field empty, which ParseAdsConfig reports as plain invalid JSON.
    if (e.id != kNumberOverflow) return false;
    // Builds the path from the outside in. For {"consent": {"latency": 1e400}} the frames hold
    // "consent" and "latency", giving "consent.latency"; for [1, 1e400] the index is already 1,
    // giving "[1]".
    for (const Frame& frame : frames_)
      field = frame.array ? field + "[" + std::to_string(frame.index) + "]" : Join(field, frame.key);
    // A bare number has no frames. The text also matters because an empty field means that no
    // overflow was found.
    if (field.empty()) field = "(top level)";
    number = token;
    return false;
  }

 private:
  // One open object or array; only index or key is in use, depending on array.
  struct Frame {
    bool array = false;
    std::size_t index = 0;  // of the array's next element
    std::string key;        // the object's current member
  };
  bool Value() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    return true;
  }
  bool Open(bool array) {
    frames_.push_back({array, 0, {}});
    return true;
  }
  bool Close() {
    // The pop comes first, so that Value counts the closed container as an element of its parent.
    // Until then the parent's index still points at it, which the path needs.
    frames_.pop_back();
    return Value();
  }
  std::vector<Frame> frames_;
};

}  // namespace

std::optional<AdsConfig> ParseAdsConfig(std::string_view text, const std::string& file, std::string& error) {
  // The false turns exceptions off, so bad text comes back as a discarded value.
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    OverflowFinder finder;
    // The result is ignored: this second read is made only for what it leaves in finder.
    json::sax_parse(text, &finder);
    error = finder.field.empty()
                ? fmt::format("{}: not valid JSON", file)
                : fmt::format("{}: {}: the number {} is out of range", file, finder.field, finder.number);
    return std::nullopt;
  }
  try {
    return Read(root);
  } catch (const FieldError& e) {
    // Yields a line such as "ads.json: consent.latency: expected a number from 0 to 86400".
    error = fmt::format("{}: {}: {}", file, e.path, e.what());
    return std::nullopt;
  }
}

std::optional<AdsConfig> LoadAdsConfig(const std::filesystem::path& path, std::string& error) {
  std::vector<std::uint8_t> bytes;
  // An empty string means success; otherwise it is the reason, passed on as it is.
  if (std::string why = engine::ReadWholeFile(path, bytes, kMaxConfigBytes); !why.empty()) {
    error = why;
    return std::nullopt;
  }
  // The view borrows from bytes, which outlives the call, so the text is not copied.
  return ParseAdsConfig(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path.string(),
                        error);
}

}  // namespace sdk::mobile_ads
