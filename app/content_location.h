#pragma once
// Where the game's content is. In order: the folder given with --content; the ARENA_CONTENT variable;
// the content installed with the program (share/arena beside its bin folder, wherever the tree was
// moved to); for a build that has not been installed, the source tree it was built from, named in a
// file the build writes beside the program (so the program itself holds no path of the build machine).

#include <filesystem>
#include <string>

namespace app {

/// The file beside an uninstalled program that names its source tree's content folder.
inline constexpr const char* kSourceContentMarker = "arena-source-content";

struct ContentLookup {
  std::filesystem::path dir;  ///< empty when no place holds the content
  std::string error;          ///< why not: every place tried, and what each lacked
};

/// The content folder for a run that did not name one (`--content`).
ContentLookup FindContent();

/// The places FindContent tries, in order, for `arena --help`.
std::string ContentPlacesHelp();

}  // namespace app
