/*
 * Drives the round summary screen through its scene: a score sheet is filled by hand, the scene is
 * loaded over it, and taps or direct handler calls are followed through to the player's balances
 * and the next scene. SummaryScreenTest starts a session with known balances, and its Open copies
 * a Round into the Summary statics before loading. Without chests, continuing submits the round at
 * once; with chests, submission waits until they are opened or skipped. A level-up holds the
 * screen until its own panel is continued. Expected balances are written as sums on the starting
 * values, so the charges and rewards stay visible.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/live/LiveRound.h"
#include "game/player/PlayerData.h"
#include "game/results/SummaryController.h"
#include "game/round/RoundStanding.h"
#include "game/scenes/SummaryScene.h"
#include "tests/game/results/SetupSessionFixture.h"

using engine::GameObject;
using game::GameState;
using game::MasterDataSaver;
using game::Summary;
using game::SummaryController;

namespace {

// What a finished round left on the score sheet.
struct Round {
  // The charge at submission is cards times cost: 1 ticket with these defaults, 8 for 4 cards at
  // cost 2.
  int cards = 1, cost = 1;
  // With chests at 0 the first continue submits straight away; a test that wants the chest panel
  // has to set it.
  int xps = 10, gems = 2, ticketsWon = 1, keysWon = 0, bingos = 1, daubs = 12, chests = 0;
};

// The lookups start at the Canvas of the loaded scene, so they work only while the summary scene
// is up. After the move to a marker scene, tests check ActiveScene and the static values instead.
class SummaryScreenTest : public resultstest::SetupSessionFixture {
 protected:
  // StartSession has to come before the assignments below: it creates the GameState they write to
  // and waits until the player record is built.
  void SetUp() override {
    SetupSessionFixture::SetUp();
    engine::SceneManager::RegisterScene("Summary", game::BuildSummary);
    RegisterMarker("CardSelection");
    StartSession();
    // A level-5 player far from the next level, so that no round here levels up unless asked.
    GameState::instance->player.level = 5;
    GameState::instance->player.xp = 0;
    // The level is held both here and in the player record. Tests that need another level set the
    // record, and also this value when the two must agree beforehand.
    MasterDataSaver::level = 5;
    MasterDataSaver::nBingoTickets = 10;
    MasterDataSaver::nGems = 100;
    MasterDataSaver::nKeys = 0;
  }

  // Resets first, because the reset clears the counters and puts the card cost back to 1; the cost
  // and numbers of the round can only follow it. Returns void, which the fatal assertion at the
  // end requires.
  void Open(const Round& r) {
    Summary::ResetSummary();
    Summary::SetCardCost(r.cards, r.cost);
    Summary::nCardBingoed = r.bingos > 0 ? 1 : 0;
    Summary::nXps = r.xps;
    Summary::nGems = r.gems;
    Summary::nBingoTickets = r.ticketsWon;
    Summary::nKey = r.keysWon;
    Summary::nBingo = r.bingos;
    Summary::nDaubs = r.daubs;
    Summary::nTreasureChest = r.chests;
    // Marks the sheet as already scored, so the numbers above stand as given instead of being
    // worked out from daubs and bingos.
    Summary::isGameOver = true;
    // The sheet must be complete by now, since the screen takes its numbers from it. The step
    // gives the new scene time to start before the controller is fetched.
    engine->LoadSceneNow("Summary");
    Step(1.0);
    screen = GameObject::FindPath("Canvas")->GetComponent<SummaryController>();
    ASSERT_NE(screen, nullptr);
  }

  GameObject* Find(const std::string& path) { return GameObject::FindPath("Canvas")->Find(path); }
  // True only when the object and its parents are active, so a visible child also proves that its
  // panel is open. A path that finds nothing counts as hidden.
  bool Shown(const std::string& path) {
    GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  std::string TextAt(const std::string& path) { return Find(path)->GetComponent<engine::Text>()->text; }
  // The stored string is a leading 0 followed by one character per draw left, hence the minus one.
  // Before the first draw nothing is stored and the default gives 0, not 12.
  size_t ChestDrawsLeft() { return engine::Prefs::GetString("chestOpeningBonusList", "0").size() - 1; }

  // Set by Open and belonging to the loaded scene, so it must not be used once the screen has
  // moved on.
  SummaryController* screen = nullptr;
};

TEST_F(SummaryScreenTest, TheResultsShowTheRoundsNumbers) {
  struct Case {
    int bingos;
    int closestToGo;  // what the round's cards last counted; -1 when none was counted
    const char* toBingo;
    const char* hint;
  };
  // Without a bingo the tile says how near the closest card came, as the card's "N to go" did;
  // the scene's text stays only when nothing was counted.
  const Case cases[] = {
      {0, -1, "-", "To bingo counts the numbers your closest card still needed"},
      {0, 3, "3", "To bingo: your closest card still needed 3 numbers"},
      {0, 0, "0", "To bingo: your closest card had a whole pattern called but not claimed"},
      {2, 0, "0", "To bingo counts the numbers a card still needs: yours got there"},
  };
  for (const Case& c : cases) {
    Round r;
    r.xps = 23, r.gems = 4, r.ticketsWon = 3, r.keysWon = 1, r.bingos = c.bingos, r.daubs = 17;
    // The fixture's SetUp does not reset RoundStanding, so each case clears it before setting its
    // own distance.
    game::RoundStanding::ResetStatics();
    game::RoundStanding::closestToGo = c.closestToGo;
    Open(r);
    EXPECT_TRUE(Shown("SummaryPanel"));
    EXPECT_FALSE(Shown("ChestOpenPromotion"));
    EXPECT_FALSE(Shown("OpenedChestPanel"));
    EXPECT_EQ(TextAt("SummaryPanel/Card/Xp/Value"), "23");
    EXPECT_EQ(TextAt("SummaryPanel/Card/Gems/Value"), "4");
    EXPECT_EQ(TextAt("SummaryPanel/Card/Tickets/Value"), "3");
    EXPECT_EQ(TextAt("SummaryPanel/Card/Keys/Value"), "1");
    EXPECT_EQ(TextAt("SummaryPanel/Card/Bingos/Value"), std::to_string(c.bingos));
    EXPECT_EQ(TextAt("SummaryPanel/Card/Daubs/Value"), "17");
    EXPECT_EQ(TextAt("SummaryPanel/Card/ToBingo/Value"), c.toBingo) << c.closestToGo;
    EXPECT_EQ(TextAt("SummaryPanel/Card/ToBingoHint"), c.hint) << c.closestToGo;
  }
}

// Calls the handler directly rather than tapping, because both calls must land before the frame
// that changes the scene. The handler returns false when no chest is waiting.
TEST_F(SummaryScreenTest, WithoutChestsOneContinueSubmitsOnceAndGoesBackToCardSelection) {
  Round r;
  r.cards = 3, r.ticketsWon = 1, r.xps = 10, r.gems = 2;
  Open(r);
  // Two calls in the same frame, as a double tap would make before the scene changes.
  EXPECT_FALSE(screen->OnClickSummaryContinueBtn());
  EXPECT_FALSE(screen->OnClickSummaryContinueBtn());
  // One ticket won and three cards at one ticket each: 8 remain. A second submission would charge
  // and pay again, giving 6 tickets, 104 gems and 6 cards played.
  EXPECT_EQ(MasterDataSaver::nBingoTickets, 10 + 1 - 3);
  EXPECT_EQ(MasterDataSaver::nGems, 102);
  EXPECT_EQ(MasterDataSaver::nXps, 10);
  EXPECT_EQ(MasterDataSaver::cardsPlayed, 3);
  EXPECT_EQ(GameState::instance->player.xp, 10);
  EXPECT_FALSE(log->Contains("already submitted"));
  Frames(1);
  EXPECT_EQ(ActiveScene(), "CardSelection");
}

TEST_F(SummaryScreenTest, ALiveRoundShowsTheCloudsRewardAndGoesBackToTheLiveTable) {
  RegisterMarker("LiveRoom");
  // LiveRound is not among the statics the fixture resets, so this test clears it both before and
  // after itself; a leftover active flag would change the next test's screen.
  game::LiveRound::ResetStatics();
  game::LiveRound::active = true;
  game::LiveRound::rewardTickets = 6;
  game::LiveRound::rewardGems = 2;
  Round r;
  r.cards = 2, r.gems = 1, r.xps = 12, r.bingos = 2,
  r.ticketsWon = 0;  // the live sheet keeps no bingo tickets
  Open(r);
  // The sheet's pick-ups with the cloud's reward; the reward itself is collected from the cloud.
  EXPECT_EQ(TextAt("SummaryPanel/Card/Gems/Value"), "3");
  // The sheet has 0 tickets and the reward 6, so the tile shows 6; for gems it is 1 + 2 = 3.
  EXPECT_EQ(TextAt("SummaryPanel/Card/Tickets/Value"), "6");
  EXPECT_TRUE(Shown("SummaryPanel/Card/LiveRewardText"));
  EXPECT_FALSE(Shown("SummaryPanel/Card/ToBingoHint"));
  EXPECT_FALSE(screen->OnClickSummaryContinueBtn());
  // Submitting the round adds the sheet's gems and none of the reward's tickets or gems.
  EXPECT_EQ(MasterDataSaver::nGems, 101);
  EXPECT_EQ(MasterDataSaver::nBingoTickets, 10 - 2);
  Frames(1);
  EXPECT_EQ(ActiveScene(), "LiveRoom");
  // Leaving the screen ends the live state, so a later ordinary round goes back to card selection.
  EXPECT_FALSE(game::LiveRound::active);
  game::LiveRound::ResetStatics();
}

TEST_F(SummaryScreenTest, AfterAnyOtherRoundTheLiveRewardLineStaysHidden) {
  game::LiveRound::ResetStatics();
  Round r;
  Open(r);
  EXPECT_FALSE(Shown("SummaryPanel/Card/LiveRewardText"));
  EXPECT_TRUE(Shown("SummaryPanel/Card/ToBingoHint"));
}

// Auto-daub is charged one ticket per card whatever the card cost: 4 cards at cost 2 take 8, two
// auto-daub cards take 2, and the 10 starting tickets are used up exactly.
TEST_F(SummaryScreenTest, TheAutoDaubCardsAreChargedWithTheRound) {
  Round r;
  r.cards = 4, r.cost = 2, r.ticketsWon = 0;
  game::AutoDaubManager::toAutoDaub = 2;
  Open(r);
  Tap("Canvas/SummaryPanel/Card/ContinueBtn");
  EXPECT_EQ(MasterDataSaver::nBingoTickets, 10 - 4 * 2 - 2);
}

// The warning depends on having fewer keys than chests: 3 keys for 3 chests is enough, 1 for 3 is
// not. The needed-keys label equals the chest count because a chest costs one key.
TEST_F(SummaryScreenTest, TheChestPanelCountsChestsAndKeys) {
  struct Case {
    int chests, keys;
    bool warning;
  };
  for (const Case& c : {Case{3, 5, false}, Case{3, 3, false}, Case{3, 1, true}, Case{2, 0, true}}) {
    SCOPED_TRACE(std::to_string(c.chests) + " chests, " + std::to_string(c.keys) + " keys");
    // Set before Open, because the total-keys label is not refreshed later while the panel is up.
    MasterDataSaver::nKeys = c.keys;
    Round r;
    r.chests = c.chests;
    Open(r);
    Tap("Canvas/SummaryPanel/Card/ContinueBtn");
    EXPECT_FALSE(Shown("SummaryPanel"));
    EXPECT_TRUE(Shown("ChestOpenPromotion"));
    EXPECT_EQ(TextAt("ChestOpenPromotion/Card/TreasureToOpenRow/TreasureToOpen"), std::to_string(c.chests));
    EXPECT_EQ(TextAt("ChestOpenPromotion/Card/NeedKeysRow/NeedKeys"), std::to_string(c.chests));
    EXPECT_EQ(TextAt("ChestOpenPromotion/Card/TotalKeysRow/TotalKeys"), std::to_string(c.keys));
    EXPECT_EQ(Shown("ChestOpenPromotion/Card/LessKeysWarning"), c.warning);
    // Nothing is submitted while the chests wait.
    EXPECT_EQ(MasterDataSaver::cardsPlayed, 0);
  }
}

TEST_F(SummaryScreenTest, EnoughKeysOpenEveryChestOnce) {
  MasterDataSaver::nKeys = 5;
  Round r;
  r.chests = 3;
  Open(r);
  Tap("Canvas/SummaryPanel/Card/ContinueBtn");
  Tap("Canvas/ChestOpenPromotion/Card/OpenBtn");
  // Called directly because the button's panel is hidden by now. Without a guard this would open
  // and draw again.
  screen->OnClickChestOpenBtn(nullptr);  // a second tap reaches nothing more
  EXPECT_EQ(Summary::nTreasureOpening, 3);
  EXPECT_EQ(Summary::nTreasureChest, 0);
  EXPECT_EQ(MasterDataSaver::nKeys, 2);
  // One draw more than the chests opened.
  EXPECT_EQ(ChestDrawsLeft(), 12u - 4u);
  EXPECT_FALSE(Shown("ChestMissedPanel"));
  EXPECT_FALSE(Shown("ChestOpenPromotion"));
  ASSERT_TRUE(Shown("OpenedChestPanel"));
  EXPECT_EQ(TextAt("OpenedChestPanel/Card/Xp/Value"), std::to_string(Summary::nXps));
  EXPECT_EQ(TextAt("OpenedChestPanel/Card/Tickets/Value"), std::to_string(Summary::nBingoTickets));
  EXPECT_EQ(TextAt("OpenedChestPanel/Card/Keys/Value"), std::to_string(Summary::nKey));
  EXPECT_EQ(TextAt("OpenedChestPanel/Card/PowerUps/Value"),
            std::to_string(Summary::powerupByOpeningTreasure));
  EXPECT_EQ(TextAt("OpenedChestPanel/Card/Gems/Value"), std::to_string(Summary::nGems));

  // Copied before continuing, because submission subtracts the round's charge from the sheet's own
  // ticket count.
  const int keysWon = Summary::nKey, ticketsAfterChests = Summary::nBingoTickets;
  screen->ContinueOpenedChest();
  screen->ContinueOpenedChest();
  EXPECT_EQ(MasterDataSaver::cardsPlayed, 1);
  // Three of the five keys were spent on opening; keys found in the chests arrive only with the
  // submission.
  EXPECT_EQ(MasterDataSaver::nKeys, 2 + keysWon);
  EXPECT_EQ(MasterDataSaver::nBingoTickets, 10 + ticketsAfterChests - 1);
  Frames(1);
  EXPECT_EQ(ActiveScene(), "CardSelection");
}

// One key opens one chest and makes two draws, leaving two chests closed. The notice about them
// lies over the results and closes by itself about two seconds later.
TEST_F(SummaryScreenTest, TooFewKeysOpenWhatTheyCanAndTellTheRestWasMissed) {
  MasterDataSaver::nKeys = 1;
  Round r;
  r.chests = 3;
  Open(r);
  Tap("Canvas/SummaryPanel/Card/ContinueBtn");
  Tap("Canvas/ChestOpenPromotion/Card/OpenBtn");
  EXPECT_EQ(Summary::nTreasureOpening, 1);
  EXPECT_EQ(Summary::nTreasureChest, 2);
  EXPECT_EQ(MasterDataSaver::nKeys, 0);
  EXPECT_EQ(ChestDrawsLeft(), 12u - 2u);
  EXPECT_TRUE(Shown("OpenedChestPanel"));
  EXPECT_TRUE(Shown("ChestMissedPanel"));
  // The two steps bracket the notice's lifetime: still up after 1.8 seconds, gone after 2.1.
  Step(1.8);
  EXPECT_TRUE(Shown("ChestMissedPanel"));
  Step(0.3);
  EXPECT_FALSE(Shown("ChestMissedPanel"));

  const int keysWon = Summary::nKey;
  Tap("Canvas/OpenedChestPanel/Card/ContinueBtn");
  // The two closed chests are lost: nothing of them reaches the player.
  EXPECT_EQ(MasterDataSaver::nKeys, keysWon);
  EXPECT_EQ(MasterDataSaver::cardsPlayed, 1);
  EXPECT_EQ(ActiveScene(), "CardSelection");
}

// The screen keeps comparing keys with chests while the panel is open. Three seconds with too few
// keys change nothing; once the count is enough, the warning goes within the next 1.1 seconds.
TEST_F(SummaryScreenTest, TheKeyWarningGoesWithinASecondOfHavingEnoughKeys) {
  MasterDataSaver::nKeys = 1;
  Round r;
  r.chests = 3;
  Open(r);
  Tap("Canvas/SummaryPanel/Card/ContinueBtn");
  ASSERT_TRUE(Shown("ChestOpenPromotion/Card/LessKeysWarning"));
  Step(3.0);
  EXPECT_TRUE(Shown("ChestOpenPromotion/Card/LessKeysWarning"));
  MasterDataSaver::nKeys = 3;  // bought in the shop
  Step(1.1);
  EXPECT_FALSE(Shown("ChestOpenPromotion/Card/LessKeysWarning"));
  // The chest panel's labels stay as they were.
  EXPECT_EQ(TextAt("ChestOpenPromotion/Card/TotalKeysRow/TotalKeys"), "1");
  Tap("Canvas/ChestOpenPromotion/Card/OpenBtn");
  // Opening uses the current key count, not the one on the label, so all three chests open.
  EXPECT_EQ(Summary::nTreasureOpening, 3);
  EXPECT_FALSE(Shown("ChestMissedPanel"));
}

TEST_F(SummaryScreenTest, SkippingTheChestsStillSubmitsTheRound) {
  MasterDataSaver::nKeys = 4;
  Round r;
  r.cards = 2, r.cost = 1, r.chests = 2, r.xps = 15, r.gems = 3, r.ticketsWon = 1, r.keysWon = 1;
  Open(r);
  Tap("Canvas/SummaryPanel/Card/ContinueBtn");
  // The tap may already have carried the screen into the next scene. This reference turns false
  // when the object is destroyed, which guards the direct calls below.
  engine::ObjectRef stillShown(screen->gameObject);
  Tap("Canvas/ChestOpenPromotion/Card/SkipBtn");
  // Neither a second skip nor a late open changes anything (while the screen is still there).
  if (stillShown) {
    screen->OnClickChestOpenSkipBtn(nullptr);
    screen->OnClickChestOpenBtn(nullptr);
  }
  EXPECT_TRUE(log->Contains("chest open skiped."));
  EXPECT_EQ(Summary::nTreasureOpening, 0);
  // The bag is filled on the first draw, so an untouched one has nothing stored and reads as 0.
  EXPECT_EQ(ChestDrawsLeft(), 0u);  // no draw was made
  EXPECT_EQ(MasterDataSaver::nKeys, 4 + 1);
  EXPECT_EQ(MasterDataSaver::nXps, 15);
  EXPECT_EQ(MasterDataSaver::nGems, 103);
  EXPECT_EQ(MasterDataSaver::nBingoTickets, 10 + 1 - 2);
  EXPECT_EQ(MasterDataSaver::cardsPlayed, 2);
  EXPECT_EQ(ActiveScene(), "CardSelection");
}

TEST_F(SummaryScreenTest, ARoundThatRaisesTheLevelShowsTheBonusBeforeCardSelection) {
  GameState::instance->player.level = 9;
  // 235 + 15 = 250, which passes 240 and leaves 10 towards the next level.
  GameState::instance->player.xp = 235;  // 240 needed to leave level 9
  Round r;
  r.xps = 15;
  Open(r);
  Tap("Canvas/SummaryPanel/Card/ContinueBtn");
  ASSERT_TRUE(Shown("LevelupScreen"));
  EXPECT_TRUE(log->Contains("------------------level up-----popup"));
  EXPECT_EQ(ActiveScene(), "Summary");
  EXPECT_EQ(TextAt("LevelupScreen/Card/Badge/Level"), "10");
  EXPECT_EQ(TextAt("LevelupScreen/Card/Gems/Value"), "4");
  EXPECT_EQ(TextAt("LevelupScreen/Card/Tickets/Value"), "4");
  EXPECT_EQ(TextAt("LevelupScreen/Card/PowerUps/Value"), "4");
  // SetUp left this value at 5 while the record stood at 9. Ending at 10 shows that it is taken
  // from the record's new level, not raised by one.
  EXPECT_EQ(MasterDataSaver::level, 10);
  EXPECT_EQ(GameState::instance->player.xp, 10);
  Step(0.5);
  Tap("Canvas/LevelupScreen/Card/ContinueBtn");
  EXPECT_EQ(ActiveScene(), "CardSelection");
  EXPECT_EQ(MasterDataSaver::cardsPlayed, 1);
}

// The submission writes to two places: the preferences hold the balances, and the save file holds
// the player record.
TEST_F(SummaryScreenTest, TheSubmittedRoundIsSavedToTheStoreAndTheSaveFile) {
  Round r;
  r.ticketsWon = 2;
  Open(r);
  Tap("Canvas/SummaryPanel/Card/ContinueBtn");
  EXPECT_EQ(engine::Prefs::GetInt("nBingoTickets", -1), 10 + 2 - 1);
  EXPECT_EQ(engine::Prefs::GetInt("cardsPlayed", -1), 1);
  auto stored = game::SaveSystem::LoadPlayer();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->xp, 10);
}

// A round that levels up changes the values and the record together; they must reach the store in
// one save, so that a kill between two saves cannot leave the record a level ahead of the values.
// The generation before the round's save shows the store as it was: the record and the values of
// one moment.
TEST_F(SummaryScreenTest, ALevelUpRoundLandsInOnePreferencesSave) {
  GameState::instance->player.level = 9;
  GameState::instance->player.xp = 235;
  MasterDataSaver::level = 9;
  // Writes a consistent starting state, level 9 in both record and values. This is what the
  // previous generation must still contain after the round.
  GameState::instance->SavePlayer();
  MasterDataSaver::saveDataToPlayerPref(false);
  Round r;
  r.xps = 15;
  Open(r);
  Tap("Canvas/SummaryPanel/Card/ContinueBtn");
  ASSERT_EQ(MasterDataSaver::level, 10);

  // Parses without exceptions: a missing or broken file gives a discarded value, which the
  // is_object checks turn into a plain test failure.
  const auto read = [](const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str(), nullptr, false);
  };
  struct Generation {
    const char* file;
    int level, cardsPlayed;
  };
  // The current file must hold level 10 with one card played, the previous one level 9 with none.
  // A separate save for the level-up would push a half-updated state into the previous file.
  for (const Generation& g : {Generation{"/prefs.json", 10, 1}, Generation{"/prefs.json.previous", 9, 0}}) {
    const auto prefs = read(dataDir + g.file);
    ASSERT_TRUE(prefs.is_object()) << g.file;
    const auto record =
        nlohmann::json::parse(prefs["strings"].value("playerdatajsonstring", ""), nullptr, false);
    ASSERT_TRUE(record.is_object()) << g.file;
    EXPECT_EQ(prefs["ints"].value("level", 0), g.level) << g.file;
    EXPECT_EQ(record.value("level", 0), g.level) << g.file;
    // The default of -1 keeps a missing entry apart from a stored 0, which the previous generation
    // is expected to have.
    EXPECT_EQ(prefs["ints"].value("cardsPlayed", -1), g.cardsPlayed) << g.file;
  }
  const auto stored = game::SaveSystem::LoadPlayer();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->level, 10);
}

}  // namespace
