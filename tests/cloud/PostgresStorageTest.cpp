/*
 * Tests the PostgreSQL storage against a real server, partly on its own and partly under a
 * CloudService whose clock is a local variable the test moves. Costs are checked by reading the
 * storage's RoundTrips counter before and after a call, once a first call has prepared the
 * statements. The fixture's Count and Run go round the storage with a libpq connection of their
 * own, to look at rows or to change the schema version. The remaining tests open the storage from
 * several threads at once, or stop and start the server beneath an open one.
 */
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "HostedStores.h"
#include "cloud/core/CloudService.h"
#include "cloud/core/Crypto.h"
#include "cloud/core/UtcTime.h"
#include "cloud/storage/PostgresStorage.h"
#include "cloud/storage/StorageError.h"

// What only the PostgreSQL storage has to get right: its schema version, nodes starting together,
// and a server that goes away and comes back.

namespace cloud {
namespace {

class PostgresStorageTest : public ::testing::Test {
 protected:
  void SetUp() override { HostedStores::Clear(); }
  // Returns the first column of the first row as a number, so the query must yield a row. Any
  // failure gives -1, which no expected count equals; a failed connection ends up here too, as
  // libpq reports a missing result as an error.
  static int64_t Count(const std::string& sql) {
    PGconn* conn = PQconnectdb(HostedStores::Postgres().Url().c_str());
    PGresult* result = PQexec(conn, sql.c_str());
    int64_t count = PQresultStatus(result) == PGRES_TUPLES_OK ? std::atoll(PQgetvalue(result, 0, 0)) : -1;
    PQclear(result);
    PQfinish(conn);
    return count;
  }
  // Meant for statements that return no rows, since a SELECT ends with another status. The message
  // is read before PQclear frees the result it belongs to.
  static void Run(const std::string& sql) {
    PGconn* conn = PQconnectdb(HostedStores::Postgres().Url().c_str());
    PGresult* result = PQexec(conn, sql.c_str());
    EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQresultErrorMessage(result);
    PQclear(result);
    PQfinish(conn);
  }
};

// A statistics post sent with its idempotency key, as the served cloud runs it: one statement
// checks the window, writes the points, the window and the key with its answer.
TEST_F(PostgresStorageTest, AKeyedStatisticsPostIsOneRoundTripAndIsAppliedOnce) {
  auto storage = PostgresStorage::Open(HostedStores::Postgres().Url());
  CloudSettings settings;
  // Lifted far above the window's cap so that the cap on the window is what refuses a post in the
  // table below.
  settings.maxBingoPointsPerPost = 2'000'000'000;
  settings.maxBingoPointsPerWindow = 3'000'000;
  int64_t now = UtcTime::UnixSeconds(2027, 3, 10, 14) * 1'000'000;
  CloudService service(*storage, settings, [&] { return now; });
  std::string ticket = service.LoginWithDeviceId("one-step", true).value().sessionTicket;
  auto post = [&](const std::string& key, int points) {
    // The hash stands for the content of the request. Here it depends on the points alone, so the
    // same key with other points counts as a different request.
    WriteKey keyed{key, Crypto::Sha256Hex(std::to_string(points)), "UpdatePlayerStatistics"};
    return service.WriteOnce(keyed, [&] {
      auto outcome = service.UpdatePlayerStatistics(ticket, {{"BingoPoints", points}});
      // A refusal is returned as an answer like any other, so it is kept under its key and
      // replayed when the key comes again.
      return outcome.ok() ? WriteAnswer{200, "{}"}
                          : WriteAnswer{outcome.error().httpStatus, outcome.error().code};
    });
  };
  auto points = [&] {
    for (const auto& s : service.GetPlayerStatistics(ticket).value())
      if (s.name == "BingoPoints") return s.value;
    return -1;
  };
  ASSERT_EQ(post("warm-up", 10).value().status, 200);  // prepares the statements, looks the ticket up

  // The rows build on one another: pointsAfter is the running total, so their order matters. The
  // warm-up's 10 and k1's 500 make 510, and k2 makes 1010. Then k3 would reach 3,000,010, just
  // over the window's cap of 3,000,000, and is refused.
  struct Case {
    const char* name;
    std::string key;
    int points;
    int status;
    bool replayed;
    int pointsAfter;
  };
  const Case cases[] = {
      {"a new post", "k1", 500, 200, false, 510},
      {"the same post again", "k1", 500, 200, true, 510},
      {"another post", "k2", 500, 200, false, 1010},
      {"over the window's cap", "k3", 2'999'000, 400, false, 1010},
      {"the refusal again", "k3", 2'999'000, 400, true, 1010},
  };
  for (const auto& c : cases) {
    // Read right before the post, because points() below sends queries of its own.
    int64_t before = storage->RoundTrips();
    auto answer = post(c.key, c.points);
    ASSERT_TRUE(answer.ok()) << c.name << ": " << answer.error().message;
    EXPECT_EQ(answer.value().status, c.status) << c.name << ": " << answer.value().body;
    EXPECT_EQ(answer.value().replayed, c.replayed) << c.name;
    if (c.status == 200) {
      // Holds for a replay as well as for a new post; refusals are not held to a single trip.
      EXPECT_EQ(storage->RoundTrips() - before, 1) << c.name;
    }
    EXPECT_EQ(points(), c.pointsAfter) << c.name;
  }
  // k1 was stored with the hash for 500 points, so sending it with 7 is an error and neither a
  // replay nor a new post.
  EXPECT_EQ(post("k1", 7).error().httpStatus, 422) << "the same key with another request";
  EXPECT_EQ(points(), 1010);

  // The board shows what the one step wrote.
  auto board = service.GetLeaderboard(ticket, "BingoPoints", 0, 10).value();
  ASSERT_EQ(board.entries.size(), 1u);
  EXPECT_EQ(board.entries[0].statValue, 1010);

  // A sum beyond a statistic's range writes nothing and says why, as the row-by-row path does.
  now += 3 * 3600 * int64_t{1'000'000};
  // A window cap of 2^40 leaves the range of the statistic as the limit that is met. The first
  // post brings the sum to 2,000,001,010, which fits a 32-bit int; the second would make
  // 4,000,001,010, which does not.
  settings.maxBingoPointsPerWindow = int64_t{1} << 40;
  CloudService roomy(*storage, settings, [&] { return now; });
  auto big = roomy.UpdatePlayerStatistics(ticket, {{"BingoPoints", 2'000'000'000}});
  ASSERT_TRUE(big.ok()) << big.error().message;
  auto over = roomy.UpdatePlayerStatistics(ticket, {{"BingoPoints", 2'000'000'000}});
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().code, "StatisticOverflow");
  EXPECT_EQ(points(), 2'000'001'010);
}

TEST_F(PostgresStorageTest, KeptAnswersOfPostsExpireAndAreClearedAsPostsGoOn) {
  auto storage = PostgresStorage::Open(HostedStores::Postgres().Url());
  CloudSettings settings;
  settings.idempotencyKeepSeconds = 600;
  int64_t now = UtcTime::UnixSeconds(2027, 3, 10, 14) * 1'000'000;
  CloudService service(*storage, settings, [&] { return now; });
  std::string ticket = service.LoginWithDeviceId("keeper", true).value().sessionTicket;
  auto post = [&](int n) {
    // The hash can be a constant because no key is used twice.
    WriteKey keyed{"key-" + std::to_string(n), "hash", "UpdatePlayerStatistics"};
    auto answer = service.WriteOnce(keyed, [&] {
      auto outcome = service.UpdatePlayerStatistics(ticket, {{"BingoPoints", 1}});
      return outcome.ok() ? WriteAnswer{200, "{}"}
                          : WriteAnswer{outcome.error().httpStatus, outcome.error().code};
    });
    ASSERT_TRUE(answer.ok());
    ASSERT_EQ(answer.value().status, 200);
  };
  for (int n = 0; n < 100; ++n) post(n);
  EXPECT_EQ(Count("SELECT count(*) FROM requests"), 100);
  // One second past the 600 seconds that answers are kept, so the first 100 keys have all expired.
  now += 601 * int64_t{1'000'000};
  for (int n = 100; n < 300; ++n) post(n);
  // Nothing here asks for a cleanup: the 200 posts must have done it themselves. The column is
  // compared in seconds, hence the division of the clock.
  EXPECT_EQ(Count("SELECT count(*) FROM requests WHERE key LIKE 'key-%' AND expires_at < " +
                  std::to_string(now / 1'000'000)),
            0)
      << "the expired keys were cleared while posts went on";
  // Of 300 posts, the 100 expired keys are gone and the 200 live ones remain, so the clearing took
  // no key that was still valid.
  EXPECT_EQ(Count("SELECT count(*) FROM requests"), 200);
}

TEST_F(PostgresStorageTest, AReturningLoginIsOneRoundTripAndItsTicketIsCheckedWithoutAQueryAfter) {
  auto storage = PostgresStorage::Open(HostedStores::Postgres().Url());
  int64_t now = UtcTime::UnixSeconds(2027, 3, 10, 14) * 1'000'000;
  CloudService service(*storage, CloudSettings{}, [&] { return now; });
  auto first = service.LoginWithDeviceId("returning", true).value();
  ASSERT_TRUE(first.result.newlyCreated);
  // Its cost is left out of the measurement, which starts on the next line.
  service.LoginWithDeviceId("returning", false);  // prepares the statement
  int64_t before = storage->RoundTrips();
  auto again = service.LoginWithDeviceId("returning", false);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(storage->RoundTrips() - before, 1);
  EXPECT_FALSE(again.value().result.newlyCreated);
  EXPECT_EQ(again.value().result.playerId, first.result.playerId);
  EXPECT_NE(again.value().sessionTicket, first.sessionTicket);

  // A first check that is not measured, so the count below shows what repeated checks of one
  // ticket cost.
  ASSERT_TRUE(service.SessionPlayerId(again.value().sessionTicket).ok());
  before = storage->RoundTrips();
  auto player = service.SessionPlayerId(again.value().sessionTicket);
  ASSERT_TRUE(player.ok());
  EXPECT_EQ(player.value(), first.result.playerId);
  EXPECT_LE(storage->RoundTrips() - before, 1) << "the account's id, not the ticket, is read";
  EXPECT_EQ(service.LoginWithDeviceId("nobody-here", false).error().code, "AccountNotFound");
  // An expired ticket stays refused, cached or not.
  now += (CloudSettings{}.sessionLifetimeSeconds + 1) * int64_t{1'000'000};
  // The clock is now one second past the session's lifetime. The ticket was accepted a moment ago,
  // so a remembered ticket must still have its age checked.
  EXPECT_EQ(service.SessionPlayerId(again.value().sessionTicket).error().code, "SessionExpired");
}

TEST_F(PostgresStorageTest, NodesStartingTogetherMigrateOnce) {
  std::vector<std::thread> nodes;
  std::atomic<int> opened{0};
  // One slot per thread, sized in advance, so the threads write without a lock.
  std::vector<std::string> failures(6);
  for (int i = 0; i < 6; ++i) {
    nodes.emplace_back([&, i] {
      // An exception that left a thread's function would end the whole test program, so its text
      // is kept and compared after the joins.
      try {
        auto storage = PostgresStorage::Open(HostedStores::Postgres().Url());
        if (storage->SchemaVersion() == PostgresStorage::LatestSchemaVersion()) ++opened;
      } catch (const std::exception& error) {
        failures[static_cast<size_t>(i)] = error.what();
      }
    });
  }
  for (auto& node : nodes) node.join();
  for (const auto& failure : failures) EXPECT_EQ(failure, "");
  EXPECT_EQ(opened, 6);
  auto storage = PostgresStorage::Open(HostedStores::Postgres().Url());
  // Written after the race; the next line opens the storage once more and must find the account,
  // so a further start does not build the schema anew.
  int64_t a = storage->CreateAccount("00000000000000AA", 1);
  EXPECT_EQ(PostgresStorage::Open(HostedStores::Postgres().Url())->GetAccount(a)->playerId,
            "00000000000000AA")
      << "opening again keeps the data";
}

TEST_F(PostgresStorageTest, ADatabaseFromANewerCloudIsLeftAlone) {
  PostgresStorage::Open(HostedStores::Postgres().Url())->CreateAccount("00000000000000AA", 1);
  // One above the latest version this build knows stands for a database that a newer build has
  // migrated.
  Run("UPDATE cloud_schema_version SET version = " +
      std::to_string(PostgresStorage::LatestSchemaVersion() + 1));
  try {
    PostgresStorage::Open(HostedStores::Postgres().Url());
    ADD_FAILURE() << "opened a newer schema";
  } catch (const StorageError& error) {
    EXPECT_EQ(error.kind(), StorageError::Kind::TooNew) << error.what();
  }
  // With the version put back, the storage opens and still counts the one account, which shows
  // that the refused opening left the data as it was.
  Run("UPDATE cloud_schema_version SET version = " + std::to_string(PostgresStorage::LatestSchemaVersion()));
  EXPECT_EQ(PostgresStorage::Open(HostedStores::Postgres().Url())->CountAccounts(), 1);
}

TEST_F(PostgresStorageTest, ARestartedServerIsReachedAgainWithoutAFailedRead) {
  auto storage = PostgresStorage::Open(HostedStores::Postgres().Url());
  int64_t a = storage->CreateAccount("00000000000000AA", 1);
  HostedStores::Postgres().Stop();
  // The open storage notices the stop only when it is used, and the caller must get an exception
  // instead of an empty account.
  EXPECT_THROW(storage->GetAccount(a), StorageError);
  try {
    storage->Transaction([&] { storage->SetDisplayName(a, "Away"); });
    ADD_FAILURE() << "a write succeeded with the server stopped";
  } catch (const StorageError& error) {
    EXPECT_EQ(error.kind(), StorageError::Kind::Unavailable) << error.what();
  }
  HostedStores::Postgres().Start();
  // The connection is gone, but a read or a transaction that has not begun is safe to send again.
  storage->Transaction([&] { storage->SetDisplayName(a, "Back"); });
  EXPECT_EQ(storage->GetAccount(a)->displayName, "Back");

  // Nothing is called between stop and start, so the storage still holds the dead connection and
  // finds out during the read below.
  HostedStores::Postgres().Stop();
  HostedStores::Postgres().Start();
  std::optional<StoredAccount> read;
  // The result leaves the callback through a captured variable that is assigned afresh, so running
  // the callback a second time after a reconnect would do no harm.
  storage->ReadSnapshot([&] { read = storage->GetAccount(a); });
  ASSERT_TRUE(read);
  EXPECT_EQ(read->displayName, "Back");
}

}  // namespace
}  // namespace cloud
