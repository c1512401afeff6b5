// The round screen playing a live round: the cloud's cards, calls, claims, placings and end,
// heard through the screen's live listener with messages built here.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "cloud/live/LivePatterns.h"
#include "cloud/live/RoundStartMessage.h"
#include "engine/ui/Text.h"
#include "game/live/LiveRound.h"
#include "game/live/LiveRoundController.h"
#include "game/round/AllNumberListItem.h"
#include "game/round/OnlinePlayers.h"
#include "game/round/Result.h"
#include "game/round/RoundSceneFixture.h"
#include "game/round/RoundStanding.h"

namespace {

constexpr int64_t kRound = 7;

// A card whose group g, slot s holds 15 g + s + 1 + shift (shift 0 to 10).
cloud::LiveCard MakeCard(int shift) {
  cloud::LiveCard card;
  for (int g = 0; g < 5; ++g)
    for (int s = 0; s < 5; ++s) card.numbers[5 * g + s] = 15 * g + s + 1 + shift;
  card.numbers[cloud::LiveCard::kCentre] = 0;
  return card;
}

struct SentClaim {
  int64_t round;
  int card;
  int pattern;
  bool operator==(const SentClaim&) const = default;
};

class LiveRoundScreenTest : public roundtest::RoundSceneTest {
 protected:
  void SetUp() override {
    RoundSceneTest::SetUp();
    game::LiveRound::ResetStatics();
    game::RoundStanding::ResetStatics();
  }
  void TearDown() override {
    game::LiveRound::ResetStatics();
    RoundSceneTest::TearDown();
  }

  // The cloud confirms a seat with `cards` cards at 2 tickets each, then the round screen opens.
  void EnterLiveRound(int cards, int autoCards = 0) {
    game::MasterDataSaver::nBingoTickets = 20;
    cloud::RoundStartMessage start;
    start.room = "Live";
    start.round = kRound;
    start.paceMs = 2000;
    start.size = 40;
    start.players = 3;
    start.ticketsPerCard = 2;
    start.bingosLeft = 12;
    for (int i = 0; i < cards; ++i) start.cards.push_back(MakeCard(i * 5));
    game::LiveRound::Seat(start);
    game::AutoDaubManager::toAutoDaub = autoCards;
    engine->LoadSceneNow("GamePlay");
    Frames(1);
    live = Live();
    ASSERT_NE(live, nullptr);
    // Calls wait until the cards are in place, so the auto-daub cards hear the first one too.
    EXPECT_FALSE(live->ready());
    ASSERT_TRUE(RunUntil([this] { return live->ready(); }, 1.0));
    EXPECT_EQ(Controller()->_cardControllers.size(), static_cast<size_t>(cards));
    live->sendClaim = [this](int64_t round, int card, int pattern) {
      claims.push_back({round, card, pattern});
    };
  }
  game::LiveRoundController* Live() const {
    engine::GameObject* o = engine::GameObject::FindWithTag("GameplayScripts");
    return o ? o->GetComponent<game::LiveRoundController>() : nullptr;
  }
  game::OnlinePlayers* Players() const {
    engine::GameObject* o = engine::GameObject::FindWithTag("GameplayScripts");
    return o ? o->GetComponent<game::OnlinePlayers>() : nullptr;
  }
  void Call(int index, int number, int64_t round = kRound) {
    live->OnCall({round, index, number});
    Frames(1);
  }
  // Calls the numbers of these cells of a card (in this order), then daubs them by tapping.
  void CallAndDaub(game::CardController* card, const std::vector<std::pair<int, int>>& cells) {
    for (auto [x, y] : cells) Call(game::GameController::ballCalledIndex + 1, card->onBoardNumbers[x][y]);
    Step(1);
    for (auto [x, y] : cells) TapCell(card, x, y);
  }
  std::string Text(const char* path) const {
    engine::GameObject* o = engine::GameObject::FindPath(path);
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "<none>";
  }

  // Saves a picture of the screen when BINGO_SHOTS names a folder (for looking at the layout).
  void Shot(const std::string& name) {
    const char* dir = std::getenv("BINGO_SHOTS");
    if (!dir) return;
    engine->Layout();
    Frames(1);
    platform->SaveScreenshot(engine->drawList(), engine->clearColor, std::string(dir) + "/" + name + ".png");
  }

