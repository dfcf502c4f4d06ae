/*
 * Connects the game to the machine it runs on: folders, preferences, links, memory size and clock.
 * Constructing a DesktopPlatform settles and probes the data folder first, then opens the
 * preferences inside it, so a bad folder throws before anything else is set up. OpenUrl starts a
 * child process per link and records its pid; ReapOpeners later collects the finished ones.
 * TestPlatform applies the same URL check but only records the address.
 */
#include "engine/core/platform.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fmt/format.h>
#include <fstream>
#include <stdexcept>

#include "engine/core/log.h"

extern char** environ;

namespace engine {

bool IsOpenableUrl(std::string_view url) {
  auto startsWith = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  std::size_t rest = 0;
  if (startsWith("https://")) {
    rest = 8;
  } else if (startsWith("http://")) {
    rest = 7;
  } else if (startsWith("mailto:")) {
    rest = 7;
  } else {
    return false;
  }
  if (url.size() == rest) return false;
  // Unsigned, so that bytes of 0x80 and above, as in UTF-8 text, do not compare as negative and
  // get refused as control characters.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

namespace {

// Returns the folder once it exists and a probe file could be opened in it for writing; throws
// otherwise.
std::filesystem::path PrepareDataDir(std::filesystem::path dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir))
    throw std::runtime_error(
        fmt::format("cannot use data directory {}: {}", dir.string(), ec ? ec.message() : "not a directory"));
  // A folder the game cannot write would lose every save of the run: found now, before any play.
  const std::filesystem::path probe = dir / ".arena-write-check";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    // Saved at once, because building the message may make calls that change errno.
    const int error = errno;
    throw std::runtime_error(
        fmt::format("cannot use data directory {}: cannot write there: {}", dir.string(), std::strerror(error)));
  }
  ::close(fd);
  // The result in ec is ignored: a probe file left behind does no harm, since the next run
  // truncates it.
  std::filesystem::remove(probe, ec);
  return dir;
}

}  // namespace

namespace {

// The game's folder under the XDG base directory `variable` names, else under `home`'s `fallback`.
std::filesystem::path XdgFolder(const char* variable, const std::filesystem::path& fallback, const char* lastResort) {
  // Only an absolute path counts; an unset, empty or relative variable falls through to HOME, then
  // to the current directory.
  if (const char* xdg = std::getenv(variable); xdg && *xdg == '/') return std::filesystem::path(xdg) / "arena";
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / fallback / "arena";
  return std::filesystem::current_path() / lastResort;
}

}  // namespace

std::filesystem::path DesktopPlatform::DefaultDataDirectory() {
  return XdgFolder("XDG_DATA_HOME", std::filesystem::path(".local") / "share", "arena-data");
}

std::filesystem::path DesktopPlatform::DefaultCacheDirectory() {
  return XdgFolder("XDG_CACHE_HOME", ".cache", "arena-cache");
}

// Members initialize in the order the class declares them, so dataDir_ must stay ahead of
// cacheDir_ and prefs_, which use it. The parameter is copied, not moved, because cacheDir_ tests
// it again for empty. Only the data folder is created here.
DesktopPlatform::DesktopPlatform(std::filesystem::path dataDir, std::string version, std::uint64_t seed, Log* log)
    : dataDir_(PrepareDataDir(dataDir.empty() ? DefaultDataDirectory() : dataDir)),
      cacheDir_(dataDir.empty() ? DefaultCacheDirectory() : dataDir_ / "cache"),
      version_(std::move(version)),
      prefs_(dataDir_ / "prefs.json", log),
      random_(seed) {}

DesktopPlatform::~DesktopPlatform() { ReapOpeners(); }

bool DesktopPlatform::OpenUrl(std::string_view url) {
  ReapOpeners();
  if (!IsOpenableUrl(url)) return false;
  // The address is one argument to the opener, never a shell command line.
  std::string address(url);
  char program[] = "xdg-open";
  char* argv[] = {program, address.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns its error number directly. Success means the opener was started, not that
  // it managed to open the address.
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
  // The opener may take seconds (a browser starting); the frame loop does not wait for it.
  openers_.push_back(pid);
  return true;
}

void DesktopPlatform::ReapOpeners() {
  // Openers still running when the platform goes are left to the system, which reaps them once
  // the game exits.
  std::erase_if(openers_, [](pid_t pid) {
    // With WNOHANG waitpid returns 0 for a child still running, which keeps it in the list. A
    // returned pid means it has just been collected, and ECHILD that there is no such child left
    // to wait for.
    int status = 0;
    pid_t result = waitpid(pid, &status, WNOHANG);
    return result == pid || (result < 0 && errno == ECHILD);
  });
}

int DesktopPlatform::SystemMemoryMegabytes() const {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  long kilobytes = 0;
  // Each pass reads a label and a number, then skips the rest of the line with its unit.
  // "MemTotal: 16384000 kB" gives 16000. If the file can't be read or has no such entry, the
  // result is 0.
  while (meminfo >> key >> kilobytes) {
    if (key == "MemTotal:") return static_cast<int>(kilobytes / 1024);
    meminfo.ignore(256, '\n');
  }
  return 0;
}

LocalTime DesktopPlatform::Now() const {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// Unlike the desktop version, this neither creates nor probes the folder. An empty one gives the
// preferences an empty path, which keeps them in memory.
TestPlatform::TestPlatform(std::filesystem::path dataDir, std::uint64_t seed)
    : dataDir_(std::move(dataDir)),
      prefs_(dataDir_.empty() ? std::filesystem::path() : dataDir_ / "prefs.json"),
      random_(seed) {}

bool TestPlatform::OpenUrl(std::string_view url) {
  if (!IsOpenableUrl(url)) return false;
  openedUrls.emplace_back(url);
  return true;
}

}  // namespace engine
