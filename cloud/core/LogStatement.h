#pragma once

#include <string>

namespace cloud {

// A line a server function wrote while it ran: level "Info", "Debug" or "Error", and the text.
struct LogStatement {
  std::string level;
  std::string message;
};

}  // namespace cloud
