// The live rooms as players reach them: `bingo-cloud serve` nodes as their own processes over the
// test's PostgreSQL and Redis, and players on WebSockets to them.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "../HostedStores.h"
#include "../served/ServeProcess.h"
#include "LiveSocket.h"
#include "LiveTable.h"
#include "cloud/core/CloudLog.h"
#include "cloud/live/LiveMessageCodec.h"
#include "cloud/live/LiveMetrics.h"
#include "cloud/live/LivePatterns.h"
#include "cloud/live/LiveRedis.h"
#include "cloud/live/LiveRewardGrant.h"
#include "cloud/storage/PostgresStorage.h"

namespace cloud {
namespace {

using Json = nlohmann::json;
using std::chrono::steady_clock;
using Player = LiveTable::Player;

// The one time given to each process these tests start, the nodes and the operator's tool alike,
// through --clock. The bounds on the test's own waiting use steady_clock instead, so a fixed time
// here never holds them up.
constexpr const char* kClock = "2027-03-10T14:00:00Z";

// Fixture of the live tests. A test starts nodes, logs players in over HTTP, seats them through
// LiveTable and then calls Play, which pumps the tables on the test's own thread. Tables take in
// messages only while Play runs, so a test must go through Play before it looks for anything new
// in `calls`, `results` or `ends`.
class LiveServedTest : public ::testing::Test {
 protected:
  // The stores are cleared before a test rather than after it, so accounts and rounds left by an
  // earlier one, even one that failed halfway, cannot reach this one. Silence covers the test's
  // own process; the nodes log in theirs, and that output is read through ServeProcess.
  void SetUp() override {
    CloudLog::Silence();
    HostedStores::Clear();
  }
  void TearDown() override { CloudLog::SetSink({}); }

  // A node of the cloud over the shared stores, with live rounds at a test's pace.
  std::unique_ptr<ServeProcess> Node(int paceMs, int waitMs, std::vector<std::string> more = {}) {
    // The nodes of a test are all given the same two stores, and that is what makes them one
    // cloud: a ticket from one opens a socket on another, and a room held by one is heard by
    // players on both.
    std::vector<std::string> args = {"--postgres",     HostedStores::Postgres().Url(),
                                     "--redis",        HostedStores::Redis().Url(),
                                     "--connections",  "2",
                                     "--clock",        kClock,
                                     "--live-pace-ms", std::to_string(paceMs),
                                     "--live-wait-ms", std::to_string(waitMs),
                                     "--player-rate",  "0",
                                     "--address-rate", "0"};
    // What the test adds goes in after the common arguments. The look for --live-offer-ms below is
    // made in `more`, so the flag is passed once either way: with the test's value if it has one,
    // otherwise with 20.
    args.insert(args.end(), more.begin(), more.end());
    // These players never decline extra balls: the offer after the 25th call closes soon, so
    // rounds end a pace after it, unless a test wants the offer open longer.
    if (std::find(more.begin(), more.end(), "--live-offer-ms") == more.end())
      args.insert(args.end(), {"--live-offer-ms", "20"});
    auto node = std::make_unique<ServeProcess>();
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // function has to return the node. A node that failed to start is therefore still handed back,
    // with its output in the failure message.
    EXPECT_TRUE(node->Start(args)) << node->output();
    // A borrowed pointer; the caller owns the node. Play and WaitForMetrics read through it, so a
    // test that destroys a node and then goes on pumping has to clear `nodes` first.
    nodes.push_back(node.get());
    return node;
  }

  // Posts one operation on a connection of its own. The result is false when no answer came at
  // all, so callers test it before they look at the status.
  static httplib::Result Call(int port, const std::string& operation, const Json& body,
                              const std::string& ticket = "") {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(20, 0);
    httplib::Headers headers;
    // An empty ticket sends no Authorization header, which is how Login makes its first call,
    // before it has a ticket.
    if (!ticket.empty()) headers.emplace("Authorization", "Bearer " + ticket);
    return client.Post(("/v1/" + operation).c_str(), headers, body.dump(), "application/json");
  }

  // Makes the account and then gives it its display name, which takes the ticket from the first
  // call. When the login fails the player comes back with an empty ticket and id. `name` is the
  // name asked for, so tests can compare it with what the cloud later shows in the placings.
  static Player Login(int port, const std::string& device, const std::string& name) {
    Player player;
    auto login = Call(port, "LoginWithDeviceId", {{"deviceId", device}, {"createAccount", true}});
    EXPECT_TRUE(login && login->status == 200) << (login ? login->body : "no answer");
    if (!login || login->status != 200) return player;
    Json body = Json::parse(login->body);
    player.ticket = body.value("sessionTicket", "");
    player.id = body.value("playerId", "");
    player.name = name;
    auto named = Call(port, "UpdateDisplayName", {{"displayName", name}}, player.ticket);
    EXPECT_TRUE(named && named->status == 200) << (named ? named->body : "no answer");
    return player;
  }

  // Any failure gives an empty page, for which Metric answers -1 to every sample. Loops that wait
  // for a value thus simply ask again while a node is not answering yet.
  static std::string Metrics(int port) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(20, 0);
    auto answer = client.Get("/metrics");
    return answer && answer->status == 200 ? answer->body : "";
  }
  // The value of one sample ("name" or "name{labels}"); -1 when absent.
  static double Metric(const std::string& page, const std::string& sample) {
    // A hit counts only at the start of a line and with a space right after the name. Looking for
    // "bingo_live_rooms" passes over "bingo_live_rooms_held 1", where an underscore follows, and
    // over "# HELP bingo_live_rooms ...", where a space comes before; it takes the 1 from a line
    // "bingo_live_rooms 1".
    size_t at = 0;
    while ((at = page.find(sample + " ", at)) != std::string::npos) {
      if (at == 0 || page[at - 1] == '\n') return std::stod(page.substr(at + sample.size() + 1));
      at += sample.size();
    }
    // No counter or gauge read here goes below zero, so -1 cannot be taken for a value. A sum over
    // two pages does come out one too low for each page that lacks the sample.
    return -1;
  }

