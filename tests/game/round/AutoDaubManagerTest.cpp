/*
 * Checks the panel that picks how many of the selected cards daub themselves and whether the
 * player can pay for it. The fixture builds a bare canvas holding the panel, a notice object and
 * three text labels, and the tests call the panel's handlers directly instead of tapping buttons.
 * Input and results pass through static fields: the selected card count, the ticket bet and the
 * ticket stock go in, and the chosen number comes out. SetUp therefore resets those statics before
 * it builds the panel.
 */
#include <functional>
#include <string>

#include "engine/io/Prefs.h"
#include "engine/ui/Text.h"
#include "game/player/MasterDataSaver.h"
#include "game/results/BetTicketPerCard.h"
#include "game/results/CardSceneController.h"
#include "game/round/AutoDaubManager.h"
#include "support/EngineTest.h"

namespace {

using game::AutoDaubManager;
using game::CardSceneController;

// The auto-daub panel on its own: its labels, its limits and the ticket check. Going on to the
// count-down is card selection's; the panel is left without it here.
class AutoDaubManagerTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Prefs::ResetStatics();
    engine::Prefs::Open(dataDir + "/prefs.json");
    AutoDaubManager::ResetStatics();
    CardSceneController::ResetStatics();
    game::BetTicketPerCard::ResetStatics();
    game::MasterDataSaver::ResetStatics();
    GameObjectWithPanel();
  }
  void TearDown() override {
    EngineTest::TearDown();
    engine::Prefs::ResetStatics();
  }
  // Both objects are switched off before the component is added, so its notice and labels are
  // already assigned when Open activates the panel for the first time.
  void GameObjectWithPanel() {
    engine::GameObject* canvas = MakeCanvas();
    panel = canvas->AddChild("AutoDaubPanel");
    notice = canvas->AddChild("NotEnoughTickets");
    notice->SetActive(false);
    panel->SetActive(false);
    manager = panel->AddComponent<AutoDaubManager>();
    manager->notEnoughTecketPanel = notice;
    auto label = [&](const char* name) { return panel->AddChild(name)->AddComponent<engine::Text>(); };
    manager->nCardToAutoDubText = label("Auto");
    manager->totalCardsText = label("Total");
    manager->nGemCostText = label("Cost");
  }
  // The count has to be set before the activation, because the panel works out its starting choice
  // as it becomes active: Open(4) leaves toAutoDaub at 3. A panel that is already active would not
  // be activated again, so looping tests hide it between cases.
  void Open(int cards) {
    CardSceneController::noOfCardSelected = cards;
    panel->SetActive(true);
  }

  engine::GameObject* panel = nullptr;
  engine::GameObject* notice = nullptr;
  AutoDaubManager* manager = nullptr;
};

TEST_F(AutoDaubManagerTest, TheChoiceRunsFromOneToAllCardsButOne) {
  struct Case {
    int cards;
    int opensAt;
    int lowest, highest;
  };
  // With two cards both limits meet at 1, so neither button can change anything.
  const Case cases[] = {{2, 1, 1, 1}, {4, 3, 1, 3}, {8, 7, 1, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    Open(c.cards);
    EXPECT_EQ(AutoDaubManager::toAutoDaub, c.opensAt);
    EXPECT_EQ(manager->totalCardsText->text, std::to_string(c.cards));
    // Ten presses exceed the widest range, the six steps from 7 down to 1, so the surplus presses
    // test the limit.
    for (int i = 0; i < 10; ++i) manager->DecreaseAutoDaubCards();
    EXPECT_EQ(AutoDaubManager::toAutoDaub, c.lowest);
    for (int i = 0; i < 10; ++i) manager->IncreaseAutoDaubCards();
    EXPECT_EQ(AutoDaubManager::toAutoDaub, c.highest);
    EXPECT_EQ(manager->nCardToAutoDubText->text, std::to_string(c.highest));
    // The cost shown is one ticket per auto-daub card.
    EXPECT_EQ(manager->nGemCost, c.highest);
    EXPECT_EQ(manager->nGemCostText->text, std::to_string(c.highest));
    panel->SetActive(false);
  }
}

TEST_F(AutoDaubManagerTest, PlayingWithoutAutoDaubAlwaysGoesAndChoosesNone) {
  game::MasterDataSaver::nBingoTickets = 0;
  Open(2);
  manager->OnClickJustPlay();
  EXPECT_EQ(AutoDaubManager::toAutoDaub, 0);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(notice->activeSelf());
}

TEST_F(AutoDaubManagerTest, AutoDaubNeedsTicketsForTheCardsAndTheAutoCards) {
  // A city-tour room: four cards at a bet of 3 need 12 tickets; three auto cards 3 more.
  game::BetTicketPerCard::nTicketPerCard = 3;
  struct Case {
    int tickets;
    bool goes;
  };
  // With 12 tickets only the bet is covered, 14 is one short of 12 + 3, and 15 is exactly enough,
  // so the check must accept equality.
  for (const Case& c : {Case{12, false}, Case{14, false}, Case{15, true}}) {
    SCOPED_TRACE(c.tickets);
    game::MasterDataSaver::nBingoTickets = c.tickets;
    notice->SetActive(false);
    Open(4);
    manager->PlayWithAutoDaud();
    EXPECT_EQ(notice->activeSelf(), !c.goes);
    EXPECT_EQ(panel->activeSelf(), !c.goes);
    EXPECT_EQ(AutoDaubManager::toAutoDaub, 3);
    // Nothing is charged here.
    EXPECT_EQ(game::MasterDataSaver::nBingoTickets, c.tickets);
    panel->SetActive(false);
  }
}

// The notice belongs to the choice it answered: reopening the panel for a new choice starts clean.
TEST_F(AutoDaubManagerTest, TheTicketNoticeGoesWhenThePanelOpensAgain) {
  struct Case {
    const char* left;
    std::function<void(AutoDaubManager&, engine::GameObject&)> leave;
  };
  const Case cases[] = {
      {"cancelled", [](AutoDaubManager& m, engine::GameObject&) { m.CancelAutoDaub(); }},
      {"panel hidden", [](AutoDaubManager&, engine::GameObject& p) { p.SetActive(false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left);
    game::MasterDataSaver::nBingoTickets = 2;
    Open(4);
    manager->PlayWithAutoDaud();
    ASSERT_TRUE(notice->activeSelf());
    c.leave(*manager, *panel);
    // The notice is checked after reopening, so the cases leave open whether leaving the panel
    // already hides it.
    Open(2);
    EXPECT_FALSE(notice->activeSelf());
    panel->SetActive(false);
  }
}

TEST_F(AutoDaubManagerTest, CancellingGoesBackToChoosingCards) {
  Open(3);
  manager->CancelAutoDaub();
  // Cancelling clears the card count as well as the auto-daub choice, so neither carries over into
  // the next selection.
  EXPECT_EQ(AutoDaubManager::toAutoDaub, 0);
  EXPECT_EQ(CardSceneController::noOfCardSelected, 0);
  EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
