// The live room's table: the card choice and its price, the join, the wait for a seat with its
// count-down, watching a round being called, the notices, and the way back to the lobby.
#include <cstdlib>
#include <string>
#include <vector>

#include "cloud/live/RoundStartMessage.h"
#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Text.h"
#include "game/live/LiveRound.h"
#include "game/live/LiveTableController.h"
#include "game/player/MasterDataSaver.h"
#include "game/results/CardSceneController.h"
#include "game/results/Summary.h"
#include "game/round/AutoDaubManager.h"
#include "game/round/GameController.h"
#include "game/scenes/LiveRoomScene.h"
#include "game/session/GameState.h"
#include "support/EngineTest.h"

namespace {

// Opens the real live room scene but cuts its connection: the join and leave hooks are replaced by
// recorders, and the tests hand the room's messages straight to the controller. The round screen
// and the lobby are bare scenes that count their loads, so a test can tell where the player ended
// up.
class LiveTableTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Prefs::ResetStatics();
    engine::Prefs::Open(dataDir + "/prefs.json");
    engine::Resources::ResetStatics();
    engine::Resources::SetAssetFolder(BINGO_ASSET_DIR);
    game::MasterDataSaver::ResetStatics();
    game::Summary::ResetStatics();
    game::GameController::ResetStatics();
    game::CardSceneController::ResetStatics();
    game::GameState::ResetStatics();
    game::LiveRound::ResetStatics();
    // The balance the charges are counted from: a seat of 2 cards at 2 tickets leaves 6.
    game::MasterDataSaver::nBingoTickets = 10;
    engine::SceneManager::RegisterScene("LiveRoom", game::BuildLiveRoom);
    engine::SceneManager::RegisterScene("GamePlay", [this](engine::Scene& s) {
      ++roundLoads;
      s.CreateRoot("RoundMarker");
    });
    engine::SceneManager::RegisterScene("RoomSelection", [this](engine::Scene& s) {
      ++lobbyLoads;
      s.CreateRoot("LobbyMarker");
    });
    engine->LoadSceneNow("LiveRoom");
    Frames(1);
    table = engine::GameObject::FindPath("Canvas/Body")->GetComponent<game::LiveTableController>();
    // Ends the set-up here if the scene has no controller at this path; the hooks below would
    // otherwise be set through a null pointer.
    ASSERT_NE(table, nullptr);
    table->sendJoin = [this](const std::string& room, int cards) {
      joins.push_back(room + ":" + std::to_string(cards));
    };
    table->sendLeave = [this] { ++leaves; };
  }
  void TearDown() override {
    game::LiveRound::ResetStatics();
    EngineTest::TearDown();
    engine::Resources::ResetStatics();
    engine::Prefs::ResetStatics();
  }

  // With no cards the message tells of a round the player is given no seat by; with `calling` set
  // it tells of a round already under way.
  static cloud::RoundStartMessage Start(int64_t round, int cards, bool calling, int64_t startsInMs) {
    cloud::RoundStartMessage m;
    m.room = "Live";
    m.round = round;
    m.calling = calling;
    m.startsInMs = startsInMs;
    m.paceMs = 1500;
    m.size = 40;
    m.players = 2;
    m.ticketsPerCard = 2;
    m.bingosLeft = 11;
    for (int i = 0; i < cards; ++i) {
      cloud::LiveCard card;
      // Cell 12, the centre, is 0. The others go up by fifteen from one group of five to the next:
      // cell 7 gives 15 * 1 + 2 + 1 = 18 and cell 24 gives 65. All cards of a message carry the
      // same numbers.
      for (int p = 0; p < 25; ++p) card.numbers[p] = p == 12 ? 0 : 15 * (p / 5) + p % 5 + 1;
      m.cards.push_back(card);
    }
    // The calls are 4, 14 and 24, oldest first; the watching test relies on that order.
    for (int i = 0; calling && i < 3; ++i) m.calls.push_back(10 * i + 4);
    return m;
  }
  std::string Text(engine::Text* t) const { return t ? t->text : "<none>"; }
  void Shot(const std::string& name) {
    const char* dir = std::getenv("BINGO_SHOTS");
    if (!dir) return;
    engine->Layout();
    Frames(1);
    platform->SaveScreenshot(engine->drawList(), engine->clearColor, std::string(dir) + "/" + name + ".png");
  }

  game::LiveTableController* table = nullptr;
  std::vector<std::string> joins;
  int leaves = 0, roundLoads = 0, lobbyLoads = 0;
};

