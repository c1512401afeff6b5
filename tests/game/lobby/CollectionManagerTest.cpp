/*
 * Exercises the service that records which letters of each city's collection are held, deals
 * missing letters for a round and merges the collected ones back. Tests choose the current city
 * through the room controller's selected index, let the manager deal into ItemsToCollect, and read
 * the outcome from its records or its raw string. The first fixture uses plain manager objects,
 * resets the static state and the random seed, and captures the log. A second fixture runs the
 * engine to check that one Instance survives scene loads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Debug.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/lobby/CollectionManager.h"
#include "game/lobby/SpecialRoomController.h"
#include "game/round/EconomyController.h"
#include "support/EngineTest.h"

using game::CollectionManager;
using game::EconomyController;
using game::SpecialRoomController;

namespace {

// The 24 item letters: a to y without m. A city that holds them all has nothing left to deal.
constexpr const char* kAllLetters = "abcdefghijklnopqrstuvwxy";

class CollectionManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CollectionManager::ResetStatics();
    SpecialRoomController::ResetStatics();
    EconomyController::ResetStatics();
    engine::Random::InitState(7);
    log = std::make_shared<engine::LogCapture>();
    engine::Debug::AddSink(log);
  }
  // The sink is registered globally, so it must come off here or later tests would keep writing
  // into this capture.
  void TearDown() override { engine::Debug::RemoveSink(log); }

  // Makes the named city the one being played.
  static void PlayCity(const std::string& name) {
    // The index is the position in the room list. A name that is not in the list gives the list's
    // size, which selects no city.
    const auto& rooms = SpecialRoomController::GetCollectionRooms();
    SpecialRoomController::selectedRoomID =
        static_cast<int>(std::find(rooms.begin(), rooms.end(), name) - rooms.begin());
  }

  // Constructed before SetUp runs, so the resets there happen while this object already exists.
  CollectionManager manager;
  std::shared_ptr<engine::LogCapture> log;
};

TEST_F(CollectionManagerTest, ACompleteCityGetsNoItems) {
  PlayCity("London");
  manager._collections.AddCollection("London", kAllLetters);
  // The number dealt depends on random draws and can be zero, so one empty deal would prove
  // little; ten are tried.
  for (int round = 0; round < 10; ++round) manager.AssignItemsToCollect(4, 4);
  EXPECT_EQ(manager.ItemsToCollect, "");
  EXPECT_TRUE(log->Contains("--------possible to collect items: "));
}

TEST_F(CollectionManagerTest, DealsAsManyMissingLettersAsTheEconomyAllowsOverManySeeds) {
  struct Case {
    const char* held;
    int cards;
    int bet;
  };
  const Case cases[] = {
      {"abcdefghijklnopqrstuvw", 4, 4},  // missing x and y only
      {"", 1, 2},
      {"", 8, 4},
      {"abc", 3, 3},
  };
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    for (const auto& c : cases) {
      // The number the economy would allow with this seed.
      engine::Random::InitState(seed);
      EconomyController::ResetStatics();
      const int allowed = manager.CalculateItemsToCollect(c.cards, c.bet);

      // Seed and economy go back to the same start, so that AssignItemsToCollect arrives at the
      // allowance computed above. This relies on it asking for that number before it draws
      // anything else at random.
      engine::Random::InitState(seed);
      EconomyController::ResetStatics();
      CollectionManager m;
      PlayCity("Paris");
      m._collections.AddCollection("Paris", c.held);
      m.AssignItemsToCollect(c.cards, c.bet);

      const std::string missing = m._collections.Find("Paris")->Get2havCollItem();
      // The smaller of allowance and missing letters wins. In the first case only x and y are
      // missing, so an allowance of 3 still deals 2.
      EXPECT_EQ(m.ItemsToCollect.size(), std::min<size_t>(allowed, missing.size()))
          << c.held << " seed " << seed;
      EXPECT_LE(static_cast<int>(m.ItemsToCollect.size()), c.cards);
      for (char ch : m.ItemsToCollect) {
        EXPECT_NE(missing.find(ch), std::string::npos) << ch;
        EXPECT_EQ(std::count(m.ItemsToCollect.begin(), m.ItemsToCollect.end(), ch), 1);
      }
    }
  }
}

TEST_F(CollectionManagerTest, DealingAppendsUntilTheRoundIsReset) {
  PlayCity("Tokyo");
  // A deal can come back empty, so it is repeated until letters arrive, and the guard ends the
  // loop if none do. The second loop below continues the same count.
  int guard = 0;
  while (manager.ItemsToCollect.empty() && ++guard < 50) manager.AssignItemsToCollect(8, 4);
  ASSERT_FALSE(manager.ItemsToCollect.empty());
  const std::string first = manager.ItemsToCollect;
  while (manager.ItemsToCollect == first && ++guard < 100) manager.AssignItemsToCollect(8, 4);
  // A later deal may only add behind the letters already dealt, so the first deal must remain as
  // the prefix.
  EXPECT_EQ(manager.ItemsToCollect.substr(0, first.size()), first);
  manager.ResetRoundCollection();
  EXPECT_EQ(manager.ItemsToCollect, "");
  // The reset clears the round's letters only; the city record that dealing created stays.
  EXPECT_TRUE(manager._collections.IsRoomExist("Tokyo"));
}

TEST_F(CollectionManagerTest, AcceptsTheRoundsLettersAllOrNothing) {
  struct Case {
    const char* name;
    const char* held;  // nullptr: the city has no record yet
    const char* dealt;
    const char* collected;
    const char* after;  // nullptr: still no record
  };
  // One undealt letter refuses the whole text: "ab" against a dealt "a" does not even credit the
  // a. For a city with a record, accepted letters are appended in the order given and without
  // repeats, so "q" and "ba" make "qba". A new city stores the text unchanged, so "cc" stays "cc".
  const Case cases[] = {
      {"a letter that was not dealt", "q", "a", "ab", "q"},
      {"all dealt", "q", "ab", "ba", "qba"},
      {"part of the dealt ones", "q", "abc", "c", "qc"},
      {"nothing collected", "q", "ab", "", "q"},
      {"nothing dealt", "q", "", "a", "q"},
      {"a repeated dealt letter", "q", "a", "aa", "qa"},
      {"new city, refused", nullptr, "a", "ab", nullptr},
      {"new city keeps the letters as given", nullptr, "c", "cc", "cc"},
  };
  for (const auto& c : cases) {
    CollectionManager m;
    if (c.held) m._collections.AddCollection("London", c.held);
    // Sets the dealt letters directly, which keeps the economy and its random draws out of this
    // test.
    m.ItemsToCollect = c.dealt;
    m.AddCollection("London", c.collected);
    if (c.after) {
      ASSERT_TRUE(m._collections.IsRoomExist("London")) << c.name;
      EXPECT_EQ(m._collections.Find("London")->collectionsAsStr, c.after) << c.name;
    } else {
      // A refusal must not leave an empty record behind either.
      EXPECT_FALSE(m._collections.IsRoomExist("London")) << c.name;
    }
  }
}

TEST_F(CollectionManagerTest, CheckCurrentRoomMakesARecordAndKeepsItsLetters) {
  PlayCity("New York");
  manager.CheckCurrentRoom();
  // A record is written as name, colon, letters and comma, so a city without letters has nothing
  // between the last two.
  EXPECT_EQ(manager.GetCollectionsAsRawString(), "New York:,");
  manager._collections.AddCollection("New York", "ab");
  // The second call finds the record and must neither add another nor clear its letters.
  manager.CheckCurrentRoom();
  EXPECT_EQ(manager.GetCollectionsAsRawString(), "New York:ab,");
}

TEST_F(CollectionManagerTest, JsonFormLoading) {
  const std::string twoCities =
      R"({"roomCollections":[{"name":"Rio","collectionsAsStr":"ab"},{"name":"Miami","collectionsAsStr":""}]})";
  struct Case {
    const char* name;
    const char* heldRaw;
    std::string text;
    const char* afterRaw;
    const char* logged;
  };
  // A usable JSON text replaces the whole list, so Tokyo disappears when two other cities are
  // loaded. Short texts, malformed ones and one without the list key leave the held cities as they
  // were.
  const Case cases[] = {
      {"placeholder", "Tokyo:xy,", "oc", "Tokyo:xy,", nullptr},
      {"empty", "", "", "", nullptr},
      {"two characters", "", "{}", "", nullptr},
      {"into an empty service", "", twoCities, "Rio:ab,Miami:,",
       "GS.Player.coll Str == NULL  >> Loading coll..."},
      {"over held cities", "Tokyo:xy,", twoCities, "Rio:ab,Miami:,",
       "GS.Player.coll Str exist 1  >> FromJsonOverwriting coll..."},
      {"without the list key", "Tokyo:xy,", R"({"other":[]})", "Tokyo:xy,", "GS.Player.coll Str exist 1"},
      {"malformed over held cities", "Tokyo:xy,", R"({"roomCollections":[{"name":)", "Tokyo:xy,", nullptr},
      {"malformed into an empty service", "", "not json at all", "", nullptr},
  };
  for (const auto& c : cases) {
    CollectionManager m;
    // Cleared for each case, so that a message from an earlier one cannot satisfy the check below.
    log->Clear();
    m.LoadCollectionsFromRawString(c.heldRaw);
    m.LoadCollections(c.text);
    EXPECT_EQ(m.GetCollectionsAsRawString(), c.afterRaw) << c.name;
    if (c.logged) {
      EXPECT_TRUE(log->Contains(c.logged)) << c.name;
    }
  }
}

TEST_F(CollectionManagerTest, RawStringFromTheStoreOrTheCloudMergesCityByCity) {
  manager.LoadCollectionsFromRawString("Tokyo:xy,Paris:a,");
  manager.LoadCollectionsFromRawString("");
  EXPECT_EQ(manager.GetCollectionsAsRawString(), "Tokyo:xy,Paris:a,");
  // Unlike a JSON load, a raw string replaces only the cities it names: Tokyo goes from "xy" to
  // "q" and Paris keeps its "a".
  manager.LoadCollectionsFromRawString("Tokyo:q,");
  EXPECT_EQ(manager.GetCollectionsAsRawString(), "Tokyo:q,Paris:a,");
  EXPECT_EQ(manager.GetCollection("Paris"), "a");
  // Asking for an unknown city creates an empty record, which is why Sydney shows up in the raw
  // string on the next line.
  EXPECT_EQ(manager.GetCollection("Sydney"), "");
  EXPECT_EQ(manager.GetCollectionsAsRawString(), "Tokyo:q,Paris:a,Sydney:,");
}

// --- the current city

TEST_F(CollectionManagerTest, CurrentCityFollowsTheSelectedIndex) {
  struct Case {
    int index;
    const char* city;
  };
  // The order of the list matters beyond this test: other tests select London as 5 and Tokyo as 8
  // by number.
  const Case cases[] = {{0, "Christmas"}, {2, "Washington DC"}, {5, "London"},
                        {8, "Tokyo"},     {10, "New York"},     {11, "Sydney"}};
  EXPECT_EQ(SpecialRoomController::GetCollectionRooms().size(), 12u);
  for (const auto& c : cases) {
    SpecialRoomController::selectedRoomID = c.index;
    EXPECT_EQ(SpecialRoomController::GetCurrentRoom(), c.city);
  }
}

TEST_F(CollectionManagerTest, AnIndexOutsideTheListNamesNoCityAndCreditsNothing) {
  // Below the range, one past the end of the twelve cities, and far outside.
  for (int index : {-1, 12, 1000}) {
    SpecialRoomController::selectedRoomID = index;
    log->Clear();
    EXPECT_EQ(SpecialRoomController::GetCurrentRoom(), "");
    EXPECT_TRUE(log->Contains("no city at index"));
    CollectionManager m;
    // With no city name, neither the check nor the deal may create a record.
    m.CheckCurrentRoom();
    m.AssignItemsToCollect(4, 4);
    EXPECT_EQ(m.ItemsToCollect, "");
    EXPECT_EQ(m.GetCollectionsAsRawString(), "");
  }
}

TEST_F(CollectionManagerTest, ItemPictureIsLookedUpByCityAndLetter) {
  // The store is emptied at both ends, so the one picture registered here is the only one the
  // lookups can find.
  engine::Resources::ResetAll();
  auto sprite = std::make_shared<engine::Sprite>();
  engine::Resources::RegisterSprite("VoyaraCollections/Tokyo/b", sprite);
  SpecialRoomController::selectedRoomID = 8;
  EXPECT_EQ(SpecialRoomController::GetCollectionItemSprite("b"), sprite.get());
  EXPECT_EQ(SpecialRoomController::GetCollectionItemSprite("c"), nullptr);
  // Another city with the same letter finds nothing, which shows that the city is part of the
  // path.
  SpecialRoomController::selectedRoomID = 6;
  EXPECT_EQ(SpecialRoomController::GetCollectionItemSprite("b"), nullptr);
  engine::Resources::ResetAll();
}

// --- one service for the session

class CollectionManagerInstanceTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    CollectionManager::ResetStatics();
  }
  void TearDown() override {
    // The base teardown comes before the reset, mirroring SetUp, where the base goes first as well
    // so that the reset acts on a prepared engine.
    EngineTest::TearDown();
    CollectionManager::ResetStatics();
  }
};

TEST_F(CollectionManagerInstanceTest, TheFirstServiceOutlivesSceneLoadsAndACopyDestroysItself) {
  engine::SceneManager::RegisterScene(
      "Start", [](engine::Scene& s) { s.CreateRoot("Collections")->AddComponent<CollectionManager>(); });
  engine::SceneManager::RegisterScene("RoomSelection", [](engine::Scene&) {});
  engine::SceneManager::LoadScene("Start");
  Frames(2);
  CollectionManager* first = CollectionManager::Instance;
  ASSERT_NE(first, nullptr);
  // Marks this service, so the check after the reload can tell its records from those of a newly
  // built one.
  first->_collections.AddCollection("Rio", "ab");

  engine::SceneManager::LoadScene("RoomSelection");
  Frames(2);
  engine::SceneManager::LoadScene("Start");  // builds a second service
  Frames(2);
  EXPECT_EQ(CollectionManager::Instance, first);
  EXPECT_EQ(CollectionManager::Instance->GetCollection("Rio"), "ab");
  // The active scene must hold no such root: the second copy is gone, and the survivor does not
  // live among this scene's objects.
  EXPECT_EQ(engine->activeScene().FindRoot("Collections"), nullptr);
}

}  // namespace
