// The round screen playing a live round: the cloud's cards, calls, claims, placings and end,
// heard through the screen's live listener with messages built here.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "cloud/live/LivePatterns.h"
#include "cloud/live/RoundStartMessage.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/live/LiveRound.h"
#include "game/live/LiveRoundController.h"
#include "game/round/AllNumberListItem.h"
#include "game/round/OnlinePlayers.h"
#include "game/round/Result.h"
#include "game/round/RoundSceneFixture.h"
#include "game/round/RoundStanding.h"

namespace {

// Round number shared by the seat, the calls and the answers built here. Tests send kRound + 1 or
// kRound - 1 where they need a message of another round.
constexpr int64_t kRound = 7;

// A card whose group g, slot s holds 15 g + s + 1 + shift (shift 0 to 10).
cloud::LiveCard MakeCard(int shift) {
  cloud::LiveCard card;
  // Shift 5 gives group 3 the numbers 51 to 55 (15 * 3 + 0 + 1 + 5 up to 15 * 3 + 4 + 1 + 5).
  // Cards made with shifts 0 and 5 share no number, so a call made for one of them leaves the
  // other alone.
  for (int g = 0; g < 5; ++g)
    for (int s = 0; s < 5; ++s) card.numbers[5 * g + s] = 15 * g + s + 1 + shift;
  // The free centre holds 0 in place of a number, so it can't be called. Cell lists for
  // CallAndDaub must leave out {2, 2}.
  card.numbers[cloud::LiveCard::kCentre] = 0;
  return card;
}

// The parts of a claim the tests compare. The defaulted == lets a whole list of claims be checked
// at once, order and length included. The instant flag is not kept here; the instant bingo test
// reads it from the full message in `sent`.
struct SentClaim {
  int64_t round;
  int card;
  int pattern;
  bool operator==(const SentClaim&) const = default;
};

// Plays the cloud's side by hand. EnterLiveRound seats the player, loads the round scene and
// replaces the controller's send function, so outgoing messages land in `sent` and claims also in
// `claims`. A test then calls the controller's On... methods as if the cloud had spoken, and
// checks the cards, the static game state and what was sent back. Static state outlives a scene,
// so tests that play several rounds reset it between them.
class LiveRoundScreenTest : public roundtest::RoundSceneTest {
 protected:
  // The live round and the standing are static, so what an earlier test left there would otherwise
  // be seen by this one. The base fixture is set up first.
  void SetUp() override {
    RoundSceneTest::SetUp();
    game::LiveRound::ResetStatics();
    game::RoundStanding::ResetStatics();
  }
  // Clears the live round before the base fixture is torn down, so that no seat is left for tests
  // that run after this one.
  void TearDown() override {
    game::LiveRound::ResetStatics();
    RoundSceneTest::TearDown();
  }

  // The cloud confirms a seat with `cards` cards at 2 tickets each, then the round screen opens.
  void EnterLiveRound(int cards, int autoCards = 0) {
    // A known balance to charge the seat to: two cards at 2 tickets each leave 20 - 4 = 16.
    game::MasterDataSaver::nBingoTickets = 20;
    cloud::RoundStartMessage start;
    start.room = "Live";
    start.round = kRound;
    start.paceMs = 2000;
    start.size = 40;
    start.players = 3;
    start.ticketsPerCard = 2;
    start.bingosLeft = 12;
    // Card i gets shift 5 i, so the first card's B group is 1 to 5, the second's 6 to 10 and the
    // third's 11 to 15.
    for (int i = 0; i < cards; ++i) start.cards.push_back(MakeCard(i * 5));
    game::LiveRound::Seat(start);
    // How many cards daub by themselves, counted from the last one: 1 with two cards means the
    // second card only.
    game::AutoDaubManager::toAutoDaub = autoCards;
    engine->LoadSceneNow("GamePlay");
    Frames(1);
    // Looked up again on each entry, because loading the scene makes a new controller and the old
    // pointer must not be used.
    live = Live();
    ASSERT_NE(live, nullptr);
    // Calls wait until the cards are in place, so the auto-daub cards hear the first one too.
    EXPECT_FALSE(live->ready());
    ASSERT_TRUE(RunUntil([this] { return live->ready(); }, 1.0));
    EXPECT_EQ(Controller()->_cardControllers.size(), static_cast<size_t>(cards));
    // Stands in for the connection. Nothing answers by itself, so a claim or purchase stays open
    // until the test passes in a result. Messages sent before this line would not be recorded.
    live->send = [this](const cloud::LiveMessage& message) {
      sent.push_back(message);
      // get_if gives null for other kinds of message, which then go into `sent` alone.
      if (const auto* claim = std::get_if<cloud::ClaimMessage>(&message))
        claims.push_back({claim->round, claim->card, claim->pattern});
    };
  }
  // Null when the tagged object or its component is not there, so the caller has to check before
  // using it.
  game::LiveRoundController* Live() const {
    engine::GameObject* o = engine::GameObject::FindWithTag("GameplayScripts");
    return o ? o->GetComponent<game::LiveRoundController>() : nullptr;
  }
  game::OnlinePlayers* Players() const {
    engine::GameObject* o = engine::GameObject::FindWithTag("GameplayScripts");
    return o ? o->GetComponent<game::OnlinePlayers>() : nullptr;
  }
  // `index` is the ball's place in the round, counted from 1, and not a list index. The frame
  // after it lets the screen react before the test looks.
  void Call(int index, int number, int64_t round = kRound) {
    live->OnCall({round, index, number});
    Frames(1);
  }
  // Calls the numbers of these cells of a card (in this order), then daubs them by tapping.
  void CallAndDaub(game::CardController* card, const std::vector<std::pair<int, int>>& cells) {
    // Cells are {group, slot}. The index carries on from the last ball heard, so this works at the
    // start of a round as well as after other calls. All the numbers are called before the first
    // tap, since a cell is daubed here only once its number is out.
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
    // Without the variable this returns before running a frame. With it one more frame passes, so
    // a shot belongs where a frame more or less changes no later check.
    const char* dir = std::getenv("BINGO_SHOTS");
    if (!dir) return;
    engine->Layout();
    Frames(1);
    platform->SaveScreenshot(engine->drawList(), engine->clearColor, std::string(dir) + "/" + name + ".png");
  }

