/*
 * Checks how the player's static values move between memory, the preference store, the compact
 * text forms and the player record. Most tests set values in memory or in the store, call one
 * load, save or reset function, and compare both sides afterwards. The values are static and
 * shared by the whole process, so fixtures and table loops put them back to their defaults before
 * each scenario. New-player values and reset values are two separate sets, and a stored level of 0
 * selects the second. The last fixture runs the saver as a component in a scene, where the first
 * instance loads and a later copy removes itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "StoreFixture.h"
#include "engine/core/Scene.h"
#include "engine/io/Prefs.h"
#include "game/player/MasterDataSaver.h"
#include "game/player/Player.h"
#include "game/player/PlayerData.h"
#include "game/player/SaveSystem.h"
#include "game/session/GameState.h"
#include "support/EngineTest.h"

using game::CollectionManager;
using game::MasterDataSaver;
using M = game::MasterDataSaver;

namespace {

// One row per stored integer. The key labels failures, field points at the live static, and the
// two numbers are what it should hold for a new player and after a reset.
struct IntField {
  const char* key;
  int* field;
  int initial;
  int reset;
};

// Every stored integer with the value a new player has and the value after a profile reset.
std::vector<IntField> IntFields() {
  // nCoins is the one row whose two values differ, 0 against 3000, so it shows which set of
  // defaults was applied. A new stored integer needs a row here to be covered by the default,
  // reset and save tests.
  return {
      {"level", &M::level, 1, 1},
      {"cardBingoed", &M::cardBingoed, 0, 0},
      {"daubs", &M::daubs, 0, 0},
      {"cardsPlayed", &M::cardsPlayed, 0, 0},
      {"boostsUsed", &M::boostsUsed, 0, 0},
      {"nXps", &M::nXps, 0, 0},
      {"nGems", &M::nGems, 100, 100},
      {"nCoins", &M::nCoins, 0, 3000},
      {"nBingoTickets", &M::nBingoTickets, 30, 30},
      {"nKeys", &M::nKeys, 30, 30},
      {"nPowerUps", &M::nPowerUps, 25, 25},
      {"singleDaub", &M::singleDaub, 5, 5},
      {"doubleDaub", &M::doubleDaub, 5, 5},
      {"instantBingo", &M::instantBingo, 5, 5},
      {"gemBoost", &M::gemBoost, 5, 5},
      {"coinBoost", &M::coinBoost, 7, 7},
      {"doubleXp", &M::doubleXp, 0, 0},
      {"treasureChest", &M::treasureChest, 5, 5},
  };
}

class MasterDataSaverTest : public playertest::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    // The saver reaches the collections through this global pointer, so it has to be set before a
    // test loads or saves. TearDown clears it while the member it points at still exists.
    CollectionManager::Instance = &collections;
  }
  void TearDown() override {
    CollectionManager::Instance = nullptr;
    StoreFixture::TearDown();
  }
  CollectionManager collections;
};

TEST_F(MasterDataSaverTest, EmptyStoreKeepsTheNewPlayerValues) {
  MasterDataSaver::loadDataFromPlayerPref();
  MasterDataSaver::EnsurePropervalue();
  for (const auto& f : IntFields()) EXPECT_EQ(*f.field, f.initial) << f.key;
  EXPECT_EQ(M::bonusConsumeDateTimeAsStr, "2/22/2016 2:22:22 PM");
  EXPECT_EQ(M::specialDayOfferConsumeAsStr, "10/22/2018 2:22:22 PM");
  EXPECT_EQ(M::bosta, "R: ");
  EXPECT_EQ(M::BackendId, "");
  // nPowerUps is the total of five kinds, 5 * 5 = 25. coinBoost, which starts at 7, is not part of
  // that total.
  EXPECT_EQ(M::nPowerUps, M::singleDaub + M::doubleDaub + M::instantBingo + M::gemBoost + M::treasureChest);
}

TEST_F(MasterDataSaverTest, ResetSetsTheResetValuesAndLeavesTheRest) {
  // 999 is neither a new-player nor a reset value of any row, so a field that the reset misses
  // shows up below.
  for (const auto& f : IntFields()) *f.field = 999;
  M::bonusConsumeDateTimeAsStr = "1/1/2020 1:00:00 AM";
  M::specialDayOfferConsumeAsStr = "3/3/2021 3:00:00 PM";
  M::bosta = "R: -g2";
  M::BackendId = "ACC1";
  M::playerDisplayName = "Ann";
  M::noOfDataSetUploaded = 4;

  MasterDataSaver::resetAllDataToDefaultValue();

  for (const auto& f : IntFields()) EXPECT_EQ(*f.field, f.reset) << f.key;
  // The reset date is in 2018, while a new player starts with the same day in 2016; the two
  // defaults are not interchangeable.
  EXPECT_EQ(M::bonusConsumeDateTimeAsStr, "2/22/2018 2:22:22 PM");
  // From here on the values must survive: the offer date, purchase record, account id, display
  // name and upload count lie outside the reset.
  EXPECT_EQ(M::specialDayOfferConsumeAsStr, "3/3/2021 3:00:00 PM");
  EXPECT_EQ(M::bosta, "R: -g2");
  EXPECT_EQ(M::BackendId, "ACC1");
  EXPECT_EQ(M::playerDisplayName, "Ann");
  EXPECT_EQ(M::noOfDataSetUploaded, 4);
}

TEST_F(MasterDataSaverTest, SaveAndReloadKeepsEveryStoredValue) {
  // The 18 fields get the distinct values 11 to 28, so two fields saved under each other's keys
  // would be noticed. The level is well above 0, which keeps the load from turning into a reset.
  int v = 11;
  for (const auto& f : IntFields()) *f.field = v++;
  M::bonusConsumeDateTimeAsStr = "4/5/2022 6:07:08 PM";
  M::specialDayOfferConsumeAsStr = "7/8/2023 9:10:11 AM";
  M::BackendId = "B4C3";
  M::bosta = "R: -g2-40";
  collections._collections.AddCollection("London", "adk");
  MasterDataSaver::saveDataToPlayerPref(false);

  // A new app run: everything in memory forgotten, the store read back from its file.
  MasterDataSaver::ResetStatics();
  // An empty manager takes over, so the London entry found in it after the load must have come
  // from the store.
  CollectionManager fresh;
  CollectionManager::Instance = &fresh;
  ReopenStore();
  MasterDataSaver::loadDataFromPlayerPref();

  v = 11;
  for (const auto& f : IntFields()) EXPECT_EQ(*f.field, v++) << f.key;
  EXPECT_EQ(M::bonusConsumeDateTimeAsStr, "4/5/2022 6:07:08 PM");
  EXPECT_EQ(M::specialDayOfferConsumeAsStr, "7/8/2023 9:10:11 AM");
  EXPECT_EQ(M::BackendId, "B4C3");
  EXPECT_EQ(M::bosta, "R: -g2-40");
  // The raw form is name, colon, letters, and a comma after the entry, even when it is the last
  // one.
  EXPECT_EQ(fresh.GetCollectionsAsRawString(), "London:adk,");
  // The local manager is about to go out of scope, so the global pointer goes back to the
  // fixture's member first.
  CollectionManager::Instance = &collections;
}

TEST_F(MasterDataSaverTest, StoredLevelZeroResetsEverythingAndSkipsTheCollections) {
  // A stored 0 makes the load drop everything else in the store: nGems becomes 100 and not 500,
  // nKeys 30 and not 2. The purchase record and the collections stay at their in-memory values
  // because the load does not get as far as reading them.
  engine::Prefs::SetInt("level", 0);
  engine::Prefs::SetInt("nGems", 500);
  engine::Prefs::SetInt("nKeys", 2);
  engine::Prefs::SetString("kenaKata", "R: -g1");
  engine::Prefs::SetString("Collections", "London:abc,");

  MasterDataSaver::loadDataFromPlayerPref();

  for (const auto& f : IntFields()) EXPECT_EQ(*f.field, f.reset) << f.key;
  EXPECT_EQ(M::bosta, "R: ");
  EXPECT_EQ(collections.GetCollectionsAsRawString(), "");
  EXPECT_TRUE(log->Contains("stored level is 0"));
}

TEST_F(MasterDataSaverTest, NegativeLevelStaysUntilEnsuredAndIsNeverSavedBelowOne) {
  // Only an exact 0 triggers the reset. A negative level is loaded as it stands together with the
  // other values, and the save then raises it to 1 both in memory and in the store.
  engine::Prefs::SetInt("level", -3);
  engine::Prefs::SetInt("nGems", 500);
  MasterDataSaver::loadDataFromPlayerPref();
  EXPECT_EQ(M::level, -3);
  EXPECT_EQ(M::nGems, 500);
  MasterDataSaver::saveDataToPlayerPref(false);
  EXPECT_EQ(M::level, 1);
  EXPECT_EQ(engine::Prefs::GetInt("level"), 1);
}

// Whichever copy brings a level below 1 (the cloud's experience form, the player record of the save
// file or the cloud, a damaged store at start), the player plays at level 1 and the log says why.
TEST_F(MasterDataSaverTest, ALevelBelowOneFromAnyCopyIsTakenAsOne) {
  struct Case {
    const char* name;
    // Brings a bad level in through one route and returns the level that the player ends up with.
    std::function<int()> read;
  };
  const Case cases[] = {
      {"experience form from the cloud",
       [] {
         // The second part of the experience form is the level, here 0.
         MasterDataSaver::SetXpsFromString("10-0-30-4-5-6");
         return M::level;
       }},
      {"stored negative level at start",
       [] {
         engine::Prefs::SetInt("level", -3);
         MasterDataSaver::loadDataFromPlayerPref();
         MasterDataSaver::EnsurePropervalue();
         return M::level;
       }},
      {"player record of level 0",
       [] {
         game::Player player;
         game::PlayerData data;
         data.level = 0;
         player.SetPlayer(data);
         return player.level;
       }},
      {"player record of a negative level",
       [] {
         game::Player player;
         game::PlayerData data;
         data.level = -7;
         player.SetPlayer(data);
         return player.level;
       }},
  };
  for (const auto& c : cases) {
    MasterDataSaver::ResetStatics();
    engine::Prefs::DeleteAll();
    log->Clear();
    EXPECT_EQ(c.read(), 1) << c.name;
    // Level 1 is also the default, so the value alone would pass even if the bad level had been
    // ignored. The log line proves that it was seen and raised, which is why the log is cleared
    // for each row.
    EXPECT_TRUE(log->Contains("below 1; taken as 1")) << c.name;
  }
}

TEST_F(MasterDataSaverTest, StoredValueOfTheWrongKindIsIgnoredAndLogged) {
  struct Case {
    const char* name;
    // Each row fills the store with a value of the wrong type, and its check runs after the load.
    std::function<void()> store;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"level as text",
       [] {
         engine::Prefs::SetString("level", "seven");
         // A valid value beside the bad one shows that a single unreadable key does not stop the
         // rest from loading.
         engine::Prefs::SetInt("nGems", 250);
       },
       [] {
         EXPECT_EQ(M::level, 1);
         EXPECT_EQ(M::nGems, 250);
       }},
      {"gems as text", [] { engine::Prefs::SetString("nGems", "lots"); }, [] { EXPECT_EQ(M::nGems, 100); }},
      {"purchase record as number", [] { engine::Prefs::SetInt("kenaKata", 3); },
       [] { EXPECT_EQ(M::bosta, "R: "); }},
  };
  for (const auto& c : cases) {
    MasterDataSaver::ResetStatics();
    engine::Prefs::DeleteAll();
    log->Clear();
    c.store();
    MasterDataSaver::loadDataFromPlayerPref();
    c.check();
    EXPECT_TRUE(LogHasWarning()) << c.name;
  }
}

TEST_F(MasterDataSaverTest, SavingWithoutTheCollectionsServiceKeepsTheStoredCollections) {
  engine::Prefs::SetString("Collections", "Paris:xy,");
  // With no manager there is nothing to write for the collections. The save must leave the stored
  // text alone and warn, because writing an empty string would wipe the player's progress.
  CollectionManager::Instance = nullptr;
  MasterDataSaver::saveDataToPlayerPref(false);
  EXPECT_EQ(engine::Prefs::GetString("Collections"), "Paris:xy,");
  EXPECT_TRUE(LogHasWarning());
}

TEST_F(MasterDataSaverTest, OnlyAnUploadingSaveReachesForTheCloud) {
  // Logged out, an upload starts a login first; a local save never talks to the cloud.
  MasterDataSaver::saveDataToPlayerPref(false);
  EXPECT_FALSE(log->Contains("Platform: "));
  MasterDataSaver::saveDataToPlayerPref(true);
  EXPECT_GE(log->Count("Platform: "), 1);
  // The log is not cleared between the two calls, so this counts one line for the local save and
  // one for the uploading save.
  EXPECT_EQ(log->Count("----saveing Data To PlayerPref..."), 2);
}

TEST_F(MasterDataSaverTest, DeleteProfileStoresTheResetValuesAndKeepsTheCollections) {
  M::nGems = 7;
  M::nCoins = 12;
  M::level = 9;
  // Collections are outside the profile reset, so this entry has to be written out again with the
  // reset values.
  collections._collections.AddCollection("Tokyo", "xy");
  MasterDataSaver::DeleteProfile();
  // Reading the file back proves that the deletion reached the disk and not just the values in
  // memory.
  ReopenStore();
  EXPECT_EQ(engine::Prefs::GetInt("nGems"), 100);
  EXPECT_EQ(engine::Prefs::GetInt("nCoins"), 3000);
  EXPECT_EQ(engine::Prefs::GetInt("level"), 1);
  EXPECT_EQ(engine::Prefs::GetString("bonusConsumeDateTimeAsStr"), "2/22/2018 2:22:22 PM");
  EXPECT_EQ(engine::Prefs::GetString("Collections"), "Tokyo:xy,");
}

TEST_F(MasterDataSaverTest, CompactFormsOfANewPlayer) {
  // The parts are nXps, level, daubs, cardsPlayed, cardBingoed and boostsUsed, in that order.
  EXPECT_EQ(MasterDataSaver::GetXpsAsString(), "0-1-0-0-0-0");
  // The total nPowerUps comes first, then singleDaub, doubleDaub, instantBingo, gemBoost and
  // treasureChest. The equal fives cannot reveal a swapped order; the next test uses different
  // numbers for that.
  EXPECT_EQ(MasterDataSaver::GetBoostsAsString(), "25-5-5-5-5-5");
  EXPECT_TRUE(log->Contains("xpsString= 0-1-0-0-0-0"));
  EXPECT_TRUE(log->Contains("boostString= 25-5-5-5-5-5"));
}

TEST_F(MasterDataSaverTest, CompactFormsCarryTheirSixFieldsInOrderAndNeverCoinBoost) {
  M::nXps = 120;
  M::level = 4;
  M::daubs = 300;
  M::cardsPlayed = 40;
  M::cardBingoed = 12;
  M::boostsUsed = 9;
  M::singleDaub = 8;
  M::doubleDaub = 3;
  M::instantBingo = 0;
  M::gemBoost = 6;
  M::treasureChest = 2;
  // Kept equal to the sum of the five kinds set above: 8 + 3 + 0 + 6 + 2 = 19.
  M::nPowerUps = 19;
  // 77 and 66 must turn up in neither string. After the statics are reset and both forms are read
  // back, coinBoost and doubleXp therefore stand at their defaults, 7 and 0.
  M::coinBoost = 77;
  M::doubleXp = 66;
  EXPECT_EQ(MasterDataSaver::GetXpsAsString(), "120-4-300-40-12-9");
  EXPECT_EQ(MasterDataSaver::GetBoostsAsString(), "19-8-3-0-6-2");

  // Each form read back restores exactly its own fields.
  const std::string xps = MasterDataSaver::GetXpsAsString();
  const std::string boosts = MasterDataSaver::GetBoostsAsString();
  MasterDataSaver::ResetStatics();
  MasterDataSaver::SetXpsFromString(xps);
  MasterDataSaver::SetBoostsFromString(boosts);
  EXPECT_EQ(MasterDataSaver::GetXpsAsString(), "120-4-300-40-12-9");
  EXPECT_EQ(MasterDataSaver::GetBoostsAsString(), "19-8-3-0-6-2");
  EXPECT_EQ(M::coinBoost, 7);
  EXPECT_EQ(M::doubleXp, 0);
}

TEST_F(MasterDataSaverTest, ExperienceFormReader) {
  struct Case {
    const char* text;
    bool applies;
    bool warns;
  };
  // Two kinds of bad text are told apart. Fewer than six parts is ignored silently, while a part
  // that is not a plain integer, or does not fit an int as with 99999999999, is ignored with a
  // warning.
  const Case cases[] = {
      {"10-2-30-4-5-6", true, false},
      {"10-2-30-4-5-6-7", true, false},  // parts after the sixth are ignored
      {"", false, false},
      {"10-2-30", false, false},
      {"10-2-30-4-5", false, false},
      {"10-2-x-4-5-6", false, true},
      {"10-2-30-4-5-6-x", false, true},  // every part is converted before anything is assigned
      {"10--2-30-4-5-6", false, true},   // a negative value leaves an empty part
      {"10-2-30-4-5-", false, true},
      {" 10-2-30-4-5-6", false, true},
      {"10-2-30-4-5-6.5", false, true},
      {"99999999999-2-30-4-5-6", false, true},
  };
  for (const auto& c : cases) {
    MasterDataSaver::ResetStatics();
    log->Clear();
    MasterDataSaver::SetXpsFromString(c.text);
    if (c.applies) {
      EXPECT_EQ(MasterDataSaver::GetXpsAsString(), "10-2-30-4-5-6") << c.text;
      EXPECT_TRUE(log->Contains("nXps from server str= 10")) << c.text;
    } else {
      // The form applies completely or not at all: in "10-2-x-4-5-6" the first two parts are good,
      // yet nXps stays 0 and the level stays 1.
      EXPECT_EQ(MasterDataSaver::GetXpsAsString(), "0-1-0-0-0-0") << c.text;
    }
    EXPECT_EQ(LogHasWarning(), c.warns) << c.text;
  }
}

TEST_F(MasterDataSaverTest, PowerUpFormReader) {
  struct Case {
    const char* text;
    bool applies;
  };
  // The rules match those of the experience form. In the last row the leading minus yields an
  // empty first part, so the text is refused although six numbers follow.
  const Case cases[] = {
      {"40-10-9-8-7-6", true}, {"40-10-9-8-7-6-1-2", true},  {"40-10-9-8-7", false},
      {"40-10-9-8-7-", false}, {"40-10-9-8-seven-6", false}, {"-40-10-9-8-7-6", false},
  };
  for (const auto& c : cases) {
    MasterDataSaver::ResetStatics();
    log->Clear();
    MasterDataSaver::SetBoostsFromString(c.text);
    EXPECT_EQ(MasterDataSaver::GetBoostsAsString(), c.applies ? "40-10-9-8-7-6" : "25-5-5-5-5-5") << c.text;
    EXPECT_EQ(log->Contains("boosts from server str= 40"), c.applies) << c.text;
    EXPECT_EQ(M::coinBoost, 7) << c.text;
  }
}

// --- the long-lived component

class MasterDataSaverComponentTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Static state outlives a single test, so everything the component touches is reset here, and
    // the store and the save files are pointed at this test's own folder.
    MasterDataSaver::ResetStatics();
    CollectionManager::ResetStatics();
    engine::Prefs::ResetStatics();
    engine::Prefs::Open(dataDir + "/prefs.json");
    game::SaveSystem::ResetStatics();
    game::SaveSystem::SetDataFolder(dataDir);
    game::GameState::ResetStatics();
  }
  void TearDown() override {
    EngineTest::TearDown();
    game::GameState::ResetStatics();
    game::SaveSystem::ResetStatics();
    engine::Prefs::ResetStatics();
    MasterDataSaver::ResetStatics();
  }
};

TEST_F(MasterDataSaverComponentTest, FirstInstanceLoadsOnceAndASecondCopyDestroysItself) {
  // The store has to be filled before the component exists, because the component loads it while
  // starting.
  engine::Prefs::SetInt("nGems", 321);
  engine::Prefs::SetInt("level", -2);
  auto* first = engine->activeScene().CreateRoot("Saver")->AddComponent<MasterDataSaver>();
  Frames(1);
  EXPECT_EQ(MasterDataSaver::instance, first);
  EXPECT_EQ(M::nGems, 321);
  EXPECT_EQ(M::level, 1);  // raised right after loading

  // Values changed during play are not overwritten by a copy met later.
  M::nGems = 5;
  engine::GameObject* second = engine->activeScene().CreateRoot("Saver2");
  second->AddComponent<MasterDataSaver>();
  Frames(2);
  EXPECT_EQ(MasterDataSaver::instance, first);
  EXPECT_EQ(M::nGems, 5);
  // The copy takes its whole object with it, not just the component.
  EXPECT_EQ(engine->activeScene().FindRoot("Saver2"), nullptr);
}

TEST_F(MasterDataSaverComponentTest, DeleteProfileAlsoResetsAndSavesThePlayerRecord) {
  auto* session = engine->activeScene().CreateRoot("Session")->AddComponent<game::GameState>();
  Frames(1);
  session->player.level = 8;
  session->player.xp = 70;
  // The stored record holds this value under the name nRefClaimed, which is read back below.
  session->player.referralRewardClaimed = 3;
  M::level = 8;
  // Resets the static values and also the player of the running session, then writes both: the
  // store gets level 1, and the save file gets a record with level 1 and xp 0.
  MasterDataSaver::DeleteProfile();

  EXPECT_EQ(session->player.level, 1);
  const auto stored = game::SaveSystem::LoadPlayer();
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->level, 1);
  EXPECT_EQ(stored->xp, 0);
  EXPECT_EQ(stored->nRefClaimed, 0);
  EXPECT_EQ(engine::Prefs::GetInt("level"), 1);
}

}  // namespace
