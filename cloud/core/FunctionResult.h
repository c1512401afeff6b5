#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cloud/core/LogStatement.h"

namespace cloud {

struct FunctionResult {
  std::string functionName;
  int revision = 0;                           // the revision that ran
  std::vector<LogStatement> logs;             // in the order they were written
  std::optional<std::string> functionResult;  // the returned value as text; absent when none
};

}  // namespace cloud
