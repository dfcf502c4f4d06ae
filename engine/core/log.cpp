#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

void Log::Write(LogLevel level, std::string_view line) {
  for (LogSink* sink : sinks_) sink->Write(level, line);
}

void Log::AddSink(LogSink& sink) {
  if (std::find(sinks_.begin(), sinks_.end(), &sink) == sinks_.end()) sinks_.push_back(&sink);
}

void Log::RemoveSink(LogSink& sink) { std::erase(sinks_, &sink); }

void ConsoleLogSink::Write(LogLevel level, std::string_view line) {
  // Ordinary lines stay in the stream's buffer: a game that logs a line every frame would otherwise
  // make a system call per line, a good part of a fast headless run. On a terminal the C library
  // writes each line out anyway. Warnings and errors go out at once, after the ordinary lines before
  // them, so that the two streams keep their order where they go to one file.
  if (level == LogLevel::Info) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    return;
  }
  std::fflush(stdout);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

FileLogSink::FileLogSink(const std::filesystem::path& path) : out_(path, std::ios::app) {}

void FileLogSink::Write(LogLevel level, std::string_view line) {
  if (!out_) return;
  if (level == LogLevel::Error) out_ << "error: ";
  if (level == LogLevel::Warning) out_ << "warning: ";
  out_ << line << '\n';
  out_.flush();
}

int CaptureLogSink::Count(std::string_view text) const {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const Line& l) { return l.text == text; }));
}

int CaptureLogSink::CountLevel(LogLevel level) const {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const Line& l) { return l.level == level; }));
}

bool CaptureLogSink::Contains(std::string_view fragment) const {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const Line& l) { return l.text.find(fragment) != std::string::npos; });
}

}  // namespace engine
