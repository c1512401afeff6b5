/*
 * Plays the card selection screen through taps and simulated time, from unlocking and paying for
 * cards to the count-down that loads the round. Open sets the player's level, tickets and room and
 * loads the scene; the tests then tap buttons and read the outcome from visible objects and from
 * statics such as noOfCardSelected, Summary and BetTicketPerCard. A valid choice of one card
 * starts the count-down at once, while a larger one first passes through the auto-daub panel. The
 * statics outlive a scene, so values set before Open, or left by an earlier Open in the same test,
 * shape what the next screen shows.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/ui/Text.h"
#include "game/results/CardSceneController.h"
#include "game/round/AutoDaubManager.h"
#include "game/scenes/CardSelectionScene.h"
#include "tests/game/results/SetupSessionFixture.h"

using engine::GameObject;
using game::BetTicketPerCard;
using game::CardSceneController;
using game::GameState;
using game::MasterDataSaver;
using game::RoomTypes;
using game::Summary;

namespace {

class CardSelectionTest : public resultstest::SetupSessionFixture {
 protected:
  void SetUp() override {
    SetupSessionFixture::SetUp();
    // The real screen is registered under its own name. GamePlay is registered as well, so the
    // load at the end of the count-down has somewhere to go; the tests read only its name.
    engine::SceneManager::RegisterScene("CardSelection", game::BuildCardSelection);
    RegisterMarker("GamePlay");
    StartSession();
  }

  // Opens card selection for a player of this level and ticket count, and lets the opening
  // animation finish so that every button can be tapped.
  void Open(int level, int tickets, RoomTypes room = RoomTypes::None) {
    // Set before the scene loads, because the screen works out its locks and bet from these values
    // as it opens.
    MasterDataSaver::level = level;
    MasterDataSaver::nBingoTickets = tickets;
    GameState::RoomType = room;
    engine->LoadSceneNow("CardSelection");
    // This time also counts towards the three-second wait before the offer check, so a test that
    // steps 1.6 more seconds has reached 3.1.
    Step(1.5);
    // Belongs to the scene just loaded, so each Open replaces it and a pointer kept from an
    // earlier one must not be used.
    screen = GameObject::FindPath("Canvas")->GetComponent<CardSceneController>();
    // A failed assertion here returns from Open only; the calling test carries on.
    ASSERT_NE(screen, nullptr);
  }

  // n is the card count in the button's name, not its position: the fifth button is Cards6.
  void TapCards(int n) { Tap("Canvas/Main/CardHolder/Cards" + std::to_string(n)); }
  // Paths here start below Canvas, whereas Tap takes the full path including it.
  GameObject* Find(const std::string& path) { return GameObject::FindPath("Canvas")->Find(path); }
  // False for an object that does not exist as well as for a hidden one, and an object under an
  // inactive parent counts as hidden.
  bool Shown(const std::string& path) {
    GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  // The path must name an existing object that has a Text, since neither lookup is checked.
  std::string TextAt(const std::string& path) { return Find(path)->GetComponent<engine::Text>()->text; }

  CardSceneController* screen = nullptr;
};

TEST_F(CardSelectionTest, CardCountsUnlockWithTheLevel) {
  struct Case {
    int level, cards;
    bool playable;
  };
  // One and two cards are open to everyone, three need level 3, four need level 4, six need level
  // 5 and eight need level 6. The pairs sit on both sides of these limits.
  const Case cases[] = {{1, 1, true},
                        {1, 2, true},
                        {2, 3, false},
                        {3, 3, true},
                        {3, 4, false},
                        {4, 4, true},
                        {4, 6, false},
                        {5, 6, true},
                        {5, 8, false},
                        {6, 8, true},
                        // A damaged level never takes away the one and two cards everyone may play.
                        {0, 1, true},
                        {0, 2, true},
                        {0, 3, false},
                        {-4, 1, true},
                        {-4, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", " + std::to_string(c.cards) + " cards");
    // With 100 tickets even eight cards are affordable, so a refusal can only come from the level.
    Open(c.level, 100);
    const std::string button = "Main/CardHolder/Cards" + std::to_string(c.cards);
    EXPECT_EQ(Shown(button + "/Lock"), !c.playable);
    TapCards(c.cards);
    EXPECT_EQ(CardSceneController::noOfCardSelected, c.playable ? c.cards : 0);
    EXPECT_FALSE(Shown("NoTicketPanel"));
    // More than one card goes to the auto-daub choice, one card straight to the count-down.
    EXPECT_EQ(Shown("AutoDaubPanel"), c.playable && c.cards > 1);
    EXPECT_EQ(Shown("LoadingScreen"), c.playable && c.cards == 1);
  }
}

TEST_F(CardSelectionTest, LockPicturesFollowTheLevel) {
  // Locks in button order 1, 2, 3, 4, 6, 8.
  struct Case {
    int level;
    std::vector<bool> locked;
  };
  const Case cases[] = {{1, {false, false, true, true, true, true}},
                        {3, {false, false, false, true, true, true}},
                        {5, {false, false, false, false, false, true}},
                        {6, {false, false, false, false, false, false}},
                        {40, {false, false, false, false, false, false}}};
  for (const Case& c : cases) {
    Open(c.level, 100);
    // Stops before the loop indexes the list if a lock is missing.
    ASSERT_EQ(screen->cardButtonLocks.size(), 6u);
    for (size_t k = 0; k < 6; ++k)
      EXPECT_EQ(screen->cardButtonLocks[k]->activeSelf(), c.locked[k])
          << "level " << c.level << " lock " << k;
  }
}

// The hint about unlocking shows only while a count the room offers is still locked.
TEST_F(CardSelectionTest, TheUnlockHintShowsOnlyWhileACountIsLocked) {
  struct Case {
    int level;
    RoomTypes room;
    bool hint;
  };
  // The regular room goes up to eight cards, so its hint lasts through level 5. The city tour
  // stops at four cards, so its hint is gone at level 4 although six and eight are still locked
  // elsewhere.
  const Case cases[] = {{1, RoomTypes::None, true},   {5, RoomTypes::None, true},
                        {6, RoomTypes::None, false},  {8, RoomTypes::None, false},
                        {3, RoomTypes::Voyara, true}, {4, RoomTypes::Voyara, false},
                        {7, RoomTypes::Voyara, false}};
  for (const Case& c : cases) {
    Open(c.level, 100, c.room);
    EXPECT_EQ(Shown("Main/Hint"), c.hint)
        << "level " << c.level << (c.room == RoomTypes::Voyara ? " city" : "");
  }
}

TEST_F(CardSelectionTest, CountsTheScreenDoesNotOfferAreIgnored) {
  // The level and tickets would allow any offered count, which leaves the count itself as the only
  // ground for refusal.
  Open(50, 100);
  for (int n : {0, -1, 5, 7, 9, 100}) {
    // Called directly because the screen has no button to tap for these numbers.
    screen->SelectCard(n);
    EXPECT_EQ(CardSceneController::noOfCardSelected, 0) << n;
  }
  EXPECT_FALSE(Shown("AutoDaubPanel"));
  EXPECT_FALSE(Shown("NoTicketPanel"));
  EXPECT_FALSE(screen->isCountingDown());
}

TEST_F(CardSelectionTest, TooFewTicketsShowTheNoticeAndChangeNothing) {
  struct Case {
    const char* name;
    RoomTypes room;
    int bet, tickets, cards;
    bool proceeds;
  };
  // A choice costs bet times cards. At bet 3, four cards cost 12 and fail with 10 tickets while
  // three cost 9 and pass; having exactly the cost is enough.
  const Case cases[] = {
      {"regular room, 8 cards for 10 tickets", RoomTypes::None, 1, 10, 8, true},
      {"regular room, 4 cards for 3 tickets", RoomTypes::None, 1, 3, 4, false},
      {"city tour at bet 3, 4 cards cost 12 of 10", RoomTypes::Voyara, 3, 10, 4, false},
      {"city tour at bet 3, 3 cards cost 9 of 10", RoomTypes::Voyara, 3, 10, 3, true},
      {"city tour at bet 2, 1 card costs exactly 2", RoomTypes::Voyara, 2, 2, 1, true},
      {"no tickets at all", RoomTypes::None, 1, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before Open: a city tour keeps a bet already within its range, while the regular room
    // plays at 1.
    BetTicketPerCard::nTicketPerCard = c.bet;
    // A known earlier value, so a refused choice can be seen to leave the summary as it was.
    Summary::nCardPlaying = 1;
    Open(6, c.tickets, c.room);
    TapCards(c.cards);
    EXPECT_EQ(Shown("NoTicketPanel"), !c.proceeds);
    EXPECT_EQ(CardSceneController::noOfCardSelected, c.proceeds ? c.cards : 0);
    EXPECT_EQ(Summary::nCardPlaying, c.proceeds ? c.cards : 1);
    // Tickets are taken only when the round is submitted.
    EXPECT_EQ(MasterDataSaver::nBingoTickets, c.tickets);
    EXPECT_EQ(log->Contains("Not enough ticket"), !c.proceeds);
    // The log gathers lines across cases, so an earlier refusal would otherwise count against the
    // next case.
    log->Clear();
  }
}

TEST_F(CardSelectionTest, TheNoTicketNoticeClosesAndTheScreenStaysUsable) {
  // Three tickets are too few for four cards but enough for two, so the same screen can first
  // refuse and then accept.
  Open(6, 3);
  TapCards(4);
  ASSERT_TRUE(Shown("NoTicketPanel"));
  // The notice covers the buttons until it is closed.
  TapCards(2);
  // Two cards would be affordable, so a 0 here shows that the notice stopped the tap.
  EXPECT_EQ(CardSceneController::noOfCardSelected, 0);
  Tap("Canvas/NoTicketPanel/Card/OkBtn");
  EXPECT_FALSE(Shown("NoTicketPanel"));
  TapCards(2);
  EXPECT_EQ(CardSceneController::noOfCardSelected, 2);
}

TEST_F(CardSelectionTest, TheCityTourBetStaysBetweenTwoAndFour) {
  Open(6, 100, RoomTypes::Voyara);
  EXPECT_TRUE(Shown("Main/BetPanel"));
  // A city tour offers at most four cards, so the larger buttons are hidden, not just locked.
  EXPECT_FALSE(Shown("Main/CardHolder/Cards6"));
  EXPECT_FALSE(Shown("Main/CardHolder/Cards8"));
  // A first city-tour visit starts from the regular room's 1 and is raised to 2.
  EXPECT_EQ(BetTicketPerCard::nTicketPerCard, 2);
  EXPECT_EQ(TextAt("Main/BetPanel/nBetTicketText"), "2");
  // The leading space is part of the expected label.
  EXPECT_EQ(TextAt("Main/BetPanel/BingoTicketString"), " Bingo Tickets");

  // Inside this test the name hides the fixture's Step function, so time cannot be advanced with a
  // plain Step call here.
  struct Step {
    const char* button;
    int bet;
    const char* oneCard;
    const char* fourCards;
  };
  // The presses build on each other, taking the bet from 2 through 3, 4, 4, 3, 2 and 2. The
  // repeated values are presses at either end of the range, which must change nothing.
  const Step steps[] = {
      {"IncreaseBtn", 3, "3 tickets", "12 tickets"}, {"IncreaseBtn", 4, "4 tickets", "16 tickets"},
      {"IncreaseBtn", 4, "4 tickets", "16 tickets"}, {"DecreaseBtn", 3, "3 tickets", "12 tickets"},
      {"DecreaseBtn", 2, "2 tickets", "8 tickets"},  {"DecreaseBtn", 2, "2 tickets", "8 tickets"}};
  for (const Step& s : steps) {
    Tap(std::string("Canvas/Main/BetPanel/") + s.button);
    EXPECT_EQ(BetTicketPerCard::nTicketPerCard, s.bet) << s.button;
    EXPECT_EQ(TextAt("Main/BetPanel/nBetTicketText"), std::to_string(s.bet));
    EXPECT_EQ(TextAt("Main/CardHolder/Cards1/CostPill/Cost"), s.oneCard);
    EXPECT_EQ(TextAt("Main/CardHolder/Cards4/CostPill/Cost"), s.fourCards);
  }
  // The card choice takes the bet: cost and payout multiplier of the round.
  Tap("Canvas/Main/BetPanel/IncreaseBtn");
  TapCards(2);
  // The cost is per card, so two cards at bet 3 give 3 here, not 6.
  EXPECT_EQ(Summary::cardCost, 3);
  EXPECT_FLOAT_EQ(Summary::payoutMultiplyer, 2.0f);
  EXPECT_EQ(Summary::nCardPlaying, 2);
}

TEST_F(CardSelectionTest, TheBetIsKeptBetweenCityToursButARegularRoomPlaysAtOne) {
  Open(6, 100, RoomTypes::Voyara);
  Tap("Canvas/Main/BetPanel/IncreaseBtn");
  ASSERT_EQ(BetTicketPerCard::nTicketPerCard, 3);

  Open(6, 100, RoomTypes::Voyara);
  EXPECT_EQ(BetTicketPerCard::nTicketPerCard, 3);

  Open(6, 100, RoomTypes::None);
  // Opening a regular room overwrites the bet of 3. That is why the city tour opened last starts
  // again at 2 and not at the earlier choice.
  EXPECT_EQ(BetTicketPerCard::nTicketPerCard, 1);
  EXPECT_FALSE(Shown("Main/BetPanel"));
  EXPECT_TRUE(Shown("Main/CardHolder/Cards8"));
  // The regular room's cost labels are the scene's, at one ticket a card.
  EXPECT_EQ(TextAt("Main/CardHolder/Cards1/CostPill/Cost"), "1 ticket");
  EXPECT_EQ(TextAt("Main/CardHolder/Cards8/CostPill/Cost"), "8 tickets");
  TapCards(3);
  EXPECT_EQ(Summary::cardCost, 1);
  EXPECT_FLOAT_EQ(Summary::payoutMultiplyer, 1.0f);

  Open(6, 100, RoomTypes::Voyara);
  EXPECT_EQ(BetTicketPerCard::nTicketPerCard, 2);
}

TEST(BetTicketPerCardTexts, CostAndUnitWording) {
  EXPECT_EQ(BetTicketPerCard::GetCostString(1), "1 ticket");
  EXPECT_EQ(BetTicketPerCard::GetCostString(2), "2 tickets");
  EXPECT_EQ(BetTicketPerCard::GetCostString(32), "32 tickets");

  // Built without a scene, with two local labels attached by hand.
  BetTicketPerCard bet;
  engine::Text unit, amount;
  bet.bingoTicketStringText = &unit;
  bet.nBetTicketText = &amount;
  // The singular has no leading space and the plural has one, so the texts differ by more than the
  // final letter.
  for (auto [tickets, text] : {std::pair{1, "Bingo Ticket"}, {2, " Bingo Tickets"}, {4, " Bingo Tickets"}}) {
    BetTicketPerCard::nTicketPerCard = tickets;
    bet.SetCardsCost();
    EXPECT_EQ(unit.text, text);
    EXPECT_EQ(amount.text, std::to_string(tickets));
  }
  // A plain TEST has no fixture to clean up after it, and the loop leaves the static at 4.
  BetTicketPerCard::ResetStatics();
}

TEST_F(CardSelectionTest, TheRoundsBallSpeedFollowsTheCardsAndTheSpeedSetting) {
  struct Case {
    int speed, cards;
    float seconds;
  };
  // At speed 1 a single card waits 3.5 seconds; a second card adds 0.75 and a third another 0.75,
  // after which it stays at 5.0 even for eight. Each speed step takes off one second, so two cards
  // at speed 2 give 2.5 + 0.75 = 3.25.
  const Case cases[] = {{1, 1, 3.5f}, {1, 2, 4.25f}, {1, 3, 5.0f}, {1, 8, 5.0f}, {0, 1, 4.5f}, {2, 2, 3.25f}};
  for (const Case& c : cases) {
    game::Settings::ballCallModeIndex = c.speed;
    Open(6, 100);
    TapCards(c.cards);
    EXPECT_FLOAT_EQ(game::GameController::durationPerBallCall, c.seconds)
        << c.cards << " cards, speed " << c.speed;
  }
}

TEST_F(CardSelectionTest, TheCountDownTicksOncePerSecondThenLoadsTheRound) {
  // The start value is random between 5 and 9, so several seeds are run to try different lengths.
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    Open(1, 10);
    // Seeded after the scene has opened, so random numbers drawn while opening cannot affect the
    // count-down's length.
    engine::Random::InitState(seed);
    // The list of sounds grows over all seeds, so only the difference from here belongs to this
    // count-down.
    const size_t tonesBefore = platform->Plays().size();
    TapCards(1);
    ASSERT_TRUE(screen->isCountingDown());
    EXPECT_FALSE(Shown("Main"));
    const int start = screen->_countDownDuration;
    ASSERT_GE(start, 5);
    ASSERT_LE(start, 9);
    EXPECT_EQ(TextAt("LoadingScreen/CountDown"), std::to_string(start));

    // Checked half-way between two ticks.
    Step(0.5);
    for (int left = start - 1; left >= 1; --left) {
      Step(1.0);
      ASSERT_EQ(ActiveScene(), "CardSelection") << "seed " << seed;
      EXPECT_EQ(TextAt("LoadingScreen/CountDown"), std::to_string(left));
    }
    // One sound for each number shown, so five for a start of 5.
    EXPECT_EQ(platform->Plays().size() - tonesBefore, static_cast<size_t>(start)) << "seed " << seed;
    Step(1.0);
    EXPECT_EQ(ActiveScene(), "GamePlay") << "seed " << seed;
  }
}

TEST_F(CardSelectionTest, ACountDownStartedTwiceRunsOnceAndLateTapsChangeNothing) {
  Open(6, 100);
  TapCards(2);
  auto* autoDaub = Find("AutoDaubPanel")->GetComponent<game::AutoDaubManager>();
  ASSERT_NE(autoDaub, nullptr);
  // The panel starts at all cards but one; just playing clears the choice.
  EXPECT_EQ(game::AutoDaubManager::toAutoDaub, 1);
  autoDaub->OnClickJustPlay();
  // The second click and the direct call below both ask for a count-down that is already running.
  // Two running at once would reach zero early, which the timed checks further down would notice.
  autoDaub->OnClickJustPlay();
  screen->StartCountDown();
  const int start = screen->_countDownDuration;
  EXPECT_EQ(game::AutoDaubManager::toAutoDaub, 0);

  // Four cards are unlocked and affordable, so only the running count-down can be the reason this
  // is ignored.
  screen->SelectCard(4);
  EXPECT_EQ(CardSceneController::noOfCardSelected, 2);
  EXPECT_EQ(Summary::nCardPlaying, 2);

  // Half a second before the end the label must still read 1. The next 0.6 seconds carry the time
  // just past the end.
  Step(start - 0.5);
  EXPECT_EQ(ActiveScene(), "CardSelection");
  EXPECT_EQ(TextAt("LoadingScreen/CountDown"), "1");
  Step(0.6);
  EXPECT_EQ(ActiveScene(), "GamePlay");
  EXPECT_EQ(log->Count("is not registered"), 0);
}

TEST_F(CardSelectionTest, TheMusicFallsSilentForTheCountDown) {
  // The source is read again after later scene loads, so the test relies on the Music object
  // outliving the scene it is created in.
  GameObject* music = engine->activeScene().CreateRoot("Music");
  auto* source = music->AddComponent<engine::AudioSource>();
  music->AddComponent<game::BackgroundMusic>()->backGroundSoundSource = source;
  Open(6, 100);
  ASSERT_FLOAT_EQ(source->volume(), game::BackgroundMusic::kVolume);
  TapCards(1);
  EXPECT_FLOAT_EQ(source->volume(), 0.0f);

  // Opening the screen again must also bring the volume back from the 0 left by the first
  // count-down.
  Open(6, 100);
  TapCards(3);
  // Still choosing auto-daub cards: the music plays on until the player goes.
  EXPECT_FLOAT_EQ(source->volume(), game::BackgroundMusic::kVolume);
  Tap("Canvas/AutoDaubPanel/Card/JustPlayBtn");
  EXPECT_FLOAT_EQ(source->volume(), 0.0f);
  EXPECT_TRUE(screen->isCountingDown());
}

TEST_F(CardSelectionTest, CancellingTheAutoDaubChoiceGoesBackToChoosing) {
  Open(6, 100);
  TapCards(4);
  ASSERT_TRUE(Shown("AutoDaubPanel"));
  Tap("Canvas/AutoDaubPanel/Card/CancelBtn");
  EXPECT_FALSE(Shown("AutoDaubPanel"));
  // Cancelling has to clear both the card choice and the auto-daub count that the panel derived
  // from it, so that three cards can then be chosen afresh.
  EXPECT_EQ(CardSceneController::noOfCardSelected, 0);
  EXPECT_EQ(game::AutoDaubManager::toAutoDaub, 0);
  EXPECT_FALSE(screen->isCountingDown());
  TapCards(3);
  EXPECT_EQ(CardSceneController::noOfCardSelected, 3);
}

TEST_F(CardSelectionTest, OpeningResetsTheChoiceAndChecksTheOfferThreeSecondsLater) {
  // Stands for a choice left over from an earlier visit, which opening the screen must clear.
  CardSceneController::noOfCardSelected = 4;
  Open(1, 10);
  EXPECT_EQ(CardSceneController::noOfCardSelected, 0);
  EXPECT_FALSE(log->Contains("CheckSpIAPOffer():... "));
  // Open has already used 1.5 seconds, so this brings the total to 3.1, just past the three-second
  // mark.
  Step(1.6);
  EXPECT_TRUE(log->Contains("CheckSpIAPOffer():... "));
}

// The offer opens with the shop behind it: the player's taps reach the offer, not the shop.
TEST_F(CardSelectionTest, TheSpecialOfferOpensAboveTheShop) {
  MasterDataSaver::nGems = 40;  // short of gems, at an even level, never bought the offer
  // Fixes the game's clock, so the offer does not depend on the day the test runs.
  game::TimeTracker::curTimeUtc = engine::DateTime(2025, 3, 1, 9, 0, 0, engine::DateTimeKind::Utc);
  Open(2, 10);
  Step(1.6);
  ASSERT_TRUE(Shown("SpecialOfferOne"));
  EXPECT_TRUE(Shown("ShopPanel"));
  Tap("Canvas/SpecialOfferOne/Card/RemindLaterBtn");
  // The reminder choice is kept in a static, so it outlasts this screen. The same tap closes the
  // shop behind the offer too.
  EXPECT_TRUE(CardSceneController::isRemaindOffer1latter);
  EXPECT_FALSE(Shown("SpecialOfferOne"));
  EXPECT_FALSE(Shown("ShopPanel"));
}

TEST_F(CardSelectionTest, StartingFromTheCommandLineSetsTheRoomAndCity) {
  struct Case {
    bool cityTour;
    const char* city;
    RoomTypes room;
    std::string current;
  };
  // City names match regardless of letter case and are stored in their proper spelling. An empty
  // or unknown name still starts a city tour but leaves the default city, Christmas.
  const Case cases[] = {{false, "", RoomTypes::None, "Christmas"},
                        {true, "Paris", RoomTypes::Voyara, "Paris"},
                        {true, "new york", RoomTypes::Voyara, "New York"},
                        {true, "", RoomTypes::Voyara, "Christmas"},
                        {true, "Atlantis", RoomTypes::Voyara, "Christmas"}};
  for (const Case& c : cases) {
    // Brings back the default city, so that a case expecting Christmas does not see the city of
    // the case before it.
    game::SpecialRoomController::ResetStatics();
    game::ConfigureCardSelectionStart(c.cityTour, c.city);
    EXPECT_EQ(GameState::RoomType, c.room) << c.city;
    EXPECT_EQ(game::SpecialRoomController::GetCurrentRoom(), c.current) << c.city;
  }
  EXPECT_TRUE(log->Contains("no city called Atlantis"));

  game::ConfigureCardSelectionStart(true, "Tokyo");
  // Passes on the room that was just configured, because Open overwrites RoomType with its
  // argument.
  Open(6, 100, GameState::RoomType);
  EXPECT_TRUE(Shown("Main/BetPanel"));
  EXPECT_EQ(TextAt("Main/Room"), "City tour: Tokyo");
}

}  // namespace
