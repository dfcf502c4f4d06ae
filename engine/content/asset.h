#pragma once
// Asset: the base of data assets, the authored catalogues and tables in data/*.json.

#include <string>

namespace engine::content {

/// A data asset. A library loads each asset file once and every reference to its path shares that one
/// object for the library's lifetime, so changes the game makes in place are seen everywhere.
class Asset {
 public:
  virtual ~Asset();

  /// The file it was loaded from, relative to the content root ("data/levels.json").
  std::string path;
};

}  // namespace engine::content