  game::LiveRoundController* live = nullptr;
  std::vector<SentClaim> claims;
};

TEST(LiveRoundRules, TheGamesPatternsAreTheCloudsNumbering) {
  ASSERT_EQ(game::Result::kMaxBingo, cloud::LivePatterns::kCount);
  for (int p = 0; p < cloud::LivePatterns::kCount; ++p) {
    EXPECT_EQ(game::Result::kPatterns[static_cast<size_t>(p)], cloud::LivePatterns::Cells(p)) << p;
    EXPECT_EQ(game::LiveRound::PatternToClaim(cloud::LivePatterns::Cells(p) | game::Result::kCentre), p);
  }
  EXPECT_EQ(game::LiveRound::PatternToClaim(game::Result::kCentre), -1);
}

TEST(LiveRoundRules, ACardIsShownCellForCell) {
  const cloud::LiveCard card = MakeCard(3);
  const auto board = game::LiveRound::Board(card);
  for (int p = 0; p < 25; ++p) EXPECT_EQ(board[p / 5][p % 5], card.numbers[p]) << p;
}

TEST_F(LiveRoundScreenTest, TheCardsAreTheCloudsAndNothingIsCalledWithoutIt) {
  EnterLiveRound(2);
  const auto cards = Cards();
  ASSERT_EQ(cards.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const auto expected = game::LiveRound::Board(MakeCard(i * 5));
    EXPECT_EQ(cards[static_cast<size_t>(i)]->onBoardNumbers, expected) << "card " << i;
    EXPECT_EQ(cards[static_cast<size_t>(i)]->CellLabel(0, 0)->text, std::to_string(expected[0][0]));
  }
  // No local call list and no timer: a minute passes without a ball.
  Step(60);
  EXPECT_EQ(game::GameController::ballCalledIndex, 0);
  EXPECT_TRUE(game::GameController::callList.empty());
  EXPECT_EQ(summaryLoads, 0);
  // Two cards at the room's price of 2, charged with the seat.
  EXPECT_EQ(game::MasterDataSaver::nBingoTickets, 16);
  EXPECT_EQ(Text("Canvas/OnlinePlayers/BallsLeft/BallLeftText"), "25");
}

TEST_F(LiveRoundScreenTest, CallsDriveThePlateTheBoardAndTheAutoDaubCard) {
  EnterLiveRound(2, 1);  // the second card daubs by itself
  auto cards = Cards();
  const int onSecond = cards[1]->onBoardNumbers[4][3];
  const int onFirst = cards[0]->onBoardNumbers[0][0];
  Call(1, onSecond);
  Call(2, onFirst);
  EXPECT_EQ(game::GameController::ballCalledIndex, 2);
  EXPECT_EQ(game::GameController::callList, (std::vector<int>{onSecond, onFirst}));
  auto* gc = Controller();
  ASSERT_EQ(gc->__allNoItems.size(), 75u);
  EXPECT_TRUE(gc->__allNoItems[static_cast<size_t>(onSecond - 1)]->IsCalled());
  EXPECT_TRUE(gc->__allNoItems[static_cast<size_t>(onFirst - 1)]->IsCalled());
  EXPECT_FALSE(gc->__allNoItems[static_cast<size_t>(onFirst)]->IsCalled());
  EXPECT_TRUE(cards[1]->IsDaubed(4, 3));   // auto-daub
  EXPECT_FALSE(cards[0]->IsDaubed(0, 0));  // waits for the player's tap
  EXPECT_EQ(Text("Canvas/OnlinePlayers/BallsLeft/BallLeftText"), "23");

  // A call sent again after a reconnect, and one of another round, change nothing.
  Call(2, onFirst);
  Call(3, 75, kRound + 1);
  EXPECT_EQ(game::GameController::ballCalledIndex, 2);
}

TEST_F(LiveRoundScreenTest, ACompletedPatternIsClaimedWithTheCloudsNumber) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> cells;
    int pattern;
  };
  const std::vector<Case> cases = {
      {"letter group B", {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, 0},
      {"letter group G", {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}}, 3},
      {"second slot across", {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}, 6},
      {"middle row through the free centre", {{0, 2}, {1, 2}, {3, 2}, {4, 2}}, 7},
      {"diagonal from B's first", {{0, 0}, {1, 1}, {3, 3}, {4, 4}}, 10},
      {"diagonal from B's last", {{0, 4}, {1, 3}, {3, 1}, {4, 0}}, 11},
      {"four corners", {{0, 0}, {0, 4}, {4, 0}, {4, 4}}, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    claims.clear();
    game::GameController::ResetStatics();
    game::LiveRound::ResetStatics();
    EnterLiveRound(2);
    auto cards = Cards();
    CallAndDaub(cards[1], c.cells);
    TapBingo(cards[1]);
    ASSERT_EQ(claims, (std::vector<SentClaim>{{kRound, 1, c.pattern}}));
    // The cloud decides: the card waits for its answer, and a second tap sends nothing more.
    EXPECT_FALSE(cards[1]->isCardBingoed);
    EXPECT_TRUE(cards[1]->IsClaimPending());
    TapBingo(cards[1]);
    EXPECT_EQ(claims.size(), 1u);
  }
}

