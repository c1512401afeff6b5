// A city-tour round through the real screens: lobby, city tour, card selection with a bet, the
// round, the results with the city's collection, and back to the lobby on the same city.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/BackgroundWork.h"
#include "engine/core/Random.h"
#include "engine/io/Prefs.h"
#include "game/art/CityArt.h"
#include "game/lobby/CollectionManager.h"
#include "game/lobby/CollectionSelector.h"
#include "game/lobby/RoomSelector.h"
#include "game/player/SaveSystem.h"
#include "game/round/CardController.h"
#include "game/scenes/CardSelectionScene.h"
#include "game/scenes/LobbyScene.h"
#include "game/scenes/SessionObjects.h"
#include "game/scenes/SummaryScene.h"
#include "game/session/GameStatics.h"
#include "game/round/RoundSceneFixture.h"

using namespace game;
using engine::GameObject;

namespace {

class CityTourFlowTest : public roundtest::RoundSceneTest {
 protected:
  void SetUp() override {
    RoundSceneTest::SetUp();
    game::ResetAllStatics();
    engine::Prefs::SetString("displayName", "Tester");  // the name pop-up stays away
    SaveSystem::SetDataFolder(dataDir);
    RegisterCityArt();
    engine::SceneManager::RegisterScene("RoomSelection", BuildRoomSelection);
    engine::SceneManager::RegisterScene("CardSelection", BuildCardSelection);
    engine::SceneManager::RegisterScene("Summary", BuildSummary);
    AddSessionObjects(engine->activeScene());
    engine->LoadSceneNow("RoomSelection");
    Frames(2);  // the player values are loaded in the first frame
    MasterDataSaver::level = 5;
  }
  void TearDown() override {
    game::ResetAllStatics();
    RoundSceneTest::TearDown();
  }
  std::string Scene() const { return engine::SceneManager::GetActiveScene()->name; }
  // The last-drawn (topmost) button that leads on from a results panel: close, continue, skip, or
  // the leaderboard's add-score (which then shows its continue).
  static GameObject* TopmostWayOn() {
    GameObject* found = nullptr;
    std::function<void(GameObject*)> walk = [&](GameObject* o) {
      if (!o->activeSelf()) return;
      if (o->name == "CloseBtn" || o->name == "ContinueBtn" || o->name == "Continue" || o->name == "SkipBtn" ||
          o->name == "OkBtn" || o->name == "AddScore")
        found = o;
      for (auto& c : o->children()) walk(c.get());
    };
    if (GameObject* canvas = GameObject::FindPath("Canvas")) walk(canvas);
    return found;
  }
  // Daubs what is called on every card and claims each card as soon as it completes a pattern.
  void PlayTheRound() {
    ASSERT_TRUE(RunUntil([&] { return Controller() != nullptr; }, 20));
    while (Scene() == "GamePlay" || Scene() == "GamePlayTab") {
      for (CardController* card : Cards()) {
        if (card->isCardBingoed) continue;
        for (int i = 0; i < GameController::ballCalledIndex; ++i) {
          const Position p = card->FindNumber(GameController::callList[i]);
          if (p.x < 0 || p.Index() == CardController::kCentre || card->result.getValueFromResult(p.x, p.y)) continue;
          TapCell(card, p.x, p.y);
        }
        if (card->result.CountBingo() > 0 && !card->IsBadBingoShowing()) TapBingo(card);
      }
      Frames(1);
      if (engine::Time::time > 600) FAIL() << "the round never ended";
    }
  }
};

TEST_F(CityTourFlowTest, ARoundInACityCollectsItsItemsAndTheLobbyReopensOnThatCity) {
  // Every card of this round is planned to win, so whatever items it was dealt are collected.
  engine::Prefs::SetString("willBingoList", "01111");
  Tap("Canvas/Lobby/CityTourCard");
  Step(1.5);
  Tap("Canvas/CityTourPanel/Body/NextBtn");  // the second city
  Step(1);
  const std::string city = SpecialRoomController::_voyaraRooms[1];
  Tap("Canvas/CityTourPanel/Body/PlayBtn");
  Step(1);
  ASSERT_EQ(Scene(), "CardSelection");
  EXPECT_EQ(GameState::RoomType, RoomTypes::Voyara);
  EXPECT_EQ(SpecialRoomController::GetCurrentRoom(), city);

  Tap("Canvas/Main/CardHolder/Cards4");  // four cards, then play them all by hand
  Step(0.5);
  Tap("Canvas/AutoDaubPanel/Card/JustPlayBtn");
  ASSERT_TRUE(RunUntil([&] { return Scene() != "CardSelection"; }, 30));
  EXPECT_EQ(CardSceneController::noOfCardSelected, 4);
  EXPECT_EQ(Cards().size(), 4u);
  PlayTheRound();
  ASSERT_EQ(Scene(), "Summary");
  Step(1);

  // Whatever the cards carried when they won is the city's now, and the results show it.
  const std::string won = Summary::collectionItems;
  EXPECT_FALSE(won.empty()) << "four cards played to the end win at least one city item";
  ASSERT_NE(CollectionManager::Instance, nullptr);
  const std::string owned = CollectionManager::Instance->GetCollection(city);
  for (char item : won) EXPECT_NE(owned.find(item), std::string::npos) << "item " << item;
  GameObject* collection = GameObject::FindPath("Canvas/CollectionPanel");
  EXPECT_EQ(collection != nullptr, !won.empty()) << "the collection opens exactly when items were won";

  // Through the results (and any chests or level-up) back to card selection, then the lobby.
  for (int i = 0; i < 20 && Scene() == "Summary"; ++i) {
    engine::BackgroundWork::WaitIdle(2);  // the cloud answers the leaderboard in real time
    if (GameObject* next = TopmostWayOn()) TapObject(next);
    Step(1);
  }
  ASSERT_EQ(Scene(), "CardSelection");
  Tap("Canvas/Main/BackBtn");
  Step(2);
  ASSERT_EQ(Scene(), "RoomSelection");
  GameObject* tour = GameObject::FindPath("Canvas/CityTourPanel");
  ASSERT_NE(tour, nullptr) << "the city tour is open again";
  auto* pager = tour->GetComponentInChildren<RoomSelector>();
  ASSERT_NE(pager, nullptr);
  EXPECT_EQ(pager->GetSelectedRoomID(), 1) << "on the city last played";
}

}  // namespace
