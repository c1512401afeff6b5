/*
 * Drives the collection board screen inside a running engine: 25 cells named a to y, each with an
 * item's picture or a placeholder. A test first builds the panel, puts letters into the
 * CollectionManager, then fills the board with SetCollection, either by index in a city list or by
 * name with the round's new letters. Small helpers read back the title, the counter and the
 * pictures. For a tour city the middle cell m shows its picture without being held, and it does
 * not count towards the 24.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/art/CityArt.h"
#include "game/art/CollectionArt.h"
#include "game/lobby/CollectionItem.h"
#include "game/lobby/CollectionManager.h"
#include "game/lobby/CollectionSelector.h"
#include "game/lobby/RoomCollection.h"
#include "game/lobby/SpecialRoomController.h"
#include "game/scenes/CollectionPanel.h"
#include "game/scenes/SceneBuilder.h"
#include "support/EngineTest.h"

using namespace engine;
using game::CollectionItem;
using game::CollectionManager;
using game::CollectionSelector;
using game::SpecialRoomController;

namespace {

// Holds 24 letters. The board has one cell more, because m is a cell but not an item to collect.
const std::string kAll = game::RoomCollection::kAlphabet;

class CollectionSelectorTest : public testsupport::EngineTest {
 protected:
  CollectionSelector* screen = nullptr;
  CollectionManager* collections = nullptr;

  void SetUp() override {
    EngineTest::SetUp();
    CollectionManager::ResetStatics();
    SpecialRoomController::ResetStatics();
    Resources::ResetStatics();  // so that a missing picture is reported again
    // Created after the resets, so that it becomes the Instance through which some tests reach the
    // same service.
    collections = engine->activeScene().CreateRoot("CollectionManager")->AddComponent<CollectionManager>();
  }
  void TearDown() override {
    EngineTest::TearDown();
    CollectionManager::ResetStatics();
  }
  // Passing false builds the results screen's copy, without the previous, next and play buttons.
  void Build(bool cityControls = true) {
    game::SceneBuilder b(engine->activeScene());
    GameObject* canvas = b.Canvas();
    screen = game::BuildCollectionPanel(b, canvas, cityControls);
    // One frame lets the new panel start up before a test fills it.
    Frames(1);
  }
  const Sprite* Placeholder() const { return Resources::LoadSprite(game::CollectionArt::kPlaceholderPath); }
  const Sprite* Item(const std::string& city, char letter) const {
    return Resources::LoadSprite(SpecialRoomController::CollectionItemPath(city, std::string(1, letter)));
  }
  const Sprite* Shown(char cell) const { return screen->Cell(cell)->_collImage->sprite; }
  std::string Counter() const { return screen->_collCounterTxt->text; }
  std::string Title() const { return screen->_roomNameTxt->text; }
  // The cells that show their item's own picture.
  std::string Pictured(const std::string& city) const {
    // Pictures are compared by address. The null check matters because Item gives null for an
    // unknown picture, and an empty cell would then count as a match. Letters come out in cell
    // order.
    std::string out;
    for (char c : std::string(CollectionSelector::kCellNames))
      if (Shown(c) == Item(city, c) && Shown(c) != nullptr) out += c;
    return out;
  }
};

TEST_F(CollectionSelectorTest, TheBoardShowsTheItemsHeldAndAlwaysTheMiddle) {
  struct Case {
    const char* name;
    const char* held;  // nullptr: the city has no record
    std::string pictured;
    const char* counter;
  };
  // Holding "abx" pictures "abmx" but counts 3, since m is shown without being counted. Holding
  // "aab" counts 2, because the counter goes by different letters.
  const Case cases[] = {
      {"three items", "abx", "abmx", "3/24"},
      {"the whole collection", kAll.c_str(), "abcdefghijklmnopqrstuvwxy", "24/24"},
      {"a city never played", nullptr, "m", "0/24"},
      {"an item held twice counts once", "aab", "abm", "2/24"},
  };
  Build();
  for (const Case& c : cases) {
    // Drops the records of the previous case, so that a null case really starts without one.
    CollectionManager::Instance->_collections = {};
    if (c.held) CollectionManager::Instance->_collections.AddCollection("London", c.held);
    screen->SetCollection(5, SpecialRoomController::_voyaraRooms);
    ASSERT_EQ(screen->_collectionItems.size(), 25u) << c.name;
    EXPECT_EQ(Title(), "London") << c.name;
    EXPECT_EQ(Counter(), c.counter) << c.name;
    EXPECT_EQ(Pictured("London"), c.pictured) << c.name;
    for (char cell : std::string(CollectionSelector::kCellNames)) {
      if (c.pictured.find(cell) == std::string::npos) {
        EXPECT_EQ(Shown(cell), Placeholder()) << c.name << " " << cell;
      }
    }
    // Holds for the city never played as well: showing a city is enough to create its record.
    EXPECT_TRUE(CollectionManager::Instance->_collections.IsRoomExist("London"))
        << c.name << ": a record exists now";
  }
}

TEST_F(CollectionSelectorTest, AStoredTextWithAnUnknownCityOrStrayLettersShowsOnlyRealItems) {
  Build();
  // Of "a!Zm9b" only a and b are items, hence 2/24. The m is dropped from the letters, yet its
  // cell is pictured anyway.
  collections->LoadCollectionsFromRawString("Atlantis:abc,London:a!Zm9b,");
  screen->SetCollection(5, SpecialRoomController::_voyaraRooms);
  EXPECT_EQ(Counter(), "2/24");
  EXPECT_EQ(Pictured("London"), "abm");
  // Paging never reaches a city the tour does not have.
  for (int i = 0; i < 12; ++i) {
    // Twelve steps from index 5 run past the last city at 11, so the stop at the end is covered
    // too.
    screen->LoadNextCityCollection();
    EXPECT_NE(Title(), "Atlantis");
  }
}

TEST_F(CollectionSelectorTest, AMissingPictureShowsThePlaceholder) {
  Build();
  collections->LoadCollectionsFromRawString("Atlantis:abc,");
  screen->SetCollection("Atlantis", "");
  EXPECT_EQ(Title(), "Atlantis");
  // The counter comes from the letters held, not from the pictures found, so it reads 3 although
  // every cell, even the middle one, falls back to the placeholder.
  EXPECT_EQ(Counter(), "3/24");
  for (char cell : std::string(CollectionSelector::kCellNames)) EXPECT_EQ(Shown(cell), Placeholder()) << cell;
  EXPECT_TRUE(log->Contains("No picture at VoyaraCollections/Atlantis/a"));
}

TEST_F(CollectionSelectorTest, PagingStopsAtBothEnds) {
  struct Case {
    int from;
    bool next;
    int to;
  };
  // Paging does not wrap: previous at 0 stays at 0 and next at 11 stays at 11. The other rows move
  // by one, including steps that land on an end.
  const Case cases[] = {{0, false, 0}, {11, true, 11}, {5, true, 6},
                        {5, false, 4}, {1, false, 0},  {10, true, 11}};
  Build();
  collections->LoadCollectionsFromRawString("Christmas:ab,Sydney:abc,Paris:a,Miami:,");
  for (const Case& c : cases) {
    screen->SetCollection(c.from, SpecialRoomController::_voyaraRooms);
    // A copy of the cell pointers, compared after paging to show that the same cell objects are
    // reused.
    std::vector<CollectionItem*> cells = screen->_collectionItems;
    c.next ? screen->LoadNextCityCollection() : screen->LoadPreviousCityCollection();
    const std::string& city = SpecialRoomController::_voyaraRooms[c.to];
    EXPECT_EQ(screen->_curRoomID, c.to) << c.from << (c.next ? " next" : " previous");
    EXPECT_EQ(Title(), city) << c.from;
    // The plain length works as the expected count because no letter is stored twice here. A city
    // without letters gives 0/24.
    EXPECT_EQ(Counter(), std::to_string(collections->GetCollection(city).size()) + "/24") << c.from;
    // Pictured lists letters in cell order, so the expected text gets its m and is sorted: "ab"
    // becomes "abm", and an empty city gives "m".
    EXPECT_EQ(Pictured(city), [&] {
      std::string s = collections->GetCollection(city) + "m";
      std::sort(s.begin(), s.end());
      return s;
    }()) << c.from;
    EXPECT_EQ(screen->_collectionItems, cells) << "paging refills the board, it does not rebuild it";
  }
}

TEST_F(CollectionSelectorTest, AfterARoundTheNewItemsFlash) {
  Build(false);
  collections->LoadCollectionsFromRawString("London:abcq,");
  // The second argument names the letters gained in the round. They are already among the held
  // ones; here it only decides which cells flash.
  screen->SetCollection("London", "cq");
  ASSERT_TRUE(screen->gameObject->activeSelf());
  for (char cell : std::string(CollectionSelector::kCellNames)) {
    bool fresh = cell == 'c' || cell == 'q';
    EXPECT_EQ(screen->Cell(cell)->IsFlashing(), fresh) << cell;
    if (fresh) {
      EXPECT_EQ(screen->Cell(cell)->_collItemBG->color, (Color{204, 204, 204, 255})) << cell;
    }
  }
  // Stops partway through the flash, when alpha and scale have both moved. The limits below are
  // loose, so the exact curve is not fixed by this test.
  Step(0.35);
  EXPECT_LT(screen->Cell('c')->_collImage->color.a, 200) << "the new item visibly throbs";
  EXPECT_GT(screen->Cell('q')->transform().localScale.x, 1.02f);
  EXPECT_EQ(screen->Cell('a')->_collImage->color.a, 255) << "an old item stays still";

  // Opened again from the lobby, nothing is new any more.
  screen->SetCollection(5, SpecialRoomController::_voyaraRooms);
  Frames(1);
  for (CollectionItem* cell : screen->_collectionItems)
    EXPECT_FALSE(cell->IsFlashing()) << cell->gameObject->name;
  // A count above 25 would mean that cells of the earlier board were still under the parent.
  EXPECT_EQ(screen->_collectionItemParent->childCount(), 25) << "the old board is gone";
}

TEST_F(CollectionSelectorTest, TheResultsScreensCopyHasNoCityControlsAndClosesAlone) {
  Build(false);
  EXPECT_EQ(screen->gameObject->Find("Card/PrevCityBtn"), nullptr);
  EXPECT_EQ(screen->gameObject->Find("Card/NextCityBtn"), nullptr);
  EXPECT_EQ(screen->gameObject->Find("Card/PlayBtn"), nullptr);
  screen->SetCollection("Paris", "a");
  // Opened by name there is no list: paging keeps the city.
  screen->LoadNextCityCollection();
  screen->LoadPreviousCityCollection();
  EXPECT_EQ(Title(), "Paris");
  Tap("Canvas/CollectionPanel/Card/CloseBtn");
  EXPECT_FALSE(screen->gameObject->activeSelf());
  // The selected index stays at 0: looking at Paris by name and closing the panel must not change
  // the city chosen for play.
  EXPECT_EQ(SpecialRoomController::selectedRoomID, 0);
}

}  // namespace
