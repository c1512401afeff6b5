#pragma once

#include <optional>
#include <vector>

namespace sim {

// The sizes of the rewards a simulated player collects outside a round, and what a new player
// holds, as a what-if run changes them; an empty value keeps the game's own.
struct RewardSizes {
  struct PeriodRow {
    int atLeast = 0;
    int gems = 0, tickets = 0, powerups = 0;
    bool operator==(const PeriodRow&) const = default;
  };

  std::optional<int> dailyGemsOrTickets;   // the daily bonus's first item (gems or tickets)
  std::optional<int> dailyKeysOrPowerups;  // its second item (keys or power-ups)
  std::optional<int> hourlyTickets;
  std::optional<int> hourlyExtraGems;                  // the "+10 gems" button
  std::optional<std::vector<PeriodRow>> periodReward;  // the daily leaderboard's table, highest first
  std::optional<int> startTickets, startGems, startKeys, startPowerupsEach;
  std::optional<int> callSpeed;  // the ball-call speed setting every player uses

  bool operator==(const RewardSizes&) const = default;
};

}  // namespace sim
