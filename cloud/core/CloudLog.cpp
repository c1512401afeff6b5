/*
 * Sends log lines to one process-wide sink, or to stderr while none is set. The level helpers go
 * through Write, which copies the shared sink pointer under the mutex and calls the sink after
 * releasing it. SetSink and Silence swap that pointer under the same mutex.
 */
#include "cloud/core/CloudLog.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace cloud {
namespace {

std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}

// Shared so that a line being written keeps its sink alive while another thread replaces it.
std::shared_ptr<const CloudLog::Sink>& CurrentSink() {
  static std::shared_ptr<const CloudLog::Sink> sink;
  return sink;
}

void WriteToStderr(CloudLogLevel level, std::string_view line) {
  const char* tag = level == CloudLogLevel::Error ? "error: " : level == CloudLogLevel::Warning ? "warning: " : "";
  std::string text = std::string(tag) + std::string(line) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace

void CloudLog::Info(std::string_view line) { Write(CloudLogLevel::Info, line); }
void CloudLog::Warning(std::string_view line) { Write(CloudLogLevel::Warning, line); }
void CloudLog::Error(std::string_view line) { Write(CloudLogLevel::Error, line); }

void CloudLog::Write(CloudLogLevel level, std::string_view line) {
  std::shared_ptr<const Sink> sink;
  {
    // The lock covers the pointer copy alone, so a slow sink does not block other threads, and a
    // sink may call SetSink without deadlock.
    std::lock_guard lock(SinkMutex());
    sink = CurrentSink();
  }
  // No pointer means stderr; a pointer to an empty function means silence.
  if (!sink) {
    WriteToStderr(level, line);
  } else if (*sink) {
    (*sink)(level, line);
  }
}

void CloudLog::SetSink(Sink sink) {
  std::lock_guard lock(SinkMutex());
  CurrentSink() = sink ? std::make_shared<const Sink>(std::move(sink)) : nullptr;
}

void CloudLog::Silence() {
  std::lock_guard lock(SinkMutex());
  CurrentSink() = std::make_shared<const Sink>();  // an empty function: lines are dropped
}

}  // namespace cloud