  // Belongs to the loaded scene, not to the fixture. It is valid from EnterLiveRound until the
  // next scene load.
  game::LiveRoundController* live = nullptr;
  // The claims out of `sent`, in the same order. A test that clears one list for a new round
  // usually has to clear the other too.
  std::vector<SentClaim> claims;
  std::vector<cloud::LiveMessage> sent;  // everything the screen sent the cloud, in order
};

// Claims carry a bare pattern number, so game and cloud must give the same number to the same
// cells. If one list were reordered alone, a good card would be claimed as a different pattern.
TEST(LiveRoundRules, TheGamesPatternsAreTheCloudsNumbering) {
  // The counts are asserted first because the loop reads both lists up to the cloud's count.
  ASSERT_EQ(game::Result::kMaxBingo, cloud::LivePatterns::kCount);
  for (int p = 0; p < cloud::LivePatterns::kCount; ++p) {
    EXPECT_EQ(game::Result::kPatterns[static_cast<size_t>(p)], cloud::LivePatterns::Cells(p)) << p;
    // The centre bit is added because a real card always has its free centre marked.
    // PatternToClaim must find the same pattern with that bit set, also for patterns that don't
    // pass through the centre.
    EXPECT_EQ(game::LiveRound::PatternToClaim(cloud::LivePatterns::Cells(p) | game::Result::kCentre), p);
  }
  // A fresh card has just the free centre marked, which completes nothing; -1 stands for no
  // pattern.
  EXPECT_EQ(game::LiveRound::PatternToClaim(game::Result::kCentre), -1);
}

TEST(LiveRoundRules, ACardIsShownCellForCell) {
  const cloud::LiveCard card = MakeCard(3);
  const auto board = game::LiveRound::Board(card);
  // The cloud's flat list goes group by group, so p / 5 is the group and p % 5 the slot. Entry 17
  // is board[3][2] and holds 15 * 3 + 2 + 1 + 3 = 51 on this card.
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
  // 69 (60 + 3 + 1 + 5), which the first card doesn't hold; the first card's first cell is 1,
  // which the second doesn't hold. So each call can touch one card only.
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
  // The list of numbers starts at 1, so number n sits at n - 1. Index onFirst is therefore the
  // next number, 2, and must stay uncalled; this catches a shift by one.
  EXPECT_FALSE(gc->__allNoItems[static_cast<size_t>(onFirst)]->IsCalled());
  EXPECT_TRUE(cards[1]->IsDaubed(4, 3));   // auto-daub
  EXPECT_FALSE(cards[0]->IsDaubed(0, 0));  // waits for the player's tap
  // 25 balls in the round less the two heard.
  EXPECT_EQ(Text("Canvas/OnlinePlayers/BallsLeft/BallLeftText"), "23");

  // A call sent again after a reconnect, and one of another round, change nothing.
  Call(2, onFirst);
  // Index 3 would be the next ball due, so the round number alone is what keeps this call out.
  Call(3, 75, kRound + 1);
  EXPECT_EQ(game::GameController::ballCalledIndex, 2);
}

// Claims are made on the second card so that the card index, 1, is checked as well. The cases show
// the numbering: a letter group has its own group number (B 0, G 3), a slot across has 5 plus the
// slot (6 and 7), then come the diagonals 10 and 11 and the corners 12.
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
    // Each case is a new round in the same test, so the call list and the seat of the case before
    // must go first. Otherwise CallAndDaub would carry on from the old ball index.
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

// The device itself sees that three cells of a group make no pattern. The bad bingo is counted in
// the summary at once and the cloud is not asked, unlike a refusal by the cloud, which leaves that
// count at 0.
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
  // One claim can bring several placings. The two given here count as two bingos, and the card
  // shows the first of them, "2nd!".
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

// The card shows the same panel as for a bad bingo, but with another title and a hint made from
// the cloud's reason. The player did have a pattern, so the bad bingo count stays 0 and no placing
// is stored.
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
  // The N group without its centre cell: four daubs and the free centre complete it.
  CallAndDaub(cards[0], {{2, 0}, {2, 1}, {2, 3}, {2, 4}});
  TapBingo(cards[0]);
  // Not accepted, yet a win: this refusal says that an earlier copy of the claim was taken, and it
  // carries the placing that copy got. Reading the accepted flag alone would lose the player a
  // bingo.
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
  // The second card is answered before the connection goes, so the first card's claim is the one
  // left open.
  live->OnClaimResult({kRound, 1, true, "", {3}});
  ASSERT_EQ(claims.size(), 2u);
  // The resend needs this pair of states: the loss first, then the open connection.
  live->OnLiveState(game::LiveClient::State::Reconnecting);
  live->OnLiveState(game::LiveClient::State::Open);
  // Only the claim still waiting goes again; its answer wins the card with the first placings.
  EXPECT_EQ(claims, (std::vector<SentClaim>{{kRound, 0, 0}, {kRound, 1, 4}, {kRound, 0, 0}}));
  live->OnClaimResult({kRound, 0, false, "AlreadyClaimed", {2}});
  EXPECT_TRUE(cards[0]->isCardBingoed);
  // Placings are kept in the order the answers came: the second card's 3, then the first card's 2.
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
  // The player's row is told by this id, so it has to be set before the standings arrive.
  players->myPlayerId = "me";
  players->myName = "Lucky";
  cloud::StandingsMessage standings;
  standings.round = kRound;
  standings.players = 3;
  standings.size = 40;
  standings.bingosLeft = 9;
  // The crowd's entries come without an id or a name, and the screen names them itself. The test
  // checks only that the first one isn't given the real player's name.
  standings.entries = {{1, false, "", "", -1}, {2, true, "p2", "Rosa Real", 0}, {3, true, "me", "Lucky", 0}};
  live->OnStandings(standings);
  // Sent again with one more: only the new one is listed.
  standings.entries.push_back({4, false, "", "", -1});
  standings.bingosLeft = 8;
  // The message holds the full list again, not just the change. Four rows, and not seven, show
  // that the first three were recognised.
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
  // The big number is the room's size, 40 with the crowd, while the caption below it names the 3
  // real players.
  EXPECT_EQ(Text("Canvas/OnlinePlayers/OnlinePanel/Players/PlayersText"), "40");
  EXPECT_EQ(Text("Canvas/OnlinePlayers/OnlinePanel/Cards/CardsText"), "8");
  EXPECT_EQ(Text("Canvas/OnlinePlayers/OnlinePanel/Cards/Caption"), "BINGOS LEFT");
  EXPECT_EQ(Text("Canvas/OnlinePlayers/OnlinePanel/Players/Caption"), "PLAYERS (3 LIVE)");
  auto cards = Cards();
  // Nothing is checked from here on. The refused claim is there so that the picture shows the
  // standings and the refusal together.
  CallAndDaub(cards[0], {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}});
  TapBingo(cards[0]);
  live->OnClaimResult({kRound, 0, false, "NoBingosLeft", {}});
  Step(0.5);
  Shot("live-round-standings");
}

