#pragma once

#include <string>

namespace cloud {

// A player's statistic as the cloud holds it now. For "BingoPoints" the version is the number of
// the current day (days since 1970-01-01 UTC); a value posted on an earlier day reads as 0 today.
// The other statistics never reset and keep version 0.
struct StatisticValue {
  std::string name;
  int value = 0;
  int version = 0;
};

}  // namespace cloud
