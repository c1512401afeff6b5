#include "engine/io/Prefs.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <variant>

#include "engine/core/Debug.h"
#include "engine/io/AtomicFile.h"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;

// The file keeps one section per type, so an int read back stays an int and a float a float:
// {"ints": {"nGems": 5}, "floats": {"volume": 0.5}, "strings": {"name": "Ann"}}
constexpr const char* kInts = "ints";
constexpr const char* kFloats = "floats";
constexpr const char* kStrings = "strings";

struct Store {
  std::mutex mutex;
  std::map<std::string, Value> values;
  std::string path;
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
                    ec.message() + "); starting with empty preferences");
    return;
  }
  Debug::LogError("Preferences file is damaged: " + path + " (" + reason + "); kept a copy as " + copy +
                  "; starting with empty preferences");
}

// Reads one section into values; entries of the wrong type are skipped with a warning.
void ReadSection(const nlohmann::json& section, const char* name, const std::string& path,
                 std::map<std::string, Value>& values) {
  for (const auto& [key, item] : section.items()) {
    std::optional<Value> value;
    if (std::string(name) == kInts && item.is_number_integer()) {
      auto n = item.get<int64_t>();
      if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
        value = static_cast<int>(n);
    } else if (std::string(name) == kFloats && item.is_number()) {
      value = item.get<float>();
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

// Returns false (with the reason) when the text is not a preferences file at all.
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
  for (const auto& [name, section] : root.items()) {
    if (name != kInts && name != kFloats && name != kStrings) {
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
  // Strings from outside may hold broken UTF-8; replacing it beats failing the whole save.
  return root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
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
}

void Prefs::DeleteAll() {
  auto& s = store();
  std::lock_guard lock(s.mutex);
  s.values.clear();
}

bool Prefs::Save() {
  std::string path, text;
  {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    path = s.path;
    if (!path.empty()) text = Serialise(s.values);
  }
  if (path.empty()) {
    Debug::LogWarning("Prefs: nowhere to save, no preferences file was opened");
    return false;
  }
  return AtomicFile::Write(path, text);
}

void Prefs::Open(const std::string& filePath) {
  std::map<std::string, Value> values;
  bool readable = true;
  if (auto text = AtomicFile::Read(filePath)) {
    std::string reason;
    if (!Parse(*text, filePath, values, reason)) {
      values.clear();
      SetAsideDamaged(filePath, reason);
    }
  } else {
    std::error_code ec;
    if (std::filesystem::exists(filePath, ec)) {
      // Saving over a file we could not read would lose it, so this session keeps memory only.
      Debug::LogError("Preferences file cannot be read: " + filePath +
                      "; starting with empty preferences that will not be saved over it");
      readable = false;
    }
  }
  auto& s = store();
  std::lock_guard lock(s.mutex);
  s.values = std::move(values);
  s.path = readable ? filePath : std::string();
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
}

}  // namespace engine