TEST_F(LiveRoundScreenTest, AClaimWithoutAPatternIsABadBingoHereAndNeverSent) {
  EnterLiveRound(1);
  auto cards = Cards();
  CallAndDaub(cards[0], {{0, 0}, {0, 1}, {0, 2}});
  TapBingo(cards[0]);
  EXPECT_TRUE(claims.empty());
  EXPECT_EQ(game::Summary::badBingo, 1);
  EXPECT_TRUE(cards[0]->IsBadBingoShowing());
  EXPECT_EQ(cards[0]->badTitleTxt->text, "Not a bingo!");
}

TEST_F(LiveRoundScreenTest, AnAcceptedClaimWinsTheCardWithTheCloudsPlacings) {
  EnterLiveRound(2);
  auto cards = Cards();
  CallAndDaub(cards[0], {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}});
  TapBingo(cards[0]);
  ASSERT_EQ(claims.size(), 1u);
  live->OnClaimResult({kRound, 0, true, "", {2, 3}});
  Frames(2);
  EXPECT_TRUE(cards[0]->isCardBingoed);
  EXPECT_FALSE(cards[0]->IsClaimPending());
  EXPECT_EQ(game::Summary::nBingo, 2);
  EXPECT_EQ(game::Summary::bingoedPositions, (std::vector<int>{2, 3}));
  EXPECT_EQ(cards[0]->wonPlaceText->text, "2nd!");
  EXPECT_TRUE(cards[0]->goodBingoPopup->activeSelf());
  EXPECT_FALSE(cards[1]->isCardBingoed);
  // The round goes on: the cloud ends it, not the won card.
  Step(5);
  EXPECT_EQ(summaryLoads, 0);
}

TEST_F(LiveRoundScreenTest, ARefusedClaimTellsWhyAndCostsNoPenaltyCount) {
  struct Case {
    const char* reason;
    const char* shown;
  };
  const Case cases[] = {{"NoBingosLeft", "No bingos left in this round"},
                        {"RoundNotRunning", "This round is over"},
                        {"BeforeItsBall", "A number was not called yet"},
                        {"SomethingNew", "The room refused the claim"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    claims.clear();
    game::GameController::ResetStatics();
    game::LiveRound::ResetStatics();
    EnterLiveRound(1);
    auto cards = Cards();
    CallAndDaub(cards[0], {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}});
    TapBingo(cards[0]);
    ASSERT_EQ(claims.size(), 1u);
    live->OnClaimResult({kRound, 0, false, c.reason, {}});
    Frames(1);
    EXPECT_FALSE(cards[0]->isCardBingoed);
    EXPECT_TRUE(cards[0]->IsBadBingoShowing());
    EXPECT_EQ(cards[0]->badTitleTxt->text, "Not accepted");
    EXPECT_EQ(cards[0]->badHintTxt->text, c.shown);
    EXPECT_EQ(game::Summary::badBingo, 0);
    EXPECT_TRUE(game::Summary::bingoedPositions.empty());
  }
}

TEST_F(LiveRoundScreenTest, AClaimMadeBeforeALostAnswerWinsWithItsFirstPlacings) {
  EnterLiveRound(1);
  auto cards = Cards();
  CallAndDaub(cards[0], {{2, 0}, {2, 1}, {2, 3}, {2, 4}});
  TapBingo(cards[0]);
  live->OnClaimResult({kRound, 0, false, "AlreadyClaimed", {5}});
  Frames(1);
  EXPECT_TRUE(cards[0]->isCardBingoed);
  EXPECT_EQ(game::Summary::bingoedPositions, (std::vector<int>{5}));
}

