#pragma once

// Shared by the fuzz targets: a scratch folder of the process's own, quiet logs, and the check
// that turns a broken property into a crash libFuzzer keeps.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Debug.h"
#include "engine/io/AtomicFile.h"

namespace fuzz {

// A property that does not hold: report it and stop, so the input is saved as a crash.
#define FUZZ_CHECK(condition)                                                          \
  do {                                                                                 \
    if (!(condition)) {                                                                \
      std::fprintf(stderr, "property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
      std::abort();                                                                    \
    }                                                                                  \
  } while (0)

inline std::string Text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// One folder per process under the temp folder, emptied by the caller as it needs.
inline const std::string& Scratch() {
  // Never freed: the exit handler that removes the folder runs after static strings are gone.
  static const std::string* folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "bingo-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    auto* kept = new std::string(pattern);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Scratch(), ec);
    });
    return kept;
  }();
  return *folder;
}

inline void EmptyScratch() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(Scratch(), ec))
    std::filesystem::remove_all(entry.path(), ec);
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Logs go nowhere and files are not synced: a warning or an fsync per input would slow the run
// to a crawl.
inline void Quiet() {
  engine::Debug::SetConsoleEnabled(false);
  engine::AtomicFile::SetSyncEnabled(false);
}

}  // namespace fuzz