TEST_F(LiveTableTest, TheChosenCardsAndTheirPriceGoWithTheJoin) {
  EXPECT_EQ(Text(table->costText), "1 card: 1 ticket");
  Tap("Canvas/Body/ChoosePanel/Cards3");
  EXPECT_EQ(table->selectedCards(), 3);
  EXPECT_EQ(Text(table->costText), "3 cards: 3 tickets");
  // The room tells its price with its first message.
  table->OnRoundStart(Start(4, 0, false, 20000));
  // 3 cards at the message's 2 tickets a card; the choice made before the message is kept.
  EXPECT_EQ(Text(table->costText), "3 cards: 6 tickets");
  Tap("Canvas/Body/ChoosePanel/JoinBtn");
  EXPECT_EQ(joins, (std::vector<std::string>{"Live:3"}));
  EXPECT_FALSE(table->choosePanel->activeSelf());
  EXPECT_TRUE(table->waitPanel->activeSelf());
  // A second join and a change of cards after the join do nothing.
  table->Join();
  table->SelectCards(1);
  EXPECT_EQ(joins.size(), 1u);
  EXPECT_EQ(table->selectedCards(), 3);
}

// Auto-daub adds a ticket a card to the price: 2 * (1 + 1) = 4 with it, 2 without.
TEST_F(LiveTableTest, AutoDaubCostsATicketACardAndDaubsEveryCardOfTheSeat) {
  Tap("Canvas/Body/ChoosePanel/Cards2");
  Tap("Canvas/Body/ChoosePanel/AutoDaubBtn");
  EXPECT_EQ(Text(table->autoDaubText), "Auto-daub: on");
  EXPECT_EQ(Text(table->costText), "2 cards with auto-daub: 4 tickets");
  Tap("Canvas/Body/ChoosePanel/AutoDaubBtn");
  EXPECT_EQ(Text(table->costText), "2 cards: 2 tickets");
  // The third tap switches it on again, so the join goes out with auto-daub and the seat's 2 cards
  // are both daubed.
  Tap("Canvas/Body/ChoosePanel/AutoDaubBtn");
  Tap("Canvas/Body/ChoosePanel/JoinBtn");
  table->OnRoundStart(Start(9, 2, false, 12000));
  EXPECT_EQ(game::AutoDaubManager::toAutoDaub, 2);
  // Kept for the next visit.
  EXPECT_EQ(engine::Prefs::GetInt("liveAutoDaub"), 1);
}

// Four cards at the opening price of 1 ticket come to 4, one more than the player holds. The join
// hook must stay uncalled, so the shortage has to be found before anything is sent.
TEST_F(LiveTableTest, TooFewTicketsAreToldAndNothingIsJoined) {
  game::MasterDataSaver::nBingoTickets = 3;
  Tap("Canvas/Body/ChoosePanel/Cards4");
  Tap("Canvas/Body/ChoosePanel/JoinBtn");
  EXPECT_TRUE(joins.empty());
  EXPECT_TRUE(table->noticePanel->activeSelf());
  EXPECT_EQ(Text(table->noticeText), "Not enough tickets: 4 tickets needed.");
}

TEST_F(LiveTableTest, TheSeatIsChargedOnceAndTheCountDownRunsToTheCalls) {
  Tap("Canvas/Body/ChoosePanel/Cards2");
  Tap("Canvas/Body/ChoosePanel/JoinBtn");
  table->OnRoundStart(Start(9, 2, false, 12000));
  Frames(1);
  EXPECT_TRUE(table->seated());
  EXPECT_EQ(Text(table->seatText), "Your seat: 2 cards, 4 tickets");
  EXPECT_EQ(Text(table->playersText), "2");
  EXPECT_EQ(Text(table->bingosLeftText), "11");
  EXPECT_EQ(Text(table->countDownText), "0:12");
  // The charge takes the price from the seating message: 10 - 2 cards * 2 tickets = 6.
  EXPECT_EQ(game::MasterDataSaver::nBingoTickets, 6);
  EXPECT_TRUE(game::LiveRound::active);
  EXPECT_EQ(game::CardSceneController::noOfCardSelected, 2);
  EXPECT_FLOAT_EQ(game::GameController::durationPerBallCall, 1.5f);
  Shot("live-table-waiting");

  // The same seat again (a reconnect) is not charged again.
  table->OnRoundStart(Start(9, 2, false, 7000));
  EXPECT_EQ(game::MasterDataSaver::nBingoTickets, 6);
  // The repeated message sets the count-down to 7 s; 2.2 s later 4.8 s remain, shown rounded up as
  // 0:05.
  Step(2.2);
  EXPECT_EQ(Text(table->countDownText), "0:05");
  EXPECT_EQ(roundLoads, 0);

  // The first call of the seated round opens the round screen.
  table->OnCall({9, 1, 33});
  Step(0.1);
  EXPECT_EQ(roundLoads, 1);
}