  // Pumps every table until `done` or the bound; false when the bound came first.
  bool Play(std::vector<LiveTable*> tables, const std::function<bool()>& done,
            std::chrono::seconds bound = std::chrono::seconds(120)) {
    auto deadline = steady_clock::now() + bound;
    for (int turn = 0; steady_clock::now() < deadline; ++turn) {
      bool any = false;
      // `|=` does not short-circuit as `||` would, so every table is pumped on each turn even when
      // an earlier one had news.
      for (auto* table : tables) any |= table->Pump();
      // Asked right after the pumping, so it sees the newest messages. It runs once a turn, and a
      // condition that also sends something has to remember what it has sent already.
      if (done()) return true;
      // The nodes' output is read now and then, so their logging never waits on a full pipe.
      if (turn % 64 == 0) {
        for (auto* node : nodes) node->output();
      }
      // Nothing new: wait for the first table's next message (or a moment).
      if (!any && !tables.empty()) {
        // The wait is on the first table's socket alone and lasts 10 ms at most, so news for the
        // other tables is picked up on the next turn. A message that arrived between the pump and
        // this count is already in `known`; it costs one such wait and is not lost.
        size_t known = tables.front()->socket().Messages().size();
        tables.front()->socket().WaitFor([known](const auto& m) { return m.size() > known; },
                                         std::chrono::milliseconds(10));
      }
    }
    // One last look, as the bound may have passed after the final turn's check. It calls `done`
    // again, with whatever that does besides answering.
    return done();
  }

  // Polls a node's metrics until `done` holds for them (bounded); the last page read.
  std::string WaitForMetrics(int port, const std::function<bool(const std::string&)>& done,
                             std::chrono::seconds bound = std::chrono::seconds(30)) {
    auto deadline = steady_clock::now() + bound;
    // Read once before the loop, so a condition that already holds returns without a sleep. When
    // the bound passes first the last page is returned all the same, and the caller has to check
    // the value itself.
    std::string page = Metrics(port);
    while (!done(page) && steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      for (auto* node : nodes) node->output();
      page = Metrics(port);
    }
    return page;
  }

  // An empty string means that no table found a fault. Tests compare the result with "", so a
  // failure prints the faults themselves.
  static std::string Faults(const std::vector<LiveTable*>& tables) {
    std::string all;
    for (auto* table : tables)
      for (const auto& fault : table->faults) all += fault + "\n";
    return all;
  }