TEST_F(LiveRoundScreenTest, AClaimUnansweredWhenTheConnectionWentIsSentAgainWhenItIsBack) {
  EnterLiveRound(2);
  auto cards = Cards();
  CallAndDaub(cards[0], {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}});
  CallAndDaub(cards[1], {{4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}});
  TapBingo(cards[0]);
  TapBingo(cards[1]);
  live->OnClaimResult({kRound, 1, true, "", {3}});
  ASSERT_EQ(claims.size(), 2u);
  live->OnLiveState(game::LiveClient::State::Reconnecting);
  live->OnLiveState(game::LiveClient::State::Open);
  // Only the claim still waiting goes again; its answer wins the card with the first placings.
  EXPECT_EQ(claims, (std::vector<SentClaim>{{kRound, 0, 0}, {kRound, 1, 4}, {kRound, 0, 0}}));
  live->OnClaimResult({kRound, 0, false, "AlreadyClaimed", {2}});
  EXPECT_TRUE(cards[0]->isCardBingoed);
  EXPECT_EQ(game::Summary::bingoedPositions, (std::vector<int>{3, 2}));
  // Open again without a lost connection: nothing more is sent.
  live->OnLiveState(game::LiveClient::State::Open);
  EXPECT_EQ(claims.size(), 3u);
}

TEST_F(LiveRoundScreenTest, AutoDaubCardsClaimByThemselvesWhereverTheyAreShown) {
  EnterLiveRound(4, 4);
  Step(1);  // the card switcher has put the pairs in place
  // The second card's O group, and later the third card's B group: neither in view.
  for (int s = 0; s < 5; ++s) Call(s + 1, game::LiveRound::cards[1].numbers[20 + s]);
  Frames(2);
  EXPECT_EQ(claims, (std::vector<SentClaim>{{kRound, 1, 4}}));
  for (int s = 0; s < 5; ++s) Call(s + 6, game::LiveRound::cards[2].numbers[s]);
  Frames(2);
  EXPECT_EQ(claims, (std::vector<SentClaim>{{kRound, 1, 4}, {kRound, 2, 0}}));
}

TEST_F(LiveRoundScreenTest, PlacingsListRealPlayersMarkedAndTheCrowdAsToday) {
  EnterLiveRound(1);
  game::OnlinePlayers* players = Players();
  ASSERT_NE(players, nullptr);
  players->myPlayerId = "me";
  players->myName = "Lucky";
  cloud::StandingsMessage standings;
  standings.round = kRound;
  standings.players = 3;
  standings.size = 40;
  standings.bingosLeft = 9;
  standings.entries = {{1, false, "", "", -1}, {2, true, "p2", "Rosa Real", 0}, {3, true, "me", "Lucky", 0}};
  live->OnStandings(standings);
  // Sent again with one more: only the new one is listed.
  standings.entries.push_back({4, false, "", "", -1});
  standings.bingosLeft = 8;
  live->OnStandings(standings);
  Frames(2);

  const auto& entries = players->entries();
  ASSERT_EQ(entries.size(), 4u);
  auto name = [&](size_t i) {
    return entries[i].get()->Find("NameText")->GetComponent<engine::Text>()->text;
  };
  auto real = [&](size_t i) { return entries[i].get()->Find(game::OnlinePlayers::kLiveTag)->activeSelf(); };
  auto place = [&](size_t i) {
    return entries[i].get()->Find("PositionText")->GetComponent<engine::Text>()->text;
  };
  EXPECT_FALSE(real(0));
  EXPECT_NE(name(0), "Rosa Real");
  EXPECT_TRUE(real(1));
  EXPECT_EQ(name(1), "Rosa Real");
  EXPECT_FALSE(real(2));  // the player's own row is gold instead
  EXPECT_EQ(name(2), "Lucky(you)");
  EXPECT_FALSE(real(3));
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(place(i), std::to_string(i + 1));
  EXPECT_EQ(Text("Canvas/OnlinePlayers/OnlinePanel/Players/PlayersText"), "40");
  EXPECT_EQ(Text("Canvas/OnlinePlayers/OnlinePanel/Cards/CardsText"), "8");
  EXPECT_EQ(Text("Canvas/OnlinePlayers/OnlinePanel/Cards/Caption"), "BINGOS LEFT");
  EXPECT_EQ(Text("Canvas/OnlinePlayers/OnlinePanel/Players/Caption"), "PLAYERS (3 LIVE)");
  auto cards = Cards();
  CallAndDaub(cards[0], {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}});
  TapBingo(cards[0]);
  live->OnClaimResult({kRound, 0, false, "NoBingosLeft", {}});
  Step(0.5);
  Shot("live-round-standings");
}

