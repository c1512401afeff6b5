/*
 * Runs one set of tests against SQLite and against Postgres through the shared Storage interface,
 * so a difference between the two shows up as a failure of one variant. The fixture opens an empty
 * store for each test, and most data is then written under the row id that creating an account
 * returns. The tests cover unique keys, rollback and after-commit actions, the order in which rows
 * are listed, and clean-up that removes expired rows in limited steps. Several writes are made
 * inside Transaction on purpose, because what a failure undoes is part of what is tested.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "HostedStores.h"
#include "cloud/storage/PostgresStorage.h"
#include "cloud/storage/SqliteStorage.h"
#include "cloud/storage/StorageError.h"

// What every storage must do the same way, whatever database is behind it: the core is written
// against these answers.

namespace cloud {
namespace {

// Chooses the database a test instance runs on. StorageError::Kind, used further down, is a
// separate type.
enum class Kind { Sqlite, Postgres };

class StorageContractTest : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    if (GetParam() == Kind::Sqlite) {
      // The random suffix keeps test runs that overlap from sharing one database file.
      std::random_device seed;
      dir = std::filesystem::temp_directory_path() / ("storage_contract_" + std::to_string(seed()));
      std::filesystem::create_directories(dir);
      storage = SqliteStorage::Open((dir / "cloud.db").string());
    } else {
      // The hosted database outlives a test, so it is cleared before use; that way a test that
      // broke off leaves nothing for the next one. dir stays empty on this path, which TearDown
      // uses to know there are no files to remove.
      HostedStores::Clear();
      storage = PostgresStorage::Open(HostedStores::Postgres().Url());
    }
  }
  void TearDown() override {
    // The store is closed before its directory goes, because some platforms refuse to delete a
    // file that is still open.
    storage.reset();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  // Returns the row id that the other tables refer to. The fixed creation time of 1000 is read
  // back in AccountsSessionsAndSettings.
  int64_t Account(const std::string& playerId) { return storage->CreateAccount(playerId, 1000); }

  std::filesystem::path dir;
  std::unique_ptr<Storage> storage;
};

TEST_P(StorageContractTest, LoginsAndPlayerIdsAreUnique) {
  int64_t a = Account("00000000000000AA");
  storage->LinkLogin("device", "phone-1", a);
  EXPECT_EQ(storage->FindLogin("device", "phone-1"), a);
  EXPECT_FALSE(storage->FindLogin("facebook", "phone-1")) << "the kind is part of the key";

  struct Case {
    const char* name;
    std::function<void()> write;
  };
  // The second case creates account 00000000000000BB before its link hits the duplicate. Only a
  // rollback of the whole transaction removes that account again, which is why the count below
  // must be 1.
  const Case refused[] = {
      {"a second account with the same player id", [&] { Account("00000000000000AA"); }},
      {"the same login linked again",
       [&] { storage->LinkLogin("device", "phone-1", Account("00000000000000BB")); }},
  };
  for (const auto& c : refused) {
    try {
      storage->Transaction(c.write);
      ADD_FAILURE() << c.name << " was stored";
    } catch (const StorageError& error) {
      EXPECT_EQ(error.kind(), StorageError::Kind::Constraint) << c.name << ": " << error.what();
    }
  }
  EXPECT_EQ(storage->CountAccounts(), 1) << "each refused transaction rolled back whole";

  // A second referral of one player is not an error but an answer: the first one stays.
  int64_t c = Account("00000000000000CC");
  // Both puts share one transaction on purpose. In Postgres a failed statement aborts the
  // transaction around it, so the duplicate has to be answered with false and not raised as an
  // error, or the first referral would be lost too.
  storage->Transaction([&] {
    EXPECT_TRUE(storage->PutReferral(c, a, 1));
    EXPECT_FALSE(storage->PutReferral(c, c, 2));
  });
  EXPECT_EQ(storage->FindReferrer(c), a);
}

TEST_P(StorageContractTest, IdempotencyKeysAreClaimedWithTheirTransactionAndExpireInBoundedSteps) {
  storage->Transaction([&] {
    // An empty answer means the key was free and now belongs to the caller; a stored request means
    // the key was claimed before, and brings back the answer kept for it.
    EXPECT_FALSE(storage->ClaimRequest("key-1", "hash-1", 100)) << "a new key is taken";
    storage->KeepAnswer("key-1", 200, "{\"done\":1}");
  });
  std::optional<StoredRequest> kept;
  // The second claim brings a different hash but gets the original one back, so a caller can tell
  // a repeated request from a key reused for something else.
  storage->Transaction([&] { kept = storage->ClaimRequest("key-1", "other", 100); });
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->requestHash, "hash-1");
  EXPECT_EQ(kept->status, 200);
  EXPECT_EQ(kept->body, "{\"done\":1}");

  // A claim rolled back with its write is gone: the key is free again.
  try {
    storage->Transaction([&] {
      EXPECT_FALSE(storage->ClaimRequest("key-2", "hash-2", 100));
      throw std::runtime_error("the write failed");
    });
  } catch (const std::runtime_error&) {
  }
  storage->Transaction([&] { EXPECT_FALSE(storage->ClaimRequest("key-2", "hash-2", 100)); });

  for (int i = 0; i < 5; ++i) {
    // These keys expire at 10 to 14, key-1 and key-2 at 100. Clearing before 50 with a limit of 3
    // takes 10, 11 and 12 and leaves 13 and 14.
    storage->Transaction([&] { storage->ClaimRequest("old-" + std::to_string(i), "h", 10 + i); });
  }
  storage->Transaction([&] { storage->DeleteRequestsExpiredBefore(50, 3); });
  int left = 0;
  for (int i = 0; i < 5; ++i) {
    storage->Transaction([&] {
      // Claiming serves as the probe: a kept key answers, a cleared one is claimed anew. That puts
      // the three cleared keys back with their old expiry, so the next clean-up meets all five
      // again.
      if (storage->ClaimRequest("old-" + std::to_string(i), "h", 10 + i)) ++left;
    });
  }
  EXPECT_EQ(left, 2) << "three of the expired keys cleared, the oldest first; the rest still kept";
  storage->Transaction([&] { storage->DeleteRequestsExpiredBefore(50, 1000); });
  storage->Transaction(
      [&] { EXPECT_TRUE(storage->ClaimRequest("key-1", "hash-1", 100)) << "not expired yet"; });
}

TEST_P(StorageContractTest, TransactionsRollBackWholeAndRunTheirAfterCommitActionsOnlyOnCommit) {
  std::vector<std::string> ran;
  storage->Transaction([&] {
    Account("0000000000000001");
    storage->AfterCommit([&] { ran.push_back("first"); });
    // The inner transaction joins the outer one: its action waits for the outer commit, even
    // though the inner block has already ended, and then runs in the order of registration.
    storage->Transaction([&] { storage->AfterCommit([&] { ran.push_back("nested"); }); });
    EXPECT_TRUE(ran.empty()) << "nothing runs before the commit";
  });
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "nested"}));

  ran.clear();
  // The exception must reach the caller, and both the account and the queued action must vanish
  // with the transaction.
  EXPECT_THROW(storage->Transaction([&] {
    Account("0000000000000002");
    storage->AfterCommit([&] { ran.push_back("rolled back"); });
    throw std::runtime_error("stop");
  }),
               std::runtime_error);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(storage->CountAccounts(), 1);
  EXPECT_FALSE(storage->FindAccountByPlayerId("0000000000000002"));

  storage->AfterCommit([&] { ran.push_back("outside"); });
  EXPECT_EQ(ran, (std::vector<std::string>{"outside"})) << "outside a transaction it runs at once";

  EXPECT_THROW(storage->ReadSnapshot([&] { storage->Transaction([&] { Account("0000000000000003"); }); }),
               StorageError)
      << "no write inside a read snapshot";
}

TEST_P(StorageContractTest, TheSequenceOnlyGrowsAndMarksWhenAValueWasReached) {
  int64_t a = Account("00000000000000AA");
  int64_t last = 0;
  for (int i = 0; i < 6; ++i) {
    int64_t next = 0;
    // Numbers drawn alone and numbers drawn by a statistic's write come from one sequence.
    storage->Transaction([&] {
      // The trailing 0 is the reachedSeq field. The storage puts the number it draws in its place
      // and returns that number, as the row read back below shows.
      next =
          i % 2 ? storage->NextSequence() : storage->PutStatisticReachedNow({a, "BingoPoints", 10 + i, 3, 0});
    });
    EXPECT_GT(next, last);
    last = next;
    if (i % 2 == 0) {
      auto row = storage->GetStatistic(a, "BingoPoints");
      ASSERT_TRUE(row);
      EXPECT_EQ(row->reachedSeq, next);
      EXPECT_EQ(row->value, 10 + i);
    }
  }
}

TEST_P(StorageContractTest, UserDataKeepsItsFirstOrderAndEveryByte) {
  int64_t a = Account("00000000000000AA");
  // The NUL is added as a separate string, since a literal converted to std::string would end at
  // it. It catches a store that measures values as C strings, and Postgres text columns cannot
  // hold that byte at all.
  const std::string exact = std::string("line\nnext\ttab \"quoted\" 'single' \\ ; DROP TABLE accounts; --") +
                            std::string(1, '\0') + "after a NUL \xC3\xA9";
  storage->PutUserData(a, {"b", "1"});
  storage->PutUserData(a, {"a", exact});
  storage->PutUserData(a, {"b", "2"});
  auto data = storage->GetUserData(a);
  ASSERT_EQ(data.size(), 2u);
  EXPECT_EQ(data[0].key, "b");
  EXPECT_EQ(data[0].value, "2") << "an update keeps the key's place";
  EXPECT_EQ(data[1].key, "a");
  EXPECT_EQ(data[1].value, exact);
  EXPECT_EQ(storage->CountUserDataKeys(a), 2);
  EXPECT_TRUE(storage->HasUserDataKey(a, "a"));
  EXPECT_FALSE(storage->HasUserDataKey(a, "c"));
  EXPECT_TRUE(storage->GetUserData(Account("00000000000000BB")).empty());
}

TEST_P(StorageContractTest, AccountsSessionsAndSettings) {
  int64_t a = Account("00000000000000AA");
  int64_t b = Account("00000000000000BB");
  storage->SetDisplayName(b, "Bea");
  auto found = storage->FindAccountByPlayerId("00000000000000BB");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->rowId, b);
  EXPECT_EQ(found->displayName, "Bea");
  EXPECT_EQ(found->createdUnixSeconds, 1000);
  EXPECT_FALSE(storage->GetAccount(a)->displayName);
  auto page = storage->ListAccounts(1, 10);
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(page[0].playerId, "00000000000000BB");
  EXPECT_EQ(storage->CountAccounts(), 2);

  storage->PutSession("hash-old", {a, 50});
  storage->PutSession("hash-new", {b, 500});
  // These sessions expire at 60 to 64, hash-old at 50. A step before 100 with a limit of 4 removes
  // 50, 60, 61 and 62, so hash-gone-3 and hash-gone-4 remain.
  for (int i = 0; i < 5; ++i) storage->PutSession("hash-gone-" + std::to_string(i), {a, 60 + i});
  storage->DeleteSessionsExpiredBefore(100, 4);
  int left = 0;
  for (const char* hash :
       {"hash-old", "hash-gone-0", "hash-gone-1", "hash-gone-2", "hash-gone-3", "hash-gone-4"})
    left += storage->FindSession(hash) ? 1 : 0;
  EXPECT_EQ(left, 2) << "a step clears at most its limit, the oldest first";
  EXPECT_TRUE(storage->FindSession("hash-gone-4"));
  storage->DeleteSessionsExpiredBefore(100, 1000);
  EXPECT_FALSE(storage->FindSession("hash-old"));
  EXPECT_FALSE(storage->FindSession("hash-gone-4"));
  ASSERT_TRUE(storage->FindSession("hash-new"));
  EXPECT_EQ(storage->FindSession("hash-new")->accountRowId, b);
  EXPECT_EQ(storage->FindSession("hash-new")->expiresUnixSeconds, 500);

  EXPECT_FALSE(storage->GetSetting("specialDayOffer"));
  storage->PutSetting("specialDayOffer", "live-A");
  storage->PutSetting("specialDayOffer", "off");
  EXPECT_EQ(storage->GetSetting("specialDayOffer"), "off");
}

TEST_P(StorageContractTest, StatisticsItemsAndReferrals) {
  int64_t a = Account("00000000000000AA");
  int64_t b = Account("00000000000000BB");
  storage->Transaction([&] {
    storage->PutStatistic({a, "BingoPoints", 10, 7, 1});
    storage->PutStatistic({b, "BingoPoints", 30, 7, 2});
    storage->PutStatistic({a, "AppVersion", 3, 0, 3});
    storage->PutStatistic({a, "BingoPoints", 40, 7, 4});  // replaces the row
    ASSERT_TRUE(storage->GetStatistic(a, "BingoPoints"));
    // Read inside the same transaction, so the uncommitted replacement must already be visible to
    // it.
    EXPECT_EQ(storage->GetStatistic(a, "BingoPoints")->value, 40) << "read for a write";
  });
  EXPECT_FALSE(storage->GetStatistic(b, "AppVersion"));
  auto rows = storage->GetStatistics(a);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, "AppVersion");
  EXPECT_EQ(rows[1].value, 40);
  EXPECT_EQ(rows[1].reachedSeq, 4);
  int64_t sum = 0, count = 0;
  // The scan meets one row for each player, 40 and 30. Had the replaced row with 10 been kept, it
  // would find three rows and a sum of 80.
  storage->ScanBoard("BingoPoints", 7, [&](int64_t, int64_t value, int64_t) { sum += value, ++count; });
  EXPECT_EQ(count, 2);
  EXPECT_EQ(sum, 70);

  storage->PutItem({"i1", a, "ratingBonus", "first", 2});
  storage->PutItem({"i0", a, "badge", "second", 1});
  // Writing i1 again lowers its uses but keeps its place. The ids are chosen so that sorting by id
  // would put i0 first and fail the check below.
  storage->PutItem({"i1", a, "ratingBonus", "first", 1});
  auto items = storage->GetItems(a);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].itemInstanceId, "i1") << "items list in the order they were granted";
  EXPECT_EQ(items[0].remainingUses, 1);
  storage->DeleteItem("i1");
  EXPECT_FALSE(storage->FindItem("i1"));
  EXPECT_EQ(storage->FindItem("i0")->annotation, "second");

  EXPECT_FALSE(storage->FindReferrer(b));
  storage->PutReferral(b, a, 5);
  EXPECT_EQ(storage->FindReferrer(b), a);
}

INSTANTIATE_TEST_SUITE_P(Storages, StorageContractTest, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto& info) { return info.param == Kind::Sqlite ? "Sqlite" : "Postgres"; });

}  // namespace
}  // namespace cloud
