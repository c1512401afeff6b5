#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>

namespace cloud {

// What the live rooms of one node did, for the operators' metrics page: counters only, safe to
// read from any thread while the rooms run.
struct LiveMetrics {
  // The reasons a claim is refused, in the order of kRefusals.
  static constexpr std::array<std::string_view, 7> kRefusals = {
      "BeforeItsBall", "NotYourCard",     "AlreadyClaimed", "PatternIncomplete",
      "NoBingosLeft",  "RoundNotRunning", "WrongRound"};

  std::atomic<int64_t> roundsStarted{0};
  std::atomic<int64_t> roundsFinished{0};
  std::atomic<int64_t> calls{0};
  std::atomic<int64_t> claimsAccepted{0};
  std::array<std::atomic<int64_t>, kRefusals.size()> claimsRefused{};
  // Rooms this node took on after another node held them (a lease that ran out or was given up).
  std::atomic<int64_t> takeovers{0};

  void Refused(std::string_view reason) {
    for (size_t i = 0; i < kRefusals.size(); ++i) {
      if (kRefusals[i] == reason) {
        ++claimsRefused[i];
        return;
      }
    }
  }
};

}  // namespace cloud