TEST_F(LiveRoundScreenTest, TheCloudsRoundEndOpensTheResultsWithThePlayersRewards) {
  EnterLiveRound(2);
  Call(1, 5);
  // An end that belongs to the round before must not close the one being played.
  cloud::RoundEndMessage other;
  other.round = kRound - 1;
  live->OnRoundEnd(other);
  Frames(2);
  EXPECT_EQ(summaryLoads, 0);

  cloud::RoundEndMessage end;
  end.round = kRound;
  // Only the player's own entries are added up, over both cards: 4 + 4 = 8 tickets and 2 + 1 = 3
  // gems. With the other player's entry it would be 10 and 4.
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

// The old round's end message never comes in this case. A start with a different round number has
// to do its work, or the screen would wait on a round that is gone.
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
  // The full list from the first ball, with the 10 already heard. Just the three missing ones may
  // be added, so the list ends with four numbers and the next ball has index 5.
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
  // The state handler changes the panel at once; no frame has to pass before the checks.
  live->OnLiveState(game::LiveClient::State::Reconnecting);
  EXPECT_TRUE(notice->activeSelf());
  EXPECT_EQ(Text("Canvas/LiveConnectionPanel/Message"), "Connection lost. Reconnecting...");
  live->OnLiveState(game::LiveClient::State::Open);
  EXPECT_FALSE(notice->activeSelf());
  // A refused connection won't come back by itself, so the notice returns with its own text and
  // doesn't promise another try.
  live->OnLiveState(game::LiveClient::State::Failed);
  EXPECT_TRUE(notice->activeSelf());
  EXPECT_EQ(Text("Canvas/LiveConnectionPanel/Message"), "The live room refused the connection.");
}

// ---------------------------------------------------------------- extra balls

