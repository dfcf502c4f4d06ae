#pragma once
// Runs a program through the shell as a user would, with its output captured.

#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace arena_test {

/// `text` single-quoted for the shell, so paths and values are taken literally.
inline std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct CommandResult {
  int exitCode = -1;  // -1 unless the program exited normally
  std::string out;
  std::string err;
};

/// Runs `argv` (the program, then its arguments) with stdin from /dev/null, capturing stdout and
/// stderr to files of their own in `scratchDir`, which must exist.
inline CommandResult RunCommand(const std::vector<std::string>& argv, const std::filesystem::path& scratchDir) {
  static std::atomic<int> counter{0};
  const std::string run = std::to_string(counter++);
  const std::filesystem::path out = scratchDir / ("out-" + run + ".txt");
  const std::filesystem::path err = scratchDir / ("err-" + run + ".txt");
  std::string command;
  for (const std::string& arg : argv) command += ShellQuote(arg) + " ";
  command += ">" + ShellQuote(out.string()) + " 2>" + ShellQuote(err.string()) + " </dev/null";
  const int status = std::system(command.c_str());
  CommandResult result;
  result.exitCode = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadText(out);
  result.err = ReadText(err);
  return result;
}

}  // namespace arena_test
