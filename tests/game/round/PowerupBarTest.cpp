/*
 * Exercises the power-up bar: the bag that picks what it offers, the purchases that add stock, and
 * the bar on a screen, alone and with cards. Four proper daubs fill the bar, using it spends one
 * item of the round's stock, and a cool-down then leads to the next draw. Stock lives in two
 * places: the player's values in MasterDataSaver and the round's counters in GameController,
 * copied over at the start and handed back on submission. The bag, the stock and the summary are
 * statics, so each fixture resets them before a test. An active offer swaps in a fixed bag and
 * spends nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/art/PowerupArt.h"
#include "game/player/MasterDataSaver.h"
#include "game/results/Summary.h"
#include "game/results/CardSceneController.h"
#include "game/rewards/Offer.h"
#include "game/round/AutoDaubManager.h"
#include "game/round/CardController.h"
#include "game/round/GameController.h"
#include "game/round/PowerupBar.h"
#include "game/scenes/PowerupBarPanel.h"
#include "game/scenes/SceneBuilder.h"
#include "support/EngineTest.h"

namespace {

using game::GameController;
using game::MasterDataSaver;
using game::Offer;
using game::PowerUp;
using game::PowerupBar;
using game::Summary;

// Turns a drawn kind back into the digit that stands for it in the bag, so that a series of draws
// can be compared as text. Any other kind becomes '?', which matches no expected fill.
char DigitOf(PowerUp p) {
  switch (p) {
    case PowerUp::SingleDaub: return '1';
    case PowerUp::DoubleDaub: return '2';
    case PowerUp::TreasureChest: return '3';
    case PowerUp::Gem: return '4';
    case PowerUp::InstantBingo: return '5';
    default: return '?';
  }
}

// Puts every static the bar touches into a known state with no stock at all. The zeroes must
// follow MasterDataSaver::ResetStatics, which would otherwise bring the starting stock back.
void ResetRoundStatics() {
  MasterDataSaver::ResetStatics();
  // A new player starts with a few of each; these tests choose the stock themselves.
  MasterDataSaver::singleDaub = MasterDataSaver::doubleDaub = MasterDataSaver::treasureChest = 0;
  MasterDataSaver::gemBoost = MasterDataSaver::instantBingo = MasterDataSaver::coinBoost = 0;
  MasterDataSaver::nPowerUps = 0;
  GameController::ResetStatics();
  Summary::ResetStatics();
  Offer::ResetStatics();
  PowerupBar::ResetStatics();
}

// Sets only the round's counters, which the bag is filled from; the player's own values stay
// untouched.
void SetRoundStock(int single, int dbl, int chest, int gem, int instant) {
  GameController::singleDaub = single;
  GameController::doubleDaub = dbl;
  GameController::treasureChest = chest;
  GameController::gemBoost = gem;
  GameController::instantBingo = instant;
}

// --- the bar's bag, without a screen

class PowerupBarBag : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRoundStatics();
    engine::Random::InitState(7);
  }
};

TEST_F(PowerupBarBag, RefillFollowsTheStockAndNeverOffersMoreThanOwned) {
  // Nothing is used up in this test, so each fill depends on the stock alone. The amount per kind
  // grows in steps: one to five single daubs give one digit, six give three.
  struct Case {
    const char* name;
    int single, dbl, chest, gem, instant;
    std::string fill;  // the digits a fresh bag holds, sorted
  };
  const Case cases[] = {
      {"nothing owned", 0, 0, 0, 0, 0, ""},
      {"one single daub", 1, 0, 0, 0, 0, "1"},
      {"five single daubs still one digit", 5, 0, 0, 0, 0, "1"},
      {"six single daubs give three", 6, 0, 0, 0, 0, "111"},
      {"three double daubs one digit", 0, 3, 0, 0, 0, "2"},
      {"four double daubs two digits", 0, 4, 0, 0, 0, "22"},
      {"six chests three digits", 0, 0, 6, 0, 0, "333"},
      {"four gems two digits", 0, 0, 0, 4, 0, "44"},
      {"many instant bingos still one", 0, 0, 0, 0, 9, "5"},
      {"everything plenty", 9, 9, 9, 9, 9, "11122333445"},
  };
  for (const Case& c : cases) {
    SetRoundStock(c.single, c.dbl, c.chest, c.gem, c.instant);
    // "0" is an empty bag: the leading 0 stays in place and is not drawn, so the next call refills
    // from the stock.
    PowerupBar::powerupActSeq = "0";
    std::string drawn;
    for (PowerUp p = PowerupBar::GetNextPowerup(); p != PowerUp::None; p = PowerupBar::GetNextPowerup()) {
      drawn += DigitOf(p);
      // Stops at the last digit of the bag. Since the stock is not reduced, going on would refill
      // it again and again.
      if (PowerupBar::powerupActSeq == "0") break;  // the next call would refill
    }
    // Draws come in random order; sorting leaves only the contents to compare.
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, c.fill) << c.name;
  }
}

TEST_F(PowerupBarBag, UsingEverythingOfferedRunsTheStockDownToZeroAndNoFurther) {
  // Six single daubs: three from the first bag, then one per bag as the stock shrinks.
  SetRoundStock(6, 0, 0, 0, 0);
  std::vector<int> left;
  // Ten passes are more than the stock allows, so the loop ends through None after six draws. The
  // first bag gives 5, 4 and 3; a stock of 3 then fills only one digit at a time, down to 0.
  for (int i = 0; i < 10; ++i) {
    PowerUp p = PowerupBar::GetNextPowerup();
    if (p == PowerUp::None) break;
    ASSERT_EQ(p, PowerUp::SingleDaub);
    PowerupBar::DecreasePowerup(p);
    left.push_back(GameController::singleDaub);
  }
  EXPECT_EQ(left, (std::vector<int>{5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(Summary::nPowerupUsed, 6);
  EXPECT_EQ(PowerupBar::GetNextPowerup(), PowerUp::None);
}

TEST_F(PowerupBarBag, DuringTheOfferTheFixedBagRefillsAndNothingIsUsedUp) {
  Offer::isOfferPowerupActive = true;
  SetRoundStock(0, 0, 0, 0, 0);
  for (int round = 0; round < 2; ++round) {
    std::string drawn;
    // Eleven draws empty the fixed bag exactly, so the second pass shows that it refills with the
    // same contents although nothing is owned.
    for (int i = 0; i < 11; ++i) {
      PowerUp p = PowerupBar::GetNextPowerup();
      drawn += DigitOf(p);
      PowerupBar::DecreasePowerup(p);
    }
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, "11122333445") << "bag " << round;
    EXPECT_EQ(PowerupBar::powerupActSeq, "0");
  }
  EXPECT_EQ(GameController::GetTotalPowerups(), 0);
  EXPECT_EQ(Summary::nPowerupUsed, 0);
}

TEST_F(PowerupBarBag, OnlyTheFiveBarKindsAreCountedDown) {
  SetRoundStock(2, 2, 2, 2, 2);
  GameController::coinBoost = 2;
  for (PowerUp p : {PowerUp::None, PowerUp::CoinBoost, PowerUp::DoubleXp, PowerUp::Key}) PowerupBar::DecreasePowerup(p);
  // Five kinds with two each make 10; the two coin boosts are not part of the total.
  EXPECT_EQ(GameController::GetTotalPowerups(), 10);
  EXPECT_EQ(GameController::coinBoost, 2);
  EXPECT_EQ(Summary::nPowerupUsed, 0);

  PowerupBar::DecreasePowerup(PowerUp::Gem);
  PowerupBar::DecreasePowerup(PowerUp::InstantBingo);
  EXPECT_EQ(GameController::gemBoost, 1);
  EXPECT_EQ(GameController::instantBingo, 1);
  EXPECT_EQ(Summary::nPowerupUsed, 2);
}

TEST_F(PowerupBarBag, ABagLeftFromTheOfferCannotDriveTheStockNegative) {
  Offer::isOfferPowerupActive = true;
  EXPECT_NE(PowerupBar::GetNextPowerup(), PowerUp::None);
  // Ten of the offer's eleven digits are still in the bag, while every counter is 0.
  Offer::isOfferPowerupActive = false;  // the offer ran out mid-round
  while (PowerupBar::powerupActSeq != "0") PowerupBar::DecreasePowerup(PowerupBar::GetNextPowerup());
  // Draining the bag decreases kinds that are not owned, so a counter without a floor would show
  // up here as negative.
  EXPECT_EQ(GameController::singleDaub, 0);
  EXPECT_EQ(GameController::doubleDaub, 0);
  EXPECT_EQ(GameController::treasureChest, 0);
  EXPECT_EQ(GameController::gemBoost, 0);
  EXPECT_EQ(GameController::instantBingo, 0);
}

TEST_F(PowerupBarBag, AnUnreadableBagIsEmptiedAndRefilled) {
  SetRoundStock(1, 0, 0, 0, 0);
  // Not a valid bag, so it is discarded and filled from the stock, whose one single daub is then
  // drawn and leaves the bag empty.
  PowerupBar::powerupActSeq = "x9";
  EXPECT_EQ(PowerupBar::GetNextPowerup(), PowerUp::SingleDaub);
  EXPECT_EQ(PowerupBar::powerupActSeq, "0");
}

TEST(PowerupBarIcons, EachOfferedKindHasItsPicture) {
  EXPECT_EQ(PowerupBar::IconIndexOf(PowerUp::SingleDaub), 5);
  EXPECT_EQ(PowerupBar::IconIndexOf(PowerUp::DoubleDaub), 6);
  EXPECT_EQ(PowerupBar::IconIndexOf(PowerUp::TreasureChest), 1);
  EXPECT_EQ(PowerupBar::IconIndexOf(PowerUp::InstantBingo), 2);
  EXPECT_EQ(PowerupBar::IconIndexOf(PowerUp::Gem), 4);
  // Index 0 serves every kind the bar does not offer. The same picture is shown while the bar
  // cools down.
  EXPECT_EQ(PowerupBar::IconIndexOf(PowerUp::None), 0);
  EXPECT_EQ(PowerupBar::IconIndexOf(PowerUp::Key), 0);
  // Every slot of the bar's seven pictures is a different picture.
  for (int i = 0; i < 7; ++i) {
    ASSERT_NE(game::PowerupArt::BarIcon(i), nullptr) << i;
    // Comparing with the earlier slots only covers each pair once.
    for (int j = 0; j < i; ++j) EXPECT_NE(game::PowerupArt::BarIcon(i), game::PowerupArt::BarIcon(j));
  }
  // Seven pictures take indices 0 to 6; past the end the result is null.
  EXPECT_EQ(game::PowerupArt::BarIcon(7), nullptr);
}

// --- stock operations

class PowerupPurchase : public testsupport::EngineTest {
 protected:
  // Opens a preferences file in the test's own directory, because the chest bag is kept in the
  // preferences and these tests count its digits from a fresh start.
  void SetUp() override {
    EngineTest::SetUp();
    ResetRoundStatics();
    engine::Prefs::ResetStatics();
    engine::Prefs::Open(dataDir + "/prefs.json");
  }
  void TearDown() override {
    engine::Prefs::ResetStatics();
    EngineTest::TearDown();
  }
};

TEST_F(PowerupPurchase, FifteenComeAsTheBundleAndTheRestFromTheChestBag) {
  // Each bundle of 15 is 3 single daubs, 2 double daubs, 4 chests, 4 gems and 2 instant bingos.
  // Thirty is two bundles, and neither amount leaves a remainder.
  struct Case { int number; int single, dbl, chest, gem, instant; int chestDraws; };
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0, 0},
      {15, 3, 2, 4, 4, 2, 0},
      {30, 6, 4, 8, 8, 4, 0},
  };
  for (const Case& c : cases) {
    // One of each to begin with shows that a purchase adds to the stock instead of replacing it,
    // and makes the expected total 5 + number.
    MasterDataSaver::singleDaub = 1;
    MasterDataSaver::doubleDaub = 1;
    MasterDataSaver::treasureChest = 1;
    MasterDataSaver::gemBoost = 1;
    MasterDataSaver::instantBingo = 1;
    MasterDataSaver::nPowerUps = 0;  // stale: the operation recomputes it
    GameController::ResetStatics();   // round counters hold nothing outside a round
    PowerupBar::AddAPowerupByPurchasing(c.number);
    EXPECT_EQ(MasterDataSaver::singleDaub, 1 + c.single) << c.number;
    EXPECT_EQ(MasterDataSaver::doubleDaub, 1 + c.dbl) << c.number;
    EXPECT_EQ(MasterDataSaver::treasureChest, 1 + c.chest) << c.number;
    EXPECT_EQ(MasterDataSaver::gemBoost, 1 + c.gem) << c.number;
    EXPECT_EQ(MasterDataSaver::instantBingo, 1 + c.instant) << c.number;
    EXPECT_EQ(MasterDataSaver::nPowerUps, 5 + c.number) << c.number;
    // The key is written only once the chest bag has been drawn from, so its absence shows that
    // whole bundles leave that bag alone.
    EXPECT_FALSE(engine::Prefs::HasKey("chestOpeningPowerupList")) << c.number;
  }
}

TEST_F(PowerupPurchase, ARemainderIsDrawnOneByOneFromTheChestBag) {
  PowerupBar::AddAPowerupByPurchasing(4);
  EXPECT_EQ(MasterDataSaver::nPowerUps, 4);
  // A fresh chest bag holds 19; four were drawn from it.
  EXPECT_EQ(engine::Prefs::GetString("chestOpeningPowerupList").size(), 1u + 19u - 4u);

  // 16 = 15 + 1, so just one more digit leaves the chest bag.
  PowerupBar::AddAPowerupByPurchasing(16);  // a bundle and one more from the bag
  EXPECT_EQ(MasterDataSaver::nPowerUps, 20);
  EXPECT_EQ(engine::Prefs::GetString("chestOpeningPowerupList").size(), 1u + 19u - 5u);
}

TEST_F(PowerupPurchase, DuringARoundTheLiveCountersAreKept) {
  // The scene's name is what marks a round as running, so an empty scene is enough.
  engine::SceneManager::RegisterScene("GamePlay", [](engine::Scene&) {});
  engine::SceneManager::LoadScene("GamePlay");
  Frames(1);
  MasterDataSaver::singleDaub = 5;  // what the player had when the round began
  GameController::singleDaub = 2;   // three were used in this round
  PowerupBar::AddAPowerupByPurchasing(15);
  // The bundle's 3 single daubs go on top of the 2 still live in the round, and the player's value
  // follows. Adding to the player's old 5 would give 8 and return what was spent.
  EXPECT_EQ(GameController::singleDaub, 5);
  EXPECT_EQ(MasterDataSaver::singleDaub, 5);
}

// A purchase on the results screen, before the round is handed over, adds to what the round left:
// the power-ups spent in it stay spent. Once submitted (or in any other screen), the player's values
// are the stock again.
TEST_F(PowerupPurchase, APurchaseAddsToTheRoundsStockUntilTheRoundIsSubmitted) {
  // `single` is the expected total after a bundle: 2 + 3 where the round's counter is the base, 5
  // + 3 where the player's value is.
  struct Case { const char* scene; bool gameOver, submitted; int single; };
  const Case cases[] = {
      {"GamePlay", false, false, 2 + 3},
      {"Summary", true, false, 2 + 3},
      {"Summary", true, true, 5 + 3},
      {"CardSelection", false, false, 5 + 3},
  };
  for (const Case& c : cases) {
    engine::SceneManager::RegisterScene(c.scene, [](engine::Scene&) {});
    engine::SceneManager::LoadScene(c.scene);
    Frames(1);
    Summary::isGameOver = c.gameOver;
    Summary::isScoreSubmitted = c.submitted;
    MasterDataSaver::singleDaub = 5;  // what the player had when the round began
    MasterDataSaver::doubleDaub = MasterDataSaver::treasureChest = MasterDataSaver::gemBoost = 0;
    MasterDataSaver::instantBingo = 0;
    // Copies the player's stock into the round; only after that is the use of three single daubs
    // imitated by lowering the counter.
    GameController::SetPowerups();
    GameController::singleDaub = 2;  // three were used in the round
    PowerupBar::AddAPowerupByPurchasing(15);
    EXPECT_EQ(MasterDataSaver::singleDaub, c.single) << c.scene << " submitted " << c.submitted;
    // A bundle holds 12 power-ups besides its 3 single daubs, and the other kinds were set to 0
    // above.
    EXPECT_EQ(MasterDataSaver::nPowerUps, c.single + 12) << c.scene << " submitted " << c.submitted;
  }
}

TEST_F(PowerupPurchase, APowerupUsedInTheRoundLeavesThePlayersStockOnSubmission) {
  MasterDataSaver::doubleDaub = 2;
  GameController::SetPowerups();
  PowerupBar::powerupActSeq = "0";
  ASSERT_EQ(PowerupBar::GetNextPowerup(), PowerUp::DoubleDaub);
  PowerupBar::DecreasePowerup(PowerUp::DoubleDaub);
  EXPECT_EQ(MasterDataSaver::doubleDaub, 2);  // not before the round is handed over
  // The hand-over writes the round's counters into the player's values and brings the total up to
  // date.
  GameController::UpdatePowerupData();
  EXPECT_EQ(MasterDataSaver::doubleDaub, 1);
  EXPECT_EQ(MasterDataSaver::nPowerUps, 1);
}

// --- the bar on a screen

class PowerupBarScreen : public testsupport::EngineTest {
 protected:
  // The ball duration has to be set before the bar is built, because the bar works out its
  // cool-down from it at the start.
  void SetUp() override {
    EngineTest::SetUp();
    ResetRoundStatics();
    engine::Prefs::ResetStatics();
    engine::Prefs::Open(dataDir + "/prefs.json");
    GameController::durationPerBallCall = 6;
  }
  void TearDown() override {
    engine::Prefs::ResetStatics();
    EngineTest::TearDown();
  }

  // Builds the bar; the player's stock is copied into the round when it starts.
  void Build(engine::GameObject* shop = nullptr) {
    // The bar starts during the single frame run here, so stock and offer must be set before
    // Build. Later changes to MasterDataSaver do not reach the round's counters.
    canvas = MakeCanvas("Canvas");
    game::SceneBuilder b(*engine::SceneManager::GetActiveScene());
    root = game::BuildPowerupBar(b, canvas, {0, 0}, shop);
    bar = root->GetComponent<PowerupBar>();
    Frames(1);
  }
  // Each call stands for one proper daub and adds a quarter of the bar.
  void Fill(int quarters) {
    for (int i = 0; i < quarters; ++i) bar->IncreasePowerupBarCompletion();
  }
  // Goes through the real button and so respects whether it is interactable, unlike a direct call
  // to ConsumePowerup.
  void TapBar() { Tap("Canvas/PowerupBar/PowerupButton"); }
  void TapInsta() { Tap("Canvas/PowerupBar/InstaPowerButton"); }
  bool ButtonLive() const { return bar->BarPowerupCunsumtionBtn->interactable; }
  // The effect is a child object that exists only while the bar is full, so its presence is the
  // test.
  bool EffectShown() const { return root->Find("PowerupFullFx") != nullptr; }

  engine::GameObject* canvas = nullptr;
  engine::GameObject* root = nullptr;
  PowerupBar* bar = nullptr;
};

TEST_F(PowerupBarScreen, StartsEmptyOfferingADrawFromTheStock) {
  MasterDataSaver::treasureChest = 3;
  Build();
  EXPECT_EQ(GameController::treasureChest, 3);
  EXPECT_EQ(bar->activePowerup, PowerUp::TreasureChest);
  EXPECT_EQ(bar->powerupImage->sprite, bar->powerIconsOnBar[1]);
  // 2.6 balls of 6 seconds each: 15.6 seconds.
  EXPECT_FLOAT_EQ(bar->coolDuration, 2.6f * 6);
  EXPECT_FALSE(ButtonLive());
  EXPECT_EQ(bar->slider->value(), 0);
  EXPECT_FALSE(root->Find("NoPowerupPanel")->activeSelf());
}

TEST_F(PowerupBarScreen, FourDaubsFillItAndLaterDaubsDoNotCount) {
  MasterDataSaver::singleDaub = 1;
  Build();
  const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(ButtonLive()) << i;
    bar->IncreasePowerupBarCompletion();
    EXPECT_FLOAT_EQ(bar->slider->value(), expected[i]) << i;
  }
  EXPECT_TRUE(bar->isActivePowerupBar);
  EXPECT_TRUE(ButtonLive());
  EXPECT_TRUE(EffectShown());
  // Three more daubs on a full bar must not be saved up for the next filling.
  Fill(3);
  EXPECT_EQ(bar->powerupCompletion, 4);
  // Find would report one effect even if there were several, so the children are counted by name.
  int effects = 0;
  for (const auto& child : root->children()) effects += child->name == "PowerupFullFx";
  EXPECT_EQ(effects, 1);
}

TEST_F(PowerupBarScreen, UsingItChargesOnceAndCoolsDownForTwoPointSixBalls) {
  MasterDataSaver::gemBoost = 3;
  Build();
  ASSERT_EQ(bar->activePowerup, PowerUp::Gem);
  Fill(4);
  TapBar();
  EXPECT_EQ(GameController::gemBoost, 2);
  EXPECT_EQ(Summary::nPowerupUsed, 1);
  EXPECT_TRUE(bar->isCooling);
  EXPECT_FALSE(ButtonLive());
  // The effect is gone only after a frame has passed.
  Frames(1);
  EXPECT_FALSE(EffectShown());
  EXPECT_EQ(bar->powerupImage->sprite, bar->powerIconsOnBar[0]);
  // During the cool-down the slider shows seconds, so its maximum changes from the filling scale
  // to 15.6.
  EXPECT_FLOAT_EQ(bar->slider->maxValue, 15.6f);

  // Taps and daubs during the cool-down change nothing.
  TapBar();
  // The direct call bypasses the disabled button and checks that the method itself refuses while
  // cooling.
  bar->ConsumePowerup();
  Fill(4);
  EXPECT_EQ(GameController::gemBoost, 2);
  EXPECT_EQ(Summary::nPowerupUsed, 1);
  // The count stays at 4 through the cool-down and returns to 0 only at its end.
  EXPECT_EQ(bar->powerupCompletion, 4);

  // 15.2 of 15.6 seconds have passed: the slider runs backwards and has about 0.4 left. The next
  // half second carries it past the end.
  Step(15.2);
  EXPECT_TRUE(bar->isCooling);
  EXPECT_LT(bar->slider->value(), 1.0f);
  Step(0.5);
  EXPECT_FALSE(bar->isCooling);
  EXPECT_FALSE(bar->isActivePowerupBar);
  EXPECT_EQ(bar->powerupCompletion, 0);
  EXPECT_EQ(bar->slider->value(), 0);
  EXPECT_EQ(bar->activePowerup, PowerUp::Gem);  // one gem power-up left in a fresh bag
  EXPECT_EQ(bar->powerupImage->sprite, bar->powerIconsOnBar[4]);
  // One daub after the cool-down checks that the slider is back in its filling role.
  bar->IncreasePowerupBarCompletion();
  EXPECT_GT(bar->slider->value(), 0);  // filling again
}

TEST_F(PowerupBarScreen, WithNothingOwnedTheFullBarOnlyShowsTheNotice) {
  Build();
  ASSERT_EQ(bar->activePowerup, PowerUp::None);
  Fill(4);
  // With nothing to offer, a tap spends nothing and starts no cool-down, so the bar stays full and
  // the button live however often it is tapped.
  for (int i = 0; i < 3; ++i) TapBar();
  EXPECT_TRUE(root->Find("NoPowerupPanel")->activeSelf());
  EXPECT_TRUE(bar->isActivePowerupBar);
  EXPECT_TRUE(ButtonLive());
  EXPECT_FALSE(bar->isCooling);
  EXPECT_EQ(Summary::nPowerupUsed, 0);
  // The notice hides itself within three seconds, while the full bar remains.
  Step(3);
  EXPECT_FALSE(root->Find("NoPowerupPanel")->activeSelf());
  EXPECT_TRUE(bar->isActivePowerupBar);
}

TEST_F(PowerupBarScreen, TheOfferShowsPowerMasterAndUsesNothingUp) {
  Offer::isOfferPowerupActive = true;
  MasterDataSaver::singleDaub = 1;
  Build();
  engine::GameObject* notice = root->Find("NoPowerupPanel");
  EXPECT_TRUE(notice->activeSelf());
  EXPECT_EQ(bar->noPwrupText->text, "Power Master");
  // The offer's marker reuses the notice panel and is told apart by its text and this translucent
  // green; 153 of 255 is 60 percent opacity.
  EXPECT_EQ(bar->noPwrupImage->color, (engine::Color{0, 255, 0, 153}));
  Fill(4);
  TapBar();
  EXPECT_TRUE(bar->isCooling);
  // The item came from the offer's bag, so the player's own single daub is still there after the
  // use.
  EXPECT_EQ(GameController::singleDaub, 1);
  EXPECT_EQ(Summary::nPowerupUsed, 0);
}

// The offer ends on the trusted clock, also mid-round: its marker goes and the next draws come
// from the player's own stock (none here), not from the offer's free bag.
TEST_F(PowerupBarScreen, AnOfferEndingMidRoundTakesItsMarkerAndFreeBagAway) {
  Offer::isOfferPowerupActive = true;
  Build();
  engine::GameObject* notice = root->Find("NoPowerupPanel");
  ASSERT_TRUE(notice->activeSelf());
  Offer::isOfferPowerupActive = false;
  // The bar notices the end of the offer in its own update, so a frame has to pass before the
  // marker is checked.
  Frames(1);
  EXPECT_FALSE(notice->activeSelf());
  // Emptying the bag is what stops the remaining offer digits from being drawn; the next draw
  // refills from a stock of nothing and gives None.
  EXPECT_EQ(PowerupBar::powerupActSeq, "0");
  EXPECT_EQ(PowerupBar::GetNextPowerup(), PowerUp::None);
}

TEST_F(PowerupBarScreen, InstaPowerFillsFromAnyLevelForTwoGemsOnce) {
  for (int quarters : {0, 3}) {
    SCOPED_TRACE(quarters);
    // Gems, summary and bag are statics that the previous pass changed. The reset also clears the
    // ball duration, so it is set again before the bar is built.
    ResetRoundStatics();
    GameController::durationPerBallCall = 6;
    MasterDataSaver::nGems = 5;
    MasterDataSaver::singleDaub = 1;
    engine::SceneManager::RegisterScene("Bar" + std::to_string(quarters), [](engine::Scene&) {});
    engine::SceneManager::LoadScene("Bar" + std::to_string(quarters));
    Frames(1);
    Build();
    Fill(quarters);
    TapInsta();
    // The bar is not yet full at this point, so only the flag for a running fill keeps the second
    // tap from charging another two gems.
    TapInsta();  // a second tap while it fills
    EXPECT_EQ(MasterDataSaver::nGems, 3);
    EXPECT_EQ(Summary::InstaPowerUsed, 1);
    // The filling is animated and done within 0.4 seconds, after which the bar counts as if four
    // daubs had been made.
    Step(0.4);
    EXPECT_TRUE(bar->isActivePowerupBar);
    EXPECT_EQ(bar->powerupCompletion, 4);
    EXPECT_TRUE(ButtonLive());
    TapInsta();  // full now
    EXPECT_EQ(MasterDataSaver::nGems, 3);
    // The flag is cleared some time after the bar is full, hence the extra wait.
    Step(1.5);
    EXPECT_FALSE(bar->isUsingInstaPower);
  }
}

// The gems are gone once spent, as with an extra ball: quitting the round must not give them back.
TEST_F(PowerupBarScreen, InstaPowerGemsAreSavedWhenSpent) {
  MasterDataSaver::nGems = 5;
  MasterDataSaver::singleDaub = 1;
  Build();
  TapInsta();
  ASSERT_EQ(MasterDataSaver::nGems, 3);
  // The next start reads the store's file.
  engine::Prefs::ResetStatics();
  engine::Prefs::Open(dataDir + "/prefs.json");
  EXPECT_EQ(engine::Prefs::GetInt("nGems", -1), 3);
}

TEST_F(PowerupBarScreen, InstaPowerIsRefusedWithoutChargingWhenItCannotHelp) {
  struct Case {
    const char* name;
    int singleDaubs;
    int quarters;
    bool use;       // use the full bar so that it cools down
    bool gameOver;
  };
  const Case cases[] = {
      {"nothing to offer", 0, 0, false, false},
      {"bar already full", 1, 4, false, false},
      {"bar cooling down", 2, 4, true, false},
      {"round over", 1, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetRoundStatics();
    GameController::durationPerBallCall = 6;
    // Ten gems cover the price of two, so a refusal here cannot come from a lack of gems.
    MasterDataSaver::nGems = 10;
    MasterDataSaver::singleDaub = c.singleDaubs;
    engine::SceneManager::RegisterScene(c.name, [](engine::Scene&) {});
    engine::SceneManager::LoadScene(c.name);
    Frames(1);
    Build();
    Fill(c.quarters);
    // Only a full bar can be used, so this follows Fill. It needs the second single daub in that
    // case, so that something is still owned while the bar cools.
    if (c.use) bar->ConsumePowerup();
    Summary::isGameOver = c.gameOver;
    // Read after the set-up steps, so that any change is due to InstaPowerActivation alone.
    const int completion = bar->powerupCompletion;
    // Called directly, so the refusal is that of the method and not of a disabled button.
    bar->InstaPowerActivation();
    Step(0.5);
    EXPECT_EQ(MasterDataSaver::nGems, 10);
    EXPECT_EQ(Summary::InstaPowerUsed, 0);
    EXPECT_EQ(bar->powerupCompletion, completion);
  }
}

TEST_F(PowerupBarScreen, TooFewGemsOpensTheShopAndChargesNothing) {
  MasterDataSaver::nGems = 1;
  MasterDataSaver::singleDaub = 1;
  // Build is not used here because the shop must be a child of the canvas before the bar is built,
  // and Build makes the canvas itself.
  canvas = MakeCanvas("Canvas");
  engine::GameObject* shop = canvas->AddChild("Shop");
  shop->SetActive(false);
  game::SceneBuilder b(*engine::SceneManager::GetActiveScene());
  root = game::BuildPowerupBar(b, canvas, {0, 0}, shop);
  bar = root->GetComponent<PowerupBar>();
  Frames(1);
  Fill(2);
  TapInsta();
  Step(0.5);
  EXPECT_TRUE(shop->activeSelf());
  EXPECT_EQ(MasterDataSaver::nGems, 1);
  EXPECT_EQ(Summary::InstaPowerUsed, 0);
  // The two quarters already earned are kept when the fill is refused.
  EXPECT_EQ(bar->powerupCompletion, 2);
  EXPECT_FALSE(bar->isUsingInstaPower);
}

TEST_F(PowerupBarScreen, TapsAfterTheRoundEndedUseNothing) {
  MasterDataSaver::singleDaub = 2;
  Build();
  Fill(4);
  // Set while the bar is full and ready, so the end of the round is the only reason left for the
  // tap to be refused.
  Summary::isGameOver = true;
  TapBar();
  bar->ConsumePowerup();
  EXPECT_EQ(GameController::singleDaub, 2);
  EXPECT_EQ(Summary::nPowerupUsed, 0);
  EXPECT_FALSE(bar->isCooling);
}

TEST_F(PowerupBarScreen, ABallSpeedChangeSetsTheNextCoolDown) {
  MasterDataSaver::singleDaub = 2;
  Build();
  // Changed before the bar is used: 2.6 * 4.5 = 11.7 seconds, so it still cools at 11.5 and is
  // ready at 11.9.
  bar->UpdateCoolDuration(4.5f);
  Fill(4);
  TapBar();
  Step(11.5);
  EXPECT_TRUE(bar->isCooling);
  Step(0.4);
  EXPECT_FALSE(bar->isCooling);
}

// --- with the cards of the round

class PowerupBarWithCards : public PowerupBarScreen {
 protected:
  // The card statics are reset first and the number of selected cards set afterwards, since the
  // reset would undo it.
  void SetUp() override {
    PowerupBarScreen::SetUp();
    game::CardSceneController::ResetStatics();
    game::AutoDaubManager::ResetStatics();
    game::CardSceneController::noOfCardSelected = 3;
  }
  // A card with its cells, tagged as the round finds it.
  game::CardController* MakeCard(int id, game::GameController* controller) {
    engine::GameObject* obj = canvas->AddChild("Card" + std::to_string(id));
    obj->tag = "Card";
    engine::GameObject* cells = obj->AddChild("Cells");
    auto* card = obj->AddComponent<game::CardController>();
    card->cardID = id;
    card->gameController = controller;
    card->parentPanel = cells;
    // Each cell carries the parts a card works with: an image, a button and a label with a text.
    // They are added without art, as only the behaviour matters here.
    card->cellTemplate = [](engine::GameObject* parent) {
      engine::GameObject* cell = parent->AddChild("Cell");
      cell->AddComponent<engine::Image>();
      cell->AddComponent<engine::Button>();
      cell->AddChild("Label")->AddComponent<engine::Text>();
      return cell;
    };
    return card;
  }
  // The round controller only forwards daubs here; it is kept asleep so that no round runs.
  game::GameController* MakeController() {
    engine::GameObject* obj = canvas->AddChild("GameplayScripts");
    // Deactivated before the component is added, so that the controller does not wake up with it.
    obj->SetActive(false);
    auto* controller = obj->AddComponent<GameController>();
    controller->powerupBar = bar;
    return controller;
  }
};

TEST_F(PowerupBarWithCards, TheOfferedPowerupReachesEveryCardStillPlaying) {
  MasterDataSaver::singleDaub = 1;
  canvas = MakeCanvas("Canvas");
  game::SceneBuilder b(*engine::SceneManager::GetActiveScene());
  // Built by hand instead of through Build, which would run the bar's first frame before the cards
  // exist.
  root = game::BuildPowerupBar(b, canvas, {0, 0});
  bar = root->GetComponent<PowerupBar>();
  game::GameController* controller = MakeController();
  game::CardController* cards[] = {MakeCard(1, controller), MakeCard(2, controller), MakeCard(3, controller)};
  Frames(2);
  ASSERT_EQ(bar->activePowerup, PowerUp::SingleDaub);
  // Marked after the start frames, so this card is set up like the others and differs only in
  // being won.
  cards[2]->isCardBingoed = true;  // a won card is left alone
  const int daubsBefore = Summary::nDaubs;
  Fill(4);
  TapBar();
  // An untouched card has 24 open cells, as the third one shows; one single daub takes one from
  // each card still playing.
  EXPECT_EQ(cards[0]->_nonDaubedList.size(), 23u);
  EXPECT_EQ(cards[1]->_nonDaubedList.size(), 23u);
  EXPECT_EQ(cards[2]->_nonDaubedList.size(), 24u);
  EXPECT_EQ(Summary::nDaubs, daubsBefore + 2);
  EXPECT_EQ(GameController::singleDaub, 0);
  EXPECT_EQ(Summary::nPowerupUsed, 1);  // one use, however many cards it reached
}

TEST_F(PowerupBarWithCards, OnlyProperDaubsOnTheCardsFillTheBar) {
  MasterDataSaver::singleDaub = 1;
  canvas = MakeCanvas("Canvas");
  game::SceneBuilder b(*engine::SceneManager::GetActiveScene());
  root = game::BuildPowerupBar(b, canvas, {0, 0});
  bar = root->GetComponent<PowerupBar>();
  game::GameController* controller = MakeController();
  game::CardController* card = MakeCard(1, controller);
  Frames(2);
  // Call the numbers of the card's first column.
  GameController::callList.clear();
  // Replacing the call list makes the first column the only called numbers, whatever the card
  // drew, so right and wrong daubs are known in advance.
  for (int y = 0; y < 5; ++y) GameController::callList.push_back(card->onBoardNumbers[0][y]);
  // The index marks how far the calling has come; at 5, all the numbers put in the list count as
  // called.
  GameController::ballCalledIndex = 5;

  card->OnClickOnBoardBtn(1, 0);  // not called: a wrong daub
  EXPECT_EQ(bar->powerupCompletion, 0);
  card->OnClickOnBoardBtn(0, 0);
  card->OnClickOnBoardBtn(0, 0);  // already daubed
  EXPECT_EQ(bar->powerupCompletion, 1);
  // Three more proper daubs bring the count from 1 to 4, which fills the bar.
  for (int y = 1; y < 4; ++y) card->OnClickOnBoardBtn(0, y);
  EXPECT_TRUE(bar->isActivePowerupBar);
}

}  // namespace
