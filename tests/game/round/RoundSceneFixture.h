#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Button.h"
#include "game/lobby/SpecialRoomController.h"
#include "game/player/MasterDataSaver.h"
#include "game/results/BetTicketPerCard.h"
#include "game/results/CardSceneController.h"
#include "game/results/Summary.h"
#include "game/results/SummaryLinks.h"
#include "game/rewards/Offer.h"
#include "game/round/AutoDaubManager.h"
#include "game/round/CallListGenerator.h"
#include "game/round/CardController.h"
#include "game/round/CardSwitcher.h"
#include "game/round/GameController.h"
#include "game/round/PowerupBar.h"
#include "game/scenes/GamePlayScene.h"
#include "game/session/GameState.h"
#include "game/session/Settings.h"
#include "support/EngineTest.h"

namespace roundtest {

// The real gameplay scene on a headless engine, entered the way card selection enters it: the
// call list dealt, the score sheet reset, the card count and the time per ball set. "Summary" is
// registered as an empty scene so that the round's end can be seen.
class RoundSceneTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Prefs::ResetStatics();
    engine::Prefs::Open(dataDir + "/prefs.json");
    engine::Resources::ResetStatics();
    engine::Resources::SetAssetFolder(BINGO_ASSET_DIR);
    engine::AudioListener::ResetStatics();
    game::GameController::ResetStatics();
    game::Summary::ResetStatics();
    game::SummaryLinks::ResetStatics();
    game::CallListGenerator::ResetStatics();
    game::CardSceneController::ResetStatics();
    game::BetTicketPerCard::ResetStatics();
    game::AutoDaubManager::ResetStatics();
    game::MasterDataSaver::ResetStatics();
    game::Settings::ResetStatics();
    game::GameState::ResetStatics();
    game::PowerupBar::ResetStatics();
    game::Offer::ResetStatics();
    game::SpecialRoomController::ResetStatics();
    engine::SceneManager::RegisterScene("GamePlay", game::BuildGamePlay);
    engine::SceneManager::RegisterScene("GamePlayTab", game::BuildGamePlayTab);
    engine::SceneManager::RegisterScene("Summary", [this](engine::Scene& s) {
      ++summaryLoads;
      s.CreateRoot("SummaryLoaded");
    });
  }

  void TearDown() override {
    EngineTest::TearDown();
    game::GameController::ResetStatics();
    engine::Resources::ResetStatics();
    engine::Prefs::ResetStatics();
  }

  // Enters a round of `cards` cards, `autoCards` of them daubing by themselves, D seconds per
  // ball, and runs the first frame (the screen's start). Returns the game clock at the start.
  double StartRound(int cards, int autoCards, float secondsPerBall, const std::string& scene = "GamePlay") {
    game::CallListGenerator::MakeCallList();
    dealtCallList.assign(game::CallListGenerator::callList.begin(), game::CallListGenerator::callList.end());
    dealtOffList.assign(game::CallListGenerator::offCallList.begin(), game::CallListGenerator::offCallList.end());
    game::Summary::ResetSummary();
    game::Summary::SetCardCost(cards, 1);
    game::CardSceneController::noOfCardSelected = cards;
    game::AutoDaubManager::toAutoDaub = autoCards;
    game::GameController::durationPerBallCall = secondsPerBall;
    engine->LoadSceneNow(scene);
    Frames(1);
    return engine::Time::time;
  }

  game::GameController* Controller() const {
    engine::GameObject* o = engine::GameObject::FindWithTag("GameplayScripts");
    return o ? o->GetComponent<game::GameController>() : nullptr;
  }
  game::CardSwitcher* Switcher() const {
    engine::GameObject* o = engine::GameObject::FindWithTag("GameplayScripts");
    return o ? o->GetComponent<game::CardSwitcher>() : nullptr;
  }
  // The cards in play, by card number.
  std::vector<game::CardController*> Cards() const {
    std::vector<game::CardController*> out;
    for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag("Card"))
      if (auto* c = o->GetComponent<game::CardController>()) out.push_back(c);
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->cardID < b->cardID; });
    return out;
  }
  bool SummaryLoaded() const { return engine::GameObject::FindPath("SummaryLoaded") != nullptr; }

  // Runs frames until the next ball is called, the calling stops (the list is used up or every
  // card has won) or `limit` seconds pass; the clock at that moment.
  double WaitForBall(double limit = 30) {
    const int before = game::GameController::ballCalledIndex;
    const double until = engine::Time::time + limit;
    while (game::GameController::ballCalledIndex == before && game::GameController::isBallCalling &&
           engine::Time::time < until)
      Frames(1);
    return engine::Time::time;
  }
  // Runs frames until `done` holds or `limit` seconds pass.
  template <class F>
  bool RunUntil(F done, double limit) {
    const double until = engine::Time::time + limit;
    while (!done()) {
      if (engine::Time::time >= until) return false;
      Frames(1);
    }
    return true;
  }

  // Taps a card's cell through hit testing, as a finger would.
  void TapCell(game::CardController* card, int x, int y) { TapObject(card->onBoardBtns[x][y]->gameObject); }
  void TapBingo(game::CardController* card) { TapObject(card->bingoBtn->gameObject); }

  int summaryLoads = 0;
  // The lists as dealt for the round, before card generation reordered the shared arrays.
  std::vector<int> dealtCallList, dealtOffList;
};

}  // namespace roundtest
