#pragma once

#include <optional>
#include <string>

namespace cloud {

// A request to run one of the cloud's server functions ("getTimeAndOffer", "RedeemReferral",
// "updateBotStat").
struct FunctionCall {
  std::string functionName;
  std::string parameterJson;    // a JSON object as text; empty means no parameter
  std::optional<int> revision;  // a pinned revision; absent runs the live one
  bool recordEvent = false;     // accepted for completeness; the cloud records no events
};

}  // namespace cloud
