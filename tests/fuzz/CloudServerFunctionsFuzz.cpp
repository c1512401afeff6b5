// The cloud's server functions, called as a signed-in player with a valid ticket: the input picks
// the function, the revision, the clock and a parameter object built from the names and kinds of
// values the functions read (well-formed, so the calls get past the JSON reader and into the
// functions), or raw parameter text.
// Properties: every call is answered, with a result or a 4xx refusal, never a failure of the
// cloud's own; the opponents never gain more than the cloud's rule allows in a day, whatever the
// parameters; the caller's own statistics move only by a referral; a referrer is counted once
// per referred player.
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <memory>
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "cloud/core/CloudLog.h"
#include "cloud/core/CloudService.h"
#include "cloud/core/UtcTime.h"
#include "cloud/storage/SqliteStorage.h"

namespace {

using nlohmann::json;

cloud::SqliteStorage* g_storage = nullptr;
cloud::CloudService* g_service = nullptr;
int64_t g_now = 0;
std::string g_ticket;
std::string g_referrerTicket;
std::string g_referrerId;

// The arguments the functions read, with the kind of value each expects.
struct Argument {
  const char* name;
  bool text;
};
const Argument kArguments[] = {{"statFrom", true},     {"statTo", true},    {"timeStat", true},
                               {"referralCode", true}, {"startAt", false},  {"max", false},
                               {"minScore", false},    {"maxScore", false}, {"timeScore", false}};
const char* const kTexts[] = {"",   "BingoPoints", "OnlinePlayers",    "AppVersion", "Referrals",
                              "xp", "Gems",        "0000000000000000", " 0a1b ",     "\xff\xfe"};
const int64_t kEdges[] = {
    0,         1,         -1,        2,    3,    5,    10,        11,
    499,       500,       1300,      1440, 2500, 5000, INT32_MAX, int64_t{INT32_MAX} + 1,
    INT64_MAX, INT64_MIN, 10'000'000};

json Text(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      return g_referrerId;
    case 1:
      return in.ConsumeRandomLengthString(40);
    default:
      return kTexts[in.ConsumeIntegralInRange<size_t>(0, std::size(kTexts) - 1)];
  }
}

json Integer(FuzzedDataProvider& in) {
  if (in.ConsumeBool()) return kEdges[in.ConsumeIntegralInRange<size_t>(0, std::size(kEdges) - 1)];
  return in.ConsumeIntegralInRange<int64_t>(-10, 20'000);
}

// Any kind of value, for arguments given the wrong kind.
json Value(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange<int>(0, 6)) {
    case 0:
      return Text(in);
    case 1:
      return Integer(in);
    case 2:
      return in.ConsumeIntegral<uint64_t>();
    case 3:
      return in.ConsumeFloatingPoint<double>();
    case 4:
      return in.ConsumeBool();
    case 5:
      return nullptr;
    default:
      return json::array({in.ConsumeIntegral<int>(), in.ConsumeRandomLengthString(8)});
  }
}

// Mostly a well-formed object: each argument present with a value of its kind, now and then
// missing, of another kind, or joined by a stranger; sometimes raw text.
std::string Parameters(FuzzedDataProvider& in) {
  if (in.ConsumeIntegralInRange<int>(0, 15) == 0) return in.ConsumeRandomLengthString(200);
  json object = json::object();
  for (const auto& argument : kArguments) {
    int form = in.ConsumeIntegralInRange<int>(0, 15);
    if (form == 0) continue;
    object[argument.name] = form == 1 ? Value(in) : argument.text ? Text(in) : Integer(in);
  }
  if (in.ConsumeIntegralInRange<int>(0, 7) == 0) object[in.ConsumeRandomLengthString(12)] = Value(in);
  return object.dump(-1, ' ', false, json::error_handler_t::replace);
}

int64_t Stat(const std::string& ticket, const std::string& name) {
  auto stats = g_service->GetPlayerStatistics(ticket);
  FUZZ_CHECK(stats.ok());
  for (const auto& s : stats.value())
    if (s.name == name) return s.value;
  return 0;
}

// Today's points of every opponent together.
int64_t OpponentPoints() {
  auto board = g_service->GetLeaderboard(g_ticket, "BingoPoints", 0, 100);
  FUZZ_CHECK(board.ok());
  int64_t sum = 0;
  auto self = g_service->GetPlayerProfile(g_ticket, "");
  FUZZ_CHECK(self.ok());
  for (const auto& entry : board.value().entries) {
    if (entry.playerId != self.value().playerId && entry.playerId != g_referrerId) sum += entry.statValue;
  }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  cloud::CloudLog::Silence();
  cloud::SqliteStorage::Options options;
  options.integrityCheck = false;
  g_storage = cloud::SqliteStorage::Open(fuzz::Scratch() + "/functions.db", options).release();
  g_now = cloud::UtcTime::UnixSeconds(2027, 3, 10, 0) * 1'000'000;
  cloud::CloudSettings settings;
  settings.randomSeed = 7;
  // Tickets outlive any clock the inputs can reach, so every call gets past the ticket check.
  settings.sessionLifetimeSeconds = int64_t{1} << 40;
  g_service = new cloud::CloudService(*g_storage, settings, [] { return g_now; });
  g_ticket = g_service->LoginWithDeviceId("fuzz-player", true).value().sessionTicket;
  auto referrer = g_service->LoginWithDeviceId("fuzz-referrer", true).value();
  g_referrerTicket = referrer.sessionTicket;
  g_referrerId = referrer.result.playerId;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  // The clock moves forward by up to a day, so every hour of the rule and new days come up.
  g_now += in.ConsumeIntegralInRange<int64_t>(0, 86'400) * 1'000'000;

  cloud::FunctionCall call;
  const char* const functions[] = {"updateBotStat", "RedeemReferral", "getTimeAndOffer"};
  call.functionName = in.ConsumeIntegralInRange<int>(0, 15) == 0
                          ? in.ConsumeRandomLengthString(20)
                          : functions[in.ConsumeIntegralInRange<size_t>(0, std::size(functions) - 1)];
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      call.revision = 18;
      break;
    case 1:
      call.revision = in.ConsumeIntegral<int>();
      break;
    default:
      break;
  }
  call.recordEvent = in.ConsumeBool();
  call.parameterJson = Parameters(in);

  const int64_t pointsBefore = Stat(g_ticket, "BingoPoints");
  const int64_t referralsBefore = Stat(g_referrerTicket, "Referrals");
  auto outcome = g_service->ExecuteFunction(g_ticket, call);
  if (!outcome.ok()) {
    FUZZ_CHECK(outcome.error().httpStatus >= 400 && outcome.error().httpStatus < 500);
  }
  FUZZ_CHECK(Stat(g_ticket, "BingoPoints") == pointsBefore);
  FUZZ_CHECK(Stat(g_referrerTicket, "Referrals") <= 1);
  FUZZ_CHECK(Stat(g_referrerTicket, "Referrals") >= referralsBefore);
  // Three opponents in each of the rule's two bands of hours a day, 5000 points each at most.
  FUZZ_CHECK(OpponentPoints() <= 2 * 3 * 5000);
  return 0;
}
