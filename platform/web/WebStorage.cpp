/*
 * Asks the page to persist the data folder whenever a file inside it was written.
 */
#include "platform/web/WebStorage.h"

#include "engine/io/AtomicFile.h"
#include "platform/web/JsBridge.h"

namespace engine {

void WebStorage::Attach(const std::string& dataFolder) {
  std::string prefix = dataFolder;
  // The closing slash keeps "/data" from also matching "/database".
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  AtomicFile::SetWrittenHook([prefix](const std::string& path) {
    if (path.rfind(prefix, 0) == 0) bingo_persist();
  });
}

}  // namespace engine
