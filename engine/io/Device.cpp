/*
 * Keeps one mutex-guarded state for the whole process: the data folder, the cached device id and
 * the platform's handlers. The first request for the id reads it from the data folder or draws and
 * stores a new one; later requests return the cached copy until the folder changes or the statics
 * are reset. An id asked for before the folder is set is temporary, and setting the folder
 * discards it. Platform requests copy their handler under the lock and call it after release, or
 * just log when none is set.
 */
#include "engine/io/Device.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <random>

#include "engine/core/Debug.h"
#include "engine/io/AtomicFile.h"

namespace engine {
namespace {

constexpr size_t kIdLength = 32;
constexpr const char* kIdFileName = "device-id";

struct State {
  std::mutex mutex;
  std::string dataFolder;
  std::string id;
  DeviceHandlers handlers;
};

State& state() {
  static State s;
  return s;
}

// Drawn from the system's entropy, not from the game's random streams, so asking for the id
// never shifts a game draw.
std::string FreshId() {
  static const char* kHex = "0123456789abcdef";
  std::random_device entropy;
  std::string id;
  while (id.size() < kIdLength) {
    uint32_t bits = entropy();
    // Each 32-bit draw gives eight digits, lowest four bits first, so an id takes four draws; bits
    // of 0x1F would add 'f', then '1', then six '0'.
    for (int i = 0; i < 8 && id.size() < kIdLength; ++i, bits >>= 4) id.push_back(kHex[bits & 0xF]);
  }
  return id;
}

std::string Trim(const std::string& text) {
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  auto begin = std::find_if(text.begin(), text.end(), notSpace);
  auto end = std::find_if(text.rbegin(), text.rend(), notSpace).base();
  // For blank text the two searches cross, begin at the end and end at the start, so the test
  // yields an empty string instead of a reversed range.
  return begin < end ? std::string(begin, end) : std::string();
}

bool IsValidId(const std::string& id) {
  return id.size() == kIdLength && std::all_of(id.begin(), id.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// Runs under the caller's lock, so two threads asking at once cannot each draw an id and overwrite
// the other's file.
std::string LoadOrCreateId(const std::string& folder) {
  if (folder.empty()) {
    Debug::LogWarning("Device: no data folder set, the device id will not be kept");
    return FreshId();
  }
  const std::string path = (std::filesystem::path(folder) / kIdFileName).string();
  if (auto text = AtomicFile::Read(path)) {
    const std::string stored = Trim(*text);
    if (IsValidId(stored)) return stored;
    Debug::LogWarning("Device id file is damaged: " + path + "; writing a fresh id");
  }
  std::string id = FreshId();
  // Trim removes this newline on the next read. After a failed write the id is still returned and
  // cached, so it holds for this run.
  if (!AtomicFile::Write(path, id + "\n")) {
    Debug::LogError("Device: could not keep the device id in " + path + "; it will change on the next start");
  }
  return id;
}

}  // namespace

std::string Device::deviceUniqueIdentifier() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (s.id.empty()) s.id = LoadOrCreateId(s.dataFolder);
  return s.id;
}

void Device::SetDataFolder(const std::string& folder) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (folder != s.dataFolder) s.id.clear();  // the next request reads the new folder's id
  s.dataFolder = folder;
}

void Device::SetBusyIndicator(bool shown) {
  std::function<void(bool)> handler;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Copied so the call happens without the lock: the mutex is not recursive, and a handler that
    // calls back into Device would otherwise deadlock.
    handler = s.handlers.setBusyIndicator;
  }
  if (handler) return handler(shown);
  Debug::Log(std::string("Device: busy indicator ") + (shown ? "shown" : "hidden"));
}

bool Device::OpenURL(const std::string& url) {
  std::function<bool(const std::string&)> handler;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    handler = s.handlers.openURL;
  }
  if (handler) return handler(url);
  Debug::Log("Device: would open " + url);
  return true;
}

void Device::Share(const std::string& text) {
  std::function<void(const std::string&)> handler;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    handler = s.handlers.share;
  }
  if (handler) return handler(text);
  Debug::Log("Device: would share \"" + text + "\"");
}

void Device::Quit() {
  std::function<void()> handler;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    handler = s.handlers.quit;
  }
  if (handler) return handler();
  Debug::Log("Device: quit requested");
}

void Device::SetHandlers(DeviceHandlers handlers) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.handlers = std::move(handlers);
}

// Leaves the id file alone, so setting the same folder again brings the stored id back.
void Device::ResetStatics() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.dataFolder.clear();
  s.id.clear();
  s.handlers = DeviceHandlers{};
}

}  // namespace engine
