#pragma once
// The preference store: a small persistent key-value store (ints, floats, strings) kept as a JSON
// file in the data directory. Every change is written through atomically.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Log;

class PreferenceStore {
 public:
  /// A store kept in `file`; an empty path keeps it in memory only. Reads the file if it exists;
  /// a damaged file is reported to `log` and the store starts empty (the file is replaced on the next change).
  explicit PreferenceStore(std::filesystem::path file = {}, Log* log = nullptr);

  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  std::size_t Size() const { return values_.size(); }

 private:
  using Value = std::variant<int, float, std::string>;
  void Set(std::string_view key, Value value);
  void Persist();

  std::filesystem::path file_;
  Log* log_;
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
