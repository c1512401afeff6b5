#pragma once

#include <functional>
#include <string_view>

namespace cloud {

enum class CloudLogLevel { Info, Warning, Error };

// The cloud's own log. The cloud runs inside the game and alone as a server, so it does not
// write to the game's log directly: whoever hosts it connects a sink (the game sends the lines
// to its own log; the server to its console). Without a sink, lines go to stderr.
//
// The sink is called on the thread that logs, so it must be safe to call from any thread.
class CloudLog {
 public:
  using Sink = std::function<void(CloudLogLevel level, std::string_view line)>;

  static void Info(std::string_view line);
  static void Warning(std::string_view line);
  static void Error(std::string_view line);
  static void Write(CloudLogLevel level, std::string_view line);

  // An empty sink restores the default (stderr).
  static void SetSink(Sink sink);
  // Swallows every line until the next SetSink (the operator's tool prints errors itself).
  static void Silence();
};

}  // namespace cloud
