#pragma once
// The runtime's log: ordinary, warning and error lines, delivered to any number of sinks.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// Receives every line written to a Log it is attached to. Sinks are not owned by the log.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view line) = 0;
};

/// The log lines of one runtime. Lines are the game's texts verbatim; nothing is prefixed.
class Log {
 public:
  void Info(std::string_view line) { Write(LogLevel::Info, line); }
  void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
  void Error(std::string_view line) { Write(LogLevel::Error, line); }
  void Write(LogLevel level, std::string_view line);

  /// Attaches a sink; it must outlive the log or be removed first.
  void AddSink(LogSink& sink);
  void RemoveSink(LogSink& sink);

 private:
  std::vector<LogSink*> sinks_;
};

/// Ordinary lines to standard output, warnings and errors to standard error. Ordinary lines are
/// buffered (written when the buffer fills, before a warning or error, and at exit; at once on a
/// terminal); warnings and errors are written at once.
class ConsoleLogSink : public LogSink {
 public:
  void Write(LogLevel level, std::string_view line) override;
};

/// Appends every line to a file (created if missing), one line each, errors and warnings marked;
/// flushed line by line, so the file holds everything up to a crash.
class FileLogSink : public LogSink {
 public:
  /// Opens `path` for appending; Ok() tells whether that worked.
  explicit FileLogSink(const std::filesystem::path& path);
  bool Ok() const { return static_cast<bool>(out_); }
  void Write(LogLevel level, std::string_view line) override;

 private:
  std::ofstream out_;
};

/// Keeps every line, for tests.
class CaptureLogSink : public LogSink {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  void Write(LogLevel level, std::string_view line) override { lines.push_back({level, std::string(line)}); }
  /// How many lines of any level equal `text` exactly.
  int Count(std::string_view text) const;
  /// How many lines of `level` there are.
  int CountLevel(LogLevel level) const;
  /// Whether some line contains `fragment`.
  bool Contains(std::string_view fragment) const;
  std::vector<Line> lines;
};

}  // namespace engine
