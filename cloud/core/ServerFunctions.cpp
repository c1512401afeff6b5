#include "cloud/core/ServerFunctions.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "cloud/core/Accounts.h"
#include "cloud/core/CloudFailure.h"
#include "cloud/core/Crypto.h"
#include "cloud/core/FunctionTexts.h"
#include "cloud/core/Statistics.h"
#include "cloud/core/TextRules.h"
#include "cloud/core/UtcTime.h"
#include "cloud/storage/Storage.h"

namespace cloud {
namespace {
using nlohmann::json;

constexpr size_t kMaxParameterBytes = 16 * 1024;
// The game's rule for the opponents has two bands of hours of the UTC day: before this hour
// (stronger opponents) and from it on.
constexpr int kEarlyBandEndHour = 2;

int HourOfDay(int64_t unixSeconds) {
  return static_cast<int>((((unixSeconds % 86400) + 86400) % 86400) / 3600);
}
const char kOfferSetting[] = "specialDayOffer";

uint64_t Seed(uint64_t configured) {
  // Zero means "draw a seed", so a configured zero can't serve as a fixed seed.
  if (configured != 0) return configured;
  uint64_t seed = 0;
  std::string bytes = Crypto::RandomBytes(sizeof seed);
  // Folds the bytes in with the first one highest: 0x01 then 0x02 gives 0x0102.
  for (unsigned char c : bytes) seed = (seed << 8) | c;
  return seed;
}

CloudFailure BadParameters(std::map<std::string, std::vector<std::string>> details) {
  return CloudFailure(
      CloudError{400, "InvalidParams", "The function's arguments are not acceptable.", std::move(details)});
}

// The parameter object, or an empty object when the call has none.
json ParseParameters(const std::string& text) {
  if (text.empty()) return json::object();
  if (text.size() > kMaxParameterBytes) throw BadParameters({{"FunctionParameter", {"too long"}}});
  // With exceptions turned off, malformed text yields a discarded value. That is not an object
  // either, so it gets the same refusal as valid JSON such as [1].
  json parsed = json::parse(text, nullptr, false);
  if (!parsed.is_object()) throw BadParameters({{"FunctionParameter", {"must be a JSON object"}}});
  return parsed;
}

}  // namespace

ServerFunctions::ServerFunctions(Storage& storage, Accounts& accounts, Statistics& statistics,
                                 const CloudSettings& settings)
    : storage_(storage),
      accounts_(accounts),
      statistics_(statistics),
      settings_(settings),
      dice_(Seed(settings.randomSeed)) {}

FunctionResult ServerFunctions::Run(int64_t accountRowId, const FunctionCall& call, int64_t nowUnixSeconds) {
  // The revision is tested before the name, so a call pinned to 17 while the cloud runs 18 is
  // refused even if the function exists. An absent revision always passes.
  if (call.revision && *call.revision != settings_.functionRevision) {
    throw CloudFailure(400, "RevisionNotFound",
                       "Function revision " + std::to_string(*call.revision) +
                           " does not exist; the cloud runs " + std::to_string(settings_.functionRevision) +
                           ".");
  }
  FunctionResult result;
  if (call.functionName == "getTimeAndOffer") {
    result = GetTimeAndOffer(nowUnixSeconds);
  } else if (call.functionName == "RedeemReferral") {
    result = RedeemReferral(accountRowId, call.parameterJson, nowUnixSeconds);
  } else if (call.functionName == "updateBotStat") {
    result = UpdateBotStat(call.parameterJson, nowUnixSeconds);
  } else {
    throw CloudFailure(404, "FunctionNotFound", "The cloud has no function of that name.");
  }
  result.functionName = call.functionName;
  result.revision = settings_.functionRevision;
  return result;
}

std::string ServerFunctions::IsoUtc(int64_t unixSeconds) { return UtcTime::IsoText(unixSeconds); }

std::string ServerFunctions::SpecialDayOffer() {
  // A stored offer wins over the configured text, even if the stored one is empty.
  return storage_.GetSetting(kOfferSetting).value_or(settings_.specialDayOfferText);
}

FunctionResult ServerFunctions::GetTimeAndOffer(int64_t nowUnixSeconds) {
  FunctionResult result;
  // Both answers travel as log statements, told apart by level: "Info" carries the time and
  // "Debug" the offer. No function result is set.
  result.logs.push_back({"Info", IsoUtc(nowUnixSeconds)});
  result.logs.push_back({"Debug", SpecialDayOffer()});
  return result;
}

FunctionResult ServerFunctions::RedeemReferral(int64_t accountRowId, const std::string& parameterJson,
                                               int64_t nowUnixSeconds) {
  json parameters = ParseParameters(parameterJson);
  FunctionResult result;
  auto answer = [&](const char* text) {
    result.functionResult = text;
    return result;
  };
  auto code = parameters.find("referralCode");
  if (code == parameters.end() || !code->is_string() || code->get<std::string>().empty()) {
    return answer(FunctionTexts::kReferralMissingCode);
  }
  // Codes are player ids; people type them in either case and with stray spaces.
  std::string referrerId = code->get<std::string>();
  auto first = referrerId.find_first_not_of(" \t");
  auto last = referrerId.find_last_not_of(" \t");
  referrerId = first == std::string::npos ? "" : referrerId.substr(first, last - first + 1);
  for (char& c : referrerId) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  }
  if (!Accounts::LooksLikePlayerId(referrerId)) return answer(FunctionTexts::kReferralUnreadable);

