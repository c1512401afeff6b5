/*
 * Installs one CloudLog sink that passes every line on to engine::Debug unchanged, at the level of
 * the same name. The sink captures nothing, so connecting again changes nothing.
 */
#include "cloud/client/EngineCloudLog.h"

#include "cloud/core/CloudLog.h"
#include "engine/core/Debug.h"

namespace cloud {

void EngineCloudLog::Connect() {
  CloudLog::SetSink([](CloudLogLevel level, std::string_view line) {
    switch (level) {
      case CloudLogLevel::Info: engine::Debug::Write(engine::LogLevel::Info, line); break;
      case CloudLogLevel::Warning: engine::Debug::Write(engine::LogLevel::Warning, line); break;
      case CloudLogLevel::Error: engine::Debug::Write(engine::LogLevel::Error, line); break;
    }
  });
}

}  // namespace cloud
