/*
 * Runs the same round and reward checks against SQLite and Postgres, then a separate SQLite check
 * that an older file is upgraded on opening. The fixture gives each test an opened storage and can
 * open further connections to the same database. Each check relies on the result of a put as well
 * as on what is read back afterwards, so a refused write must also leave the stored data alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "../HostedStores.h"
#include "cloud/storage/PostgresStorage.h"
#include "cloud/storage/SqliteStorage.h"

// What both storages must do the same way for live rooms: a round saved only over the revision
// it was made from, a reward kept once per round, player and card.

namespace cloud {
namespace {

enum class Kind { Sqlite, Postgres };

class LiveStorageTest : public ::testing::TestWithParam<Kind> {
 protected:
  // SQLite gets a new directory with a random suffix, so runs do not share a file; the Postgres
  // database is shared between tests and is cleared first.
  void SetUp() override {
    if (GetParam() == Kind::Sqlite) {
      std::random_device seed;
      dir = std::filesystem::temp_directory_path() / ("live_storage_" + std::to_string(seed()));
      std::filesystem::create_directories(dir);
    } else {
      HostedStores::Clear();
    }
    storage = Open();
  }
  void TearDown() override {
    // Closes the database before its directory goes, since some platforms refuse to delete an open
    // file. For Postgres the path stays empty and nothing is removed.
    storage.reset();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  // Each call makes a separate connection to the same database, which lets a test act as two
  // nodes.
  std::unique_ptr<Storage> Open() {
    if (GetParam() == Kind::Sqlite) return SqliteStorage::Open((dir / "cloud.db").string());
    return PostgresStorage::Open(HostedStores::Postgres().Url());
  }

  std::filesystem::path dir;
  std::unique_ptr<Storage> storage;
};

TEST_P(LiveStorageTest, ARoundIsSavedOnlyOverTheRevisionItWasMadeFrom) {
  EXPECT_FALSE(storage->GetLatestLiveRound("Live"));
  auto other = Open();  // a second node's connection
  struct Step {
    const char* name;
    Storage* by;
    StoredLiveRound round;
    bool saved;
  };
  // The order matters, as each step meets what the earlier ones left. With revision 2 stored as
  // "c", another 2 is refused as stale and 4 is refused as a gap, while 3 is accepted. Round 2
  // cannot begin at revision 2.
  const Step steps[] = {
      {"the round created", storage.get(), {"Live", 1, 1, "a"}, true},
      {"created again by another node", other.get(), {"Live", 1, 1, "b"}, false},
      {"the next revision", other.get(), {"Live", 1, 2, "c"}, true},
      {"a save made from the old revision", storage.get(), {"Live", 1, 2, "d"}, false},
      {"a revision skipped", storage.get(), {"Live", 1, 4, "e"}, false},
      {"the revision after", storage.get(), {"Live", 1, 3, "f"}, true},
      {"a revision of a round never created", storage.get(), {"Live", 2, 2, "g"}, false},
      {"another room's first round", other.get(), {"Room \xe2\x80\x94 2", 1, 1, "h"}, true},
  };
  for (const auto& step : steps) EXPECT_EQ(step.by->PutLiveRound(step.round), step.saved) << step.name;
  auto latest = other->GetLatestLiveRound("Live");
  ASSERT_TRUE(latest);
  EXPECT_EQ(latest->roundNo, 1);
  EXPECT_EQ(latest->revision, 3);
  EXPECT_EQ(latest->state, "f");

  // Round 2 is at revision 1 while round 1 reached 3, so the latest must be picked by round number
  // before revision.
  EXPECT_TRUE(storage->PutLiveRound({"Live", 2, 1, "next"}));
  EXPECT_EQ(storage->GetLatestLiveRound("Live")->roundNo, 2) << "the newest round of the room";
  EXPECT_EQ(storage->GetLatestLiveRound("Room \xe2\x80\x94 2")->state, "h");

  auto rooms = other->ListLiveRounds();
  ASSERT_EQ(rooms.size(), 2u) << "one entry per room, its newest round";
  EXPECT_EQ(rooms[0].roomId, "Live");
  EXPECT_EQ(rooms[0].roundNo, 2);
  EXPECT_EQ(rooms[0].state, "next");
  // The name holds non-ASCII bytes, which must come back unchanged.
  EXPECT_EQ(rooms[1].roomId, "Room \xe2\x80\x94 2");
}

TEST_P(LiveStorageTest, ARewardIsKeptOncePerRoundPlayerAndCard) {
  int64_t ann = storage->CreateAccount("00000000000000AA", 1000);
  int64_t ben = storage->CreateAccount("00000000000000BB", 1000);
  StoredLiveReward first{"Live", 1, ann, 0, 1000, 1, 1, 5000};
  EXPECT_TRUE(storage->PutLiveReward(first));
  // Only values outside the key differ, so the refusal must come from the key, and the points read
  // back show which version was kept.
  StoredLiveReward changed = first;
  changed.points = 5;
  changed.grantedUnixSeconds = 6000;
  EXPECT_FALSE(storage->PutLiveReward(changed)) << "the same key again";
  EXPECT_TRUE(storage->PutLiveReward({"Live", 1, ann, 1, 980, 1, 1, 5000})) << "another card";
  EXPECT_TRUE(storage->PutLiveReward({"Live", 2, ann, 0, 960, 1, 1, 5000})) << "another round";
  EXPECT_TRUE(storage->PutLiveReward({"Live", 1, ben, 0, 940, 1, 1, 5000})) << "another player";

  auto rewards = storage->GetLiveRewards("Live", 1);
  // Ann's two cards and Ben's one make three; Ann's reward in round 2 must not be counted.
  ASSERT_EQ(rewards.size(), 3u);
  EXPECT_EQ(rewards[0].points, 1000) << "the first one kept";
  EXPECT_EQ(rewards[0].grantedUnixSeconds, 5000);
  EXPECT_TRUE(storage->GetLiveRewards("Other", 1).empty());

  // Inside a transaction that rolls back, the reward goes with it.
  try {
    // The put succeeds inside the transaction, so finding nothing afterwards shows that the
    // exception undid it.
    storage->Transaction([&] {
      EXPECT_TRUE(storage->PutLiveReward({"Live", 3, ann, 0, 1, 1, 1, 5000}));
      throw std::runtime_error("fault");
    });
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(storage->GetLiveRewards("Live", 3).empty());
}

// The generated suffix names the storage in each test's name; GoogleTest requires it to be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(Storages, LiveStorageTest, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto& info) { return info.param == Kind::Sqlite ? "Sqlite" : "Postgres"; });

TEST(LiveStorageMigrationTest, AFileOfTheSchemaBeforeLiveRoomsGainsTheirTables) {
  std::random_device seed;
  auto dir = std::filesystem::temp_directory_path() / ("live_migration_" + std::to_string(seed()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "cloud.db").string();
  {
    SqliteStorage::Options old;
    // One version behind the latest, so the second opening has exactly the last schema step to
    // apply.
    old.schemaVersion = SqliteStorage::LatestSchemaVersion() - 1;
    auto before = SqliteStorage::Open(path, old);
    before->CreateAccount("00000000000000AA", 1000);
  }
  {
    // Opening with default options must upgrade the file, keep the account made before and accept
    // a round. The first connection is closed by then, as its block has ended.
    auto after = SqliteStorage::Open(path);
    EXPECT_EQ(after->SchemaVersion(), SqliteStorage::LatestSchemaVersion());
    EXPECT_EQ(after->CountAccounts(), 1);
    EXPECT_TRUE(after->PutLiveRound({"Live", 1, 1, "{}"}));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace cloud
