/*
 * Follows shop purchases from the button to the saved balance. Tickets and keys are paid in gems
 * inside the game, while gem packs, power-up packs and special offers go through the Purchaser to
 * a fake store, which each test answers by hand with Pay or Fail. The outcome is read from the
 * static balances, the purchase record, the preferences and the shop's panels. Balances carry over
 * between the rows of a table, so checks compare with values taken before the purchase, and
 * transaction ids must be new unless a repeat is the point.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/DateTime.h"
#include "engine/io/DateTimeText.h"
#include "engine/ui/Image.h"
#include "tests/game/rewards/ShopFixture.h"

namespace {

using game::IAPManager;
using game::MasterDataSaver;
using game::Purchaser;

using ShopTest = ShopFixture;

// Sums the five separate stocks, because a pack is spread over them and only the total is fixed by
// its size.
int PowerupStock() {
  return MasterDataSaver::singleDaub + MasterDataSaver::doubleDaub + MasterDataSaver::treasureChest +
         MasterDataSaver::gemBoost + MasterDataSaver::instantBingo;
}

TEST_F(ShopTest, TicketsAndKeysCostGemsWithTheSpecialPricesAndAShortageChangesNothing) {
  // One tap on a gem-priced tile. On success the message names what was gained; on a shortage it
  // names the currency that is missing.
  struct Case {
    const char* button;  // in the shop
    int gems;
    bool bought;
    int gemsLeft;
    int ticketsGained, keysGained;
    const char* message;
  };
  // The rows test prices at their edge: 999 gems buy 500 tickets and 998 do not, 10 gems buy 3
  // keys and 9 do not. With 250 gems, 100 tickets cost 200 and leave 50.
  const Case cases[] = {
      {"Card/TicketsPanel/Tickets500/BuyBtn", 999, true, 0, 500, 0, "+500 Bingo Tickets"},
      {"Card/TicketsPanel/Tickets500/BuyBtn", 998, false, 998, 0, 0, "Gems"},
      {"Card/TicketsPanel/Tickets100/BuyBtn", 250, true, 50, 100, 0, "+100 Bingo Tickets"},
      {"Card/TicketsPanel/Tickets100/BuyBtn", 199, false, 199, 0, 0, "Gems"},
      {"Card/TicketsPanel/Tickets1000/BuyBtn", 2000, true, 0, 1000, 0, "+1000 Bingo Tickets"},
      {"Card/KeysPanel/Keys3/BuyBtn", 10, true, 0, 0, 3, "+3 Keys"},
      {"Card/KeysPanel/Keys3/BuyBtn", 9, false, 9, 0, 0, "Gems"},
      {"Card/KeysPanel/Keys5/BuyBtn", 20, true, 5, 0, 5, "+5 Keys"},
      {"Card/KeysPanel/Keys5/BuyBtn", 14, false, 14, 0, 0, "Gems"},
  };
  StartShop();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " with " + std::to_string(c.gems) + " gems");
    // Clears what the previous row saved; otherwise the check that a refused purchase saves
    // nothing would find an old gem count.
    engine::Prefs::DeleteAll();
    MasterDataSaver::nGems = c.gems;
    // Tickets and keys pile up from row to row, so gains are measured from here.
    const int tickets = MasterDataSaver::nBingoTickets, keys = MasterDataSaver::nKeys;
    // Tab 2 holds the tickets and tab 3 the keys; a button on a hidden tab could not be tapped.
    OpenShop(std::string(c.button).find("Tickets") != std::string::npos ? 2 : 3);
    Tap("Canvas/ShopPanel/" + std::string(c.button));
    Step(0.2);
    EXPECT_EQ(MasterDataSaver::nGems, c.gemsLeft);
    EXPECT_EQ(MasterDataSaver::nBingoTickets, tickets + c.ticketsGained);
    EXPECT_EQ(MasterDataSaver::nKeys, keys + c.keysGained);
    if (c.bought) {
      EXPECT_TRUE(Shown("Card/SuccessPanel"));
      EXPECT_EQ(ShopText("Card/SuccessPanel/Box/successMsgText"), c.message);
      // The default of -1 tells a missing entry from a saved zero, which several rows end on.
      EXPECT_EQ(engine::Prefs::GetInt("nGems", -1), c.gemsLeft) << "saved";
      // Dismissed so that the next row starts with no result panel showing.
      Tap("Canvas/ShopPanel/Card/SuccessPanel/Box/OkBtn");
    } else {
      EXPECT_TRUE(Shown("Card/FailurePanel"));
      EXPECT_FALSE(Shown("Card/SuccessPanel"));
      EXPECT_EQ(ShopText("Card/FailurePanel/Box/failureMsgText"), c.message);
      EXPECT_FALSE(engine::Prefs::HasKey("nGems")) << "nothing saved";
      Tap("Canvas/ShopPanel/Card/FailurePanel/Box/OkBtn");
    }
    EXPECT_FALSE(Shown("Card/SuccessPanel"));
    EXPECT_FALSE(Shown("Card/FailurePanel"));
  }
  EXPECT_TRUE(store->purchasesStarted.empty()) << "gems are spent in the game, not in the store";
}

TEST_F(ShopTest, TheSpecialPricesAreTheOnlyExceptionsToThePerUnitPrices) {
  struct Case {
    int n, ticketCost, keyCost;
  };
  // A ticket costs 2 gems and a key 3, with two exceptions: 500 tickets cost 999 instead of 1000,
  // and 3 keys cost 10 instead of 9. The rows at 499 and 501 show that the exception does not
  // spread, and each special number keeps the normal price for the other item.
  const Case cases[] = {{1, 2, 3}, {3, 6, 10}, {5, 10, 15}, {100, 200, 300}, {499, 998, 1497}, {500, 999, 1500},
                        {501, 1002, 1503}};
  for (const auto& c : cases) {
    EXPECT_EQ(IAPManager::TicketCost(c.n), c.ticketCost) << c.n << " tickets";
    EXPECT_EQ(IAPManager::KeyCost(c.n), c.keyCost) << c.n << " keys";
  }
}

TEST_F(ShopTest, ShortOfGemsTheFailurePanelLeadsToTheGemPacks) {
  StartShop();
  MasterDataSaver::nGems = 0;
  OpenShop(3);
  // Ten keys cost 30 gems, so an empty balance is certain to fall short.
  Tap("Canvas/ShopPanel/Card/KeysPanel/Keys10/BuyBtn");
  ASSERT_TRUE(Shown("Card/FailurePanel"));
  Tap("Canvas/ShopPanel/Card/FailurePanel/Box/GetGemsBtn");
  EXPECT_FALSE(Shown("Card/FailurePanel"));
  EXPECT_TRUE(Shown("Card/GemsPanel"));
  EXPECT_FALSE(Shown("Card/KeysPanel"));
  // The shared tab index has to follow the switch from keys to gems, because the shop opens on it
  // when it is next shown.
  EXPECT_EQ(IAPManager::activeWindowIndx, 0);
}

TEST_F(ShopTest, APaidPackIsGrantedSavedRecordedAndShown) {
  // One pack bought for money. In the record a gem pack appears by its number, as in -g3, but a
  // power-up pack by its amount, as in -40.
  struct Case {
    int tab;
    const char* button;
    const char* productId;
    int gemsGained, powerupsGained;
    const char* record;
    const char* message;
  };
  const Case cases[] = {
      {0, "Card/GemsPanel/Pack3/BuyBtn", "gempack3", 220, 0, "R: -g3", "+220 Gems"},
      {0, "Card/GemsPanel/Pack1/BuyBtn", "gempack1", 40, 0, "R: -g1", "+40 Gems"},
      {0, "Card/GemsPanel/Pack6/BuyBtn", "gempack6", 2700, 0, "R: -g6", "+2700 Gems"},
      {1, "Card/PowerupsPanel/Pack2/BuyBtn", "powerpack2", 0, 40, "R: -40", "+40 Powerups"},
      {1, "Card/PowerupsPanel/Pack1/BuyBtn", "powerpack1", 0, 15, "R: -15", "+15 Powerups"},
      {1, "Card/PowerupsPanel/Pack6/BuyBtn", "powerpack6", 0, 1300, "R: -1300", "+1300 Powerups"},
  };
  StartShop();
  // Gives every payment a fresh id, since a repeated one would be taken as already granted.
  int transaction = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.productId);
    // Starts the record afresh, so that a row sees only its own entry.
    MasterDataSaver::bosta = "R: ";
    const int gems = MasterDataSaver::nGems, powerups = PowerupStock();
    OpenShop(c.tab);
    store->purchasesStarted.clear();
    Tap("Canvas/ShopPanel/" + std::string(c.button));
    // Checks for exactly one request, so a tap that starts a second purchase fails as well.
    ASSERT_EQ(store->purchasesStarted, std::vector<std::string>{c.productId});
    EXPECT_TRUE(Shown("Card/WaitingPanel"));
    EXPECT_EQ(MasterDataSaver::nGems, gems) << "nothing before the store confirms";

    // Complete tells the store to forget the transaction, so the grant must already be saved when
    // this returns.
    EXPECT_EQ(store->Pay(c.productId, "t" + std::to_string(++transaction)), game::PurchaseProcessingResult::Complete);
    EXPECT_EQ(MasterDataSaver::nGems, gems + c.gemsGained);
    EXPECT_EQ(PowerupStock(), powerups + c.powerupsGained);
    // The stored total must agree with the sum of the five stocks, or the two would drift apart
    // with every pack.
    EXPECT_EQ(MasterDataSaver::nPowerUps, PowerupStock());
    EXPECT_EQ(MasterDataSaver::bosta, c.record);
    // Gems and record are read back from the preferences straight after payment, with no frame
    // between, so a crash after the payment cannot lose one of them.
    EXPECT_EQ(engine::Prefs::GetString("kenaKata"), c.record) << "saved with the grant";
    EXPECT_EQ(engine::Prefs::GetInt("nGems"), gems + c.gemsGained);
    EXPECT_FALSE(Shown("Card/WaitingPanel"));
    // The waiting panel closes within the payment call, but the success panel needs a moment more.
    Step(0.2);
    EXPECT_TRUE(Shown("Card/SuccessPanel"));
    EXPECT_EQ(ShopText("Card/SuccessPanel/Box/successMsgText"), c.message);
    auto* picture = ShopRoot()->Find("Card/SuccessPanel/Box/ItemImage")->GetComponent<engine::Image>();
    // The picture is chosen by tab: gems on tab 0, power-ups on tab 1.
    EXPECT_EQ(picture->sprite, Shop()->itemImages[c.tab]);
    Tap("Canvas/ShopPanel/Card/SuccessPanel/Box/OkBtn");
  }
}

TEST_F(ShopTest, ThePurchaseRecordGrowsOneEntryAPurchase) {
  StartShop();
  store->Pay("gempack2", "a");
  store->Pay("powerpack2", "b");
  store->Pay("specialoffer100", "c");
  // An offer adds two entries, power-ups before gems, so pack 100 ends the record with -15-g100.
  EXPECT_EQ(MasterDataSaver::bosta, "R: -g2-40-15-g100");
}

TEST_F(ShopTest, OfferTwoHundredGrantsALiveSpecialDayOfferAndHoldsItBack) {
  // One purchase of pack 200 under a given offer text. Its amounts, its record and the purchase
  // time it sets all depend on that text.
  struct Case {
    const char* offerText;
    int gems, powerups;
    bool heldBack;  // the special-day purchase time is set
    const char* record;
  };
  // Only a text beginning with "live" counts as a special-day offer. The third row has good
  // amounts but no such start, so it grants the monthly 200 and 20. The fourth is live without
  // amounts: it grants the same defaults, yet still counts as a special-day purchase. In the last,
  // only the unreadable gem field falls back.
  const Case cases[] = {
      {"live-Happy Holidays-500-50-4.99-150", 500, 50, true, "R: -50-g500"},
      {"off", 200, 20, false, "R: -20-g200"},
      {"Special Offer-500-50-4.99-150", 200, 20, false, "R: -20-g200"},
      {"live-Happy Holidays", 200, 20, true, "R: -20-g200"},
      {"live-Happy Holidays-abc-50-4.99-150", 200, 50, true, "R: -50-g200"},
  };
  StartShop();
  // 1 March 2024 09:00 UTC by the trusted clock: 11:00 on the device.
  game::TimeTracker::curTimeUtc = engine::DateTime(2024, 3, 1, 9, 0, 0, engine::DateTimeKind::Utc);
  // The shop must be open for the waiting panel to be checked at the end of each row.
  OpenShop(0);
  int transaction = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offerText);
    MasterDataSaver::bosta = "R: ";
    // A known earlier time, so that a monthly purchase can be seen to leave it alone.
    MasterDataSaver::specialDayOfferConsumeAsStr = "10/22/2018 2:22:22 PM";
    IAPManager::offerPurchesedID = 0;
    // What pack 200 grants is what its panel showed, not whatever special-day text is live now.
    game::Offer::offer200Details = c.offerText;
    // A decoy: if the grant read this text, the gains would be 900 and 90.
    game::Offer::specialDayOfferDetails = "live-Other Day-900-90-9.99-900";
    // Lets the default "none" show that a special-day purchase does not write the monthly time.
    engine::Prefs::DeleteKey("SpecialOfferIapTime");
    const int gems = MasterDataSaver::nGems, powerups = PowerupStock();

    Shop()->BuyOffer(200);
    ASSERT_EQ(store->purchasesStarted.back(), "specialoffer200");
    store->Pay("specialoffer200", "offer" + std::to_string(++transaction));

    EXPECT_EQ(MasterDataSaver::nGems, gems + c.gems);
    EXPECT_EQ(PowerupStock(), powerups + c.powerups);
    EXPECT_EQ(MasterDataSaver::bosta, c.record);
    // 09:00 UTC is written as the device's 11:00 with its +02:00 offset, so the text still names
    // the same moment.
    EXPECT_EQ(MasterDataSaver::specialDayOfferConsumeAsStr,
              c.heldBack ? "3/1/2024 11:00:00 AM +02:00" : "10/22/2018 2:22:22 PM");
    // A monthly purchase records its own time with the grant, in the same save.
    EXPECT_EQ(engine::Prefs::GetString("SpecialOfferIapTime", "none"), c.heldBack ? "none" : "3/1/2024 11:00:00 AM +02:00");
    // The time in memory and the saved one must match in both kinds of row.
    EXPECT_EQ(engine::Prefs::GetString("specialDayOfferConsumeAsStr"), MasterDataSaver::specialDayOfferConsumeAsStr);
    // Left set for the offer screen, which waits for this id to confirm the purchase.
    EXPECT_EQ(IAPManager::offerPurchesedID, 200);
    Step(0.2);
    EXPECT_FALSE(Shown("Card/SuccessPanel")) << "the offer screens confirm offers themselves";
    // The shop does not close the wait for an offer by itself, as it does for a pack.
    EXPECT_TRUE(Shown("Card/WaitingPanel"));
  }
}

TEST_F(ShopTest, SpecialDayOfferAmountsFallBackFieldByFieldAndSayWhy) {
  struct Case {
    // Fields are split at dashes: the third is the gems, the fourth the power-ups.
    const char* text;
    int gems, powerups;
    bool live;
    bool warned;
  };
  // An amount must be a whole number from 1 to 100000; spaces around it are allowed, so " 700 " is
  // read as 700. Zero, an empty field, trailing letters, a fraction or a number too large for an
  // int makes that field alone fall back, to 200 gems or 20 power-ups. With fewer than four fields
  // both fall back, so "live-X-500" gives 200 and not 500. Texts that are not live use the
  // defaults without a warning.
  const Case cases[] = {
      {"live-Special Offer One-100-15-2.99-130", 100, 15, true, false},
      {"live-X-500-50", 500, 50, true, false},
      {"live-X- 700 -60-1-2", 700, 60, true, false},
      {"off", 200, 20, false, false},
      {"", 200, 20, false, false},
      {"live", 200, 20, true, true},
      {"live-X-500", 200, 20, true, true},
      {"live-X-abc-50-1-2", 200, 50, true, true},
      {"live-X-500-x7-1-2", 500, 20, true, true},
      {"live-X-12abc-50-1-2", 200, 50, true, true},
      {"live-X-0-0-1-2", 200, 20, true, true},
      {"live-X--50-1-2", 200, 50, true, true},
      {"live-X-99999999999-50-1-2", 200, 50, true, true},
      {"live-X-100000-100000-1-2", 100000, 100000, true, false},
      {"live-X-100001-2000000000-1-2", 200, 20, true, true},
      {"live-X-4.5-50-1-2", 200, 50, true, true},
  };
  for (const auto& c : cases) {
    // The warning is looked for in the log, so one from an earlier row must not be found.
    log->Clear();
    const auto amounts = Purchaser::SpecialDayOfferAmounts(c.text);
    EXPECT_EQ(amounts.gems, c.gems) << c.text;
    EXPECT_EQ(amounts.powers, c.powerups) << c.text;
    EXPECT_EQ(amounts.live, c.live) << c.text;
    EXPECT_EQ(log->Contains("special-day offer"), c.warned) << c.text;
  }
}

// An offer bought from its own panel while the shop is closed (the lobby's monthly offer, card
// selection's offer once its panel closed) must not leave the shop's waiting panel over the shop
// the next time it opens, whether the store confirmed or refused.
TEST_F(ShopTest, AWaitLeftWhileTheShopWasClosedDoesNotCoverItWhenItOpens) {
  struct Case {
    const char* name;
    bool paid;
  };
  const Case cases[] = {{"offer confirmed", true}, {"offer cancelled", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets a fresh shop, store and preferences. The test framework's own SetUp and
    // TearDown still surround the loop, so the calls stay paired.
    TearDown();
    SetUp();
    StartShop();
    ASSERT_FALSE(ShopRoot()->activeSelf());
    // Called on the inactive shop, as an offer's own panel does it.
    Shop()->BuyOffer(200);
    if (c.paid)
      store->Pay("specialoffer200", "closed-shop");
    else
      store->Fail("specialoffer200", game::PurchaseFailureReason::UserCancelled);
    Step(0.2);
    // Opens a different tab from the default, so the tab's panel and the missing wait are both
    // checked.
    OpenShop(1);
    EXPECT_TRUE(Shown("Card/PowerupsPanel"));
    EXPECT_FALSE(Shown("Card/WaitingPanel"));
  }
}

TEST_F(ShopTest, OfferOneHundredGrantsItsAmountsAndStoresTheTrustedTime) {
  StartShop();
  game::TimeTracker::curTimeUtc = engine::DateTime(2024, 3, 1, 21, 30, 5, engine::DateTimeKind::Utc);
  // A live special-day offer is on, and must not change what pack 100 grants.
  game::Offer::specialDayOfferDetails = "live-Happy Holidays-500-50-4.99-150";
  const int gems = MasterDataSaver::nGems, powerups = PowerupStock();
  OpenShop(0);
  Shop()->BuyOffer(100);
  ASSERT_EQ(store->purchasesStarted, std::vector<std::string>{"specialoffer100"});
  store->Pay("specialoffer100", "o1");
  // Pack 100 grants its fixed 100 gems and 15 power-ups, not the 500 and 50 of the live text.
  EXPECT_EQ(MasterDataSaver::nGems, gems + 100);
  EXPECT_EQ(PowerupStock(), powerups + 15);
  EXPECT_EQ(MasterDataSaver::bosta, "R: -15-g100");
  // 21:30:05 UTC is 23:30:05 on the device.
  EXPECT_EQ(engine::Prefs::GetString("SpecialOffer100IapTime"), "3/1/2024 11:30:05 PM +02:00");
  EXPECT_EQ(MasterDataSaver::specialDayOfferConsumeAsStr, "10/22/2018 2:22:22 PM") << "not a special-day purchase";
  EXPECT_EQ(IAPManager::offerPurchesedID, 100);
  EXPECT_TRUE(log->Contains("successfully bought offer: 100"));
}

TEST_F(ShopTest, ANumberThatIsNoPackBuysNothing) {
  StartShop();
  struct Case {
    const char* name;
    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    void (*buy)(Purchaser&);
  };
  const Case cases[] = {
      {"gem pack 7", [](Purchaser& p) { p.BuyGemPack(7); }},
      {"gem pack 0", [](Purchaser& p) { p.BuyGemPack(0); }},
      {"power pack 0", [](Purchaser& p) { p.BuyPowerPack(0); }},
      {"power pack 7", [](Purchaser& p) { p.BuyPowerPack(7); }},
      {"offer 150", [](Purchaser& p) { p.BuyOffer(150); }},
      {"offer 0", [](Purchaser& p) { p.BuyOffer(0); }},
  };
  for (const auto& c : cases) {
    c.buy(*Purchaser::Instance);
    // The list is not cleared between rows, so it has to stay empty throughout.
    EXPECT_TRUE(store->purchasesStarted.empty()) << c.name;
  }
  // Amounts that are no pack, from a shop button.
  OpenShop(0);
  // The shop's buttons pass amounts, not pack numbers. 41 and 16 lie one above the real packs of
  // 40 and 15, and must not be rounded to them.
  Shop()->BuyGem(41);
  Shop()->BuyPowerup(16);
  EXPECT_TRUE(store->purchasesStarted.empty());
  // The pack numbers that exist reach the store under their ids.
  Purchaser::Instance->BuyGemPack(6);
  Purchaser::Instance->BuyPowerPack(1);
  Purchaser::Instance->BuyPowerPack(6);
  Purchaser::Instance->BuyOffer(100);
  Purchaser::Instance->BuyOffer(200);
  // Covers both ends of the power-up range and the top of the gem range, in the order asked. None
  // of them is confirmed, which does not stop the next request here.
  EXPECT_EQ(store->purchasesStarted, (std::vector<std::string>{"gempack6", "powerpack1", "powerpack6",
                                                                "specialoffer100", "specialoffer200"}));
}

TEST_F(ShopTest, APurchaseThatFailsAnywhereGrantsNothingAndLeavesTheWaitingPanelToClose) {
  // One way for a purchase of gempack3 to go wrong, with the line it must leave in the purchase
  // log.
  struct Case {
    const char* name;
    bool initialised;
    // Makes the store fail. When it is called depends on the row: before the tap for a store that
    // cannot sell, after it for a purchase that is refused.
    std::function<void(testsupport::FakeStore&)> fail;
    const char* logLine;
  };
  const Case cases[] = {
      {"store never answered its start", false, [](testsupport::FakeStore&) {},
       "BuyProductID FAIL. Not initialized."},
      {"store could not start", false,
       [](testsupport::FakeStore& s) {
         s.AnswerInitializeFailed(game::InitializationFailureReason::NoProductsAvailable, "");
       },
       "BuyProductID FAIL. Not initialized."},
      {"product not for sale", true, [](testsupport::FakeStore& s) { s.unavailable.insert("gempack3"); },
       "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase"},
      {"cancelled by the player", true,
       [](testsupport::FakeStore& s) { s.Fail("gempack3", game::PurchaseFailureReason::UserCancelled); },
       "OnPurchaseFailed: FAIL. Product: 'gempack3', PurchaseFailureReason: UserCancelled"},
      {"payment declined", true,
       [](testsupport::FakeStore& s) { s.Fail("gempack3", game::PurchaseFailureReason::PaymentDeclined); },
       "OnPurchaseFailed: FAIL. Product: 'gempack3', PurchaseFailureReason: PaymentDeclined"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    engine::SceneManager::LoadScene("Shop");
    Frames(1);
    MakePurchaser();
    Frames(2);
    if (c.initialised) store->AnswerInitialized();
    // A cancel or a decline needs a purchase under way, so those two rows fail after the tap. They
    // are told apart by name, so renaming one in the table means changing it here.
    const bool failsBeforeBuying = std::string(c.name) != "cancelled by the player" &&
                                   std::string(c.name) != "payment declined";
    if (failsBeforeBuying) c.fail(*store);
    OpenShop(0);
    Tap("Canvas/ShopPanel/Card/GemsPanel/Pack3/BuyBtn");
    if (!failsBeforeBuying) c.fail(*store);
    Step(0.2);
    EXPECT_NE(PurchaseLog().find(c.logLine), std::string::npos) << PurchaseLog();
    EXPECT_EQ(MasterDataSaver::nGems, 100);
    EXPECT_EQ(MasterDataSaver::bosta, "R: ");
    // A missing entry shows that the failure did not even trigger a save of the unchanged balance.
    EXPECT_FALSE(engine::Prefs::HasKey("nGems"));
    EXPECT_FALSE(Shown("Card/SuccessPanel"));
    EXPECT_FALSE(Shown("Card/FailurePanel"));
    // After a failure the panel stays until the player closes it, including when no request ever
    // reached the store.
    EXPECT_TRUE(Shown("Card/WaitingPanel"));
    Tap("Canvas/ShopPanel/Card/WaitingPanel/Box/CloseBtn");
    EXPECT_FALSE(Shown("Card/WaitingPanel"));
  }
}

TEST_F(ShopTest, TheStoreStartsOnceWithEveryProductInOrderAndReportsHowItWent) {
  engine::SceneManager::LoadScene("Shop");
  Frames(1);
  MakePurchaser();
  Frames(2);
  // The comparison covers the order as well as the ids: power-up packs, gem packs, then offers.
  EXPECT_EQ(store->registered,
            (std::vector<std::string>{"powerpack1", "powerpack2", "powerpack3", "powerpack4", "powerpack5",
                                      "powerpack6", "gempack1", "gempack2", "gempack3", "gempack4", "gempack5",
                                      "gempack6", "specialoffer100", "specialoffer200"}));
  EXPECT_TRUE(log->Contains("Purchaser Instance created."));
  // An empty message produces the short log line, and the next call, with a text, the longer one
  // that carries it.
  store->AnswerInitializeFailed(game::InitializationFailureReason::AppNotKnown, "");
  store->AnswerInitializeFailed(game::InitializationFailureReason::AppNotKnown, "no such app");
  EXPECT_NE(PurchaseLog().find("OnInitializeFailed InitializationFailureReason:AppNotKnown"), std::string::npos);
  EXPECT_NE(PurchaseLog().find("New OnInitializeFailed InitializationFailureReason msg:no such app"),
            std::string::npos);
  EXPECT_FALSE(Purchaser::IsInitialized());
  // A start that succeeds after earlier failures is still accepted.
  store->AnswerInitialized();
  EXPECT_TRUE(Purchaser::IsInitialized());
  EXPECT_NE(PurchaseLog().find("OnInitialized: PASS"), std::string::npos);
  EXPECT_FALSE(log->Contains("OnInitialized: PASS")) << "purchase lines stay out of the engine log";

  // A second Purchaser (a later scene holding one) goes away and starts nothing.
  game::Purchaser* first = Purchaser::Instance;
  // Only one Purchaser may live, or the store would be started twice and two listeners would
  // handle payments.
  MakePurchaser();
  Frames(2);
  EXPECT_EQ(Purchaser::Instance, first);
  EXPECT_EQ(store->initializeCalls, 1);
  // The first Purchaser's root has the same name, so finding nothing also shows that it lives
  // outside the active scene.
  EXPECT_EQ(engine->activeScene().FindRoot("Purchaser"), nullptr) << "the copy destroyed itself";
  Load("NoShop");
  EXPECT_EQ(Purchaser::Instance, first) << "the Purchaser outlives its scene";
}

TEST_F(ShopTest, ATransactionHandedOverAgainIsGrantedOnlyOnceEvenAfterARestart) {
  StartShop();
  OpenShop(0);
  // The amount 220 stands for gempack3, the product paid for below.
  Shop()->BuyGem(220);
  EXPECT_EQ(store->Pay("gempack3", "txn-1"), game::PurchaseProcessingResult::Complete);
  // The repeat is answered Complete as well: it grants nothing, but the store must stop handing it
  // over.
  EXPECT_EQ(store->Pay("gempack3", "txn-1"), game::PurchaseProcessingResult::Complete);
  // 100 plus 220 once; a second grant would give 540.
  EXPECT_EQ(MasterDataSaver::nGems, 320);
  EXPECT_EQ(MasterDataSaver::bosta, "R: -g3");
  EXPECT_NE(PurchaseLog().find("already granted"), std::string::npos);

  // A new payment for the same product is a new grant.
  store->Pay("gempack3", "txn-2");
  // 320 plus 220: the transaction id decides, not the product.
  EXPECT_EQ(MasterDataSaver::nGems, 540);

  // The next run: the store hands txn-1 over again at its start.
  ASSERT_TRUE(engine::Prefs::Save());
  const std::string prefsFile = dataDir + "/prefs.json";
  // Imitates a restart. The engine goes first, then all static state, and only the preferences
  // file is left to tell which transactions were granted. It must be opened and loaded before a
  // new Purchaser meets the store.
  engine.reset();
  ResetStatics();
  engine::Prefs::ResetStatics();
  engine::Prefs::Open(prefsFile);
  engine = std::make_unique<engine::Engine>(*platform);
  MasterDataSaver::loadDataFromPlayerPref();
  ASSERT_EQ(MasterDataSaver::nGems, 540);
  store = std::make_shared<testsupport::FakeStore>();
  // The new store has to be in place before MakePurchaser, which starts it.
  game::StoreService::Install(store);
  // Uses the screen without a shop, since transactions can be handed over before the player opens
  // one.
  engine::SceneManager::LoadScene("NoShop");
  Frames(1);
  MakePurchaser();
  Frames(2);
  store->AnswerInitialized();
  // Both old transactions come back, and both have to be recognised from the saved data.
  store->Pay("gempack3", "txn-1");
  store->Pay("gempack3", "txn-2");
  EXPECT_EQ(MasterDataSaver::nGems, 540);
  // Two entries for two payments, however often they were handed over.
  EXPECT_EQ(MasterDataSaver::bosta, "R: -g3-g3");
}

TEST_F(ShopTest, APurchaseConfirmedAfterTheShopHasGoneIsGrantedOnce) {
  StartShop();
  OpenShop(1);
  Tap("Canvas/ShopPanel/Card/PowerupsPanel/Pack2/BuyBtn");
  ASSERT_EQ(store->purchasesStarted, std::vector<std::string>{"powerpack2"});
  // First confirmation finds the shop; then the player leaves the screen.
  store->Pay("gempack1", "early");
  // The shop the first confirmation found is destroyed here, so the Purchaser must not use it for
  // the second.
  Load("NoShop");
  ASSERT_EQ(ShopRoot(), nullptr);
  const int powerups = PowerupStock();
  store->Pay("powerpack2", "late");
  // The same transaction again: the missing shop must not weaken the check against double grants.
  store->Pay("powerpack2", "late");
  EXPECT_EQ(PowerupStock(), powerups + 40);
  EXPECT_EQ(MasterDataSaver::bosta, "R: -g1-40");
  // Saving must not depend on the shop either.
  EXPECT_EQ(engine::Prefs::GetString("kenaKata"), "R: -g1-40");
  Frames(3);  // nothing is left pointing at the shop that went
}

TEST_F(ShopTest, APurchaseConfirmedWhileTheShopIsClosedIsGrantedAndItsResultWaitsInTheShop) {
  StartShop();
  OpenShop(0);
  Tap("Canvas/ShopPanel/Card/GemsPanel/Pack2/BuyBtn");
  // Closing the waiting panel only hides it; the purchase stays open in the store and can still be
  // paid.
  Tap("Canvas/ShopPanel/Card/WaitingPanel/Box/CloseBtn");
  Tap("Canvas/ShopPanel/Card/CloseBtn");
  ASSERT_FALSE(ShopRoot()->activeSelf());
  // Never seen open at a confirmation: granted without it.
  store->Pay("gempack2", "t1");
  // The starting 100 plus the 100 of gempack2.
  EXPECT_EQ(MasterDataSaver::nGems, 200);
  EXPECT_EQ(MasterDataSaver::bosta, "R: -g2");

  // Seen open at one confirmation, closed at the next: that one's result is there on reopening.
  OpenShop(0);
  store->Pay("gempack1", "t2");
  Step(0.2);
  // Clears the result of t2, so that the panel found later can only belong to t3.
  Tap("Canvas/ShopPanel/Card/SuccessPanel/Box/OkBtn");
  Tap("Canvas/ShopPanel/Card/CloseBtn");
  store->Pay("gempack2", "t3");
  // 200 plus 40 plus 100.
  EXPECT_EQ(MasterDataSaver::nGems, 340);
  EXPECT_EQ(MasterDataSaver::bosta, "R: -g2-g1-g2");
  OpenShop(0);
  EXPECT_TRUE(Shown("Card/SuccessPanel"));
  // The result shown is the one of the purchase confirmed while the shop was closed, +100, not the
  // earlier +40.
  EXPECT_EQ(ShopText("Card/SuccessPanel/Box/successMsgText"), "+100 Gems");
}

TEST_F(ShopTest, AnUnknownProductIsCompletedWithoutAGrant) {
  StartShop();
  // Nothing can be granted for an id the game does not know, but answering Pending would bring it
  // back at every start.
  EXPECT_EQ(store->Pay("gempack9", "t"), game::PurchaseProcessingResult::Complete);
  EXPECT_EQ(MasterDataSaver::nGems, 100);
  EXPECT_EQ(MasterDataSaver::bosta, "R: ");
  EXPECT_NE(PurchaseLog().find("ProcessPurchase: FAIL. Unrecognized product: 'gempack9'"), std::string::npos);
}

TEST_F(ShopTest, TheShopOpensOnTheAskedTabAndShowsOnlyThatOne) {
  engine::SceneManager::LoadScene("Shop");
  Frames(1);
  // The position in this list is the tab number.
  const char* panels[] = {"Card/GemsPanel", "Card/PowerupsPanel", "Card/TicketsPanel", "Card/KeysPanel"};
  struct Case {
    int asked, shown;
  };
  // The first four rows are not in order, so a panel left over from the previous tab shows up.
  // Numbers outside 0 to 3, here 7 and -1, open tab 0.
  const Case cases[] = {{2, 2}, {0, 0}, {3, 3}, {1, 1}, {7, 0}, {-1, 0}};
  for (const auto& c : cases) {
    log->Clear();
    Shop()->ActivateWindow(c.asked);
    Frames(1);
    EXPECT_TRUE(ShopRoot()->activeInHierarchy());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Shown(panels[i]), i == c.shown) << "asked " << c.asked << ", panel " << i;
    // An index out of range is stored as 0, not as it was asked.
    EXPECT_EQ(IAPManager::activeWindowIndx, c.shown);
    // Closed after each row, so that ActivateWindow has to show the shop again.
    Tap("Canvas/ShopPanel/Card/CloseBtn");
    EXPECT_FALSE(ShopRoot()->activeSelf());
  }
  // Shown by itself, it opens on the tab set beforehand.
  IAPManager::activeWindowIndx = 3;
  log->Clear();
  // Skips ActivateWindow, so the tab has to come from the shared index when the shop becomes
  // active.
  ShopRoot()->SetActive(true);
  Frames(1);
  EXPECT_TRUE(log->Contains("IAP panel Activate.."));
  EXPECT_TRUE(Shown("Card/KeysPanel"));
  EXPECT_FALSE(Shown("Card/GemsPanel"));
  // A tab button must also hide the panel that was open.
  Tap("Canvas/ShopPanel/Card/Tabs/TicketsTab");
  EXPECT_TRUE(Shown("Card/TicketsPanel"));
  EXPECT_FALSE(Shown("Card/KeysPanel"));
  // The tag finds the shop while it is shown.
  EXPECT_EQ(engine::GameObject::FindWithTag("iap"), ShopRoot());
}

TEST_F(ShopTest, TheGemCountFollowsThePlayersGems) {
  engine::SceneManager::LoadScene("Shop");
  Frames(1);
  // Set before the shop opens, to check the first value shown; the later change is made with the
  // shop open.
  MasterDataSaver::nGems = 77;
  OpenShop(0);
  EXPECT_EQ(ShopText("Card/gemCountText"), "77");
  MasterDataSaver::nGems = 5;
  // The label is refreshed from the balance by the next frame, so code that changes the gems need
  // not tell the shop.
  Frames(1);
  EXPECT_EQ(ShopText("Card/gemCountText"), "5");
}

}  // namespace