TEST_F(LiveRoundScreenTest, TheCloudsRoundEndOpensTheResultsWithThePlayersRewards) {
  EnterLiveRound(2);
  Call(1, 5);
  cloud::RoundEndMessage other;
  other.round = kRound - 1;
  live->OnRoundEnd(other);
  Frames(2);
  EXPECT_EQ(summaryLoads, 0);

  cloud::RoundEndMessage end;
  end.round = kRound;
  end.rewards = {{"someone", 0, 900, 2, 1},
                 {game::LiveRound::MyPlayerId(), 0, 1000, 4, 2},
                 {game::LiveRound::MyPlayerId(), 1, 500, 4, 1}};
  live->OnRoundEnd(end);
  Step(1);
  EXPECT_EQ(summaryLoads, 1);
  EXPECT_TRUE(game::Summary::isGameOver);
  EXPECT_EQ(game::LiveRound::rewardTickets, 8);
  EXPECT_EQ(game::LiveRound::rewardGems, 3);
  // The bingos' tickets and gems are the cloud's: the sheet adds none of its own.
  EXPECT_EQ(game::Summary::nBingoTickets, 0);
}

TEST_F(LiveRoundScreenTest, ANewRoundAfterALostConnectionEndsTheOldOne) {
  EnterLiveRound(1);
  cloud::RoundStartMessage next;
  next.room = "Live";
  next.round = kRound + 1;
  live->OnRoundStart(next);
  Step(1);
  EXPECT_EQ(summaryLoads, 1);
}

TEST_F(LiveRoundScreenTest, ARejoinCatchesUpTheCallsMissed) {
  EnterLiveRound(1);
  Call(1, 10);
  cloud::RoundStartMessage back;
  back.room = "Live";
  back.round = kRound;
  back.calling = true;
  back.cards = {MakeCard(0)};
  back.calls = {10, 20, 30, 40};
  live->OnRoundStart(back);
  Frames(1);
  EXPECT_EQ(game::GameController::callList, (std::vector<int>{10, 20, 30, 40}));
  Call(5, 50);
  EXPECT_EQ(game::GameController::ballCalledIndex, 5);
}

TEST_F(LiveRoundScreenTest, TheConnectionNoticeShowsWhileLostAndGoesWhenBack) {
  EnterLiveRound(1);
  engine::GameObject* notice = live->connectionPanel;
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->name, "LiveConnectionPanel");
  EXPECT_FALSE(notice->activeSelf());
  live->OnLiveState(game::LiveClient::State::Reconnecting);
  EXPECT_TRUE(notice->activeSelf());
  EXPECT_EQ(Text("Canvas/LiveConnectionPanel/Message"), "Connection lost. Reconnecting...");
  live->OnLiveState(game::LiveClient::State::Open);
  EXPECT_FALSE(notice->activeSelf());
  live->OnLiveState(game::LiveClient::State::Failed);
  EXPECT_TRUE(notice->activeSelf());
  EXPECT_EQ(Text("Canvas/LiveConnectionPanel/Message"), "The live room refused the connection.");
}

TEST_F(LiveRoundScreenTest, NoExtraBallsAndNoPowerUpsThatDaubUncalledNumbers) {
  EnterLiveRound(1);
  game::GameController::singleDaub = game::GameController::doubleDaub = 10;
  game::GameController::instantBingo = game::GameController::treasureChest = 10;
  game::GameController::gemBoost = 10;
  for (int bag = 0; bag < 20; ++bag) {
    game::PowerupBar::powerupActSeq = "0";
    for (int i = 0; i < 8; ++i) {
      const game::PowerUp p = game::PowerupBar::GetNextPowerup();
      EXPECT_TRUE(p == game::PowerUp::TreasureChest || p == game::PowerUp::Gem || p == game::PowerUp::None)
          << static_cast<int>(p);
    }
  }
  // All 25 calls and the pace after them: no offer of extra balls opens.
  for (int i = 1; i <= 25; ++i) Call(i, i);
  Step(10);
  EXPECT_FALSE(Controller()->extraBallPanel->activeSelf());
}

}  // namespace
