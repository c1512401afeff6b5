#pragma once

#include <cstdio>
#include <mutex>
#include <string>

#include "engine/core/Debug.h"

namespace engine {

// Appends log lines to a file in the data folder, flushing each line so a crash keeps them.
class FileLogSink : public LogSink {
 public:
  explicit FileLogSink(const std::string& path);
  ~FileLogSink() override;
  void Write(LogLevel level, std::string_view line) override;
  bool IsOpen() const { return file_ != nullptr; }

 private:
  std::mutex mutex_;
  std::FILE* file_ = nullptr;
};

}  // namespace engine
