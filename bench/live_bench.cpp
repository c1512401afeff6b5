// Live rooms' core on this machine: what storing one change of a full room's round costs (every
// call, claim and join is one), what judging a claim costs, and how long Redis pub/sub takes to
// bring one message to many subscribed connections (the floor under a call's fan-out to nodes).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cloud/core/CloudLog.h"
#include "cloud/live/LiveDealer.h"
#include "cloud/live/LiveFanOut.h"
#include "cloud/live/LivePatterns.h"
#include "cloud/live/LiveRedis.h"
#include "cloud/live/LiveRoundStateJson.h"
#include "cloud/storage/SqliteStorage.h"
#include "support/RedisServer.h"

namespace {

cloud::LiveDealer::RandomBelow Seeded(uint32_t seed) {
  auto engine = std::make_shared<std::mt19937>(seed);
  return [engine](uint32_t bound) { return std::uniform_int_distribution<uint32_t>(0, bound - 1)(*engine); };
}

// A room of 40 real players with 4 cards each, half-way through its calls.
cloud::LiveRoundState FullRound() {
  auto random = Seeded(1);
  cloud::LiveRoundState round;
  round.roomId = "Live";
  round.roundNo = 1;
  round.status = cloud::LiveRoundState::Status::Calling;
  round.paceMicros = 4'500'000;
  round.size = 40;
  round.calls = cloud::LiveDealer::DealCalls(random);
  round.calledCount = 12;
  round.bingoPool = 60;
  for (int p = 0; p < 40; ++p) {
    cloud::LiveSeat seat;
    seat.playerId = "00000000000000" + std::to_string(10 + p);
    seat.displayName = "Player " + std::to_string(p);
    for (int c = 0; c < 4; ++c) seat.cards.push_back(cloud::LiveDealer::DealCard(random));
    round.seats.push_back(std::move(seat));
  }
  for (int i = 0; i < 30; ++i) round.crowdBingoOffsets.push_back(40'000'000 + i * 1'000'000);
  return round;
}

void BM_StoreOneChangeOfAFullRoom(benchmark::State& state) {
  cloud::CloudLog::Silence();
  auto dir =
      std::filesystem::temp_directory_path() / ("live_bench_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  {
    auto storage = cloud::SqliteStorage::Open((dir / "cloud.db").string());
    cloud::LiveRoundState round = FullRound();
    int64_t revision = 0;
    size_t bytes = 0;
    for (auto _ : state) {
      ++revision;
      round.calledCount = static_cast<int>(revision % 25);
      std::string text = cloud::LiveRoundStateJson::Write(round);
      bytes = text.size();
      if (!storage->PutLiveRound({"Live", 1, revision, std::move(text)})) state.SkipWithError("save refused");
    }
    state.counters["state_bytes"] = static_cast<double>(bytes);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreOneChangeOfAFullRoom)->Unit(benchmark::kMicrosecond);

void BM_ReadAStoredFullRoom(benchmark::State& state) {
  const std::string text = cloud::LiveRoundStateJson::Write(FullRound());
  for (auto _ : state) benchmark::DoNotOptimize(cloud::LiveRoundStateJson::Read(text, nullptr));
}
BENCHMARK(BM_ReadAStoredFullRoom)->Unit(benchmark::kMicrosecond);

void BM_JudgeAClaim(benchmark::State& state) {
  cloud::LiveRoundState round = FullRound();
  const cloud::LiveCard& card = round.seats[7].cards[2];
  int pattern = 0;
  for (auto _ : state) {
    uint32_t marked = cloud::LivePatterns::CalledCells(card, round.calls, round.calledCount);
    benchmark::DoNotOptimize(cloud::LivePatterns::IsComplete(marked, pattern));
    pattern = (pattern + 1) % cloud::LivePatterns::kCount;
  }
}
BENCHMARK(BM_JudgeAClaim);

// One message published, then read off every subscribed connection: the time until the last
// one has it. Bounded: a fixed number of rounds per run.
void BM_RedisFanOutToSubscribers(benchmark::State& state) {
  cloud::CloudLog::Silence();
  testsupport::RedisServer redis;
  const int subscribers = static_cast<int>(state.range(0));
  auto publisherConnection = cloud::LiveRedis::Open(redis.Url());
  cloud::LiveFanOut publisher(*publisherConnection);
  std::vector<std::unique_ptr<cloud::LiveRedis>> connections;
  std::vector<std::unique_ptr<cloud::LiveFanOut>> fanOuts;
  for (int i = 0; i < subscribers; ++i) {
    connections.push_back(cloud::LiveRedis::Open(redis.Url()));
    fanOuts.push_back(std::make_unique<cloud::LiveFanOut>(*connections.back()));
    fanOuts.back()->Subscribe({"Live"});
  }
  int index = 0;
  for (auto _ : state) {
    index = index % 25 + 1;
    publisher.Publish("Live", {"", cloud::CallMessage{1, index, index + 10}});
    for (auto& in : fanOuts) {
      if (!in->Receive(2000)) state.SkipWithError("a call did not arrive");
    }
  }
  state.SetItemsProcessed(state.iterations() * subscribers);
}
BENCHMARK(BM_RedisFanOutToSubscribers)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
