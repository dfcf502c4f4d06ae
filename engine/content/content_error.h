#pragma once
// A problem found in a content file.

#include <string>

namespace engine::content {

/// One problem in one content file: the file (under the root as the caller spelled it), where in it, and what.
struct ContentError {
  std::string file;
  /// JSON Pointer to the offending value, e.g. "/objects/0/components/1/speed"; "/" is the whole file.
  std::string jsonPath;
  std::string message;

  /// "<file>: <jsonPath>: <message>".
  std::string ToString() const;
};

}  // namespace engine::content
