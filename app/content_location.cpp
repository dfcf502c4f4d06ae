/*
 * Picks the content folder for a run that named none. A non-empty environment variable decides
 * alone; otherwise the install and then the source tree become Places, and the first that Lacks
 * finds nothing wrong with wins. The help text lists the same Places untested, so both loops must
 * keep the same order.
 */
#include "app/content_location.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kEnvironment = "ARENA_CONTENT";

struct Place {
  fs::path dir;       ///< empty when this place is not there to try
  std::string about;  ///< what the place is, or why there is none
};

// Asks Linux for the running executable's path, so the current directory plays no part; empty when
// the link cannot be read.
fs::path ProgramFolder() {
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : exe.parent_path();
}

// Normalised as text only: "bin/../share" becomes "share" without a look at the disk.
Place Installed(const fs::path& programFolder) {
  if (programFolder.empty()) return {{}, "the install beside the program (its location is unknown)"};
  return {(programFolder / ARENA_INSTALLED_CONTENT).lexically_normal(), "installed beside the program"};
}

Place SourceTree(const fs::path& programFolder) {
  const fs::path marker = programFolder / kSourceContentMarker;
  std::ifstream in(marker);
  std::string line;
  // With an empty program folder the marker path would be relative, and a file in the current
  // directory could be taken for it.
  if (programFolder.empty() || !in || !std::getline(in, line) || line.empty())
    return {{},
            "the source tree of an uninstalled build (none: no " + std::string(kSourceContentMarker) +
                " beside the program)"};
  return {fs::path(line), "the source tree of this build"};
}

/// Why `dir` does not hold content, or "" when it does.
std::string Lacks(const fs::path& dir) {
  std::error_code error;
  if (!fs::is_directory(dir, error)) return "no such folder";
  if (!fs::is_regular_file(dir / "build.json", error)) return "no build.json in it";
  return "";
}

}  // namespace

ContentLookup FindContent() {
  if (const char* named = std::getenv(kEnvironment); named != nullptr && *named != '\0') {
    // A named folder that fails ends the search, so the run never falls back to content other than
    // what was asked for.
    if (std::string why = Lacks(named); !why.empty())
      return {{}, std::string("no content at ") + named + " (" + kEnvironment + "): " + why};
    return {fs::path(named), ""};
  }
  const fs::path programFolder = ProgramFolder();
  std::string tried;
  for (const Place& place : {Installed(programFolder), SourceTree(programFolder)}) {
    if (!tried.empty()) tried += "; ";
    if (place.dir.empty()) {
      tried += place.about;
      continue;
    }
    const std::string why = Lacks(place.dir);
    if (why.empty()) return {place.dir, ""};
    tried += place.dir.string() + " (" + place.about + "): " + why;
  }
  // Reached only when the variable is unset or empty, as a named folder returns above either way.
  return {{},
          "cannot find the game's content (give it with --content DIR or " + std::string(kEnvironment) + "); tried " +
              kEnvironment + " (not set); " + tried};
}

std::string ContentPlacesHelp() {
  const fs::path programFolder = ProgramFolder();
  std::string text = "Content: the folder given with --content, else $" + std::string(kEnvironment);
  for (const Place& place : {Installed(programFolder), SourceTree(programFolder)})
    text += ", else " + (place.dir.empty() ? place.about : place.dir.string() + " (" + place.about + ")");
  return text + ".";
}

}  // namespace app
