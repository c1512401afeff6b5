#pragma once

#include <string>

namespace cloud {

// One posted statistic: added to "BingoPoints", kept as the last value for "OnlinePlayers" and
// "AppVersion". "Referrals" is kept by the cloud and refused from players.
struct StatisticUpdate {
  std::string name;
  int value = 0;
};

}  // namespace cloud
