// The layering of the tree, checked: every #include "..." of the sources against the dependencies
// docs/architecture.md allows, and each outside library included only where it is wrapped.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = ARENA_SOURCE_DIR;

/// Folder → the folders it may include directly, as the ```dependencies block of `markdown` lists them.
std::map<std::string, std::set<std::string>> ReadAllowed(const std::string& markdown) {
  std::map<std::string, std::set<std::string>> allowed;
  std::istringstream in(markdown);
  std::string line;
  bool inBlock = false;
  while (std::getline(in, line)) {
    if (line.starts_with("```")) {
      if (inBlock) break;
      inBlock = line == "```dependencies";
      continue;
    }
    if (!inBlock) continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::set<std::string>& uses = allowed[line.substr(0, colon)];
    std::istringstream words(line.substr(colon + 1));
    for (std::string word; words >> word;) uses.insert(word);
  }
  return allowed;
}

/// Each folder's allowed set grown by what its allowed folders may include, and the folder itself.
std::map<std::string, std::set<std::string>> Closure(std::map<std::string, std::set<std::string>> allowed) {
  for (auto& [folder, uses] : allowed) {
    std::vector<std::string> work(uses.begin(), uses.end());
    while (!work.empty()) {
      const std::string next = work.back();
      work.pop_back();
      auto it = allowed.find(next);
      if (it == allowed.end()) continue;
      for (const std::string& more : it->second)
        if (uses.insert(more).second) work.push_back(more);
    }
    uses.insert(folder);
  }
  return allowed;
}

struct Include {
  std::string file;  // relative to the root
  int line = 0;
  std::string target;
  bool quoted = false;
};

std::vector<Include> IncludesUnder(const std::vector<std::string>& folders) {
  static const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> out;
  for (const std::string& folder : folders) {
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".inl")) continue;
      std::ifstream in(entry.path());
      std::string text;
      int number = 0;
      for (std::string line; std::getline(in, line);) {
        ++number;
        std::smatch m;
        if (std::regex_search(line, m, directive))
          out.push_back({fs::relative(entry.path(), kRoot).generic_string(), number, m[2], m[1] == "\""});
      }
    }
  }
  return out;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

/// The problems in `includes` against `allowed` (already closed), one line each.
std::vector<std::string> LayeringProblems(const std::vector<Include>& includes,
                                          const std::map<std::string, std::set<std::string>>& allowed) {
  std::vector<std::string> problems;
  for (const Include& include : includes) {
    if (!include.quoted) continue;
    const std::string from = FolderOf(include.file);
    const std::string to = FolderOf(include.target);
    if (to.empty()) continue;  // a file beside the includer, by its bare name
    const std::string at = include.file + ":" + std::to_string(include.line) + ": ";
    auto it = allowed.find(from);
    if (it == allowed.end()) {
      problems.push_back(at + "folder " + from + " is not in docs/architecture.md's dependencies");
    } else if (!it->second.contains(to)) {
      problems.push_back(at + from + " may not include \"" + include.target + "\"");
    }
  }
  return problems;
}

/// Outside libraries and the one place each may be included from.
struct Wrapped {
  std::regex header;
  std::string folder;
  bool sourcesOnly;                            // headers of the folder must not include it either
  std::set<std::string> internalHeaders = {};  // headers of the folder the module's own files share
};

