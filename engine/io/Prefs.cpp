#include "engine/io/Prefs.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <variant>

#include "engine/core/Debug.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Crc32.h"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;

// The file keeps one section per type, so an int read back stays an int and a float a float:
// {"ints": {"nGems": 5}, "floats": {"volume": 0.5}, "strings": {"name": "Ann"}}
constexpr const char* kInts = "ints";
constexpr const char* kFloats = "floats";
constexpr const char* kStrings = "strings";
// CRC-32 of the sections in compact form, as eight hex digits. A file without it (written by an
// older build, or by hand) is read unchecked.
constexpr const char* kChecksum = "crc32";

struct Store {
  std::mutex mutex;
  std::map<std::string, Value> values;
  std::string path;
  // The file at `path` was read whole and checked, or written by us: the next save may keep it as
  // the previous generation. A damaged one must never take the place of a good older copy.
  bool currentIsGood = false;
  uint64_t changes = 0;  // every set and delete counts, whether or not it is saved yet
};

Store& store() {
  static Store s;
  return s;
}

template <class T>
T Get(const std::string& key, T defaultValue) {
  auto& s = store();
  std::lock_guard lock(s.mutex);
  auto it = s.values.find(key);
  if (it == s.values.end()) return defaultValue;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return defaultValue;
}

void Set(const std::string& key, Value value) {
  auto& s = store();
  std::lock_guard lock(s.mutex);
  s.values[key] = std::move(value);
  ++s.changes;
}

// Picks a name for the copy of a damaged file that does not overwrite an earlier copy.
std::string DamagedCopyPath(const std::string& path) {
  std::error_code ec;
  std::string candidate = path + ".damaged";
  for (int n = 1; std::filesystem::exists(candidate, ec) && n < 1000; ++n) {
    candidate = path + ".damaged." + std::to_string(n);
  }
  return candidate;
}

void SetAsideDamaged(const std::string& path, const std::string& reason) {
  const std::string copy = DamagedCopyPath(path);
  std::error_code ec;
  std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    Debug::LogError("Preferences file is damaged: " + path + " (" + reason + "); could not keep a copy (" +
                    ec.message() + ")");
    return;
  }
  Debug::LogError("Preferences file is damaged: " + path + " (" + reason + "); kept a copy as " + copy);
}

// Reads one section into values; entries of the wrong type are skipped with a warning.
void ReadSection(const nlohmann::json& section, const char* name, const std::string& path,
                 std::map<std::string, Value>& values) {
  for (const auto& [key, item] : section.items()) {
    std::optional<Value> value;
    if (std::string(name) == kInts && item.is_number_unsigned()) {
      if (item.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max()))
        value = static_cast<int>(item.get<uint64_t>());
    } else if (std::string(name) == kInts && item.is_number_integer()) {
      auto n = item.get<int64_t>();
      if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
        value = static_cast<int>(n);
    } else if (std::string(name) == kFloats && item.is_number()) {
      // What SetFloat refuses is refused here too: a number beyond float range would read as
      // infinity, be written as null and vanish on the next load.
      const double d = item.get<double>();
      if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) value = static_cast<float>(d);
    } else if (std::string(name) == kStrings && item.is_string()) {
      value = item.get<std::string>();
    }
    if (!value) {
      Debug::LogWarning("Preferences file " + path + ": ignoring \"" + key + "\" in " + name +
                        ", bad value " + item.dump());
      continue;
    }
    if (!values.emplace(key, std::move(*value)).second) {
      Debug::LogWarning("Preferences file " + path + ": \"" + key + "\" is stored twice; keeping the first");
    }
  }
}

std::string ChecksumOf(const nlohmann::json& sections) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x",
                Crc32::Compute(sections.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
  return hex;
}

// Returns false (with the reason) when the text is not a preferences file at all, or not the one
// that was written.
bool Parse(const std::string& text, const std::string& path, std::map<std::string, Value>& values,
           std::string& reason) {
  nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    reason = text.empty() ? "the file is empty" : "not valid JSON";
    return false;
  }
  if (!root.is_object()) {
    reason = "not a JSON object";
    return false;
  }
  for (const char* name : {kInts, kFloats, kStrings}) {
    if (root.contains(name) && !root[name].is_object()) {
      reason = std::string("section \"") + name + "\" is not an object";
      return false;
    }
  }
  if (root.contains(kChecksum)) {
    const nlohmann::json& stored = root[kChecksum];
    nlohmann::json body = root;
    body.erase(kChecksum);
    if (!stored.is_string() || stored.get<std::string>() != ChecksumOf(body)) {
      reason = "the checksum does not match";
      return false;
    }
  }
  for (const auto& [name, section] : root.items()) {
    if (name != kInts && name != kFloats && name != kStrings && name != kChecksum) {
      Debug::LogWarning("Preferences file " + path + ": ignoring unknown section \"" + name + "\"");
    }
  }
  for (const char* name : {kInts, kFloats, kStrings}) {
    if (root.contains(name)) ReadSection(root[name], name, path, values);
  }
  return true;
}

