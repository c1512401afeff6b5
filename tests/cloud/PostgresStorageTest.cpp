/*
 * Runs the storage against a live PostgreSQL server that the tests can stop and start. Every test
 * begins with cleared stores and opens the storage by URL, which also brings the schema up to
 * date, then checks the outcome through a fresh open, direct SQL or the kind of error thrown. The
 * server is shared, so a test that stops it has to start it again for the next one.
 */
#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <atomic>
#include <thread>
#include <vector>

#include "HostedStores.h"
#include "cloud/storage/PostgresStorage.h"
#include "cloud/storage/StorageError.h"

// What only the PostgreSQL storage has to get right: its schema version, nodes starting together,
// and a server that goes away and comes back.

namespace cloud {
namespace {

class PostgresStorageTest : public ::testing::Test {
 protected:
  void SetUp() override { HostedStores::Clear(); }
  // Sends one statement over its own connection, bypassing the storage, so a test can create a
  // state the storage would not write. PGRES_COMMAND_OK means a statement without rows, so a
  // SELECT would fail here. libpq leaves releasing both the result and the connection to the
  // caller.
  static void Run(const std::string& sql) {
    PGconn* conn = PQconnectdb(HostedStores::Postgres().Url().c_str());
    PGresult* result = PQexec(conn, sql.c_str());
    EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQresultErrorMessage(result);
    PQclear(result);
    PQfinish(conn);
  }
};

TEST_F(PostgresStorageTest, NodesStartingTogetherMigrateOnce) {
  std::vector<std::thread> nodes;
  std::atomic<int> opened{0};
  // One slot per thread, sized before any thread starts: each writes only its own element, so no
  // lock is needed.
  std::vector<std::string> failures(6);
  for (int i = 0; i < 6; ++i) {
    nodes.emplace_back([&, i] {
      // An exception leaving a thread's function would end the whole test process, so it is kept
      // as text and checked after the join.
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
  int64_t a = storage->CreateAccount("00000000000000AA", 1);
  EXPECT_EQ(PostgresStorage::Open(HostedStores::Postgres().Url())->GetAccount(a)->playerId, "00000000000000AA")
      << "opening again keeps the data";
}

TEST_F(PostgresStorageTest, ADatabaseFromANewerCloudIsLeftAlone) {
  PostgresStorage::Open(HostedStores::Postgres().Url())->CreateAccount("00000000000000AA", 1);
  Run("UPDATE cloud_schema_version SET version = " + std::to_string(PostgresStorage::LatestSchemaVersion() + 1));
  try {
    PostgresStorage::Open(HostedStores::Postgres().Url());
    ADD_FAILURE() << "opened a newer schema";
  } catch (const StorageError& error) {
    EXPECT_EQ(error.kind(), StorageError::Kind::TooNew) << error.what();
  }
  // Puts the version back so that the last open can show the account survived the refusal.
  Run("UPDATE cloud_schema_version SET version = " + std::to_string(PostgresStorage::LatestSchemaVersion()));
  EXPECT_EQ(PostgresStorage::Open(HostedStores::Postgres().Url())->CountAccounts(), 1);
}

TEST_F(PostgresStorageTest, ARestartedServerIsReachedAgainWithoutAFailedRead) {
  auto storage = PostgresStorage::Open(HostedStores::Postgres().Url());
  int64_t a = storage->CreateAccount("00000000000000AA", 1);
  HostedStores::Postgres().Stop();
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

  // Nothing calls the storage during this second outage, so ReadSnapshot is the first to meet the
  // dead connection.
  HostedStores::Postgres().Stop();
  HostedStores::Postgres().Start();
  std::optional<StoredAccount> read;
  storage->ReadSnapshot([&] { read = storage->GetAccount(a); });
  ASSERT_TRUE(read);
  EXPECT_EQ(read->displayName, "Back");
}

}  // namespace
}  // namespace cloud
