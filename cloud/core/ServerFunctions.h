#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "cloud/core/CloudSettings.h"
#include "cloud/core/FunctionCall.h"
#include "cloud/core/FunctionResult.h"

namespace cloud {

class Accounts;
class Statistics;
class Storage;

// The cloud's server functions, run for one logged-in player:
//  - "getTimeAndOffer": the cloud's time ("Info", ISO 8601 in UTC with "Z") and the special-day
//    offer text ("Debug"), the operator's setting or the compiled-in default.
//  - "RedeemReferral": links the player to the referrer named by the code (a player id), gives
//    the player a "referralBadge" and a "premiumStarterPack", and counts one more "Referrals" for
//    the referrer. Refusals answer the texts of FunctionTexts as the function result.
//  - "updateBotStat": moves the cloud's opponents (bot accounts with display names) on the boards,
//    by the cloud's copy of the game's rule for the hour, at most once per board day and band of
//    hours of that rule (00:00-01:59 and 02:00-23:59 UTC); the caller's parameters are not used
//    (any player can send any).
// Bad arguments throw CloudFailure 400 "InvalidParams" with details.
class ServerFunctions {
 public:
  ServerFunctions(Storage& storage, Accounts& accounts, Statistics& statistics,
                  const CloudSettings& settings);

  FunctionResult Run(int64_t accountRowId, const FunctionCall& call, int64_t nowUnixSeconds);
  // The special-day offer text "getTimeAndOffer" reports now.
  std::string SpecialDayOffer();
  // ISO 8601 UTC text of a moment, "2024-05-01T10:20:30Z".
  static std::string IsoUtc(int64_t unixSeconds);

  // How the opponents move at a moment, by the game's rule for that hour of the UTC day: `count`
  // opponents from `startAt` on (wrapping round the list), each adding a score drawn from
  // [minScore, maxScore] to "BingoPoints", and "OnlinePlayers" set to the minutes of the day.
  struct BotMove {
    int64_t startAt = 0;
    int count = 0;
    int64_t minScore = 0;
    int64_t maxScore = 0;
    int64_t minutesOfDay = 0;
  };
  static BotMove BotMoveFor(int64_t nowUnixSeconds, std::mt19937_64& dice);

 private:
  FunctionResult GetTimeAndOffer(int64_t nowUnixSeconds);
  FunctionResult RedeemReferral(int64_t accountRowId, const std::string& parameterJson,
                                int64_t nowUnixSeconds);
  FunctionResult UpdateBotStat(const std::string& parameterJson, int64_t nowUnixSeconds);

  Storage& storage_;
  Accounts& accounts_;
  Statistics& statistics_;
  const CloudSettings& settings_;
  std::mt19937_64 dice_;
};

}  // namespace cloud