  // The nodes whose output is drained while a test waits. They are not owned here, and a node
  // started without Node() is drained only if the test adds it.
  std::vector<ServeProcess*> nodes;
};

// Opens one socket for each way of offering a ticket and compares the status of the upgrade, then
// searches the node's log for the tickets used. The ticket travels as one of the offered WebSocket
// subprotocols, so the reply's chosen protocol and the error bodies are searched for it too.
TEST_F(LiveServedTest, TheUpgradeChecksTheTicketAndNeitherAnswersNorLogsIt) {
  auto node = Node(100, 1000);
  const Player ann = Login(node->port(), "ann-device", "Annabel");
  ASSERT_FALSE(ann.ticket.empty());
  // Keeps the length and all but the last four characters of a real ticket, so a check of its
  // shape or its beginning alone would let it through.
  const std::string forged = ann.ticket.substr(0, ann.ticket.size() - 4) + "AAAA";

  // `status` is the answer to the upgrade request, 101 when it succeeds. A null `code` means that
  // the error's code is not compared for that case.
  struct Case {
    const char* name;
    std::vector<std::string> offered;
    int status;
    const char* code;
  };
  const Case cases[] = {
      {"no ticket", {"bingo-live.1"}, 401, nullptr},
      {"a ticket that is not one", {"bingo-live.1", "ticket.not-a-ticket"}, 401, nullptr},
      {"a forged ticket", {"bingo-live.1", "ticket." + forged}, 401, nullptr},
      {"not our protocol", {"chat", "ticket." + ann.ticket}, 400, "InvalidRequest"},
      {"the ticket first", {"ticket." + ann.ticket, "bingo-live.1"}, 101, nullptr},
      {"as the game offers it", LiveSocket::Offer(ann.ticket), 101, nullptr},
  };
  for (const auto& c : cases) {
    LiveSocket socket(node->port(), LiveSocket::Options{c.offered, 0});
    EXPECT_EQ(socket.status(), c.status) << c.name << ": " << socket.body();
    if (c.status == 101) {
      EXPECT_EQ(socket.protocol(), "bingo-live.1") << c.name << ": only ours, never the ticket";
      continue;
    }
    // Parsed without exceptions: a body that is not JSON gives a value that is no object, and the
    // next line reports it with the body instead of the test ending in a throw.
    Json error = Json::parse(socket.body(), nullptr, false);
    ASSERT_TRUE(error.is_object()) << c.name << ": " << socket.body();
    EXPECT_EQ(error["error"].value("status", 0), c.status) << c.name;
    if (c.code) {
      EXPECT_EQ(error["error"].value("code", ""), c.code) << c.name;
    }
    EXPECT_EQ(socket.body().find(ann.ticket), std::string::npos) << c.name;
  }

  // Without the upgrade the endpoint says what it wants.
  httplib::Client plain("127.0.0.1", node->port());
  auto get = plain.Get("/v1/live");
  ASSERT_TRUE(get);
  EXPECT_EQ(get->status, 426);
  EXPECT_EQ(Json::parse(get->body)["error"].value("code", ""), "UpgradeRequired");

  // A node without Redis runs no live rooms.
  auto dir = std::filesystem::temp_directory_path() / ("live_off_" + std::to_string(std::random_device{}()));
  // The random number in the name keeps runs on one machine out of each other's directories.
  std::filesystem::create_directories(dir);
  {
    // Started by hand because Node() would pass --redis. The block ends before remove_all, so the
    // process is gone before the directory with its database is.
    ServeProcess alone;
    ASSERT_TRUE(alone.Start({"--db", (dir / "cloud.db").string(), "--clock", kClock})) << alone.output();
    const Player ben = Login(alone.port(), "ben-device", "Benedict");
    LiveSocket socket(alone.port(), LiveSocket::Options{LiveSocket::Offer(ben.ticket), 0});
    EXPECT_EQ(socket.status(), 404) << socket.body();
    EXPECT_EQ(Json::parse(socket.body(), nullptr, false)["error"].value("code", ""), "LiveRoomsOff")
        << socket.body();
    alone.StopWith(SIGTERM);
  }
  std::filesystem::remove_all(dir);

  // Stopped before the log is read, so the search covers all that the node wrote up to its end; a
  // line logged late would otherwise be missed.
  node->StopWith(SIGTERM);
  const std::string log = node->output();
  EXPECT_EQ(log.find(ann.ticket), std::string::npos) << "the ticket never reaches the log";
  EXPECT_EQ(log.find(forged), std::string::npos);
  EXPECT_EQ(log.find("not-a-ticket"), std::string::npos);
  // These two show that upgrades are logged at all. Without them the searches above, which must
  // find nothing, would also pass on an empty log.
  EXPECT_NE(log.find("GET /v1/live 101"), std::string::npos) << log;
  EXPECT_NE(log.find("GET /v1/live 401"), std::string::npos) << log;
}

// Ann keeps her own socket throughout, while each bad message goes out on a new socket opened with
// her ticket. The close it provokes ends that socket alone, and her table can show that the room
// carried on.
TEST_F(LiveServedTest, AJoinedPlayerHearsTheRoundAndMessagesThatAreNotOursCloseTheSocket) {
  auto node = Node(50, 300);
  LiveTable ann(node->port(), Login(node->port(), "ann-device", "Annabel"));
  ASSERT_TRUE(ann.open());
  ann.Join(2);
  ASSERT_TRUE(Play({&ann}, [&] { return !ann.ends.empty(); })) << "a whole round heard";
  EXPECT_EQ(Faults({&ann}), "");
  // `ends` is ordered by round number, so its first entry is the earliest round Ann heard to the
  // end.
  const int64_t round = ann.ends.begin()->first;
  EXPECT_EQ(ann.cardsOf[round].size(), 2u) << "dealt the cards asked for";
  EXPECT_GE(ann.callsOf[round].size(), 1u);
  for (const auto& standing : ann.standingsOf[round]) {
    if (standing.real) {
      EXPECT_EQ(standing.displayName, "Annabel") << "named from the player's profile";
    }
  }

  struct Case {
    const char* name;
    std::string text;
    bool binary;
    int code;
  };
  // The codes are WebSocket's own close codes. The binary case carries a join that would be fine
  // as text, so the kind of frame alone is at fault, and the last case is a single byte over the
  // limit. 1008 is for messages that read well but that a player may not send, or that name no
  // known room.
  const Case cases[] = {
      {"not JSON", "hello", false, 1007},
      {"a message of the cloud's", LiveMessageCodec::Encode(CallMessage{1, 1, 5}), false, 1008},
      {"a power-up's answer, which only the cloud sends",
       LiveMessageCodec::Encode(
           PowerUpResultMessage{1, PowerUpMessage::Kind::SingleDaub, true, "", {{0, 3}}}),
       false, 1008},
      {"a purchase's answer, which only the cloud sends",
       LiveMessageCodec::Encode(ExtraBallsResultMessage{1, true, "", 1}), false, 1008},
      {"a binary frame", LiveMessageCodec::Encode(JoinMessage{"Live", 1}), true, 1003},
      {"an unknown room", LiveMessageCodec::Encode(JoinMessage{"Nowhere", 1}), false, 1008},
      {"a frame over the size", std::string(LiveMessageCodec::kMaxBytes + 1, ' '), false, 1009},
  };
  for (const auto& c : cases) {
    LiveSocket socket(node->port(), LiveSocket::Options{LiveSocket::Offer(ann.player().ticket), 0});
    ASSERT_EQ(socket.status(), 101) << c.name;
    socket.SendText(c.text, c.binary);
    EXPECT_EQ(socket.WaitClosed(), c.code) << c.name;
  }
  // One end was heard before the sockets above were opened, so two or more means that at least one
  // further round came to its end.
  EXPECT_TRUE(Play({&ann}, [&] { return ann.ends.size() >= 2; })) << "the room went on meanwhile";
  EXPECT_EQ(Faults({&ann}), "");
}

// The operator's tool on the nodes' stores; what it printed, both streams.
std::string RunTool(const std::string& args) {
  // The URLs stand in single quotes because popen hands the line to a shell. `args` is left
  // unquoted, so it may hold several words.
  const std::string cmd = std::string(BINGO_CLOUD_BINARY) + " --clock " + kClock + " --postgres '" +
                          HostedStores::Postgres().Url() + "' --redis '" + HostedStores::Redis().Url() +
                          "' " + args + " 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  // The failure is returned as text, so that the caller's search of the output fails and prints
  // it.
  if (!pipe) return "<popen failed>";
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  // The loop above has read until the tool closed its output, so waiting for it here cannot block
  // on a full pipe. The whole call runs on the test's thread, and no table is pumped meanwhile.
  pclose(pipe);
  return out;
}

// Judges the card against all of `calls`, whenever the claim was made. A claim that came too early
// can thus be true here, because later calls of the round completed its pattern.
bool Completes(const LiveCard& card, const std::vector<int>& calls, int pattern) {
  return LivePatterns::IsComplete(LivePatterns::CalledCells(card, calls, static_cast<int>(calls.size())),
                                  pattern);
}

// The placings a player's card holds in `standings`.
std::vector<int> PlacingsOf(const std::vector<LiveStanding>& standings, const std::string& player, int card) {
  // Kept in the order of the standings, because callers compare the whole vector with a claim's
  // `placings`. A card that holds none gives an empty vector.
  std::vector<int> placings;
  for (const auto& s : standings) {
    if (s.real && s.playerId == player && s.card == card) placings.push_back(s.placing);
  }
  return placings;
}

// Plays until every kind of answer has been seen and then goes through each claim again with the
// cards and calls the tables recorded. That second judgement, the placings every player saw and
// the nodes' counters all have to agree with what the cloud answered.
TEST_F(LiveServedTest, ThreePlayersOnTwoNodesShareOneRoomAndTheCloudJudgesEveryClaim) {
  auto a = Node(100, 800);
  auto b = Node(100, 800);
  LiveTable ann(a->port(), Login(a->port(), "ann-device", "Annabel"));
  LiveTable ben(b->port(), Login(b->port(), "ben-device", "Benedict"));
  // Logged in on one node, playing on the other: the ticket is the cloud's, not a node's.
  LiveTable cid(a->port(), Login(b->port(), "cid-device", "Cidney"));
  std::vector<LiveTable*> all = {&ann, &ben, &cid};
  for (auto* table : all) {
    ASSERT_TRUE(table->open()) << table->socket().body();
    table->Join(4);
  }

  // Besides the fair claims the tables make, some a modified game would send: early in each
  // round Ann and Ben claim every pattern of one card a call (before their balls), Ben a fifth
  // card he was not dealt, Cid a round to come, and each table an accepted claim once more.
  std::map<LiveTable*, std::map<int64_t, int>> probed;
  // Keyed by table, round and card, so each accepted claim is repeated once and not on every turn.
  std::set<std::tuple<LiveTable*, int64_t, int>> claimedAgain;
  bool notYours = false, wrongRound = false;
  std::string tool;
  // Runs on every turn of Play, so each probe notes that it was sent. Otherwise claims would go
  // out faster than answers return, and `done`, which waits until none is open, might never hold.
  auto cheat = [&] {
    for (LiveTable* table : {&ann, &ben}) {
      int heard = static_cast<int>(table->calls.size());
      // At most four calls, because the number heard is also the number of cards probed and the
      // cards run from 0 to 3. A table that has heard three calls when first looked at probes
      // cards 0, 1 and 2 at once.
      if (!table->calling || table->cards.size() != 4 || heard < 1 || heard > 4) continue;
      // A reference into the map: a new round starts at 0, and the loop's increments stay there
      // for the next turn.
      int& done = probed[table][table->round];
      for (; done < heard; ++done) {
        // One sweep brings both kinds of refusal. Patterns that later calls complete come back as
        // BeforeItsBall, and those the round never completes as PatternIncomplete.
        for (int pattern = 0; pattern < LivePatterns::kCount; ++pattern) table->Claim(done, pattern);
      }
    }
    if (!notYours && ben.calling && ben.cards.size() == 4) {
      ben.Claim(5, 0);
      notYours = true;
    }
    if (!wrongRound && cid.calling) {
      cid.Claim(0, 0, cid.round + 7);
      wrongRound = true;
    }
    for (auto* table : all) {
      for (const auto& [round, result] : table->results) {
        // Repeated only while the same round is still being called, so that the refusal is for the
        // card being claimed already and not for a round that is over. The repeat itself is not
        // accepted, so it is not repeated in turn.
        if (!result.accepted || round != table->round || !table->calling) continue;
        if (claimedAgain.insert({table, round, result.card}).second) table->Claim(result.card, 0);
      }
    }
    // The operator lists the room while all three are seated in a round being called.
    if (tool.empty() && ann.calling && ann.calls.size() >= 2 && ann.round == ben.round &&
        ann.round == cid.round && !ann.cards.empty() && !ben.cards.empty() && !cid.cards.empty())
      tool = RunTool("live");
  };
  auto seen = [&](const char* reason) {
    for (auto* table : all)
      for (const auto& [round, result] : table->results)
        if (result.reason == reason) return true;
    return false;
  };
  // True only when all of this holds on one turn: each table has won a card, all three heard the
  // end of every round won, no claim is open, the five refusals were seen and the operator's list
  // was taken.
  auto done = [&] {
    cheat();
    for (auto* table : all) {
      bool won = false;
      for (const auto& [round, result] : table->results) {
        if (!result.accepted) continue;
        won = true;
        for (auto* other : all)
          if (!other->ends.count(round)) return false;  // everyone hears the end of a round won
      }
      // The checks after the play pair result i with claim i, so a claim still waiting for its
      // answer puts the end off.
      if (!won || table->results.size() != table->claims.size()) return false;
    }
    for (const char* reason :
         {"BeforeItsBall", "PatternIncomplete", "NotYourCard", "AlreadyClaimed", "WrongRound"})
      if (!seen(reason)) return false;
    return !tool.empty();
  };
  ASSERT_TRUE(Play(all, done, std::chrono::seconds(240))) << "rounds played: " << ann.ends.size() << "\n"
                                                          << Faults(all);
  EXPECT_EQ(Faults(all), "");

  // The same calls in the same order and the same placings, for every round all three heard.
  int compared = 0;
  for (const auto& [round, end] : ann.ends) {
    // A round that one of them did not hear to its end has nothing to compare. The count after the
    // loop makes sure that not every round was passed over this way.
    if (!ben.ends.count(round) || !cid.ends.count(round)) continue;
    ++compared;
    EXPECT_EQ(ben.callsOf[round], ann.callsOf[round]) << "round " << round;
    EXPECT_EQ(cid.callsOf[round], ann.callsOf[round]) << "round " << round;
    EXPECT_EQ(ben.standingsOf[round], ann.standingsOf[round]) << "round " << round;
    EXPECT_EQ(cid.standingsOf[round], ann.standingsOf[round]) << "round " << round;
  }
  EXPECT_GE(compared, 1);

  std::map<std::string, int> refusals;
  int accepted = 0;
  for (auto* table : all) {
    // Results are matched to claims by position, which takes equal lengths and answers in the
    // order of asking. The comparison of the card numbers below shows up a pair that slipped.
    ASSERT_EQ(table->results.size(), table->claims.size()) << table->player().name;
    for (size_t i = 0; i < table->results.size(); ++i) {
      const auto& [round, result] = table->results[i];
      const ClaimMessage& claim = table->claims[i];
      const auto& cards = table->cardsOf[round];
      const auto& calls = table->callsOf[round];
      const std::string what = table->player().name + "'s claim " + std::to_string(i) + " in round " +
                               std::to_string(round) + " (" + result.reason + ")";
      EXPECT_EQ(result.card, claim.card) << what;
      if (result.accepted) {
        ++accepted;
        // ASSERT, because the next line uses the number as an index.
        ASSERT_LT(claim.card, static_cast<int>(cards.size())) << what;
        EXPECT_TRUE(Completes(cards[claim.card], calls, claim.pattern)) << what;
        // Everyone sees it in the placings, under the player's name, and it is rewarded.
        for (auto* other : all) {
          EXPECT_EQ(PlacingsOf(other->standingsOf[round], table->player().id, claim.card), result.placings)
              << what << ", as " << other->player().name << " saw the placings";
          for (const auto& s : other->standingsOf[round]) {
            if (s.real && s.playerId == table->player().id) {
              EXPECT_EQ(s.displayName, table->player().name);
            }
          }
        }
        // Ann's copy is enough, and it is there: the play went on until every table had heard the
        // end of each round with an accepted claim.
        const auto& rewards = ann.ends[round].rewards;
        EXPECT_TRUE(std::any_of(rewards.begin(), rewards.end(), [&](const auto& r) {
          return r.playerId == table->player().id && r.card == claim.card;
        })) << what;
        continue;
      }
      ++refusals[result.reason];
      if (result.reason == "BeforeItsBall" || result.reason == "PatternIncomplete") {
        ASSERT_LT(claim.card, static_cast<int>(cards.size())) << what;
        // Judged against every call of the round, which the players heard when it was called to
        // the end.
        if (calls.size() == 25) {
          // One comparison covers both refusals. If the 25 calls complete the pattern, the claim
          // was merely early and must say BeforeItsBall; if they do not, it must say
          // PatternIncomplete.
          EXPECT_EQ(Completes(cards[claim.card], calls, claim.pattern), result.reason == "BeforeItsBall")
              << what;
        }
      } else if (result.reason == "NotYourCard") {
        EXPECT_GE(claim.card, static_cast<int>(cards.size())) << what;
      } else if (result.reason == "AlreadyClaimed") {
        EXPECT_EQ(result.placings, PlacingsOf(table->standingsOf[round], table->player().id, claim.card))
            << what << ": told what the first claim took";
      } else if (result.reason == "WrongRound") {
        EXPECT_NE(claim.round, round) << what;
      }
    }
  }

  // Each node counts what it did; together they count every claim once.
  const std::string pageA = Metrics(a->port()), pageB = Metrics(b->port());
  auto both = [&](const std::string& sample) { return Metric(pageA, sample) + Metric(pageB, sample); };
  EXPECT_EQ(both("bingo_live_claims_accepted_total"), accepted) << pageA << pageB;
  for (const auto& reason : LiveMetrics::kRefusals) {
    const std::string sample = "bingo_live_claims_refused_total{reason=\"" + std::string(reason) + "\"}";
    // A reason no table met counts 0 here, so a refusal the players never heard of would show.
    // Both nodes have to report the sample even at zero, since a missing one counts as -1.
    EXPECT_EQ(both(sample), refusals[std::string(reason)]) << reason;
  }
  // Ann and Cid have their sockets on node A and Ben on node B. That Cid logged in on node B makes
  // no difference to the count.
  EXPECT_EQ(Metric(pageA, "bingo_live_connections"), 2);
  EXPECT_EQ(Metric(pageB, "bingo_live_connections"), 1);
  EXPECT_EQ(Metric(pageA, "bingo_live_rooms"), 1);
  EXPECT_EQ(both("bingo_live_rooms_held"), 1) << "one node runs the room";
  EXPECT_GE(both("bingo_live_rounds_finished_total"), static_cast<double>(compared));
  EXPECT_GE(both("bingo_live_calls_total"), static_cast<double>(ann.callsOf.rbegin()->first > 0 ? 25 : 0));
  for (const auto* page : {&pageA, &pageB}) {
    EXPECT_GT(Metric(*page, "bingo_live_fanout_seconds_count"), 0) << "calls reached both nodes' players";
    // In a Prometheus histogram the +Inf bucket holds every observation, so it has to equal the
    // count.
    EXPECT_EQ(Metric(*page, "bingo_live_fanout_seconds_count"),
              Metric(*page, "bingo_live_fanout_seconds_bucket{le=\"+Inf\"}"));
  }

  // The operator's list showed the round being called with its three players.
  EXPECT_NE(tool.find("calling"), std::string::npos) << tool;
  for (auto* table : all) {
    EXPECT_NE(tool.find(table->player().id), std::string::npos) << tool;
    EXPECT_NE(tool.find(table->player().name), std::string::npos) << tool;
  }
}

// Ben's connection is cut and a second table with the same player, ticket included, joins on the
// other node. The join's answer has to bring back the cards and calls he had, and the rest of the
// round has to match what Ann heard without a break.
TEST_F(LiveServedTest, APlayerCutOffMidRoundComesBackOnAnotherNodeWithTheCallsSoFar) {
  auto a = Node(100, 800);
  auto b = Node(100, 800);
  LiveTable ann(a->port(), Login(a->port(), "ann-device", "Annabel"));
  LiveTable ben(b->port(), Login(b->port(), "ben-device", "Benedict"));
  ann.Join(4);
  ben.Join(4);
  ASSERT_TRUE(Play({&ann, &ben}, [&] { return ben.calling && ben.calls.size() >= 6 && !ben.cards.empty(); }));
  const int64_t round = ben.round;
  // Copies, taken before the cut, to hold against what the new table is told.
  const auto cards = ben.cards;
  const auto heard = ben.calls;
  ben.socket().Cut();

  LiveTable back(a->port(), ben.player());
  ASSERT_TRUE(back.open());
  back.Join(4);
  ASSERT_TRUE(Play({&ann, &back}, [&] { return back.ends.count(round) && ann.ends.count(round); }));
  EXPECT_EQ(Faults({&ann, &ben, &back}), "");
  // A vector of the test's own. `start` points into it, so it has to outlive the checks below.
  auto first = back.socket().Messages();
  ASSERT_FALSE(first.empty());
  const auto* start = std::get_if<RoundStartMessage>(&first.front());
  ASSERT_NE(start, nullptr) << "the answer to the join comes first";
  EXPECT_EQ(start->round, round);
  EXPECT_TRUE(start->calling);
  // The room goes on calling while Ben is away, so the list may be longer than what he heard. With
  // 6 calls heard and 8 in the answer, the first 6 have to be the same in the same order.
  ASSERT_GE(start->calls.size(), heard.size());
  EXPECT_TRUE(std::equal(heard.begin(), heard.end(), start->calls.begin())) << "the calls so far";
  EXPECT_EQ(back.cardsOf[round], cards) << "the same cards";
  EXPECT_EQ(back.callsOf[round], ann.callsOf[round]) << "and every call after them";
  EXPECT_EQ(back.standingsOf[round], ann.standingsOf[round]);
}

TEST_F(LiveServedTest, AClientThatStopsReadingIsDroppedAndTheRoomGoesOn) {
  auto a = Node(10, 100);
  LiveTable ann(a->port(), Login(a->port(), "ann-device", "Annabel"));
  LiveTable slow(a->port(), Login(a->port(), "slow-device", "Slowcoach"), LiveSocket::Options{{}, 4096});
  ann.Join(1);
  slow.Join(1);
  // The slow client is dealt its cards first, so it is a seated player and not a mere connection
  // when it stops reading.
  ASSERT_TRUE(Play({&ann, &slow}, [&] { return !slow.cards.empty(); }));
  slow.socket().StopReading();

  // Ann plays on meanwhile (her table joins each round), the node's metrics read now and then.
  std::string page;
  auto lastRead = steady_clock::now();
  auto dropped = [&] {
    // Play asks on every turn, and each look is a request that holds up the pumping. Five a second
    // at most leave Ann's table time to keep up.
    if (steady_clock::now() - lastRead < std::chrono::milliseconds(200)) return false;
    lastRead = steady_clock::now();
    page = Metrics(a->port());
    return Metric(page, "bingo_live_slow_clients_dropped_total") >= 1 &&
           Metric(page, "bingo_live_connections") == 1;
  };
  ASSERT_TRUE(Play({&ann}, dropped, std::chrono::seconds(120))) << page;
  // Exactly one, where the wait was content with one or more: Ann was not dropped too, and the
  // slow client was not counted twice.
  EXPECT_EQ(Metric(page, "bingo_live_slow_clients_dropped_total"), 1) << page;

  const size_t endsAtDrop = ann.ends.size();
  // Two more ends, because the first may belong to the round already being called at the drop. The
  // second is of a round that began after it.
  ASSERT_TRUE(Play({&ann}, [&] { return ann.ends.size() >= endsAtDrop + 2; })) << "the room goes on";
  EXPECT_EQ(Faults({&ann}), "");
}

// Kills the node that runs the room, then checks the round from three sides: the calls heard on
// the surviving node, the reward rows in the database and the items in the inventories.
TEST_F(LiveServedTest, TheCallingNodeKilledMidRoundTheOtherFinishesItAndEveryRewardIsGrantedOnce) {
  auto a = Node(150, 800);
  // Node A runs the room before anyone else is there.
  std::string page =
      WaitForMetrics(a->port(), [](const std::string& p) { return Metric(p, "bingo_live_rooms_held") == 1; });
  ASSERT_EQ(Metric(page, "bingo_live_rooms_held"), 1) << page;
  // Started only once node A holds the room. Had they started together, node B might have been the
  // one calling, and killing node A would have shown nothing about a takeover.
  auto b = Node(150, 800);
  LiveTable ann(a->port(), Login(a->port(), "ann-device", "Annabel"));
  LiveTable ben(b->port(), Login(b->port(), "ben-device", "Benedict"));
  LiveTable cid(b->port(), Login(b->port(), "cid-device", "Cidney"));
  for (auto* table : {&ann, &ben, &cid}) table->Join(4);
  ASSERT_TRUE(Play({&ann, &ben, &cid}, [&] { return ben.calling && ben.calls.size() >= 8; }));
  const int64_t round = ben.round;
  const auto annHeard = ann.calls;
  // SIGKILL cannot be caught, so the node gets no chance to give its room up as it does when told
  // to stop with SIGTERM.
  a->StopWith(SIGKILL);

  LiveTable back(b->port(), ann.player());
  back.Join(4);
  std::vector<LiveTable*> survivors = {&back, &ben, &cid};
  auto rewarded = [&] {
    size_t count = 0;
    for (const auto& [r, end] : ben.ends) count += end.rewards.size();
    return count;
  };
  ASSERT_TRUE(Play(
      survivors,
      [&] {
        for (auto* table : survivors)
          if (!table->ends.count(round)) return false;
        // The interrupted round may pay no one, so play goes on until some round Ben heard has
        // paid. Otherwise the database checks below could run over empty lists and pass.
        return rewarded() > 0;
      },
      std::chrono::seconds(240)))
      << Faults(survivors);
  EXPECT_EQ(Faults(survivors), "") << "no call repeated, skipped or re-ordered for the players of node B";
  EXPECT_EQ(cid.callsOf[round], ben.callsOf[round]);
  EXPECT_EQ(back.callsOf[round], ben.callsOf[round]);
  EXPECT_TRUE(std::equal(annHeard.begin(), annHeard.end(), ben.callsOf[round].begin()))
      << "what Ann heard from node A is how the round went on";
  page = Metrics(b->port());
  EXPECT_GE(Metric(page, "bingo_live_takeovers_total"), 1) << page;
  EXPECT_EQ(Metric(page, "bingo_live_rooms_held"), 1) << page;

  // Every reward told is in the database once, with one inventory item, and nothing else is.
  auto storage = PostgresStorage::Open(HostedStores::Postgres().Url());
  std::map<std::string, int> rewardsOf;
  for (const auto& [r, end] : ben.ends) {
    auto rows = storage->GetLiveRewards("Live", r);
    // An equal count, along with exactly one match for each reward below, shows up a row that was
    // stored but never told as well as one stored twice.
    EXPECT_EQ(rows.size(), end.rewards.size()) << "round " << r;
    for (const auto& reward : end.rewards) {
      ++rewardsOf[reward.playerId];
      // The players are told a reward by player id, while the rows carry the account's row id, so
      // the account is looked up to join the two.
      auto account = storage->FindAccountByPlayerId(reward.playerId);
      ASSERT_TRUE(account);
      int found = 0;
      for (const auto& row : rows) {
        if (row.accountRowId != account->rowId || row.card != reward.card) continue;
        ++found;
        EXPECT_EQ(row.points, reward.points);
        EXPECT_EQ(row.gems, reward.gems);
      }
      EXPECT_EQ(found, 1) << "round " << r << ", card " << reward.card;
    }
  }
  for (auto* table : {&ann, &ben, &cid}) {
    auto account = storage->FindAccountByPlayerId(table->player().id);
    ASSERT_TRUE(account);
    std::set<std::pair<int64_t, int>> items;
    int count = 0;
    for (const auto& item : storage->GetItems(account->rowId)) {
      // Other items a player may own are no concern of this count.
      if (item.itemId != LiveRewardGrant::kItemId) continue;
      ++count;
      Json note = Json::parse(item.annotation, nullptr, false);
      EXPECT_TRUE(items.insert({note.value("round", int64_t{0}), note.value("card", -1)}).second)
          << "one item per round and card: " << item.annotation;
    }
    // A player who won nothing has no entry, reads as 0 here and must then hold no such item.
    EXPECT_EQ(count, rewardsOf[table->player().id]) << table->player().name;
  }
}

// Kills the calling node between two of the balls Ann bought. Her calls have to run on to 30
// without a gap while Ben's stay at 25, though both sit on the surviving node.
TEST_F(LiveServedTest, ExtraBallsAreCalledToTheBuyerAloneAndGoOnInOrderWhenTheCallingNodeIsKilled) {
  // Nodes get 20 ms by default, too short to count on a purchase sent after the 25th call arriving
  // in time.
  const std::vector<std::string> offer = {"--live-offer-ms", "3000"};
  auto a = Node(100, 800, offer);
  std::string page =
      WaitForMetrics(a->port(), [](const std::string& p) { return Metric(p, "bingo_live_rooms_held") == 1; });
  ASSERT_EQ(Metric(page, "bingo_live_rooms_held"), 1) << page;
  // Both play on node B; node A runs the room, so what they send reaches it over Redis.
  auto b = Node(100, 800, offer);
  LiveTable ann(b->port(), Login(b->port(), "ann-device", "Annabel"));
  LiveTable ben(b->port(), Login(b->port(), "ben-device", "Benedict"));
  std::vector<LiveTable*> both = {&ann, &ben};
  for (auto* table : both) {
    table->autoClaim = false;  // every card stays in play
    table->Join(1);
  }
  ASSERT_TRUE(Play(both, [&] {
    return ann.calling && !ann.cards.empty() && !ben.cards.empty() && ann.round == ben.round &&
           ann.calls.size() == 25;
  })) << Faults(both);
  const int64_t round = ann.round;
  ann.Send(ExtraBallsMessage{round});
  ann.Send(ExtraBallsMessage{round});  // while the first five are to come
  ben.Send(DeclineExtraBallsMessage{round});
  // The 26th call is the first ball Ann bought. Once she has heard it the kill falls among her
  // five, with some still to come.
  ASSERT_TRUE(Play(both, [&] { return ann.calls.size() >= 26; })) << Faults(both);
  a->StopWith(SIGKILL);

  // Until the room's end reached both (Ben hears his own end before it).
  ASSERT_TRUE(Play(
      both, [&] { return ann.ends.count(round) && ben.endsHeard[round].size() >= 2; },
      std::chrono::seconds(60)))
      << Faults(both);
  EXPECT_EQ(Faults(both), "") << "no ball repeated, skipped or re-ordered, for either player";
  const auto& annCalls = ann.callsOf[round];
  const auto& benCalls = ben.callsOf[round];
  ASSERT_EQ(annCalls.size(), 30u);
  ASSERT_EQ(benCalls.size(), 25u) << "Ben heard none of Ann's balls";
  EXPECT_TRUE(std::equal(benCalls.begin(), benCalls.end(), annCalls.begin()));
  std::set<int> all(annCalls.begin(), annCalls.end());
  EXPECT_EQ(all.size(), 30u) << "Ann's five are numbers the round had not called";

  ASSERT_EQ(ann.extraResults.size(), 2u);
  EXPECT_TRUE(ann.extraResults[0].second.accepted) << ann.extraResults[0].second.reason;
  EXPECT_EQ(ann.extraResults[0].second.bought, 1);
  EXPECT_EQ(ann.extraResults[1].second.reason, "NotOffered");
  // Ben's part ended with his own round end, before the room's (told again by the node that took
  // the room over when his part ended before it did); Ann heard the room's alone.
  EXPECT_GE(ben.endsHeard[round].size(), 2u);
  EXPECT_LE(ben.endsHeard[round].size(), 3u);
  EXPECT_EQ(ann.endsHeard[round].size(), 1u);
  page = Metrics(b->port());
  EXPECT_GE(Metric(page, "bingo_live_takeovers_total"), 1) << page;
  // Node A called the first of Ann's balls (and perhaps one or two more before it died); node B the
  // rest, after it took the room over.
  const double calledByB = Metric(page, "bingo_live_extra_ball_calls_total");
  // Of the five balls node A had called at least the one Ann heard before the kill, which leaves 4
  // at most for node B. At least 1 shows that the purchase itself outlived the node.
  EXPECT_GE(calledByB, 1) << "the room changed nodes amid Ann's balls: " << page;
  EXPECT_LE(calledByB, 4) << page;
}

// Plays the same opening twice, each time on emptied stores and a new node with the same seed, and
// compares the cards dealt and the cells picked.
TEST_F(LiveServedTest, PowerUpsTakeTheCloudsCellsOnePerCoolDownAndRepeatUnderTheSameSeed) {
  struct Played {
    std::vector<LiveCard> cards;
    std::vector<PowerUpResultMessage::Mark> marks;
  };
  auto play = [&](int attempt) {
    Played played;
    // The second attempt has to start from the same state as the first, with none of its accounts
    // or rounds left. SetUp clears the stores only once a test.
    HostedStores::Clear();
    auto node = Node(600, 500, {"--live-seed", "11"});
    LiveTable ann(node->port(), Login(node->port(), "ann-device", "Annabel"));
    ann.autoClaim = false;
    ann.Join(2);
    EXPECT_TRUE(Play({&ann}, [&] { return ann.calling && !ann.cards.empty() && ann.calls.size() >= 2; }));
    // A copy, because `ann.calls` grows while the answers are awaited, and a cell picked now may
    // well be called later. Only numbers called before the power-up was sent have to be absent
    // from its marks.
    const std::vector<int> called = ann.calls;
    ann.Send(PowerUpMessage{ann.round, PowerUpMessage::Kind::DoubleDaub});
    // Sent straight after the first, so it falls into the cool-down, which thus holds across
    // different kinds of power-up.
    ann.Send(PowerUpMessage{ann.round, PowerUpMessage::Kind::SingleDaub});
    ann.Send(ExtraBallsMessage{ann.round});
    EXPECT_TRUE(Play({&ann}, [&] { return ann.powerResults.size() == 2 && ann.extraResults.size() == 1; }));
    EXPECT_EQ(Faults({&ann}), "");
    // The EXPECT above does not stop the lambda, and what follows indexes into both lists.
    if (ann.powerResults.size() != 2 || ann.extraResults.size() != 1) return played;
    const auto& used = ann.powerResults[0].second;
    EXPECT_TRUE(used.accepted) << used.reason;
    EXPECT_EQ(used.kind, PowerUpMessage::Kind::DoubleDaub);
    EXPECT_EQ(ann.powerResults[1].second.reason, "CoolingDown");
    EXPECT_EQ(ann.extraResults[0].second.reason, "NotOffered") << "before the 25th call";
    std::set<std::pair<int, int>> cells;
    for (const auto& mark : used.marks) {
      EXPECT_TRUE(cells.insert({mark.card, mark.cell}).second) << "a cell twice";
      EXPECT_NE(mark.cell, LiveCard::kCentre);
      EXPECT_LT(mark.card, 2);
      // Again a guard for the index, as the EXPECT before it lets the loop go on.
      if (mark.card >= static_cast<int>(ann.cards.size())) continue;
      const int number = ann.cards[mark.card].numbers[mark.cell];
      EXPECT_EQ(std::find(called.begin(), called.end(), number), called.end()) << number << " was called";
    }
    EXPECT_EQ(used.marks.size(), 4u) << "two on each card";
    const std::string page = Metrics(node->port());
    EXPECT_EQ(Metric(page, "bingo_live_power_ups_accepted_total"), 1) << page;
    EXPECT_EQ(Metric(page, "bingo_live_power_ups_refused_total{reason=\"CoolingDown\"}"), 1) << page;
    EXPECT_EQ(Metric(page, "bingo_live_extra_ball_purchases_refused_total{reason=\"NotOffered\"}"), 1)
        << page;
    EXPECT_EQ(Metric(page, "bingo_live_extra_ball_purchases_total"), 0) << page;
    played.cards = ann.cards;
    played.marks = used.marks;
    // The node is destroyed when this lambda returns. Left in the list, its pointer would be read
    // by the second attempt's Play.
    nodes.clear();
    EXPECT_EQ(node->StopWith(SIGTERM), 0) << "attempt " << attempt;
    return played;
  };
  const Played first = play(1);
  const Played again = play(2);
  ASSERT_EQ(first.cards.size(), 2u);
  EXPECT_EQ(again.cards, first.cards) << "the seed deals the same cards";
  EXPECT_EQ(again.marks, first.marks) << "and picks the same cells";
}

// Stops the node with SIGTERM while a player is seated, and checks its exit status, the close code
// the player gets and the lease in Redis.
TEST_F(LiveServedTest, ANodeStoppingClosesItsLiveSocketsAsGoingAwayAndGivesItsRoomsUp) {
  auto a = Node(100, 800);
  std::string page =
      WaitForMetrics(a->port(), [](const std::string& p) { return Metric(p, "bingo_live_rooms_held") == 1; });
  ASSERT_EQ(Metric(page, "bingo_live_rooms_held"), 1) << page;
  LiveTable ann(a->port(), Login(a->port(), "ann-device", "Annabel"));
  ann.Join(1);
  ASSERT_TRUE(Play({&ann}, [&] { return !ann.cards.empty(); }));

  EXPECT_EQ(a->StopWith(SIGTERM), 0) << a->output();
  EXPECT_EQ(ann.socket().WaitClosed(), 1001) << "going away";
  // Right after the node's end its lease is gone: given up, not left to run out.
  auto redis = LiveRedis::Open(HostedStores::Redis().Url());
  // EXISTS answers with how many of the named keys there are, so 0 means that the lease is gone.
  // It is read at once, because a lease left to run out would in time be gone as well.
  EXPECT_EQ(redis->Command({"EXISTS", "bingo:live:{Live}:lease"}).integer, 0);
  EXPECT_NE(a->output().find("closing the live rooms' sockets"), std::string::npos) << a->output();
}

TEST_F(LiveServedTest, OverTlsTheSocketAndItsTicketCheckAreTheSame) {
  auto dir = std::filesystem::temp_directory_path() / ("live_tls_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
  // A certificate for 127.0.0.1 signed by itself, made with the openssl tool for this test only.
  const std::string make =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
      "-addext subjectAltName=IP:127.0.0.1 -keyout " +
      key + " -out " + cert + " >/dev/null 2>&1";
  // The test needs the openssl tool on the machine. Without it the test fails here, and not later
  // with a node that cannot read its certificate.
  ASSERT_EQ(std::system(make.c_str()), 0);
  {
    auto plain = Node(50, 300);
    auto secure = Node(50, 300, {"--tls-cert", cert, "--tls-key", key});
    // `rfind` with position 0 can match only at the very beginning, so this asks whether the URL
    // starts with https.
    ASSERT_EQ(secure->url().rfind("https://", 0), 0u) << secure->url();
    // Logged in on the plain node: the ticket is the cloud's.
    const Player ann = Login(plain->port(), "ann-device", "Annabel");

    LiveSocket forged(secure->port(), LiveSocket::Options{LiveSocket::Offer("forged"), 0, cert});
    EXPECT_EQ(forged.status(), 401) << forged.body();
    LiveTable table(secure->port(), ann, LiveSocket::Options{{}, 0, cert});
    ASSERT_TRUE(table.open()) << table.socket().status() << " " << table.socket().body();
    EXPECT_EQ(table.socket().protocol(), "bingo-live.1");
    table.Join(2);
    ASSERT_TRUE(Play({&table}, [&] { return !table.ends.empty(); }));
    EXPECT_EQ(Faults({&table}), "");
    EXPECT_EQ(table.cardsOf[table.ends.begin()->first].size(), 2u);
  }
  std::filesystem::remove_all(dir);
}

// Runs the rooms with SQLite for storage and Redis beside it, and plays in a second room, so
// neither PostgreSQL nor the room named Live is needed for a round.
TEST_F(LiveServedTest, OneNodeOverSqliteRunsTheRoomsWithRedisBesideIt) {
  auto dir =
      std::filesystem::temp_directory_path() / ("live_sqlite_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  {
    ServeProcess node;
    ASSERT_TRUE(node.Start({"--db", (dir / "cloud.db").string(), "--redis", HostedStores::Redis().Url(),
                            "--clock", kClock, "--live-pace-ms", "50", "--live-wait-ms", "300",
                            "--live-offer-ms", "20", "--live-rooms", "Live,Second"}))
        << node.output();
    // Node() is not used here, as it would pass --postgres, so the node is added by hand for Play
    // to drain its output.
    nodes.push_back(&node);
    LiveTable ann(node.port(), Login(node.port(), "ann-device", "Annabel"));
    LiveTable ben(node.port(), Login(node.port(), "ben-device", "Benedict"));
    ann.Join(2, "Second");
    ben.Join(1, "Second");
    ASSERT_TRUE(Play({&ann, &ben}, [&] { return !ann.ends.empty() && !ben.ends.empty(); })) << node.output();
    EXPECT_EQ(Faults({&ann, &ben}), "");
    const int64_t round = ann.ends.begin()->first;
    EXPECT_EQ(ann.callsOf[round], ben.callsOf[round]);
    const std::string page = Metrics(node.port());
    EXPECT_EQ(Metric(page, "bingo_live_rooms"), 2) << page;
    // Both rooms are held although nobody joined Live: a node takes its rooms without waiting for
    // players.
    EXPECT_EQ(Metric(page, "bingo_live_rooms_held"), 2) << page;
    // The node is local to this block, so its pointer is taken out before it goes.
    nodes.clear();
    EXPECT_EQ(node.StopWith(SIGTERM), 0);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace cloud
