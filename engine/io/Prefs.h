#pragma once

#include <cstdint>
#include <string>

namespace engine {

// The preferences store: ints, floats and strings by key. Values live in memory; Save() writes
// all of them at once, atomically, to the file given to Open(). Reading a key as the wrong type
// gives the default, as if the key were absent. Safe to call from any thread.
class Prefs {
 public:
  static bool HasKey(const std::string& key);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetInt(const std::string& key, int value);
  // NaN and infinities cannot be stored in the file, so they are refused with a warning.
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Writes every value to the file; false (and a log line) when there is no file or it fails.
  // The file carries a checksum of its values, and the file it replaces is kept as
  // "<name>.previous" when that one was read back whole or written here.
  static bool Save();
  // How many changes were made since the program started (saved or not): a platform whose process
  // may end without warning (a browser tab) saves soon after the count moves.
  static uint64_t ChangeCount();
  // Forgets what is in memory and loads filePath. A missing file starts empty; a damaged one (not
  // JSON, or failing its checksum) is logged and kept beside it as "<name>.damaged", and the store
  // starts from "<name>.previous" when that is whole, else empty. A file without a checksum is
  // read as it is.
  static void Open(const std::string& filePath);
  static std::string FilePath();

  static void ResetStatics();
};

}  // namespace engine
