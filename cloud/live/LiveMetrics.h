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
  // The reasons a purchase of extra balls is refused.
  static constexpr std::array<std::string_view, 8> kExtraBallRefusals = {
      "NotOffered",   "OfferClosed", "NoMoreExtraBalls", "AllCardsWon",
      "NoBingosLeft", "NotSeated",   "RoundNotRunning",  "WrongRound"};
  // The reasons a power-up is refused.
  static constexpr std::array<std::string_view, 5> kPowerUpRefusals = {
      "CoolingDown", "NoCardInPlay", "NotSeated", "RoundNotRunning", "WrongRound"};

  std::atomic<int64_t> roundsStarted{0};
  std::atomic<int64_t> roundsFinished{0};
  std::atomic<int64_t> calls{0};
  std::atomic<int64_t> claimsAccepted{0};
  std::array<std::atomic<int64_t>, kRefusals.size()> claimsRefused{};
  // Purchases of five extra balls accepted, and the refused ones by reason.
  std::atomic<int64_t> extraBallPurchases{0};
  std::array<std::atomic<int64_t>, kExtraBallRefusals.size()> extraBallsRefused{};
  // Extra balls called to the players who bought them.
  std::atomic<int64_t> extraBallCalls{0};
  std::atomic<int64_t> powerUpsAccepted{0};
  std::array<std::atomic<int64_t>, kPowerUpRefusals.size()> powerUpsRefused{};
  // Rooms this node took on after another node held them (a lease that ran out or was given up).
  std::atomic<int64_t> takeovers{0};

  void Refused(std::string_view reason) { Count(kRefusals, claimsRefused, reason); }
  void ExtraBallsRefused(std::string_view reason) { Count(kExtraBallRefusals, extraBallsRefused, reason); }
  void PowerUpRefused(std::string_view reason) { Count(kPowerUpRefusals, powerUpsRefused, reason); }

 private:
  template <size_t N>
  static void Count(const std::array<std::string_view, N>& reasons,
                    std::array<std::atomic<int64_t>, N>& counts, std::string_view reason) {
    for (size_t i = 0; i < N; ++i) {
      if (reasons[i] == reason) {
        ++counts[i];
        return;
      }
    }
  }
};

}  // namespace cloud