// Rounds played to the offer of extra balls: 25 calls that miss the cards, then the ball's time
// (2 s) after the last, as after a normal round's list.
class LiveExtraBallsTest : public LiveRoundScreenTest {
 protected:
  // Numbers on no card of MakeCard(0) or MakeCard(5): 11 to 15 of each group.
  static std::vector<int> Misses() {
    std::vector<int> out;
    // Group g covers 15 g + 1 to 15 g + 15. Shift 0 uses the first five of them and shift 5 the
    // next five, which leaves 15 g + 11 to 15 g + 15: 11 to 15, 26 to 30 and so on up to 71 to 75,
    // 25 numbers in all.
    for (int g = 0; g < 5; ++g)
      for (int k = 11; k <= 15; ++k) out.push_back(15 * g + k);
    return out;
  }
  void CallTheRound() {
    const std::vector<int> misses = Misses();
    // Counts from ball 1, so it fits only a round in which nothing was called yet.
    for (int i = 0; i < 25; ++i) Call(i + 1, misses[static_cast<size_t>(i)]);
  }
  void WaitForTheOffer() {
    // The offer is due 2 s after the last ball; the limit of 5 leaves room without hiding an offer
    // that never comes.
    ASSERT_TRUE(RunUntil([this] { return OfferOpen(); }, 5));
  }
  bool OfferOpen() const { return engine::GameObject::FindPath("Canvas/ExtraBallPanel") != nullptr; }
  bool RoundOverShown() const { return engine::GameObject::FindPath("Canvas/RoundOverPanel") != nullptr; }
  bool LastWarningShown() const {
    return engine::GameObject::FindPath("Canvas/ExtraBallPanel/Card/LastExtraBallWarning") != nullptr;
  }
  // Needs the offer on the screen. The test of a late tap calls PlayExtraBalls on the controller
  // instead, since the button is gone with the panel.
  void Buy() { Tap("Canvas/ExtraBallPanel/Card/BuyBtn"); }
  void Decline() { Tap("Canvas/ExtraBallPanel/Card/SkipBtn"); }
  template <class M>
  int Sent() const {
    // Counts by kind because claims, purchases and declines share one list.
    return static_cast<int>(std::count_if(
        sent.begin(), sent.end(), [](const cloud::LiveMessage& m) { return std::holds_alternative<M>(m); }));
  }
  // `bought` is the number of purchases the cloud has on record for the round, not the number in
  // this answer. The game can therefore tell news from a repeat: 1 after 1 charges nothing, and a
  // refusal that still says 1 shows that the purchase was taken.
  void Answer(bool accepted, int bought, const std::string& reason = "") {
    live->OnExtraBallsResult({kRound, accepted, reason, bought});
    Frames(1);
  }
  std::string BallsLeft() const { return Text("Canvas/OnlinePlayers/BallsLeft/BallLeftText"); }
};

TEST_F(LiveExtraBallsTest, TheOfferOpensABallAfterThe25thCallAndDeclinesItselfAfterNineSeconds) {
  EnterLiveRound(1);
  game::MasterDataSaver::nGems = 25;
  CallTheRound();
  // Taken after the frame of the last call, which is why the times below are compared with a
  // tolerance of 0.1.
  const double last = engine::Time::time;
  WaitForTheOffer();
  EXPECT_NEAR(engine::Time::time - last, 2.0, 0.1);
  // It reads 8 at the second offer too, so this is not the number of purchases left.
  EXPECT_EQ(Controller()->extraBallCountText->text, "8");
  EXPECT_FALSE(LastWarningShown());
  EXPECT_TRUE(sent.empty());
  const double opened = engine::Time::time;
  ASSERT_TRUE(RunUntil([this] { return !OfferOpen(); }, 12));
  EXPECT_NEAR(engine::Time::time - opened, 9, 0.1);
  EXPECT_TRUE(RoundOverShown());
  // Running out sends exactly one decline, the same message as the skip button.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(std::get<cloud::DeclineExtraBallsMessage>(sent[0]).round, kRound);
  EXPECT_EQ(game::MasterDataSaver::nGems, 25);
  // The results wait for the cloud's end of the player's part.
  Step(5);
  EXPECT_EQ(summaryLoads, 0);
  cloud::RoundEndMessage end;
  end.round = kRound;
  live->OnRoundEnd(end);
  Step(1);
  EXPECT_EQ(summaryLoads, 1);
}

// A purchase costs 10 gems, 25 down to 15. The gems stay untouched until the answer comes, so a
// purchase that is refused or lost needs nothing paid back.
TEST_F(LiveExtraBallsTest, APurchaseIsChargedWhenTheCloudAcceptsAndItsBallsComeAsCalls) {
  EnterLiveRound(1);
  game::MasterDataSaver::nGems = 25;
  CallTheRound();
  WaitForTheOffer();
  Buy();
  ASSERT_EQ(Sent<cloud::ExtraBallsMessage>(), 1);
  EXPECT_EQ(std::get<cloud::ExtraBallsMessage>(sent[0]).round, kRound);
  // Nothing charged while the cloud is asked; more taps send nothing, and the count-down running
  // out does not decline the purchase.
  EXPECT_EQ(game::MasterDataSaver::nGems, 25);
  EXPECT_TRUE(Controller()->isBuyingLive());
  Buy();
  Decline();
  // Longer than the 9 s after which an offer nobody touched declines itself.
  Step(10);
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_TRUE(OfferOpen());

  Answer(true, 1);
  EXPECT_EQ(game::MasterDataSaver::nGems, 15);
  EXPECT_EQ(engine::Prefs::GetInt("nGems", -1), 15);  // saved at once
  EXPECT_FALSE(OfferOpen());
  EXPECT_TRUE(game::GameController::isExtraBallTaken);
  // The 25 balls are used up, so these are the five just bought.
  EXPECT_EQ(BallsLeft(), "5");
  // The same answer again (or a late copy) charges nothing more.
  Answer(true, 1);
  EXPECT_EQ(game::MasterDataSaver::nGems, 15);

  // The cloud calls the five to this player: balls 26 to 30, shown as every call.
  auto* gc = Controller();
  // One number from each group. Nobody daubs them and no card is won, so the round can go on to
  // another offer.
  const std::vector<int> extra = {1, 17, 33, 49, 65};
  for (int i = 0; i < 5; ++i) Call(26 + i, extra[static_cast<size_t>(i)]);
  EXPECT_EQ(game::GameController::ballCalledIndex, 30);
  // Skips the round's own 25 calls and compares just the bought ones.
  EXPECT_EQ(
      std::vector<int>(game::GameController::callList.begin() + 25, game::GameController::callList.end()),
      extra);
  EXPECT_EQ(BallsLeft(), "0");
  for (int n : extra) EXPECT_TRUE(gc->__allNoItems[static_cast<size_t>(n - 1)]->IsCalled()) << n;
  EXPECT_EQ(gc->ball.get()->GetComponentInChildren<engine::Text>(true)->text, "65");
  EXPECT_EQ(game::MasterDataSaver::nGems, 15);
  // And the offer comes again a ball after the fifth.
  EXPECT_FALSE(OfferOpen());
  WaitForTheOffer();
  EXPECT_EQ(gc->extraBallCountText->text, "8");
  Shot("live-extra-balls-second-offer");
}