  auto self = storage_.GetAccount(accountRowId);
  if (self && self->playerId == referrerId) return answer(FunctionTexts::kReferralSelf);
  if (storage_.FindReferrer(accountRowId)) return answer(FunctionTexts::kReferralAlreadyUsed);
  auto referrer = storage_.FindAccountByPlayerId(referrerId);
  if (!referrer) {
    result.logs.push_back({"Error", std::string(FunctionTexts::kApiRequestFailed) +
                                        ": looking up the referrer found no player with that code"});
    return result;
  }
  bool redeemed = false;
  storage_.Transaction([&] {
    // Decided here, not by the look above: of redemptions racing on several nodes, the first to
    // record the referral wins and the others find it.
    if (!storage_.PutReferral(accountRowId, referrer->rowId, nowUnixSeconds)) return;
    redeemed = true;
    std::string when = IsoUtc(nowUnixSeconds).substr(0, 10);
    storage_.PutItem(StoredItem{Crypto::RandomHex(8), accountRowId, "referralBadge",
                                "Referred by player " + referrerId + " on " + when, 1});
    storage_.PutItem(
        StoredItem{Crypto::RandomHex(8), accountRowId, "premiumStarterPack", "Referral reward", 1});
    statistics_.Add(referrer->rowId, *statistics_.Find("Referrals"), 1, nowUnixSeconds);
  });
  if (!redeemed) return answer(FunctionTexts::kReferralAlreadyUsed);
  result.logs.push_back({"Info", "referral redeemed"});
  return answer(FunctionTexts::kReferralRedeemed);
}

ServerFunctions::BotMove ServerFunctions::BotMoveFor(int64_t nowUnixSeconds, std::mt19937_64& dice) {
  int64_t secondOfDay = ((nowUnixSeconds % 86400) + 86400) % 86400;
  BotMove move;
  // The game's own rule: stronger opponents in the first two hours of the board's day.
  bool early = HourOfDay(nowUnixSeconds) < kEarlyBandEndHour;
  move.startAt = std::uniform_int_distribution<int64_t>(early ? 1 : 100, 499)(dice);
  move.count = 3;
  move.minScore = early ? 3500 : 2500;
  move.maxScore = move.minScore + 1500;
  // Minutes since 00:00 UTC, capped as the game caps them.
  move.minutesOfDay = std::min<int64_t>(secondOfDay / 60, 1300);
  return move;
}

// The game asks for this at the end of its rounds, with its own idea of the opponents' scores;
// the cloud takes the call as a sign that players are about and moves the opponents by its own
// copy of the game's rule, once per board day and band of hours of that rule, whatever the call
// says and however often it comes. The claim of the band is kept with the idempotency keys, in the
// same transaction as the scores, so two nodes asked at once move the opponents once.
FunctionResult ServerFunctions::UpdateBotStat(const std::string& parameterJson, int64_t nowUnixSeconds) {
  ParseParameters(parameterJson);  // a well-formed object, whatever it holds
  const int band = HourOfDay(nowUnixSeconds) < kEarlyBandEndHour ? 0 : 1;
  const std::string claim =
      "bots:" + std::to_string(Statistics::DayNumber(nowUnixSeconds)) + ":" + std::to_string(band);
  const Statistics::Definition* points = statistics_.Find("BingoPoints");
  const Statistics::Definition* minutes = statistics_.Find("OnlinePlayers");
  const int bots = static_cast<int>(settings_.botNames.size());
  int moved = 0;
  if (bots > 0 && points && minutes) {
    storage_.Transaction([&] {
      // Kept past the end of the day, so a late call cannot claim the hour again.
      if (storage_.ClaimRequest(claim, "", nowUnixSeconds + 2 * 86400)) return;
      BotMove move = BotMoveFor(nowUnixSeconds, dice_);
      for (int k = 0; k < move.count && k < bots; ++k) {
        int index = static_cast<int>((move.startAt + k) % bots);
        auto found = accounts_.FindOrCreate("bot", std::to_string(index), true, nowUnixSeconds);
        if (found.created)
          storage_.SetDisplayName(found.account.rowId, settings_.botNames[static_cast<size_t>(index)]);
        std::uniform_int_distribution<int64_t> score(move.minScore, move.maxScore);
        statistics_.Post(found.account.rowId, *points, score(dice_), nowUnixSeconds);
        statistics_.Set(found.account.rowId, *minutes, move.minutesOfDay, nowUnixSeconds);
        ++moved;
      }
      storage_.KeepAnswer(claim, 200, std::to_string(moved));
    });
  }
  FunctionResult result;
  result.logs.push_back({"Info", "moved " + std::to_string(moved) + " opponents"});
  result.functionResult = json{{"moved", moved}}.dump();
  return result;
}

}  // namespace cloud
