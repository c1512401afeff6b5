/*
 * Sends each log line to the console and then to the registered sinks; Log, LogWarning and
 * LogError all go through Write. The sink list and the console switch share one registry under a
 * mutex. Two sinks are implemented here as well: one keeps lines in memory for searching, the
 * other appends them to a file.
 */
#include "engine/core/Debug.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "engine/core/FileLogSink.h"
#include "engine/core/LogCapture.h"

namespace engine {
namespace {

struct Registry {
  std::mutex mutex;
  std::vector<std::shared_ptr<LogSink>> sinks;
  bool console = true;
};

// Built on first use, so logging also works from the initializers of other static objects.
Registry& registry() {
  static Registry r;
  return r;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    default: return "";
  }
}

}  // namespace

void Debug::Log(std::string_view line) { Write(LogLevel::Info, line); }
void Debug::LogWarning(std::string_view line) { Write(LogLevel::Warning, line); }
void Debug::LogError(std::string_view line) { Write(LogLevel::Error, line); }

void Debug::Write(LogLevel level, std::string_view line) {
  std::vector<std::shared_ptr<LogSink>> sinks;
  bool console;
  {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // The list is copied so that the lock is released before the sinks run; a sink that calls
    // AddSink or RemoveSink would otherwise deadlock. The shared pointers also keep a sink alive
    // until its Write returns, even if it is removed meanwhile.
    sinks = r.sinks;
    console = r.console;
  }
  if (console) {
    std::FILE* out = level == LogLevel::Info ? stdout : stderr;
    // A string_view need not end in a zero byte, so the length is passed explicitly.
    std::fprintf(out, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
    std::fflush(out);
  }
  for (auto& s : sinks) s->Write(level, line);
}

void Debug::AddSink(std::shared_ptr<LogSink> sink) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.sinks.push_back(std::move(sink));
}

void Debug::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.sinks.erase(std::remove(r.sinks.begin(), r.sinks.end(), sink), r.sinks.end());
}

void Debug::ClearSinks() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.sinks.clear();
}

void Debug::SetConsoleEnabled(bool enabled) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.console = enabled;
}

void LogCapture::Write(LogLevel level, std::string_view line) {
  std::lock_guard lock(mutex_);
  entries_.push_back({level, std::string(line)});
}

std::vector<LogCapture::Entry> LogCapture::Entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

std::vector<std::string> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> lines;
  for (auto& e : entries_) lines.push_back(e.line);
  return lines;
}

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

// Counts lines, not occurrences: "ab" in the line "abab" counts once.
int LogCapture::Count(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.line.find(fragment) != std::string::npos;
  }));
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

// If the file cannot be opened, file_ is null and Write drops its lines.
FileLogSink::FileLogSink(const std::string& path) { file_ = std::fopen(path.c_str(), "a"); }

FileLogSink::~FileLogSink() {
  if (file_) std::fclose(file_);
}

void FileLogSink::Write(LogLevel level, std::string_view line) {
  std::lock_guard lock(mutex_);
  if (!file_) return;
  std::fprintf(file_, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
  std::fflush(file_);
}

}  // namespace engine
