// The cloud core on SQLite: the calls the game makes most, on a populated database.
//
// Each benchmark also records every call's own latency and reports its 99th percentile
// ("p99_us") next to Google Benchmark's mean time and the calls per second ("items_per_second").

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cloud/core/CloudService.h"
#include "cloud/storage/SqliteStorage.h"
#include "engine/core/Debug.h"

namespace {

constexpr int64_t kStartUnixSeconds = 1'804'687'200;  // 2027-03-10T14:00:00Z

// A database of `players` accounts, each on today's "BingoPoints" board, built in one
// transaction, plus tickets for a sample of them.
class Populated {
 public:
  explicit Populated(int players) {
    engine::Debug::SetConsoleEnabled(false);
    dir_ = std::filesystem::temp_directory_path() /
           ("cloud_bench_" + std::to_string(players) + "_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir_);
    cloud::SqliteStorage::Options options;
    options.integrityCheck = false;
    storage_ = cloud::SqliteStorage::Open((dir_ / "cloud.db").string(), options);
    // The cloud's clock starts at one pinned instant and runs on in real time: a run near
    // midnight does not see its board change day between populating and timing.
    const auto began = std::chrono::steady_clock::now();
    service_ = std::make_unique<cloud::CloudService>(*storage_, cloud::CloudSettings{}, [began] {
      return kStartUnixSeconds * 1'000'000 +
             std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began).count();
    });

    auto started = std::chrono::steady_clock::now();
    const int today = static_cast<int>(kStartUnixSeconds / 86400);
    std::mt19937 dice(42);
    std::uniform_int_distribution<int> points(0, 200000);
    storage_->Transaction([&] {
      for (int i = 0; i < players; ++i) {
        char id[17];
        std::snprintf(id, sizeof id, "%016X", i);
        int64_t row = storage_->CreateAccount(id, 0);
        // Logins for the players the benchmarks use; names on most, as players choose them.
        if (i < kWithLogin) storage_->LinkLogin("device", Device(i), row);
        if (i % 4 != 0) storage_->SetDisplayName(row, "Player" + std::to_string(i % 1000));
        storage_->PutStatistic({row, "BingoPoints", points(dice), today, storage_->NextSequence()});
      }
    });
    for (int i = 0; i < 1000; ++i) {
      auto login = service_->LoginWithDeviceId(Device(static_cast<int>(dice() % kWithLogin)), false);
      if (login.ok()) tickets_.push_back(login.value().sessionTicket);
    }
    // As the game's client does after opening: the rank indexes are built before any timing.
    service_->PrepareBoards();
    setupSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "populated %d players in %.1f s\n", players, setupSeconds_);
  }
  ~Populated() {
    service_.reset();
    storage_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Every account of the 100,000 board can log in; on the big board only these.
  static constexpr int kWithLogin = 100'000;
  static std::string Device(int i) { return "bench-device-" + std::to_string(i); }
  cloud::CloudService& service() { return *service_; }
  // Wraps round, so any call number maps to a ticket: with 1,000 tickets, call 1,000 uses the
  // first again. At least one ticket must exist.
  const std::string& Ticket(size_t i) const { return tickets_[i % tickets_.size()]; }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<cloud::SqliteStorage> storage_;
  std::unique_ptr<cloud::CloudService> service_;
  std::vector<std::string> tickets_;
  double setupSeconds_ = 0;
};

// Built on first use and then shared, so later benchmarks see what earlier ones wrote. It is
// destroyed at program exit, which removes the folder.
Populated& HundredThousand() {
  static Populated db(100'000);
  return db;
}

// Kept apart from the smaller board so that a filtered run without the million-player benchmark
// never pays for this setup.
Populated& Million() {
  static Populated db(1'000'000);
  return db;
}

// Times one call per iteration and reports the 99th percentile of those times.
template <class Call>
void Measure(benchmark::State& state, Call call) {
  std::vector<double> micros;
  micros.reserve(1 << 16);
  size_t i = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    bool ok = call(i++);
    // The clock is read before push_back runs, so growth of the vector stays out of the sample,
    // though it still counts in the loop's mean.
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    if (!ok) {
      state.SkipWithError("a call failed");
      break;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  if (!micros.empty()) {
    // With 200 samples this picks index 198; the min keeps the index inside the vector.
    size_t at = std::min(micros.size() - 1, static_cast<size_t>(static_cast<double>(micros.size()) * 0.99));
    // Puts only the element at that index in its sorted place, which is cheaper than a full sort.
    std::nth_element(micros.begin(), micros.begin() + static_cast<std::ptrdiff_t>(at), micros.end());
    state.counters["p99_us"] = micros[at];
  }
}

void BM_Login(benchmark::State& state) {
  auto& db = HundredThousand();
  std::mt19937 dice(1);
  Measure(state, [&](size_t) {
    // The modulus matches kWithLogin, so every device drawn has an account.
    return db.service().LoginWithDeviceId(Populated::Device(static_cast<int>(dice() % 100'000)), false).ok();
  });
}

void BM_UserDataUpdateTenKeys(benchmark::State& state) {
  auto& db = HundredThousand();
  const char* keys[] = {"xp-Level-DaubsPlayBingoBoost",
                        "boosts-S-D-Ins-gem-chest",
                        "nGems",
                        "nTickets",
                        "nKeys",
                        "aPlayerData",
                        "aDayOfferConsumeAsStr",
                        "xps",
                        "akenaKata",
                        "nBoosts"};
  Measure(state, [&](size_t i) {
    std::vector<cloud::UserDataEntry> data;
    // The call number makes each value differ from the previous call's, as in 7-nGems.
    for (const char* key : keys) data.push_back({key, std::to_string(i) + "-" + key});
    // Index 5 is aPlayerData, so this line depends on the order of `keys`.
    data[5].value = R"({"level":12,"xp":340,"cards":4,"referralRewardClaimed":0,"appleUserName":""})";
    return db.service().UpdateUserData(db.Ticket(i), data).ok();
  });
}

void BM_StatisticPost(benchmark::State& state) {
  auto& db = HundredThousand();
  Measure(state, [&](size_t i) {
    return db.service()
        .UpdatePlayerStatistics(db.Ticket(i), {{"BingoPoints", static_cast<int>(i % 900)}})
        .ok();
  });
}

void BM_Top7(benchmark::State& state) {
  auto& db = HundredThousand();
  Measure(state,
          [&](size_t i) { return db.service().GetLeaderboard(db.Ticket(i), "BingoPoints", 0, 7).ok(); });
}

void BM_AroundPlayer7(benchmark::State& state) {
  auto& db = HundredThousand();
  Measure(state, [&](size_t i) {
    auto board = db.service().GetLeaderboardAroundPlayer(db.Ticket(i), "BingoPoints", 7);
    // A short board counts as a failed call and ends the benchmark with an error.
    return board.ok() && board.value().entries.size() == 7;
  });
}

void BM_AroundPlayer7_Million(benchmark::State& state) {
  auto& db = Million();
  // Tickets come from the first 100,000 accounts, but scores were drawn independently of account
  // number, so these players are spread over the whole board.
  Measure(state, [&](size_t i) {
    auto board = db.service().GetLeaderboardAroundPlayer(db.Ticket(i), "BingoPoints", 7);
    return board.ok() && board.value().entries.size() == 7;
  });
}

}  // namespace

// Real time makes rates follow the wall clock, so waiting on the disk counts as well as CPU work.
BENCHMARK(BM_Login)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_UserDataUpdateTenKeys)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_StatisticPost)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Top7)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AroundPlayer7)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AroundPlayer7_Million)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
