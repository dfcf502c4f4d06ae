#pragma once
// ContentMutator: mutants of a content folder for the content fuzzer. It reads every JSON file of the
// folder once; a mutant changes one to three places of them, chosen and changed by a seed alone, so a
// mutant is made again from its seed:
// - a number: scaled (halved, doubled, by ten, by a thousand), nudged by one, negated, zeroed, drawn
//   afresh between 0 and twice its value, or replaced by an extreme (1e30, -1e30, 1e-7, 1e6, the int32
//   limits);
// - an array: an element dropped, an element doubled, two elements swapped, or the array emptied;
// - a reference (a "#id" of an object, or a content path such as "prefabs/enemies/grunt.json"): made to
//   name another reference of the same kind found in the content, or one that does not exist.
//
//   ContentMutator mutator(contentDir);
//   ContentMutant mutant = mutator.Mutate(seed);
//   for (const auto& [file, text] : mutant.files) ...   // the changed files' new text, by relative path

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace arena_fuzz {

struct ContentMutant {
  std::map<std::string, std::string> files;  ///< relative path -> the file's new text
  std::vector<std::string> changes;          ///< "prefabs/x.json /objects/0/speed: 3.5 -> 1e30", one per change
};

class ContentMutator {
 public:
  /// Reads every .json file under `contentDir`; throws std::runtime_error naming a file it cannot parse.
  explicit ContentMutator(const std::filesystem::path& contentDir);

  ContentMutant Mutate(std::uint64_t seed) const;
  /// The JSON files read, by relative path.
  std::size_t FileCount() const { return documents_.size(); }

 private:
  struct Site {
    std::size_t document = 0;
    nlohmann::json::json_pointer where;
  };

  std::vector<std::pair<std::string, nlohmann::json>> documents_;
  std::vector<Site> numbers_;
  std::vector<Site> arrays_;
  std::vector<Site> references_;
  std::vector<std::string> objectIds_;     ///< every "#id" reference met
  std::vector<std::string> contentPaths_;  ///< every content path met
};

/// Whether `text` reads as a reference: "#id", or a relative path into the content with an extension.
bool LooksLikeReference(const std::string& text);

}  // namespace arena_fuzz