// A lost connection can swallow the answer, so the purchase may be learned from the late answer,
// from a refusal that counts it, or from ball 26 itself. Whichever comes first charges the 10
// gems, and those after it must not charge again.
TEST_F(LiveExtraBallsTest, APurchaseWhoseAnswerCameAfterAReconnectIsChargedOnce) {
  struct Case {
    const char* name;
    // What the cloud tells after the connection is back.
    std::vector<cloud::ExtraBallsResultMessage> answers;
    bool ballsCome;
  };
  const std::vector<Case> cases = {
      {"the answer comes, then the answer to the purchase asked again",
       {{kRound, true, "", 1}, {kRound, false, "NotOffered", 1}},
       true},
      {"only the refusal of the purchase asked again tells it was taken",
       {{kRound, false, "NotOffered", 1}},
       true},
      {"no answer: its balls tell it", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sent.clear();
    claims.clear();
    game::GameController::ResetStatics();
    game::LiveRound::ResetStatics();
    EnterLiveRound(1);
    game::MasterDataSaver::nGems = 25;
    CallTheRound();
    WaitForTheOffer();
    Buy();
    ASSERT_EQ(Sent<cloud::ExtraBallsMessage>(), 1);
    live->OnLiveState(game::LiveClient::State::Reconnecting);
    live->OnLiveState(game::LiveClient::State::Open);
    cloud::RoundStartMessage back;
    back.room = "Live";
    back.round = kRound;
    back.calling = true;
    back.bingosLeft = 12;
    back.cards = {MakeCard(0)};
    // The same calls the screen already has, so the rejoin adds no ball and tells nothing about
    // the purchase.
    back.calls = game::GameController::callList;
    live->OnRoundStart(back);
    Frames(1);
    // Coming back is no proof that the purchase was taken, so nothing is charged yet.
    EXPECT_EQ(game::MasterDataSaver::nGems, 25);
    for (const auto& answer : c.answers) {
      live->OnExtraBallsResult(answer);
      Frames(1);
      EXPECT_EQ(game::MasterDataSaver::nGems, 15);
    }
    // 6 to 10 are not on this card and were not among the misses, so they are new numbers that
    // change nothing on the card. In the case without an answer, they are what causes the charge.
    for (int i = 0; i < 5; ++i) Call(26 + i, 6 + i);
    EXPECT_EQ(game::GameController::ballCalledIndex, 30);
    EXPECT_EQ(game::MasterDataSaver::nGems, 15);
    // Counted once as well, since this number decides which balls are due and when the last offer
    // is reached.
    EXPECT_EQ(game::LiveRound::extraPurchases, 1);
    EXPECT_FALSE(OfferOpen());
  }
}

// The gems come back only if no ball of the purchase was called: 15 + 10 = 25. After two of the
// five the purchase counts as used and the balance stays 15. The stored value has to follow in
// both cases.
TEST_F(LiveExtraBallsTest, ARoundEndedBeforeAPurchasesBallsGivesItsGemsBack) {
  struct Case {
    const char* name;
    int ballsCalled;  // of the purchase, before the cloud's end
    int gems;         // after the end
  };
  const Case cases[] = {{"none of its balls", 0, 25}, {"some of them", 2, 15}, {"all five", 5, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sent.clear();
    game::GameController::ResetStatics();
    game::LiveRound::ResetStatics();
    // The case before ended by loading the results, so the count starts again for this round.
    summaryLoads = 0;
    EnterLiveRound(1);
    game::MasterDataSaver::nGems = 25;
    CallTheRound();
    WaitForTheOffer();
    Buy();
    Answer(true, 1);
    ASSERT_EQ(game::MasterDataSaver::nGems, 15);
    for (int i = 0; i < c.ballsCalled; ++i) Call(26 + i, 6 + i);
    // The room's bingos ran out: the cloud ends the round with balls bought still to come.
    cloud::RoundEndMessage end;
    end.round = kRound;
    live->OnRoundEnd(end);
    Step(1);
    EXPECT_EQ(summaryLoads, 1);
    EXPECT_EQ(game::MasterDataSaver::nGems, c.gems);
    EXPECT_EQ(engine::Prefs::GetInt("nGems", -1), c.gems);
  }
}

// After the refusal the game also sends a decline, so the cloud knows the player is done. The two
// messages in `sent` are the purchase and that decline.
TEST_F(LiveExtraBallsTest, ARefusedPurchaseClosesTheOfferAsADeclineDoes) {
  EnterLiveRound(1);
  game::MasterDataSaver::nGems = 25;
  CallTheRound();
  WaitForTheOffer();
  Buy();
  Answer(false, 0, "OfferClosed");
  EXPECT_FALSE(OfferOpen());
  EXPECT_TRUE(RoundOverShown());
  EXPECT_EQ(game::MasterDataSaver::nGems, 25);
  EXPECT_EQ(Sent<cloud::DeclineExtraBallsMessage>(), 1);
  // A late tap and an answer sent again change nothing.
  Controller()->PlayExtraBalls();
  Answer(false, 0, "OfferClosed");
  EXPECT_EQ(sent.size(), 2u);
}

TEST_F(LiveExtraBallsTest, TooFewGemsKeepsTheOfferOpenAndSendsNothing) {
  EnterLiveRound(1);
  // One gem short of the price of 10.
  game::MasterDataSaver::nGems = 9;
  CallTheRound();
  WaitForTheOffer();
  Buy();
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(OfferOpen());
  EXPECT_EQ(game::MasterDataSaver::nGems, 9);
}

// The decline ends the player's part, so a finished pattern has to be claimed before it. Both ways
// out of the offer, the button and the time running out, must do this in the same order.
TEST_F(LiveExtraBallsTest, ADeclineAfterAPurchaseClaimsTheCardsWithAPatternFirst) {
  for (const bool runOut : {true, false}) {
    SCOPED_TRACE(runOut ? "the offer ran out" : "the player declined");
    sent.clear();
    claims.clear();
    game::GameController::ResetStatics();
    game::LiveRound::ResetStatics();
    EnterLiveRound(2);
    game::MasterDataSaver::nGems = 25;
    auto cards = Cards();
    CallTheRound();
    WaitForTheOffer();
    Buy();
    Answer(true, 1);
    // The five bring card 2's letter group G; the player daubs them and never taps bingo.
    for (int s = 0; s < 5; ++s) Call(26 + s, cards[1]->onBoardNumbers[3][s]);
    Step(0.5);
    for (int s = 0; s < 5; ++s) TapCell(cards[1], 3, s);
    EXPECT_TRUE(claims.empty());
    WaitForTheOffer();
    if (runOut)
      ASSERT_TRUE(RunUntil([this] { return !OfferOpen(); }, 12));
    else
      Decline();
    EXPECT_EQ(claims, (std::vector<SentClaim>{{kRound, 1, 3}}));
    // The claim goes before the decline.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<cloud::ClaimMessage>(sent[1]));
    EXPECT_TRUE(std::holds_alternative<cloud::DeclineExtraBallsMessage>(sent[2]));
  }
}

// The other side of the test before: the B group is full but nobody tapped bingo, and as no extra
// balls were bought the game leaves the claim to the player.
TEST_F(LiveExtraBallsTest, WithoutAPurchaseAnUnclaimedPatternIsNotClaimedAtTheEnd) {
  EnterLiveRound(1);
  auto cards = Cards();
  CallAndDaub(cards[0], {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}});
  const std::vector<int> misses = Misses();
  for (int i = 6; i <= 25; ++i) Call(i, misses[static_cast<size_t>(i)]);
  WaitForTheOffer();
  Decline();
  EXPECT_TRUE(claims.empty());
  EXPECT_EQ(Sent<cloud::DeclineExtraBallsMessage>(), 1);
}

TEST_F(LiveExtraBallsTest, NoOfferWhenEveryCardWonNoBingosAreLeftOrNinePurchasesWereMade) {
  struct Case {
    const char* name;
    int purchases;   // made before
    int bingosLeft;  // as the cloud's placings tell
    bool won;        // the only card won
    bool offer;
    bool lastWarning;
  };
  const Case cases[] = {
      {"the first offer", 0, 12, false, true, false},
      {"the ninth offer tells it is the last", 8, 12, false, true, true},
      {"after nine purchases", 9, 12, false, false, false},
      {"no bingos left", 0, 0, false, false, false},
      {"every card won", 0, 12, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sent.clear();
    claims.clear();
    game::GameController::ResetStatics();
    game::LiveRound::ResetStatics();
    EnterLiveRound(1);
    auto cards = Cards();
    // Sets the purchases directly to save playing them. The balls called below must match, as the
    // offer waits for the last ball due: 25 + 5 * 8 = 65 before the ninth offer and 25 + 5 * 9 =
    // 70 after nine purchases.
    game::LiveRound::extraPurchases = c.purchases;
    int index = 0;
    if (c.won) {
      CallAndDaub(cards[0], {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}});
      TapBingo(cards[0]);
      live->OnClaimResult({kRound, 0, true, "", {1}});
      // CallAndDaub has used up balls 1 to 5, so the loop goes on with ball 6.
      index = 5;
    }
    const std::vector<int> misses = Misses();
    // Balls the cloud called: the 25, and five for each purchase made (11 to 15 of each group
    // first, then the numbers over 75 stand for more misses; the cards never hold them).
    const int due = 25 + 5 * c.purchases;
    for (int i = index + 1; i <= due; ++i) Call(i, i <= 25 ? misses[static_cast<size_t>(i - 1)] : 75 + i);
    cloud::StandingsMessage standings;
    standings.round = kRound;
    // Replaces the 12 from the round's start; at 0 there is nothing left to win with extra balls.
    standings.bingosLeft = c.bingosLeft;
    live->OnStandings(standings);
    // Past the 2 s after which an offer would open, and well before an open one would decline
    // itself.
    Step(2.5);
    EXPECT_EQ(OfferOpen(), c.offer);
    EXPECT_EQ(LastWarningShown(), c.lastWarning);
    // With no offer the game tells the cloud at once that it wants no more.
    EXPECT_EQ(Sent<cloud::DeclineExtraBallsMessage>(), c.offer ? 0 : 1);
  }
}

// ---------------------------------------------------------------- power-ups

class LivePowerUpTest : public LiveRoundScreenTest {
 protected:
  // Enters a round with one power-up of this kind in stock and the bar full.
  void EnterWith(game::PowerUp kind, int cards = 2) {
    // True becomes a stock of 1 and the other kinds get 0, so the bar has just this kind to offer.
    // The stock has to be set before the round is entered.
    game::MasterDataSaver::singleDaub = kind == game::PowerUp::SingleDaub;
    game::MasterDataSaver::doubleDaub = kind == game::PowerUp::DoubleDaub;
    game::MasterDataSaver::instantBingo = kind == game::PowerUp::InstantBingo;
    game::MasterDataSaver::treasureChest = kind == game::PowerUp::TreasureChest;
    game::MasterDataSaver::gemBoost = 0;
    EnterLiveRound(cards);
    bar = Controller()->powerupBar;
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->activePowerup, kind);
    // Four steps fill the bar, and the button can't be tapped before that, as the last check here
    // confirms.
    for (int i = 0; i < 4; ++i) bar->IncreasePowerupBarCompletion();
    ASSERT_TRUE(bar->BarPowerupCunsumtionBtn->interactable);
  }
  void TapBar() { Tap("Canvas/PowerupBar/PowerupButton"); }
  // The round's own counts, not the saved ones. Gem boosts are left out.
  int Stock() const {
    return game::GameController::singleDaub + game::GameController::doubleDaub +
           game::GameController::instantBingo + game::GameController::treasureChest;
  }
  // Cells of a card marked by a daub or a power-up, centre excluded.
  static std::vector<int> Marked(game::CardController* card) {
    std::vector<int> out;
    // Gives cell numbers as the cloud counts them, 5 * group + slot. Cell 12 is the free centre,
    // which is marked on any card and would hide that a card is untouched.
    for (int p = 0; p < 25; ++p)
      if (p != 12 && card->IsDaubed(p / 5, p % 5)) out.push_back(p);
    return out;
  }
  game::PowerupBar* bar = nullptr;
};

