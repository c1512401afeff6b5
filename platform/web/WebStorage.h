#pragma once

#include <string>

namespace engine {

// The data folder lives in the page's memory file system, mounted over IndexedDB by the page
// before the game starts (and filled from it). After every file the game writes there (preferences,
// save file, device id), the folder is copied back to IndexedDB in one transaction: a tab closed
// in the middle of it leaves the previous copy whole. Copies never overlap; one asked for while
// another runs follows it.
class WebStorage {
 public:
  static void Attach(const std::string& dataFolder);
};

}  // namespace engine
