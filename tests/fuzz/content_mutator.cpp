/*
 * Turns a folder of JSON content into reproducible mutants. The constructor parses the files in
 * sorted order and walks each document, recording the places of numbers, arrays and references as
 * a document index plus a JSON pointer, along with sorted pools of the reference names. Mutate()
 * seeds its own generator, draws places from those lists and edits private copies of the
 * documents, so the loaded content stays as read and a seed's result does not depend on earlier
 * calls.
 */
#include "fuzz/content_mutator.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>

namespace arena_fuzz {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

/// Spreads consecutive seeds over the generator's whole state.
std::uint64_t SplitMix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Gives an index from 0 to count - 1. The count must be at least 1, since 0 - 1 wraps to the
// largest size_t; callers check for empty lists first.
std::size_t Pick(std::mt19937_64& random, std::size_t count) {
  return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
}

json MutatedNumber(const json& value, std::mt19937_64& random) {
  const double v = value.get<double>();
  const bool integer = value.is_number_integer() || value.is_number_unsigned();
  double out = v;
  switch (Pick(random, 16)) {
    case 0: out = v * 2; break;
    case 1: out = v / 2; break;
    case 2: out = v + 1; break;
    case 3: out = v - 1; break;
    case 4: out = -v; break;
    case 5: out = 0; break;
    case 6: out = v * 10; break;
    case 7: out = v * 1000; break;
    // The floor of 1 keeps the range from collapsing at zero: 0 draws from 0 to 2, and -5 from 0
    // to 10.
    case 8: out = std::uniform_real_distribution<double>(0.0, 2.0 * std::max(std::abs(v), 1.0))(random); break;
    case 9: out = 1e30; break;
    case 10: out = -1e30; break;
    case 11: out = 1e-7; break;
    case 12: out = 1e6; break;
    case 13: out = std::numeric_limits<std::int32_t>::max(); break;
    case 14: out = std::numeric_limits<std::int32_t>::min(); break;
    default: out = v / 1000; break;
  }
  // An integer stays one only while the result is whole and below 9e15, where a double still holds
  // whole numbers exactly and the cast cannot overflow: 7 doubled is 14, but 7 halved is written
  // as 3.5 and 1e30 as a float.
  if (integer && out == std::floor(out) && std::abs(out) < 9e15) return static_cast<std::int64_t>(out);
  return out;
}

void MutateArray(json& array, std::mt19937_64& random) {
  if (array.empty()) {
    array.push_back(0);
    return;
  }
  switch (Pick(random, 4)) {
    case 0: array.erase(array.begin() + static_cast<std::ptrdiff_t>(Pick(random, array.size()))); break;
    case 1: {
      const std::size_t i = Pick(random, array.size());
      const json copy = array[i];
      array.insert(array.begin() + static_cast<std::ptrdiff_t>(i), copy);
      break;
    }
    case 2: std::swap(array[Pick(random, array.size())], array[Pick(random, array.size())]); break;
    default: array = json::array(); break;
  }
}

std::string Brief(const json& value) {
  std::string text = value.dump();
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return text;
}

}  // namespace

// A lone "#" is no reference. A path needs a slash, no space and one to four characters after its
// last dot: "prefabs/enemies/grunt.json" has its dot at index 21 of 26 characters, and 26 - 21 = 5
// just passes.
bool LooksLikeReference(const std::string& text) {
  if (text.size() > 1 && text[0] == '#') return true;
  const auto dot = text.rfind('.');
  return text.find('/') != std::string::npos && dot != std::string::npos && text.find(' ') == std::string::npos &&
         dot + 1 < text.size() && text.size() - dot <= 5;
}

ContentMutator::ContentMutator(const fs::path& contentDir) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(contentDir))
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  // Directory iteration has no set order. Sites are drawn by their position in the lists, so
  // without the sort one seed could give different mutants on different machines.
  std::sort(files.begin(), files.end());
  std::set<std::string> ids;
  std::set<std::string> paths;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    json document = json::parse(text.str(), nullptr, false);
    if (document.is_discarded()) throw std::runtime_error(file.string() + ": not valid JSON");
    const std::size_t index = documents_.size();
    // Depth first over every value, noting where the numbers, arrays and references are.
    std::vector<std::pair<json::json_pointer, const json*>> pending{{json::json_pointer(), &document}};
    // The raw pointers lead into the local document, so the walk must end before the document is
    // moved into documents_. The sites keep paths instead, which also work on Mutate()'s copies.
    while (!pending.empty()) {
      auto [where, value] = pending.back();
      pending.pop_back();
      if (value->is_number()) numbers_.push_back({index, where});
      if (value->is_string() && LooksLikeReference(value->get<std::string>())) {
        references_.push_back({index, where});
        const std::string reference = value->get<std::string>();
        (reference[0] == '#' ? ids : paths).insert(reference);
      }
      if (value->is_array()) {
        arrays_.push_back({index, where});
        for (std::size_t i = 0; i < value->size(); ++i) pending.push_back({where / i, &(*value)[i]});
      }
      if (value->is_object())
        for (auto it = value->begin(); it != value->end(); ++it) pending.push_back({where / it.key(), &it.value()});
    }
    documents_.emplace_back(fs::relative(file, contentDir).generic_string(), std::move(document));
  }
  objectIds_.assign(ids.begin(), ids.end());
  contentPaths_.assign(paths.begin(), paths.end());
}

ContentMutant ContentMutator::Mutate(std::uint64_t seed) const {
  std::mt19937_64 random(SplitMix(seed));
  std::map<std::size_t, json> changed;
  ContentMutant mutant;
  const std::size_t count = Pick(random, 10) < 7 ? 1 : 2 + Pick(random, 2);
  for (std::size_t n = 0; n < count; ++n) {
    // Numbers most often: they are most of what a designer types.
    const std::size_t kind = Pick(random, 10);
    const std::vector<Site>& sites = kind < 6 ? numbers_ : kind < 8 ? arrays_ : references_;
    if (sites.empty()) continue;
    const Site& site = sites[Pick(random, sites.size())];
    auto found = changed.find(site.document);
    if (found == changed.end()) found = changed.emplace(site.document, documents_[site.document].second).first;
    json& document = found->second;
    if (!document.contains(site.where)) continue;  // an earlier change of this mutant removed it
    json& value = document[site.where];
    const std::string before = Brief(value);
    // The type is checked again because an earlier change can shift an array: once element 0 is
    // dropped, the pointer to element 1 finds what was element 2, perhaps of another type.
    if (kind < 6 && value.is_number()) {
      value = MutatedNumber(value, random);
    } else if (kind < 8 && value.is_array()) {
      MutateArray(value, random);
    } else if (value.is_string()) {
      const bool id = value.get<std::string>()[0] == '#';
      const std::vector<std::string>& pool = id ? objectIds_ : contentPaths_;
      if (Pick(random, 4) == 0 || pool.empty())
        value = id ? "#no-such-object" : "data/no_such_asset.json";
      else
        value = pool[Pick(random, pool.size())];
    } else {
      continue;
    }
    mutant.changes.push_back(documents_[site.document].first + " " + site.where.to_string() + ": " + before + " -> " +
                             Brief(value));
  }
  for (const auto& [index, document] : changed) mutant.files[documents_[index].first] = document.dump(2);
  return mutant;
}

}  // namespace arena_fuzz