// The same kind of message, calling and without cards, comes twice here with different outcomes.
// For round 5 the player has no seat and watches; for round 6 the seat was given earlier, so it
// opens the round screen.
TEST_F(LiveTableTest, ARoundStartedWhileJoiningIsWatchedUntilTheNextOne) {
  Tap("Canvas/Body/ChoosePanel/JoinBtn");
  table->OnRoundStart(Start(5, 0, true, 0));
  Frames(1);
  EXPECT_TRUE(table->watching());
  EXPECT_TRUE(table->watchRow->activeSelf());
  // Newest call first: 4, 14 and 24 came in, so 24 leads and 4 is third. The fourth ball has no
  // call yet and its holder stays hidden.
  EXPECT_EQ(Text(table->watchBalls[0]), "24");
  EXPECT_EQ(Text(table->watchBalls[2]), "4");
  EXPECT_FALSE(table->watchBalls[3]->gameObject->parent()->activeSelf());
  table->OnCall({5, 4, 61});
  EXPECT_EQ(Text(table->watchBalls[0]), "61");
  EXPECT_EQ(Text(table->watchCountText), "Call 4 of 25");
  Shot("live-table-watching");
  EXPECT_EQ(roundLoads, 0);

  // The watched round ends; the next one seats the player and is played.
  table->OnRoundEnd({5, 15000, {}});
  EXPECT_FALSE(table->watching());
  table->OnRoundStart(Start(6, 1, false, 15000));
  EXPECT_TRUE(table->seated());
  auto waiting = Start(6, 1, false, 15000);
  waiting.bingosLeft = 0;  // not drawn before the calls
  table->OnRoundStart(waiting);
  EXPECT_EQ(Text(table->bingosLeftText), "-");
  // Another player joins the count-down: the standings have no pool to tell of either.
  table->OnStandings({6, 3, 40, 0, {}});
  EXPECT_EQ(Text(table->playersText), "3");
  EXPECT_EQ(Text(table->bingosLeftText), "-");
  table->OnRoundStart(Start(6, 0, true, 0));  // everyone hears the round begin
  // The message that begins the calls carries the drawn pool, so the dash gives way to 11.
  EXPECT_EQ(Text(table->bingosLeftText), "11");
  Step(0.1);
  EXPECT_EQ(roundLoads, 1);
}

TEST_F(LiveTableTest, ALostOrRefusedConnectionIsToldWithTheWayBack) {
  Tap("Canvas/Body/ChoosePanel/JoinBtn");
  table->OnLiveState(game::LiveClient::State::Reconnecting);
  EXPECT_TRUE(table->noticePanel->activeSelf());
  EXPECT_EQ(Text(table->noticeText), "Connection lost. Reconnecting...");
  table->OnLiveState(game::LiveClient::State::Open);
  EXPECT_FALSE(table->noticePanel->activeSelf());
  table->OnLiveState(game::LiveClient::State::Failed);
  EXPECT_EQ(Text(table->noticeText), "The live room is not open right now.");
  // Refused: the choice is offered again.
  EXPECT_TRUE(table->choosePanel->activeSelf());
  Tap("Canvas/Body/LobbyBtn");
  Step(0.1);
  EXPECT_EQ(leaves, 1);
  EXPECT_EQ(lobbyLoads, 1);
}

// Until a ball is called the seat can be given up: 10 - 4 = 6 on being seated, 10 again on
// leaving.
TEST_F(LiveTableTest, LeavingBeforeTheCallsGivesTheTicketsBack) {
  Tap("Canvas/Body/ChoosePanel/Cards2");
  Tap("Canvas/Body/ChoosePanel/JoinBtn");
  table->OnRoundStart(Start(3, 2, false, 20000));
  EXPECT_EQ(game::MasterDataSaver::nBingoTickets, 6);
  Tap("Canvas/Body/LobbyBtn");
  Step(0.1);
  EXPECT_EQ(game::MasterDataSaver::nBingoTickets, 10);
  // The charged key must go with the refund. Left in place, a seat in round 3 taken again would
  // count as paid and cost nothing.
  EXPECT_FALSE(engine::Prefs::HasKey(game::LiveRound::kChargedKey));
  EXPECT_FALSE(game::LiveRound::active);
  EXPECT_EQ(leaves, 1);
}

// Tests the seat logic alone, without a scene. The stored key holds room#round: when it matches
// the message the tickets are left alone, while another round is charged and stored in its place.
TEST(LiveRoundSeat, ARoundChargedBeforeARestartIsNotChargedAgain) {
  // The fixture's preferences live in memory here: the key stands for a save from before.
  engine::Prefs::ResetStatics();
  game::MasterDataSaver::ResetStatics();
  game::Summary::ResetStatics();
  game::LiveRound::ResetStatics();
  game::MasterDataSaver::nBingoTickets = 10;
  engine::Prefs::SetString(game::LiveRound::kChargedKey, "Live#12");
  cloud::RoundStartMessage start;
  start.room = "Live";
  start.round = 12;
  start.ticketsPerCard = 3;
  // Two cards at 3 tickets make a charge of 6, recorded for the summary even though the balance
  // stays at 10.
  start.cards.resize(2);
  game::LiveRound::Seat(start);
  EXPECT_EQ(game::MasterDataSaver::nBingoTickets, 10);
  // The submission knows the tickets were taken.
  EXPECT_EQ(game::Summary::roundCharge, 6);
  // The next round is charged.
  game::LiveRound::Clear();
  start.round = 13;
  game::LiveRound::Seat(start);
  EXPECT_EQ(game::MasterDataSaver::nBingoTickets, 4);
  EXPECT_EQ(engine::Prefs::GetString(game::LiveRound::kChargedKey), "Live#13");
  game::LiveRound::ResetStatics();
  engine::Prefs::ResetStatics();
}

}  // namespace