std::string Serialise(const std::map<std::string, Value>& values) {
  nlohmann::json root = {{kInts, nlohmann::json::object()},
                         {kFloats, nlohmann::json::object()},
                         {kStrings, nlohmann::json::object()}};
  for (const auto& [key, value] : values) {
    if (auto* i = std::get_if<int>(&value)) root[kInts][key] = *i;
    if (auto* f = std::get_if<float>(&value)) root[kFloats][key] = *f;
    if (auto* s = std::get_if<std::string>(&value)) root[kStrings][key] = *s;
  }
  // Strings from outside may hold broken UTF-8; replacing it beats failing the whole save. The
  // checksum is taken over the text as it will read back, replacements included.
  root = nlohmann::json::parse(root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  root[kChecksum] = ChecksumOf(root);
  return root.dump(2) + "\n";
}

std::string PreviousPathFor(const std::string& path) { return path + ".previous"; }

// Keeps the file now in place as the previous generation: a hard link moved over the old copy
// in one rename, so a crash leaves one complete previous file or the other.
void KeepAsPrevious(const std::string& path) {
  const std::string previous = PreviousPathFor(path);
  const std::string temp = previous + ".tmp";
  std::error_code ec;
  std::filesystem::remove(temp, ec);
  std::filesystem::create_hard_link(path, temp, ec);
  if (ec) {  // a file system without hard links
    ec.clear();
    std::filesystem::copy_file(path, temp, std::filesystem::copy_options::overwrite_existing, ec);
  }
  if (!ec) std::filesystem::rename(temp, previous, ec);
  if (ec) Debug::LogWarning("Prefs: could not keep the previous preferences file (" + ec.message() + ")");
}

// The previous generation's values, when it is there and whole.
bool LoadPrevious(const std::string& path, std::map<std::string, Value>& values) {
  const std::string previous = PreviousPathFor(path);
  auto text = AtomicFile::Read(previous);
  if (!text) return false;
  std::string reason;
  if (!Parse(*text, previous, values, reason)) {
    values.clear();
    Debug::LogError("Preferences file " + previous + " is damaged too (" + reason + ")");
    return false;
  }
  Debug::LogWarning("Preferences: loaded the previous generation " + previous);
  return true;
}

}  // namespace

bool Prefs::HasKey(const std::string& key) {
  auto& s = store();
  std::lock_guard lock(s.mutex);
  return s.values.count(key) > 0;
}

int Prefs::GetInt(const std::string& key, int defaultValue) { return Get<int>(key, defaultValue); }
float Prefs::GetFloat(const std::string& key, float defaultValue) { return Get<float>(key, defaultValue); }
std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
  return Get<std::string>(key, defaultValue);
}

void Prefs::SetInt(const std::string& key, int value) { Set(key, value); }

void Prefs::SetFloat(const std::string& key, float value) {
  if (!std::isfinite(value)) {
    Debug::LogWarning("Prefs: refusing to store a non-finite value under \"" + key + "\"");
    return;
  }
  Set(key, value);
}

void Prefs::SetString(const std::string& key, const std::string& value) { Set(key, value); }

void Prefs::DeleteKey(const std::string& key) {
  auto& s = store();
  std::lock_guard lock(s.mutex);
  s.values.erase(key);
  ++s.changes;
}

void Prefs::DeleteAll() {
  auto& s = store();
  std::lock_guard lock(s.mutex);
  s.values.clear();
  ++s.changes;
}

uint64_t Prefs::ChangeCount() {
  auto& s = store();
  std::lock_guard lock(s.mutex);
  return s.changes;
}

bool Prefs::Save() {
  std::string path, text;
  bool keepCurrent = false;
  {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    path = s.path;
    if (!path.empty()) text = Serialise(s.values);
    keepCurrent = s.currentIsGood;
  }
  if (path.empty()) {
    Debug::LogWarning("Prefs: nowhere to save, no preferences file was opened");
    return false;
  }
  std::error_code ec;
  if (keepCurrent && std::filesystem::is_regular_file(path, ec)) KeepAsPrevious(path);
  const bool written = AtomicFile::Write(path, text);
  if (written) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    if (s.path == path) s.currentIsGood = true;
  }
  return written;
}

void Prefs::Open(const std::string& filePath) {
  std::map<std::string, Value> values;
  bool readable = true;
  bool good = false;
  if (auto text = AtomicFile::Read(filePath)) {
    std::string reason;
    good = Parse(*text, filePath, values, reason);
    if (!good) {
      values.clear();
      SetAsideDamaged(filePath, reason);
      LoadPrevious(filePath, values);
    }
  } else {
    std::error_code ec;
    if (std::filesystem::exists(filePath, ec)) {
      // Saving over a file we could not read would lose it, so this session keeps memory only.
      Debug::LogError("Preferences file cannot be read: " + filePath +
                      "; starting with empty preferences that will not be saved over it");
      readable = false;
    } else {
      // Gone while the previous one is there: removed by hand or by a tool; the previous
      // generation is still better than nothing.
      LoadPrevious(filePath, values);
    }
  }
  auto& s = store();
  std::lock_guard lock(s.mutex);
  s.values = std::move(values);
  s.path = readable ? filePath : std::string();
  s.currentIsGood = good;
}

std::string Prefs::FilePath() {
  auto& s = store();
  std::lock_guard lock(s.mutex);
  return s.path;
}

void Prefs::ResetStatics() {
  auto& s = store();
  std::lock_guard lock(s.mutex);
  s.values.clear();
  s.path.clear();
  s.currentIsGood = false;
}

}  // namespace engine