std::vector<std::string> LibraryProblems(const std::vector<Include>& includes) {
  const std::vector<Wrapped> wrapped = {
      {std::regex(R"(^(bt[A-Z]|Bullet|LinearMath/))"), "engine/physics", true},
      // The crowd's set-up in Detour's types, shared by the module's .cpp files and the benchmark that
      // compares a frame against a bare crowd.
      {std::regex(R"(^(recastnavigation/|Recast|Detour))"),
       "engine/navigation",
       true,
       {"engine/navigation/crowd_config.h"}},
      {std::regex(R"(^(SDL|epoxy/|GL/|imgui|backends/imgui))"), "engine/render/window", false},
  };
  std::vector<std::string> problems;
  for (const Include& include : includes) {
    if (include.quoted) continue;
    for (const Wrapped& library : wrapped) {
      if (!std::regex_search(include.target, library.header)) continue;
      const bool inFolder = FolderOf(include.file) == library.folder;
      const bool source = include.file.ends_with(".cpp") || library.internalHeaders.contains(include.file);
      if (!inFolder || (library.sourcesOnly && !source))
        problems.push_back(include.file + ":" + std::to_string(include.line) + ": <" + include.target +
                           "> belongs in " + library.folder + (library.sourcesOnly ? "/*.cpp" : "/") + " only");
    }
  }
  return problems;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

const std::vector<std::string> kSourceFolders = {"engine", "sdk", "game", "app"};

TEST(Layering, EveryIncludeOfTheTreeFollowsTheDocumentedDependencies) {
  const auto allowed = Closure(ReadAllowed(ReadFile(kRoot / "docs" / "architecture.md")));
  ASSERT_FALSE(allowed.empty()) << "docs/architecture.md has no ```dependencies block";
  const std::vector<Include> includes = IncludesUnder(kSourceFolders);
  ASSERT_GT(includes.size(), 500u);
  EXPECT_EQ(Lines(LayeringProblems(includes, allowed)), "");
  EXPECT_EQ(Lines(LibraryProblems(includes)), "");
}

TEST(Layering, AnUpwardOrUnlistedIncludeIsReportedWithItsFileAndLine) {
  const auto allowed =
      Closure(ReadAllowed("```dependencies\n"
                          "engine/core:\n"
                          "engine/ui: engine/core\n"
                          "game/ui: engine/ui\n"
                          "```\n"));
  const std::vector<Include> includes = {
      {"engine/ui/text.cpp", 3, "engine/core/log.h", true},        // down: fine
      {"game/ui/hud.cpp", 4, "engine/core/runtime.h", true},       // down through engine/ui: fine
      {"engine/ui/text.cpp", 5, "text.h", true},                   // beside it: fine
      {"engine/core/runtime.cpp", 7, "engine/ui/canvas.h", true},  // upward
      {"engine/ui/text.cpp", 9, "game/ui/hud.h", true},            // engine sees game
      {"tools/x.cpp", 1, "engine/core/log.h", true},               // a folder nobody listed
      {"engine/ui/font.cpp", 2, "stb/stb_truetype.h", false},      // outside headers are not layers
  };
  EXPECT_EQ(Lines(LayeringProblems(includes, allowed)),
            "engine/core/runtime.cpp:7: engine/core may not include \"engine/ui/canvas.h\"\n"
            "engine/ui/text.cpp:9: engine/ui may not include \"game/ui/hud.h\"\n"
            "tools/x.cpp:1: folder tools is not in docs/architecture.md's dependencies\n");
}

TEST(Layering, OutsideLibrariesAreIncludedOnlyWhereTheyAreWrapped) {
  const std::vector<Include> includes = {
      {"engine/physics/physics_world.cpp", 3, "btBulletCollisionCommon.h", false},  // fine
      {"engine/physics/physics_world.h", 3, "btBulletCollisionCommon.h", false},    // a header
      {"game/player/player_controller.cpp", 3, "DetourCrowd.h", false},             // the game
      {"engine/render/window/window.cpp", 3, "SDL.h", false},                       // fine
      {"engine/render/input_router.cpp", 3, "SDL.h", false},                        // pure render code
  };
  EXPECT_EQ(Lines(LibraryProblems(includes)),
            "engine/physics/physics_world.h:3: <btBulletCollisionCommon.h> belongs in engine/physics/*.cpp only\n"
            "game/player/player_controller.cpp:3: <DetourCrowd.h> belongs in engine/navigation/*.cpp only\n"
            "engine/render/input_router.cpp:3: <SDL.h> belongs in engine/render/window/ only\n");
}

}  // namespace