TEST_F(LivePowerUpTest, TheBarOffersEveryKindAgain) {
  EnterLiveRound(1);
  game::GameController::singleDaub = game::GameController::doubleDaub = 1;
  game::GameController::instantBingo = game::GameController::treasureChest = 1;
  game::GameController::gemBoost = 1;
  game::PowerupBar::powerupActSeq = "0";
  std::vector<game::PowerUp> drawn;
  for (int i = 0; i < 5; ++i) drawn.push_back(game::PowerupBar::GetNextPowerup());
  // The draw order is not what is tested, so the kinds are sorted. The expected list stands in the
  // enum's own order for the same reason.
  std::sort(drawn.begin(), drawn.end());
  EXPECT_EQ(drawn, (std::vector<game::PowerUp>{game::PowerUp::SingleDaub, game::PowerUp::DoubleDaub,
                                               game::PowerUp::TreasureChest, game::PowerUp::InstantBingo,
                                               game::PowerUp::Gem}));
}

TEST_F(LivePowerUpTest, ADaubPowerUpMarksTheCellsTheCloudChoseAndNoOthers) {
  EnterWith(game::PowerUp::DoubleDaub);
  auto cards = Cards();
  TapBar();
  ASSERT_EQ(sent.size(), 1u);
  // Points into `sent`; read it before the game sends more, since a growing vector may move its
  // elements.
  const auto& asked = std::get<cloud::PowerUpMessage>(sent[0]);
  EXPECT_EQ(asked.round, kRound);
  EXPECT_EQ(asked.kind, cloud::PowerUpMessage::Kind::DoubleDaub);
  // Nothing happens before the cloud's answer, and a second tap asks nothing more.
  EXPECT_EQ(Stock(), 1);
  EXPECT_TRUE(Marked(cards[0]).empty());
  TapBar();
  EXPECT_EQ(sent.size(), 1u);

  cloud::PowerUpResultMessage answer;
  answer.round = kRound;
  answer.kind = cloud::PowerUpMessage::Kind::DoubleDaub;
  answer.accepted = true;
  // Pairs of card and cell. Cell 6 is group 1, slot 1 and cell 16 is group 3, slot 1. None of
  // these numbers was called, so the marks can come only from the answer.
  answer.marks = {{0, 6}, {0, 16}, {1, 8}, {1, 24}};
  live->OnPowerUpResult(answer);
  Frames(1);
  EXPECT_EQ(Marked(cards[0]), (std::vector<int>{6, 16}));
  EXPECT_EQ(Marked(cards[1]), (std::vector<int>{8, 24}));
  // Shown as a normal round's power-up daub: the power mark, the number gone, no more taps.
  for (int p : {6, 16}) {
    EXPECT_EQ(cards[0]->CellImage(p / 5, p % 5)->sprite, cards[0]->powerIconsOnCard[0]) << p;
    EXPECT_TRUE(cards[0]->CellLabel(p / 5, p % 5)->text.empty()) << p;
    EXPECT_FALSE(cards[0]->onBoardBtns[p / 5][p % 5]->interactable) << p;
  }
  // The power-up is spent when the cloud accepts it, not at the tap.
  EXPECT_EQ(Stock(), 0);
  EXPECT_EQ(game::Summary::nPowerupUsed, 1);
  Shot("live-after-double-daub");
  EXPECT_TRUE(bar->isCooling);
  EXPECT_FALSE(bar->BarPowerupCunsumtionBtn->interactable);
  // The marks count for a claim: the rest of card 1's first slot across, then bingo.
  CallAndDaub(cards[0], {{0, 1}, {2, 1}, {4, 1}});
  TapBingo(cards[0]);
  EXPECT_EQ(claims, (std::vector<SentClaim>{{kRound, 0, 6}}));
}

