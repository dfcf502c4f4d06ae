/*
 * Holds typed preferences in a map and mirrors them to a JSON file. The constructor loads the file
 * in full or not at all; after that reads are served from the map alone. Setters go through Set,
 * and each change, like a deletion, ends in Persist, which rewrites the whole file. Failures to
 * load or save go to the log, if there is one, and are not returned to the caller.
 */
#include "engine/core/preference_store.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/atomic_file.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// A hand-edited or damaged file may hold numbers beyond the kinds' ranges; converting those would
// wrap (ints) or be undefined (floats), so they count as damage.
bool FitsInt(const nlohmann::json& v) {
  // The parser stores non-negative integers as unsigned, so they are compared as such first; a
  // huge one read as int64 could wrap to a negative and pass. 3000000000 is refused here, being
  // above INT_MAX.
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
  if (!v.is_number_integer()) return false;
  auto i = v.get<std::int64_t>();
  return i >= INT_MIN && i <= INT_MAX;
}

bool FitsFloat(const nlohmann::json& v) {
  // Whole numbers pass as well, so {"float": 1} loads as 1.0.
  return v.is_number() && std::fabs(v.get<double>()) <= static_cast<double>(FLT_MAX);
}

}  // namespace

// On disk: {"key": {"int": 1}, "other": {"float": 0.5}, "name": {"string": "x"}} so each value keeps its kind.
PreferenceStore::PreferenceStore(std::filesystem::path file, Log* log) : file_(std::move(file)), log_(log) {
  if (file_.empty() || !std::filesystem::exists(file_)) return;
  std::vector<std::uint8_t> bytes;
  std::string error = ReadWholeFile(file_, bytes, 1u << 20);
  // Filled separately and moved into values_ only at the end, so an error at a later entry doesn't
  // leave the store half loaded.
  std::map<std::string, Value, std::less<>> loaded;
  if (error.empty()) {
    // With exceptions turned off, bad JSON yields a discarded value, which is not an object and so
    // is reported just below.
    nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!doc.is_object()) error = fmt::format("{}: not a JSON object", file_.string());
    for (auto it = doc.begin(); error.empty() && doc.is_object() && it != doc.end(); ++it) {
      const nlohmann::json& v = it.value();
      // The contains test must come before v["int"], since indexing a const object with an absent
      // key is undefined. The size test refuses entries that name two kinds, such as {"int": 1,
      // "float": 2}.
      if (v.is_object() && v.size() == 1 && v.contains("int") && FitsInt(v["int"])) {
        loaded[it.key()] = v["int"].get<int>();
      } else if (v.is_object() && v.size() == 1 && v.contains("float") && FitsFloat(v["float"])) {
        loaded[it.key()] = v["float"].get<float>();
      } else if (v.is_object() && v.size() == 1 && v.contains("string") && v["string"].is_string()) {
        loaded[it.key()] = v["string"].get<std::string>();
      } else {
        error = fmt::format("{}: /{}: expected {{\"int\"|\"float\"|\"string\": value}}", file_.string(), it.key());
      }
    }
  }
  if (!error.empty()) {
    if (log_) log_->Error(fmt::format("Preferences not loaded, starting empty: {}", error));
    return;
  }
  values_ = std::move(loaded);
}

int PreferenceStore::GetInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // get_if yields null when the key holds another kind, so nothing is converted: after
  // SetFloat("x", 2), GetInt("x", 7) returns 7.
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return fallback;
}

float PreferenceStore::GetFloat(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return fallback;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  if (it != values_.end())
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return std::string(fallback);
}

void PreferenceStore::SetInt(std::string_view key, int value) { Set(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Set(key, value); }
// The text is copied into a std::string, so the store doesn't depend on the caller's buffer.
void PreferenceStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  // Deleting an absent key leaves the file untouched, whereas DeleteAll writes even if the store
  // was already empty.
  if (it == values_.end()) return;
  values_.erase(it);
  Persist();
}

void PreferenceStore::DeleteAll() {
  values_.clear();
  Persist();
}

void PreferenceStore::Set(std::string_view key, Value value) {
  // The map's transparent comparator finds a string_view without building a string; one is made
  // only for a new key. Assigning to an existing entry may also change its kind.
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
  Persist();
}

void PreferenceStore::Persist() {
  if (file_.empty()) return;
  // Starts as an object, because a default json value is null: an emptied store would be saved as
  // "null" and refused at the next load.
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : values_) {
    // A variant holds one kind at a time, so exactly one of these three tests writes the entry,
    // for example {"volume": {"float": 0.5}}.
    if (auto* i = std::get_if<int>(&value)) doc[key] = {{"int", *i}};
    if (auto* f = std::get_if<float>(&value)) doc[key] = {{"float", *f}};
    if (auto* s = std::get_if<std::string>(&value)) doc[key] = {{"string", *s}};
  }
  std::string error = WriteFileAtomically(file_, doc.dump(2) + "\n");
  // The change stays in memory after a failed save, and the next change tries to write everything
  // again.
  if (!error.empty() && log_) log_->Error(fmt::format("Preferences not saved: {}", error));
}

}  // namespace engine
