/*
 * Runs the cloud's named server functions for a player. The dispatcher checks a pinned revision,
 * picks the function by name and stamps the name and revision on its result. Unacceptable calls
 * throw CloudFailure, whereas a referral that is turned down still returns an ordinary result with
 * an explanation. Functions that write finish their argument checks first and then make their
 * changes inside one storage transaction.
 */
#include "cloud/core/ServerFunctions.h"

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
constexpr int kMaxBotsPerCall = 10;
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

// Reads the named arguments, collecting every problem before refusing.
class Arguments {
 public:
  explicit Arguments(const json& object) : object_(object) {}
  std::string Text(const char* name) {
    auto found = object_.find(name);
    if (found == object_.end() || !found->is_string()) {
      problems_[name].push_back("must be a text");
      return {};
    }
    return found->get<std::string>();
  }
  int64_t Integer(const char* name, int64_t low, int64_t high) {
    auto found = object_.find(name);
    if (found == object_.end() || !found->is_number_integer()) {
      problems_[name].push_back("must be an integer");
      return low;
    }
    // An unsigned number above INT64_MAX would turn negative when read as signed. Pinning it to
    // INT64_MAX keeps it large, so a smaller upper limit still rejects it.
    int64_t value = found->is_number_unsigned() && found->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)
                        ? INT64_MAX
                        : found->get<int64_t>();
    if (value < low || value > high) {
      problems_[name].push_back("must be from " + std::to_string(low) + " to " + std::to_string(high));
      return low;
    }
    return value;
  }
  void Problem(const char* name, std::string text) { problems_[name].push_back(std::move(text)); }
  void Check() {
    if (!problems_.empty()) throw BadParameters(problems_);
  }

 private:
  const json& object_;
  std::map<std::string, std::vector<std::string>> problems_;
};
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
  // Captures the result by reference, so log lines added before the call are part of what it
  // returns.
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
  // A code made only of blanks finds no first character and becomes empty; otherwise " 0a1b " is
  // cut to "0a1b".
  referrerId = first == std::string::npos ? "" : referrerId.substr(first, last - first + 1);
  for (char& c : referrerId) {
    // Only the hex letters are raised, so "0a1b" becomes "0A1B" while a letter such as 'g' stays
    // as typed. The comparison with the caller's own id below relies on this form.
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  }
  if (!Accounts::LooksLikePlayerId(referrerId)) return answer(FunctionTexts::kReferralUnreadable);

  auto self = storage_.GetAccount(accountRowId);
  if (self && self->playerId == referrerId) return answer(FunctionTexts::kReferralSelf);
  // Checked for the redeeming account, not the referrer: a player redeems once but may refer many
  // others.
  if (storage_.FindReferrer(accountRowId)) return answer(FunctionTexts::kReferralAlreadyUsed);
  auto referrer = storage_.FindAccountByPlayerId(referrerId);
  // An unknown referrer is reported through the log alone, with no function result, and nothing
  // has been written yet.
  if (!referrer) {
    result.logs.push_back({"Error", std::string(FunctionTexts::kApiRequestFailed) +
                                        ": looking up the referrer found no player with that code"});
    return result;
  }
  // The referral record, both items and the referrer's count belong together. Split up, a failure
  // halfway could leave a referral marked as used without its reward.
  storage_.Transaction([&] {
    storage_.PutReferral(accountRowId, referrer->rowId, nowUnixSeconds);
    std::string when = IsoUtc(nowUnixSeconds).substr(0, 10);
    // Both items go to the redeeming player, each with its own random id of 16 hex digits; the
    // annotation keeps the referrer's id and the day.
    storage_.PutItem(StoredItem{Crypto::RandomHex(8), accountRowId, "referralBadge",
                                "Referred by player " + referrerId + " on " + when, 1});
    storage_.PutItem(
        StoredItem{Crypto::RandomHex(8), accountRowId, "premiumStarterPack", "Referral reward", 1});
    // The count goes up for the referrer, not for the caller.
    statistics_.Add(referrer->rowId, *statistics_.Find("Referrals"), 1, nowUnixSeconds);
  });
  result.logs.push_back({"Info", "referral redeemed"});
  return answer(FunctionTexts::kReferralRedeemed);
}

FunctionResult ServerFunctions::UpdateBotStat(const std::string& parameterJson, int64_t nowUnixSeconds) {
  json parameters = ParseParameters(parameterJson);
  Arguments args(parameters);
  args.Text("statFrom");  // the opponents have no experience of their own: accepted, not used
  std::string statTo = args.Text("statTo");
  std::string timeStat = args.Text("timeStat");
  const Statistics::Definition* to = statistics_.Find(statTo);
  const Statistics::Definition* time = statistics_.Find(timeStat);
  if (!statTo.empty() && (!to || !to->playerWritable))
    args.Problem("statTo", "not a statistic opponents can post");
  if (!timeStat.empty() && (!time || !time->playerWritable))
    args.Problem("timeStat", "not a statistic opponents can post");
  // The scores are limited by what the chosen statistic allows in one post. If it can't be posted,
  // the limit falls to 0, so a non-zero score adds a second problem to the one already recorded.
  int64_t high = to && to->playerWritable ? to->maxPost : 0;
  int64_t startAt = args.Integer("startAt", 0, INT32_MAX);
  int64_t count = args.Integer("max", 0, kMaxBotsPerCall);
  int64_t minScore = args.Integer("minScore", 0, high);
  int64_t maxScore = args.Integer("maxScore", 0, high);
  int64_t timeScore = args.Integer("timeScore", time ? time->minPost : 0, time ? time->maxPost : 0);
  // A missing maxScore was read as 0, so with a minScore of 50 it is reported here too.
  if (maxScore < minScore) args.Problem("maxScore", "must not be below minScore");
  // All problems found above are thrown together, before the transaction starts, so a refused call
  // changes no data.
  args.Check();

  int bots = static_cast<int>(settings_.botNames.size());
  int moved = 0;
  if (bots > 0 && count > 0) {
    storage_.Transaction([&] {
      // Stopping at the number of names keeps one call from moving the same opponent twice.
      for (int k = 0; k < count && k < bots; ++k) {
        // Wraps round the list: with 24 names, startAt 22 and max 4 select 22, 23, 0 and 1. The
        // sum is 64-bit, so a startAt of INT32_MAX does not overflow.
        int index = static_cast<int>((startAt + k) % bots);
        // The account is keyed by list index, not by name. Its name is set only on creation, so
        // editing botNames later does not rename existing opponents.
        auto found = accounts_.FindOrCreate("bot", std::to_string(index), true, nowUnixSeconds);
        if (found.created)
          storage_.SetDisplayName(found.account.rowId, settings_.botNames[static_cast<size_t>(index)]);
        // Both ends are included and the lower must not exceed the upper, which the maxScore check
        // ensures. Equal ends give a fixed score.
        std::uniform_int_distribution<int64_t> score(minScore, maxScore);
        statistics_.Post(found.account.rowId, *to, score(dice_), nowUnixSeconds);
        statistics_.Set(found.account.rowId, *time, timeScore, nowUnixSeconds);
        ++moved;
      }
    });
  }
  FunctionResult result;
  result.logs.push_back({"Info", "moved " + std::to_string(moved) + " opponents"});
  result.functionResult = json{{"moved", moved}}.dump();
  return result;
}

}  // namespace cloud