// A refusal must cost nothing: the stock, the used count and the full bar stay as they were, and
// the reason is shown for a short time on the bar.
TEST_F(LivePowerUpTest, ARefusedPowerUpLeavesTheStockAndTheBarFull) {
  struct Case {
    const char* reason;
    const char* shown;
  };
  const Case cases[] = {{"CoolingDown", "Cooling down"},
                        {"ConnectionLost", "Connection lost"},
                        {"RoundNotRunning", "This round is over"},
                        {"NoCardInPlay", "No card in play"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    sent.clear();
    game::GameController::ResetStatics();
    game::LiveRound::ResetStatics();
    // The used count is kept in the summary's statics, so it is reset between the cases too.
    game::Summary::ResetStatics();
    EnterWith(game::PowerUp::SingleDaub, 1);
    TapBar();
    ASSERT_EQ(sent.size(), 1u);
    cloud::PowerUpResultMessage answer;
    answer.round = kRound;
    answer.accepted = false;
    answer.reason = c.reason;
    live->OnPowerUpResult(answer);
    Frames(1);
    EXPECT_EQ(Stock(), 1);
    EXPECT_EQ(game::Summary::nPowerupUsed, 0);
    EXPECT_TRUE(bar->isActivePowerupBar);
    EXPECT_FALSE(bar->isCooling);
    EXPECT_TRUE(bar->BarPowerupCunsumtionBtn->interactable);
    EXPECT_TRUE(Marked(Cards()[0]).empty());
    EXPECT_EQ(Text("Canvas/PowerupBar/NoPowerupPanel/Label"), c.shown);
    Shot(std::string("live-power-up-refused-") + c.reason);
    // The notice goes by itself; the player may ask again.
    Step(3);
    EXPECT_EQ(engine::GameObject::FindPath("Canvas/PowerupBar/NoPowerupPanel"), nullptr);
    TapBar();
    // The first request and the new one: a refusal must not leave the bar waiting for an answer.
    EXPECT_EQ(sent.size(), 2u);
  }
}

// The chest is spent at the tap, with no answer to wait for.
TEST_F(LivePowerUpTest, TheChestStaysTheDevicesAndAsksTheCloudNothing) {
  EnterWith(game::PowerUp::TreasureChest, 1);
  TapBar();
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(Stock(), 0);
  EXPECT_TRUE(bar->isCooling);
}

TEST_F(LivePowerUpTest, TheInstantBingoCellSendsTheInstantClaimAndWinsOnTheCloudsAnswer) {
  EnterWith(game::PowerUp::InstantBingo);
  auto cards = Cards();
  TapBar();
  cloud::PowerUpResultMessage answer;
  answer.round = kRound;
  answer.kind = cloud::PowerUpMessage::Kind::InstantBingo;
  answer.accepted = true;
  // Cell 7 is group 1, slot 2 and cell 20 is group 4, slot 0. For this kind the cell gets a bonus
  // and is not daubed, so the player still has to wait for its number.
  answer.marks = {{0, 7}, {1, 20}};
  live->OnPowerUpResult(answer);
  Frames(1);
  EXPECT_EQ(cards[0]->BonusSpaces[1][2], game::CardRules::kInstantBingo);
  EXPECT_EQ(cards[0]->CellImage(1, 2)->sprite, cards[0]->powerIconsOnCard[game::CardRules::kInstantBingo]);
  EXPECT_EQ(cards[1]->BonusSpaces[4][0], game::CardRules::kInstantBingo);
  EXPECT_TRUE(Marked(cards[0]).empty());
  EXPECT_EQ(Stock(), 0);
  // Drops the power-up request, so the claim below is the first message.
  sent.clear();

  // Its number called and daubed: the instant claim goes; the card waits for the cloud.
  CallAndDaub(cards[0], {{1, 2}});
  ASSERT_EQ(sent.size(), 1u);
  const auto& claim = std::get<cloud::ClaimMessage>(sent[0]);
  EXPECT_EQ(claim.round, kRound);
  EXPECT_EQ(claim.card, 0);
  EXPECT_TRUE(claim.instant);
  EXPECT_FALSE(cards[0]->isCardBingoed);
  EXPECT_TRUE(cards[0]->IsClaimPending());
  live->OnClaimResult({kRound, 0, true, "", {1, 2}});
  Frames(1);
  EXPECT_TRUE(cards[0]->isCardBingoed);
  EXPECT_EQ(game::Summary::bingoedPositions, (std::vector<int>{1, 2}));
  // The second card has a bonus cell as well, but its number wasn't called, so it stays in play.
  EXPECT_FALSE(cards[1]->isCardBingoed);
}

}  // namespace
