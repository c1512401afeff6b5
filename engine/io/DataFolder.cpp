/*
 * Chooses the per-user data folder from the environment and creates folders on request. Default
 * only works out a path and touches no disk, so Ensure has to run before files are written there.
 */
#include "engine/io/DataFolder.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/Debug.h"

namespace engine {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  // Unset and empty variables look the same to callers; building a string from a null pointer
  // would be undefined.
  return value ? value : "";
}

}  // namespace

std::string DataFolder::Default() {
  namespace fs = std::filesystem;
  const std::string xdg = Env("XDG_DATA_HOME");
  if (!xdg.empty() && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "bingo").string();
  const std::string home = Env("HOME");
  if (!home.empty()) return (fs::path(home) / ".local" / "share" / "bingo").string();
  Debug::LogWarning("DataFolder: neither XDG_DATA_HOME nor HOME is set; using ./bingo-data");
  return "bingo-data";
}

bool DataFolder::Ensure(const std::string& folder) {
  namespace fs = std::filesystem;
  if (folder.empty()) {
    Debug::LogError("DataFolder: no folder given");
    return false;
  }
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return true;
  fs::create_directories(folder, ec);
  // create_directories returns whether it made something, not whether the folder exists, so the
  // error code and a fresh check decide.
  if (ec || !fs::is_directory(folder, ec)) {
    Debug::LogError("DataFolder: cannot create " + folder + (ec ? ": " + ec.message() : ""));
    return false;
  }
  return true;
}

}  // namespace engine
