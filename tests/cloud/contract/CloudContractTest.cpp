// The cloud's contract, the same for every way in (CloudWays): in-process over SQLite, HTTP
// against a served cloud, and whatever else registers itself. Every case states the answers
// the game relies on, so a way that differs in a value, an order or an error fails here.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "CloudWay.h"
#include "cloud/core/DevFacebookTokens.h"
#include "cloud/core/FunctionTexts.h"
#include "cloud/core/UtcTime.h"
#include "engine/core/MainThread.h"

namespace cloud {
namespace {

// Holds the outcome of one asynchronous call. The success and failure callbacks both raise the
// same counter, so done() turns true whichever of them runs, and value or error then tells which
// one it was.
template <class T>
struct Reply {
  std::optional<T> value;
  std::optional<CloudError> error;
  int answers = 0;
  bool done() const { return answers > 0; }
};

// The parameter is the name of a registered way, so each case runs once per way. Every run gets
// its own directory, clock, way and clients, and no case depends on data another one left behind.
class CloudContractTest : public ::testing::TestWithParam<std::string> {
 protected:
  // The environment has to be complete before the factory is called at the end, because the way is
  // built from it: directory, settings and clock first, then the way.
  void SetUp() override {
    std::random_device seed;
    // Two random numbers in the name keep test processes that run side by side out of each other's
    // directory.
    env.dir = std::filesystem::temp_directory_path() /
              ("cloud_contract_" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(env.dir);
    // A fixed seed, so whatever the way draws from it does not change from run to run.
    env.settings.randomSeed = 99;
    // Noon UTC on 1 May 2024, in microseconds. Later cases count on this hour: the profile's
    // creation time, the board of that day, the time text 12:01:30 and the opponents' rule for
    // 12:00 all follow from it.
    now = UtcTime::UnixSeconds(2024, 5, 1, 12) * 1'000'000;
    // The clock reads the fixture's field on each call, so a case moves the cloud's time just by
    // assigning to it, with no waiting.
    env.clock = [this] { return now.load(); };
    engine::MainThread::Clear();
    way = CloudWays().at(GetParam())(env);
  }
  // The order matters. Clients go first, then the answers still queued are run while the way
  // exists, then the way itself goes, and the second clearing drops what its shutdown may have
  // queued. The directory is removed last, when the way no longer needs its files.
  void TearDown() override {
    clients.clear();
    engine::MainThread::Drain();
    way.reset();
    engine::MainThread::Clear();
    // With an error code passed in, a failed removal does not throw, so a leftover file cannot
    // fail a case that passed.
    std::error_code ec;
    std::filesystem::remove_all(env.dir, ec);
  }

  // The reference stays valid when more clients are added, since the vector moves only the owning
  // pointers and not the clients. It ends with TearDown, which clears the vector.
  Client& NewClient() {
    clients.push_back(way->NewClient());
    return *clients.back();
  }

  // Runs the main thread's queue until `done` holds (the bound only stops a broken build from
  // hanging; nothing depends on how fast an answer comes).
  template <class Pred>
  bool DrainUntil(Pred done) {
    // 20000 turns with a sleep of at least 1 ms each give a slow way 20 seconds or more before the
    // wait counts as failed.
    for (int i = 0; i < 20000; ++i) {
      engine::MainThread::Drain();
      // Checked right after draining, so an answer that is already queued is seen on the first
      // turn without any sleep.
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // Makes one call and waits for its single answer.
  template <class T, class Start>
  Reply<T> Ask(Start start) {
    // Shared with both callbacks, so an answer that arrives after the wait was given up still
    // writes to live memory and not to a stack frame that is gone.
    auto reply = std::make_shared<Reply<T>>();
    start(
        [reply](const T& v) {
          reply->value = v;
          ++reply->answers;
        },
        [reply](const CloudError& e) {
          reply->error = e;
          ++reply->answers;
        });
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and this
    // function must return one. After a timeout the caller gets a reply with neither value nor
    // error.
    EXPECT_TRUE(DrainUntil([&] { return reply->done(); })) << "no answer";
    return *reply;
  }
  // Fits calls whose success carries no value into Ask: the inner lambda takes no argument and
  // passes on an Empty. Callers then look only at the error.
  Reply<Empty> AskDone(const std::function<void(Client::Done, Client::Failed)>& start) {
    return Ask<Empty>([&](auto ok, auto fail) { start([ok] { ok(Empty{}); }, fail); });
  }

  // Passes create as true, so a device id used for the first time makes an account and a repeated
  // one returns to it. On failure the test is marked failed and the id comes back empty.
  std::string Login(Client& client, const std::string& device) {
    auto r = Ask<LoginResult>([&](auto ok, auto fail) { client.LoginWithDeviceId(device, true, ok, fail); });
    EXPECT_TRUE(r.value.has_value()) << (r.error ? r.error->code : "");
    return r.value ? r.value->playerId : std::string();
  }
  // Adds to the player's daily sum and does not replace it: posting 30 and then 12 leaves 42.
  void Post(Client& client, int points) {
    auto r = AskDone([&](auto ok, auto fail) {
      client.UpdatePlayerStatistics({{"BingoPoints", points}}, ok, fail);
    });
    // Reading the code here is fine although a good reply has no error: GoogleTest evaluates the
    // streamed message only when the check fails.
    EXPECT_FALSE(r.error) << r.error->code;
  }
  void Name(Client& client, const std::string& name) {
    auto r = Ask<std::string>([&](auto ok, auto fail) { client.UpdateDisplayName(name, ok, fail); });
    EXPECT_FALSE(r.error) << r.error->code;
  }
  // Turns a board into one line, so a single comparison covers positions, names, values and order.
  // Each entry ends with a space, as in "0:Bob=20 1:Ann=10 ", and a player without a display name
  // shows as "-".
  static std::string Entries(const Leaderboard& board) {
    std::string text;
    for (const auto& e : board.entries)
      text += std::to_string(e.position) + ":" + e.displayName.value_or("-") + "=" +
              std::to_string(e.statValue) + " ";
    return text;
  }
  // Positions count from 0. A refused call comes back as an empty board, so its entries read as an
  // empty text.
  Leaderboard Top(Client& client, int start, int count) {
    auto r = Ask<Leaderboard>(
        [&](auto ok, auto fail) { client.GetLeaderboard("BingoPoints", start, count, ok, fail); });
    return r.value.value_or(Leaderboard{});
  }
  // The count is the size of the whole window including the player, not the number of neighbours
  // on each side.
  Leaderboard Around(Client& client, int count) {
    auto r = Ask<Leaderboard>(
        [&](auto ok, auto fail) { client.GetLeaderboardAroundPlayer("BingoPoints", count, ok, fail); });
    return r.value.value_or(Leaderboard{});
  }

  // Handed to the way's factory in SetUp. Cases read its settings again later, for the session
  // lifetime and for signing sign-in tokens that the cloud accepts.
  WayEnvironment env;
  // Microseconds since 1970. Atomic, because a way may read the clock on another thread while the
  // case moves it.
  std::atomic<int64_t> now{0};
  std::unique_ptr<CloudWay> way;
  // Declared after the way, so even plain member destruction, which runs in reverse order, ends
  // the clients before the way they came from.
  std::vector<std::unique_ptr<Client>> clients;
};

TEST_P(CloudContractTest, ADeviceLoginCreatesTheAccountOnceAndFindsItAfter) {
  Client& first = NewClient();
  auto created =
      Ask<LoginResult>([&](auto ok, auto fail) { first.LoginWithDeviceId("device-1", true, ok, fail); });
  ASSERT_TRUE(created.value);
  EXPECT_TRUE(created.value->newlyCreated);
  EXPECT_EQ(created.value->playerId.size(), 16u);
  EXPECT_TRUE(first.IsLoggedIn());
  EXPECT_EQ(first.PlayerId(), created.value->playerId);

  // Logs in with create set to false, so success can only mean that the first login stored the
  // account.
  Client& second = NewClient();
  auto found =
      Ask<LoginResult>([&](auto ok, auto fail) { second.LoginWithDeviceId("device-1", false, ok, fail); });
  ASSERT_TRUE(found.value);
  EXPECT_FALSE(found.value->newlyCreated);
  EXPECT_EQ(found.value->playerId, created.value->playerId);

  struct Case {
    const char* name;
    std::string device;
    bool create;
    int status;
    const char* code;
  };
  // A well-formed but unknown id is a 404, a malformed one a 400 even when creating is allowed. In
  // the control character case the escape stops at the i, which is no hex digit, so the id is
  // "dev", the byte 1 and "ice".
  const Case refused[] = {
      {"unknown device without create", "device-2", false, 404, "AccountNotFound"},
      {"empty device id", "", true, 400, "InvalidParams"},
      {"control character", std::string("dev\x01ice"), true, 400, "InvalidParams"},
      {"too long", std::string(129, 'd'), true, 400, "InvalidParams"},
  };
  for (const auto& c : refused) {
    // A new client for each case, so the login check at the end cannot be met or spoiled by an
    // earlier case.
    Client& client = NewClient();
    auto r =
        Ask<LoginResult>([&](auto ok, auto fail) { client.LoginWithDeviceId(c.device, c.create, ok, fail); });
    ASSERT_TRUE(r.error) << c.name;
    EXPECT_EQ(r.error->httpStatus, c.status) << c.name;
    EXPECT_EQ(r.error->code, c.code) << c.name;
    EXPECT_FALSE(client.IsLoggedIn()) << c.name;
  }
}

TEST_P(CloudContractTest, EveryPlayerCallWithoutALoginAnswersNotAuthenticated) {
  Client& client = NewClient();
  std::vector<std::pair<std::string, CloudError>> errors;
  // Makes one failure callback per call, tagged with the call's name. All of them append to the
  // same list, which therefore records the order of the answers as well as their content.
  auto failed = [&](const char* name) {
    return [&errors, name](const CloudError& e) { errors.emplace_back(name, e); };
  };
  // Generic, so one lambda fits the success callback of every result type here. Calls that succeed
  // without a value need the other one, which takes no argument.
  auto any = [](const auto&) { ADD_FAILURE() << "answered without a login"; };
  auto none = [] { ADD_FAILURE() << "answered without a login"; };
  client.GetUserData("", any, failed("GetUserData"));
  client.UpdateUserData({{"k", "v"}}, none, failed("UpdateUserData"));
  client.GetPlayerProfile("", any, failed("GetPlayerProfile"));
  client.UpdateDisplayName("Rosalind", any, failed("UpdateDisplayName"));
  client.GetPlayerStatistics(any, failed("GetPlayerStatistics"));
  client.UpdatePlayerStatistics({{"BingoPoints", 1}}, none, failed("UpdatePlayerStatistics"));
  client.GetLeaderboard("BingoPoints", 0, 10, any, failed("GetLeaderboard"));
  client.GetLeaderboardAroundPlayer("BingoPoints", 10, any, failed("GetLeaderboardAroundPlayer"));
  client.GetUserInventory(any, failed("GetUserInventory"));
  client.ConsumeItem("0000000000000000", 1, any, failed("ConsumeItem"));
  client.ExecuteFunction({"getTimeAndOffer", "", std::nullopt, false}, any, failed("ExecuteFunction"));
  // The eleven calls above were all started without waiting in between. A call added there must
  // also raise this number and get its place in the list of names below.
  ASSERT_TRUE(DrainUntil([&] { return errors.size() == 11; }));
  const char* order[] = {"GetUserData",         "UpdateUserData",
                         "GetPlayerProfile",    "UpdateDisplayName",
                         "GetPlayerStatistics", "UpdatePlayerStatistics",
                         "GetLeaderboard",      "GetLeaderboardAroundPlayer",
                         "GetUserInventory",    "ConsumeItem",
                         "ExecuteFunction"};
  for (size_t i = 0; i < errors.size(); ++i) {
    EXPECT_EQ(errors[i].first, order[i]) << "answered in call order";
    EXPECT_EQ(errors[i].second.httpStatus, 401) << order[i];
    EXPECT_EQ(errors[i].second.code, "NotAuthenticated") << order[i];
  }

  // Forgetting a login has to bring the client back to the same state as one that never logged in:
  // no player id, and the same refusal.
  Login(client, "device-1");
  client.ForgetLogin();
  EXPECT_FALSE(client.IsLoggedIn());
  EXPECT_EQ(client.PlayerId(), "");
  auto after =
      Ask<std::vector<StatisticValue>>([&](auto ok, auto fail) { client.GetPlayerStatistics(ok, fail); });
  ASSERT_TRUE(after.error);
  EXPECT_EQ(after.error->code, "NotAuthenticated");
}

TEST_P(CloudContractTest, UserDataKeepsKeyOrderLimitsAndOwnership) {
  Client& a = NewClient();
  Client& b = NewClient();
  Login(a, "device-a");
  std::string bId = Login(b, "device-b");
  ASSERT_FALSE(AskDone([&](auto ok, auto fail) {
                 a.UpdateUserData({{"nGems", "10"}, {"Collections", "x"}}, ok, fail);
               }).error);
  // Overwrites one key and adds another. The expected order below shows that nGems keeps its first
  // place with the new value 12, so entries are listed by when their key was first written, not by
  // last change or alphabet.
  ASSERT_FALSE(AskDone([&](auto ok, auto fail) {
                 a.UpdateUserData({{"nKeys", "3"}, {"nGems", "12"}}, ok, fail);
               }).error);
  auto data = Ask<std::vector<UserDataEntry>>([&](auto ok, auto fail) { a.GetUserData("", ok, fail); });
  ASSERT_TRUE(data.value);
  ASSERT_EQ(data.value->size(), 3u);
  EXPECT_EQ((*data.value)[0].key, "nGems");
  EXPECT_EQ((*data.value)[0].value, "12");
  EXPECT_EQ((*data.value)[1].key, "Collections");
  EXPECT_EQ((*data.value)[2].key, "nKeys");

  // User data is private: even a logged-in player who knows the other's id gets a 403.
  auto other = Ask<std::vector<UserDataEntry>>([&](auto ok, auto fail) { a.GetUserData(bId, ok, fail); });
  ASSERT_TRUE(other.error);
  EXPECT_EQ(other.error->httpStatus, 403);
  EXPECT_EQ(other.error->code, "NotAllowed");

  std::vector<UserDataEntry> tooMany;
  for (int i = 0; i < 17; ++i) tooMany.push_back({"k" + std::to_string(i), "v"});
  struct Case {
    const char* name;
    std::vector<UserDataEntry> data;
    // The entry that the error's details must contain: "Data" when the set or a key is at fault,
    // the key's own name when its value is.
    const char* detailKey;
  };
  // The sizes sit just past what is allowed to be refused: 17 keys in one call and a value of
  // 100001 characters. The bytes ff and fe never occur in UTF-8.
  const Case refused[] = {
      {"no key", {}, "Data"},
      {"too many at once", tooMany, "Data"},
      {"bad key characters", {{"bad key", "v"}}, "Data"},
      {"value not UTF-8", {{"nGems", std::string("\xff\xfe")}}, "nGems"},
      {"value too long", {{"nGems", std::string(100'001, 'x')}}, "nGems"},
  };
  for (const auto& c : refused) {
    auto r = AskDone([&](auto ok, auto fail) { a.UpdateUserData(c.data, ok, fail); });
    ASSERT_TRUE(r.error) << c.name;
    EXPECT_EQ(r.error->httpStatus, 400) << c.name;
    EXPECT_EQ(r.error->code, "InvalidParams") << c.name;
    EXPECT_EQ(r.error->details.count(c.detailKey), 1u) << c.name;
  }
  auto unchanged = Ask<std::vector<UserDataEntry>>([&](auto ok, auto fail) { a.GetUserData("", ok, fail); });
  ASSERT_TRUE(unchanged.value);
  EXPECT_EQ(unchanged.value->size(), 3u) << "a refused write changes nothing";
}

TEST_P(CloudContractTest, DisplayNamesAndProfiles) {
  Client& a = NewClient();
  Client& b = NewClient();
  std::string aId = Login(a, "device-a");
  Login(b, "device-b");
  struct Case {
    std::string name;
    const char* code;
  };
  // A null code marks a name that must be accepted. Two letters are too few and sixteen too many,
  // and the reserved words are refused in capitals too. The last row must stay an accepted one,
  // because the profile checks below expect that name.
  const Case cases[] = {{"Rosalind", nullptr},
                        {"ab", "InvalidDisplayName"},
                        {std::string(16, 'n'), "InvalidDisplayName"},
                        {"Player", "NameNotAllowed"},
                        {"BINGO", "NameNotAllowed"},
                        {"Zoë Ünal", nullptr}};
  for (const auto& c : cases) {
    auto r = Ask<std::string>([&](auto ok, auto fail) { a.UpdateDisplayName(c.name, ok, fail); });
    if (c.code) {
      ASSERT_TRUE(r.error) << c.name;
      EXPECT_EQ(r.error->httpStatus, 400) << c.name;
      EXPECT_EQ(r.error->code, c.code) << c.name;
    } else {
      ASSERT_TRUE(r.value) << c.name;
      EXPECT_EQ(*r.value, c.name);
    }
  }
  // An empty id asks for the caller's own profile.
  auto own = Ask<PlayerProfile>([&](auto ok, auto fail) { a.GetPlayerProfile("", ok, fail); });
  ASSERT_TRUE(own.value);
  EXPECT_EQ(own.value->playerId, aId);
  EXPECT_EQ(own.value->displayName, std::optional<std::string>("Zoë Ünal"));
  // The clock has not moved since SetUp, so the creation time is exactly noon.
  EXPECT_EQ(own.value->createdUnixSeconds, UtcTime::UnixSeconds(2024, 5, 1, 12));

  auto seen = Ask<PlayerProfile>([&](auto ok, auto fail) { b.GetPlayerProfile(aId, ok, fail); });
  ASSERT_TRUE(seen.value) << "profiles are public";
  EXPECT_EQ(seen.value->displayName, own.value->displayName);
  // Has the usual 16 characters but belongs to nobody, so the answer is a missing account and not
  // a malformed request.
  auto missing =
      Ask<PlayerProfile>([&](auto ok, auto fail) { b.GetPlayerProfile("0123456789ABCDEF", ok, fail); });
  ASSERT_TRUE(missing.error);
  EXPECT_EQ(missing.error->httpStatus, 404);
  EXPECT_EQ(missing.error->code, "AccountNotFound");
}

TEST_P(CloudContractTest, StatisticsSumPointsAndRefuseWhatAPlayerMayNotPost) {
  Client& a = NewClient();
  Login(a, "device-a");
  Post(a, 30);
  Post(a, 12);
  // These two are not summed as the points are: AppVersion goes from 7 to 8 and must read 8, not
  // 15. OnlinePlayers is absent from the second call and must keep its 3.
  ASSERT_FALSE(AskDone([&](auto ok, auto fail) {
                 a.UpdatePlayerStatistics({{"AppVersion", 7}, {"OnlinePlayers", 3}}, ok, fail);
               }).error);
  ASSERT_FALSE(AskDone([&](auto ok, auto fail) {
                 a.UpdatePlayerStatistics({{"AppVersion", 8}}, ok, fail);
               }).error);
  auto stats = Ask<std::vector<StatisticValue>>([&](auto ok, auto fail) { a.GetPlayerStatistics(ok, fail); });
  ASSERT_TRUE(stats.value);
  std::map<std::string, StatisticValue> byName;
  // Looking up a missing name in this map yields a default entry, so an absent statistic shows up
  // as a wrong value and not as a crash.
  for (const auto& s : *stats.value) byName[s.name] = s;
  EXPECT_EQ(byName["BingoPoints"].value, 42);
  // The daily statistic's version is the number of days since 1970, here 19844 for 1 May 2024.
  EXPECT_EQ(byName["BingoPoints"].version, static_cast<int>(UtcTime::UnixSeconds(2024, 5, 1) / 86400));
  EXPECT_EQ(byName["AppVersion"].value, 8) << "kept as the last value";
  EXPECT_EQ(byName["OnlinePlayers"].value, 3);

  struct Case {
    const char* name;
    std::vector<StatisticUpdate> updates;
  };
  // The last row pairs a valid update with an unknown name. The whole call must be refused, so the
  // 5 points may not be added either.
  const Case refused[] = {
      {"Referrals is the cloud's", {{"Referrals", 1}}},
      {"unknown name", {{"Gold", 1}}},
      {"negative", {{"BingoPoints", -5}}},
      {"forged size", {{"BingoPoints", 10'000'001}}},
      {"all or none", {{"BingoPoints", 5}, {"Gold", 1}}},
  };
  for (const auto& c : refused) {
    auto r = AskDone([&](auto ok, auto fail) { a.UpdatePlayerStatistics(c.updates, ok, fail); });
    ASSERT_TRUE(r.error) << c.name;
    EXPECT_EQ(r.error->httpStatus, 400) << c.name;
    EXPECT_EQ(r.error->code, "InvalidStatistic") << c.name;
    EXPECT_FALSE(r.error->details.empty()) << c.name;
  }
  // The sum must still be 42; a half-applied mixed update would make it 47.
  auto after = Ask<std::vector<StatisticValue>>([&](auto ok, auto fail) { a.GetPlayerStatistics(ok, fail); });
  ASSERT_TRUE(after.value);
  for (const auto& s : *after.value) {
    if (s.name == "BingoPoints") {
      EXPECT_EQ(s.value, 42);
    }
  }
}

TEST_P(CloudContractTest, BoardsRankByValueThenByWhoGotThereFirst) {
  Client& a = NewClient();
  Client& b = NewClient();
  Client& c = NewClient();
  Client& d = NewClient();
  Login(a, "device-a");
  Login(b, "device-b");
  Login(c, "device-c");
  Login(d, "device-d");
  Name(a, "Ann");
  Name(b, "Bob");
  Name(c, "Cyd");
  // The order of these posts is part of the case: Ann reaches 10 before Cyd, and that alone places
  // her higher.
  Post(a, 10);
  Post(b, 20);
  Post(c, 10);  // ties with Ann, who was there first
  EXPECT_EQ(Entries(Top(d, 0, 10)), "0:Bob=20 1:Ann=10 2:Cyd=10 ");
  EXPECT_EQ(Entries(Top(d, 1, 1)), "1:Ann=10 ");
  // Cyd is last at position 2, so a window of three centred on that place would run past the end.
  // It is shifted to cover 0 to 2 and still holds three entries.
  EXPECT_EQ(Entries(Around(c, 3)), "0:Bob=20 1:Ann=10 2:Cyd=10 ") << "moved up at the bottom";
  EXPECT_EQ(Entries(Around(b, 2)), "0:Bob=20 1:Ann=10 ") << "moved down at the top";
  EXPECT_EQ(Entries(Around(d, 3)), "") << "a player not on the board";
  // 10 + 15 = 25 lifts Cyd over Bob's 20, so from last place to first.
  Post(c, 15);
  EXPECT_EQ(Entries(Top(d, 0, 10)), "0:Cyd=25 1:Bob=20 2:Ann=10 ");
  EXPECT_EQ(Top(d, 0, 10).version, static_cast<int>(UtcTime::UnixSeconds(2024, 5, 1) / 86400));

  // One second past midnight UTC is enough to turn the day number from 19844 to 19845. The login
  // made at noon has to outlast this jump of twelve hours, since the same client asks again.
  now = UtcTime::UnixSeconds(2024, 5, 2, 0, 0, 1) * 1'000'000;  // the next day: a new, empty daily board
  Leaderboard tomorrow = Top(d, 0, 10);
  EXPECT_EQ(Entries(tomorrow), "");
  EXPECT_EQ(tomorrow.version, static_cast<int>(UtcTime::UnixSeconds(2024, 5, 2) / 86400));

  struct Case {
    const char* name;
    std::string stat;
    int start;
    int count;
    int status;
    const char* code;
  };
  // An unknown board is a 404, while a bad range on a known board is a 400. A count of 101 is
  // already too many.
  const Case refused[] = {
      {"unknown statistic", "Gold", 0, 10, 404, "StatisticNotFound"},
      {"negative start", "BingoPoints", -1, 10, 400, "InvalidParams"},
      {"no results asked", "BingoPoints", 0, 0, 400, "InvalidParams"},
      {"too many asked", "BingoPoints", 0, 101, 400, "InvalidParams"},
  };
  for (const auto& k : refused) {
    auto r =
        Ask<Leaderboard>([&](auto ok, auto fail) { d.GetLeaderboard(k.stat, k.start, k.count, ok, fail); });
    ASSERT_TRUE(r.error) << k.name;
    EXPECT_EQ(r.error->httpStatus, k.status) << k.name;
    EXPECT_EQ(r.error->code, k.code) << k.name;
  }
}

TEST_P(CloudContractTest, InventoryItemsAreConsumedByTheirOwnerOnly) {
  Client& a = NewClient();
  Client& b = NewClient();
  std::string aId = Login(a, "device-a");
  Login(b, "device-b");
  // The item comes from the operator's side of the way, so the case knows its id and its three
  // uses before any player touches it.
  auto granted = way->Operator().GrantItem(aId, "ratingBonus", "for rating", 3);
  ASSERT_TRUE(granted.ok());
  const std::string instance = granted.value().itemInstanceId;

  auto items = Ask<std::vector<ItemInstance>>([&](auto ok, auto fail) { a.GetUserInventory(ok, fail); });
  ASSERT_TRUE(items.value);
  ASSERT_EQ(items.value->size(), 1u);
  EXPECT_EQ((*items.value)[0].itemId, "ratingBonus");
  EXPECT_EQ((*items.value)[0].annotation, "for rating");
  EXPECT_EQ((*items.value)[0].remainingUses, 3);

  struct Case {
    const char* name;
    Client* who;
    int count;
    int status;
    const char* code;
    // Compared only for steps that are accepted; in the refused rows it is a filler.
    int left;
  };
  // The steps share one item and must run in this order. The first three are refused and take
  // nothing from its 3 uses, then 1 leaves 2, then 2 leaves 0, and the next try finds no item.
  // Another player's item gets the same answer as one that does not exist.
  const Case steps[] = {
      {"another player's item", &b, 1, 404, "ItemNotFound", 0},
      {"no use", &a, 0, 400, "InvalidParams", 0},
      {"more than left", &a, 4, 400, "NotEnoughUses", 0},
      {"one use", &a, 1, 200, nullptr, 2},
      {"the rest", &a, 2, 200, nullptr, 0},
      {"gone after the last use", &a, 1, 404, "ItemNotFound", 0},
  };
  for (const auto& c : steps) {
    auto r = Ask<ConsumeResult>([&](auto ok, auto fail) { c.who->ConsumeItem(instance, c.count, ok, fail); });
    if (c.code) {
      ASSERT_TRUE(r.error) << c.name;
      EXPECT_EQ(r.error->httpStatus, c.status) << c.name;
      EXPECT_EQ(r.error->code, c.code) << c.name;
    } else {
      ASSERT_TRUE(r.value) << c.name;
      EXPECT_EQ(r.value->itemInstanceId, instance);
      EXPECT_EQ(r.value->remainingUses, c.left) << c.name;
    }
  }
  // Using up the last use removes the item from the list; it does not stay there with 0 uses.
  auto empty = Ask<std::vector<ItemInstance>>([&](auto ok, auto fail) { a.GetUserInventory(ok, fail); });
  ASSERT_TRUE(empty.value);
  EXPECT_TRUE(empty.value->empty());
}

TEST_P(CloudContractTest, ServerFunctionsAnswerTheCloudsTimeAndOffer) {
  Client& a = NewClient();
  Login(a, "device-a");
  // Ninety seconds past noon, which gives the 12:01:30 expected in the first log line.
  now += 90LL * 1'000'000;
  ASSERT_TRUE(way->Operator().SetSpecialDayOffer("live-Spring-100-5-4.99-50").ok());
  // Without a revision the call runs the current one, 18. The time and the offer are read from the
  // log lines, in that order: time first, offer second.
  auto r = Ask<FunctionResult>([&](auto ok, auto fail) {
    a.ExecuteFunction({"getTimeAndOffer", "", std::nullopt, false}, ok, fail);
  });
  ASSERT_TRUE(r.value);
  EXPECT_EQ(r.value->functionName, "getTimeAndOffer");
  EXPECT_EQ(r.value->revision, 18);
  ASSERT_EQ(r.value->logs.size(), 2u);
  EXPECT_EQ(r.value->logs[0].level, "Info");
  EXPECT_EQ(r.value->logs[0].message, "2024-05-01T12:01:30Z") << "the cloud's clock, not the device's";
  EXPECT_EQ(r.value->logs[1].level, "Debug");
  EXPECT_EQ(r.value->logs[1].message, "live-Spring-100-5-4.99-50");

  struct Case {
    const char* name;
    FunctionCall call;
    int status;
    const char* code;
  };
  // The text "[1]" is valid JSON but an array, so it tests the demand for an object and not just
  // the parsing.
  const Case refused[] = {
      {"unknown function", {"mintGems", "", std::nullopt, false}, 404, "FunctionNotFound"},
      {"another revision", {"getTimeAndOffer", "", 3, false}, 400, "RevisionNotFound"},
      {"parameter not an object", {"RedeemReferral", "[1]", std::nullopt, false}, 400, "InvalidParams"},
  };
  for (const auto& c : refused) {
    auto e = Ask<FunctionResult>([&](auto ok, auto fail) { a.ExecuteFunction(c.call, ok, fail); });
    ASSERT_TRUE(e.error) << c.name;
    EXPECT_EQ(e.error->httpStatus, c.status) << c.name;
    EXPECT_EQ(e.error->code, c.code) << c.name;
  }
}

TEST_P(CloudContractTest, AnExpiredSessionEndsTheLoginState) {
  Client& a = NewClient();
  Login(a, "device-a");
  // One second beyond the lifetime, turned from seconds into the clock's microseconds.
  now += (env.settings.sessionLifetimeSeconds + 1) * 1'000'000;
  auto r = Ask<std::vector<ItemInstance>>([&](auto ok, auto fail) { a.GetUserInventory(ok, fail); });
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->httpStatus, 401);
  EXPECT_EQ(r.error->code, "SessionExpired");
  // The client has to drop its login by itself on this answer; nobody called ForgetLogin. The code
  // differs from that of a client that never logged in, although both are a 401.
  EXPECT_FALSE(a.IsLoggedIn());
  Login(a, "device-a");
  EXPECT_TRUE(a.IsLoggedIn());
}

TEST_P(CloudContractTest, ManyCallsAreAnsweredOnceEachInCallOrder) {
  Client& a = NewClient();
  Login(a, "device-a");
  std::vector<int> answered;
  const int kCalls = 40;
  for (int i = 0; i < kCalls; ++i) {
    // Takes any arguments, so it serves as success and as failure callback alike. This case looks
    // at the number and order of answers, and an error counts as one too.
    auto mark = [&answered, i](const auto&...) { answered.push_back(i); };
    // Mixes a write, two kinds of read and the reachability check, so the order has to hold across
    // different calls and not only within one kind.
    switch (i % 4) {
      case 0:
        a.UpdatePlayerStatistics(
            {{"BingoPoints", 1}}, [&answered, i] { answered.push_back(i); }, mark);
        break;
      case 1:
        a.GetPlayerStatistics(mark, mark);
        break;
      case 2:
        a.GetLeaderboardAroundPlayer("BingoPoints", 5, mark, mark);
        break;
      case 3:
        a.IsReachable(mark);
        break;
    }
  }
  // At least, not exactly: a doubled answer then ends the wait and is caught by the exact count
  // below.
  ASSERT_TRUE(DrainUntil([&] { return answered.size() >= kCalls; }));
  // Anything late or doubled would show up over a few more drains.
  for (int i = 0; i < 20; ++i) {
    engine::MainThread::Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(answered.size(), static_cast<size_t>(kCalls));
  for (int i = 0; i < kCalls; ++i) EXPECT_EQ(answered[i], i);
  // Every fourth of the 40 calls posts one point, which makes 10. As errors were counted as
  // answers above, this is what shows that each write took effect once.
  EXPECT_EQ(Entries(Top(a, 0, 1)), "0:-=10 ");
}

TEST_P(CloudContractTest, AFacebookLoginFollowsThePlayerToAnotherDevice) {
  // Token expiry is reckoned from the test's clock, not the machine's, because that is the time
  // the cloud is given.
  int64_t nowSeconds = UtcTime::SecondsOfMicros(now);
  std::string token = DevFacebookTokens::Sign("fb-1001", "Rosa", nowSeconds + 3600, env.settings);
  Client& phone = NewClient();
  auto first = Ask<LoginResult>([&](auto ok, auto fail) { phone.LoginWithFacebook(token, true, ok, fail); });
  ASSERT_TRUE(first.value);
  EXPECT_TRUE(first.value->newlyCreated);
  ASSERT_FALSE(AskDone([&](auto ok, auto fail) { phone.UpdateUserData({{"nGems", "77"}}, ok, fail); }).error);

  // Another client with the same token and create set to false must reach the same player and the
  // data saved on the phone.
  Client& tablet = NewClient();
  auto second =
      Ask<LoginResult>([&](auto ok, auto fail) { tablet.LoginWithFacebook(token, false, ok, fail); });
  ASSERT_TRUE(second.value);
  EXPECT_EQ(second.value->playerId, first.value->playerId);
  auto data = Ask<std::vector<UserDataEntry>>([&](auto ok, auto fail) { tablet.GetUserData("", ok, fail); });
  ASSERT_TRUE(data.value);
  ASSERT_EQ(data.value->size(), 1u);
  EXPECT_EQ((*data.value)[0].value, "77");

  // A copy of the cloud's settings with only the key changed, so the signature is the one thing
  // wrong with the first token below.
  CloudSettings forger = env.settings;
  forger.facebookSigningKey = "not-the-cloud's-key";
  struct Case {
    const char* name;
    std::string token;
  };
  // The expired token is correctly signed and just one second too old. All three must give the
  // same answer, even though creating an account is allowed.
  const Case refused[] = {
      {"signed with another key", DevFacebookTokens::Sign("fb-1001", "Rosa", nowSeconds + 3600, forger)},
      {"expired", DevFacebookTokens::Sign("fb-1001", "Rosa", nowSeconds - 1, env.settings)},
      {"not a token", "hello"},
  };
  for (const auto& c : refused) {
    Client& client = NewClient();
    auto r = Ask<LoginResult>([&](auto ok, auto fail) { client.LoginWithFacebook(c.token, true, ok, fail); });
    ASSERT_TRUE(r.error) << c.name;
    EXPECT_EQ(r.error->httpStatus, 401) << c.name;
    EXPECT_EQ(r.error->code, "InvalidToken") << c.name;
  }
}

TEST_P(CloudContractTest, SqlLikeTextIsKeptAsPlainText) {
  const std::string sql = "x'); DROP TABLE accounts; --";
  Client& a = NewClient();
  Client& b = NewClient();
  // Pasted into a query, this device id would make the condition true for every row. Kept as text
  // it is an ordinary id with an account of its own.
  std::string aId = Login(a, "' OR '1'='1");
  std::string bId = Login(b, "device-b");
  EXPECT_NE(aId, bId);
  ASSERT_FALSE(AskDone([&](auto ok, auto fail) { a.UpdateUserData({{"nGems", sql}}, ok, fail); }).error);
  Name(a, "a'--;DROP");
  auto data = Ask<std::vector<UserDataEntry>>([&](auto ok, auto fail) { a.GetUserData("", ok, fail); });
  ASSERT_TRUE(data.value);
  EXPECT_EQ(data.value->at(0).value, sql);
  auto profile = Ask<PlayerProfile>([&](auto ok, auto fail) { b.GetPlayerProfile(aId, ok, fail); });
  ASSERT_TRUE(profile.value);
  EXPECT_EQ(profile.value->displayName, std::optional<std::string>("a'--;DROP"));
  // Each text is used as a player id, an item id and a board name. It must simply match nothing,
  // which is a not-found answer and neither a match nor a server error.
  for (const std::string& text : {sql, std::string("' OR 1=1 --")}) {
    auto other = Ask<PlayerProfile>([&](auto ok, auto fail) { b.GetPlayerProfile(text, ok, fail); });
    ASSERT_TRUE(other.error) << text;
    EXPECT_EQ(other.error->httpStatus, 404) << text;
    auto item = Ask<ConsumeResult>([&](auto ok, auto fail) { b.ConsumeItem(text, 1, ok, fail); });
    ASSERT_TRUE(item.error) << text;
    EXPECT_EQ(item.error->code, "ItemNotFound") << text;
    auto board = Ask<Leaderboard>([&](auto ok, auto fail) { b.GetLeaderboard(text, 0, 10, ok, fail); });
    ASSERT_TRUE(board.error) << text;
    EXPECT_EQ(board.error->code, "StatisticNotFound") << text;
  }
  // The remaining text fields: user data keys, function names and arguments, sign-in tokens.
  auto key = AskDone([&](auto ok, auto fail) { a.UpdateUserData({{sql, "1"}}, ok, fail); });
  ASSERT_TRUE(key.error);
  EXPECT_EQ(key.error->code, "InvalidParams");
  auto function = Ask<FunctionResult>([&](auto ok, auto fail) {
    a.ExecuteFunction({sql, "", std::nullopt, false}, ok, fail);
  });
  ASSERT_TRUE(function.error);
  EXPECT_EQ(function.error->code, "FunctionNotFound");
  // The braces build an object with one member, and dump() escapes what needs it, so the function
  // receives well-formed JSON with the odd text inside.
  nlohmann::json argument{{"referralCode", sql}};
  auto referral = Ask<FunctionResult>([&](auto ok, auto fail) {
    a.ExecuteFunction({"RedeemReferral", argument.dump(), std::nullopt, false}, ok, fail);
  });
  // The call itself succeeds here. A code the function cannot read is reported in its result text,
  // not through the failure callback.
  ASSERT_TRUE(referral.value) << "an unreadable code is the function's own answer";
  EXPECT_EQ(referral.value->functionResult, std::optional<std::string>(FunctionTexts::kReferralUnreadable));
  for (int kind = 0; kind < 2; ++kind) {
    Client& c = NewClient();
    auto r = Ask<LoginResult>([&](auto ok, auto fail) {
      kind == 0 ? c.LoginWithFacebook(sql, true, ok, fail) : c.LoginWithApple(sql, true, ok, fail);
    });
    ASSERT_TRUE(r.error) << kind;
    EXPECT_EQ(r.error->code, "InvalidToken") << kind;
  }
  // Only the two players logged in at the top. The accounts table is still there, and the refused
  // sign-ins created nobody although create was true.
  auto players = way->Operator().CountPlayers();
  ASSERT_TRUE(players.ok());
  EXPECT_EQ(players.value(), 2);
}

TEST_P(CloudContractTest, RacingRedemptionsOfOneReferralGiveOneRewardAndTellTheRestItIsUsed) {
  Client& referrer = NewClient();
  // The referrer's player id doubles as the referral code.
  const std::string code = Login(referrer, "referrer");
  // One player on many devices at once, each redeeming the same code (over two nodes, on both).
  constexpr int kRacers = 12;
  std::vector<Client*> racers;
  for (int i = 0; i < kRacers; ++i) {
    racers.push_back(&NewClient());
    // The same device id each time, so these are twelve logins of one player and not twelve
    // players.
    Login(*racers.back(), "referee");
  }
  // Sized once before the calls start, so each callback can write to its own slot by index.
  std::vector<Reply<FunctionResult>> replies(kRacers);
  const std::string argument = nlohmann::json{{"referralCode", code}}.dump();
  // All redemptions are started before the queue is drained for the first time; waiting for each
  // answer in turn would leave no race to test.
  for (int i = 0; i < kRacers; ++i) {
    racers[static_cast<size_t>(i)]->ExecuteFunction(
        {"RedeemReferral", argument, 18, false},
        [&replies, i](const FunctionResult& r) {
          replies[static_cast<size_t>(i)].value = r;
          ++replies[static_cast<size_t>(i)].answers;
        },
        [&replies, i](const CloudError& e) {
          replies[static_cast<size_t>(i)].error = e;
          ++replies[static_cast<size_t>(i)].answers;
        });
  }
  ASSERT_TRUE(DrainUntil([&] {
    for (const auto& r : replies)
      if (!r.done()) return false;
    return true;
  }));
  // The answers are told apart by their text. One must name the reward and the other eleven must
  // say that a referral was already used; losing the race is a normal answer, never an error.
  int redeemed = 0, used = 0;
  for (const auto& r : replies) {
    ASSERT_FALSE(r.error) << r.error->httpStatus << " " << r.error->code << ": " << r.error->message;
    std::string text = r.value->functionResult.value_or("");
    if (text.find("premiumStarterPack") != std::string::npos) ++redeemed;
    if (text.find("only allowed one Referral") != std::string::npos) ++used;
  }
  EXPECT_EQ(redeemed, 1);
  EXPECT_EQ(used, kRacers - 1);
  auto stats =
      Ask<std::vector<StatisticValue>>([&](auto ok, auto fail) { referrer.GetPlayerStatistics(ok, fail); });
  ASSERT_TRUE(stats.value);
  // Starts at -1 so that a statistic missing from the list is not mistaken for a count of 0.
  int referrals = -1;
  for (const auto& s : *stats.value)
    if (s.name == "Referrals") referrals = s.value;
  EXPECT_EQ(referrals, 1) << "the referrer is counted once";
  // Any of the racers would do, as they all share one player's inventory.
  auto items =
      Ask<std::vector<ItemInstance>>([&](auto ok, auto fail) { racers[0]->GetUserInventory(ok, fail); });
  ASSERT_TRUE(items.value);
  int badges = 0;
  for (const auto& item : *items.value) badges += item.itemId == "referralBadge" ? 1 : 0;
  EXPECT_EQ(badges, 1);
}

TEST_P(CloudContractTest, CraftedOpponentCallsLeaveTheCloudUpAndTheOpponentsFollowItsRule) {
  Client& a = NewClient();
  Login(a, "device-a");
  // After the normal call come empty names, equal bounds, missing fields, negative numbers and an
  // empty object. Neighbouring raw strings without a comma are one element, so this makes six
  // calls.
  const char* const calls[] = {
      // The game's own call at this hour, then what any player could send instead.
      R"({"statFrom":"xp","statTo":"BingoPoints","startAt":120,"max":3,"minScore":2500,"maxScore":4000,)"
      R"("timeStat":"OnlinePlayers","timeScore":720})",
      R"({"statFrom":"","statTo":"BingoPoints","timeStat":"","startAt":0,"max":1,"minScore":5,"maxScore":5,)"
      R"("timeScore":0})",
      R"({"statFrom":"","statTo":"","timeStat":"","startAt":0,"max":1,"minScore":0,"maxScore":0,"timeScore":0})",
      R"({"statTo":"BingoPoints","startAt":0,"max":10,"minScore":10000000,"maxScore":10000000})",
      R"({"statTo":"Referrals","timeStat":"AppVersion","timeScore":-1,"max":-3})",
      "{}",
  };
  // Eighteen calls while the clock stands still at noon, so repeating them within the hour must
  // not move the opponents again.
  for (int round = 0; round < 3; ++round) {
    for (const char* parameters : calls) {
      auto r = Ask<FunctionResult>([&](auto ok, auto fail) {
        a.ExecuteFunction({"updateBotStat", parameters, std::nullopt, false}, ok, fail);
      });
      // Odd parameters must still get the function's normal answer, not an error.
      ASSERT_TRUE(r.value) << parameters << ": " << (r.error ? r.error->code : "");
    }
  }
  // Still up, and the opponents moved once, by the rule of 12:00 UTC: three of them, each by
  // 2500 to 4000 points.
  auto board = Top(a, 0, 50);
  ASSERT_EQ(board.entries.size(), 3u) << Entries(board);
  for (const auto& entry : board.entries) {
    EXPECT_GE(entry.statValue, 2500) << Entries(board);
    EXPECT_LE(entry.statValue, 4000) << Entries(board);
  }
  auto time = Ask<FunctionResult>([&](auto ok, auto fail) {
    a.ExecuteFunction({"getTimeAndOffer", "", std::nullopt, false}, ok, fail);
  });
  EXPECT_TRUE(time.value);
}

// Taken from the registry, so a way that registers itself gets the whole suite without a change
// here.
std::vector<std::string> WayNames() {
  std::vector<std::string> names;
  for (const auto& [name, factory] : CloudWays()) names.push_back(name);
  return names;
}

// The way's name becomes the ending of the test's name. GoogleTest demands that these endings are
// unique and made of letters, digits and underscores, so a way has to be registered under such a
// name.
INSTANTIATE_TEST_SUITE_P(Ways, CloudContractTest, ::testing::ValuesIn(WayNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace cloud
