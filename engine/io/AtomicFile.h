#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Whole-file reads and crash-safe whole-file writes for everything the game keeps on disk.
// Write puts the bytes in "<path>.tmp" beside the target, syncs them, renames the temporary over
// the target and syncs the folder, so after a crash the target holds the old bytes or the new
// ones, never a mix. A stray temporary left by a crash is simply overwritten by the next Write.
// The crash test stops the process inside a write through the environment variable
// BINGO_TEST_KILL_IN_WRITE (see AtomicFile.cpp).
class AtomicFile {
 public:
  static bool Write(const std::string& path, std::string_view bytes);
  // nullopt when the file is missing or cannot be read; no log, the caller knows what it means.
  static std::optional<std::string> Read(const std::string& path);
  static std::string TempPathFor(const std::string& path);

  // Runs on the writing thread after each successful Write, with the target's path. A platform
  // whose files live in memory (the browser) uses it to copy them to durable storage.
  static void SetWrittenHook(std::function<void(const std::string& path)> hook);

  // For tests: Write stops right after the temporary file is synced and reports failure, which
  // leaves the disk exactly as a process killed before the rename would.
  static void SimulateCrashBeforeRename(bool enabled);
  // For fuzzing, where a million writes to a scratch folder need no durability: no fsync at all.
  static void SetSyncEnabled(bool enabled);
  static void ResetStatics();
};

}  // namespace engine
