/*
 * Exercises the desktop sandbox store, where a dialog stands in for the payment service and the
 * player's button press decides the outcome. A purchase runs from InitiatePurchase through the
 * dialog's answer to a listener, whose return value decides whether the transaction is finished or
 * kept for the next Initialize. Start results and immediate refusals arrive a frame after the
 * call, which is why tests run frames before they look. The last test puts the same store behind
 * the real shop and Purchaser.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/rewards/IAPSKU.h"
#include "game/rewards/InstallSandboxStore.h"
#include "game/rewards/StoreListener.h"
#include "game/scenes/PurchaseDialog.h"
#include "game/rewards/SandboxStore.h"
#include "tests/game/rewards/ShopFixture.h"

namespace {

using game::PurchaseFailureReason;
using game::PurchaseProcessingResult;
using game::SandboxStore;

// Writes down every answer of the store.
struct RecordingListener : game::StoreListener {
  // Counts successful starts, so a test can tell "not yet" from "once".
  int initialised = 0;
  std::vector<std::string> initFailures;
  std::vector<std::pair<std::string, std::string>> purchases;  // product, transaction
  std::vector<std::pair<std::string, PurchaseFailureReason>> failures;
  // Returned for every purchase. Complete lets the store forget the transaction; Pending makes it
  // keep the transaction until it is confirmed or handed over again.
  PurchaseProcessingResult answer = PurchaseProcessingResult::Complete;

  void OnInitialized(game::StoreService*) override { ++initialised; }
  void OnInitializeFailed(game::InitializationFailureReason r, const std::string&) override {
    // Kept as a name so that a failed comparison prints readable text.
    initFailures.push_back(game::InitializationFailureReasonName(r));
  }
  PurchaseProcessingResult ProcessPurchase(const std::string& product, const std::string& txn) override {
    purchases.push_back({product, txn});
    return answer;
  }
  void OnPurchaseFailed(const std::string& product, PurchaseFailureReason r) override {
    failures.push_back({product, r});
  }
};

// Runs a store against the real purchase dialog, with two bare scenes so that a test can leave the
// screen while a dialog is up.
class SandboxStoreTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::SceneManager::RegisterScene("Screen", [](engine::Scene& s) { s.CreateRoot("Screen"); });
    engine::SceneManager::RegisterScene("Other", [](engine::Scene& s) { s.CreateRoot("Other"); });
    engine::SceneManager::LoadScene("Screen");
    Frames(1);
    // The store knows nothing of the dialog: it calls this function with the product and a
    // callback, and the callback is moved on into the dialog, which calls it with the player's
    // choice.
    store = std::make_unique<SandboxStore>([](const game::StoreProduct& p, std::function<void(SandboxStore::Answer)> a) {
      game::PurchaseDialog::Open(p, std::move(a));
    });
  }
  void TearDown() override {
    // Released while the engine is still up, in the reverse order of SetUp.
    store.reset();
    EngineTest::TearDown();
  }
  // The frame is needed because the store reports its start on the next one; before that the
  // listener has heard nothing.
  void Start(std::vector<std::string> ids = {"gempack3", "powerpack2"}) {
    store->Initialize(ids, &listener);
    Frames(1);
  }
  // Gives a marker text when the object or its label is missing, so a closed dialog fails a
  // comparison instead of crashing the test.
  std::string Dialog(const std::string& path) const {
    auto* o = engine::GameObject::FindPath(std::string(game::PurchaseDialog::kCanvasName) + "/PurchaseDialog/Card/" + path);
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  // Tests whether the canvas exists, not whether it is visible: an answered dialog has to be
  // removed altogether.
  bool DialogShown() const { return engine::GameObject::FindPath(game::PurchaseDialog::kCanvasName) != nullptr; }
  // The frame after the tap lets the answer reach the listener and the dialog disappear.
  void Answer(const std::string& button) {
    Tap(std::string(game::PurchaseDialog::kCanvasName) + "/PurchaseDialog/Card/" + button);
    Frames(1);
  }

  // Declared before the store and so destroyed after it, since the store is given its address.
  RecordingListener listener;
  std::unique_ptr<SandboxStore> store;
};

TEST_F(SandboxStoreTest, SellsTheFourteenProductsAndAnswersItsStartOnTheNextFrame) {
  // Six gem packs, six power-up packs and two special offers.
  ASSERT_EQ(SandboxStore::Catalogue().size(), 14u);
  std::set<std::string> ids;
  for (const auto& p : SandboxStore::Catalogue()) {
    ids.insert(p.id);
    EXPECT_TRUE(p.priceText.starts_with("$")) << p.id;
  }
  // Whatever the game registers must be in the catalogue, or the store would skip it at the start.
  for (const char* id : game::IAPSKU::kRegistrationOrder) EXPECT_TRUE(ids.count(id)) << id;

  // One unknown id is logged and left out; the start still succeeds with the rest.
  store->Initialize({"gempack3", "nosuchpack"}, &listener);
  EXPECT_EQ(listener.initialised, 0) << "not inside the call";
  Frames(1);
  EXPECT_EQ(listener.initialised, 1);
  EXPECT_TRUE(log->Contains("nosuchpack"));
  ASSERT_NE(store->WithID("gempack3"), nullptr);
  EXPECT_EQ(store->WithID("gempack3")->priceText, "$3.99");
  EXPECT_EQ(store->WithID("nosuchpack"), nullptr);
  EXPECT_EQ(store->WithID("gempack1"), nullptr) << "known, but not registered";

  RecordingListener other;
  // With no known id left there is nothing to sell, and the start fails instead.
  store->Initialize({"nosuchpack"}, &other);
  Frames(1);
  EXPECT_EQ(other.initFailures, std::vector<std::string>{"NoProductsAvailable"});
}

TEST_F(SandboxStoreTest, ThePlayersAnswerInTheDialogIsTheStoresAnswer) {
  struct Case {
    const char* button;
    bool paid;
    // Read only in rows that are not paid.
    PurchaseFailureReason reason;
  };
  // Confirming comes both first and last, so two paid transactions can be compared and a purchase
  // is shown to work after a cancelled and a declined one.
  const Case cases[] = {
      {"ConfirmBtn", true, {}},
      {"CancelBtn", false, PurchaseFailureReason::UserCancelled},
      {"DeclineBtn", false, PurchaseFailureReason::PaymentDeclined},
      {"ConfirmBtn", true, {}},
  };
  Start();
  std::set<std::string> transactions;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // The listener is shared by all rows, and the checks below count one row's answers.
    listener.purchases.clear();
    listener.failures.clear();
    store->InitiatePurchase("gempack3");
    Frames(1);
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(Dialog("ProductText"), "220 Gems");
    EXPECT_EQ(Dialog("PriceText"), "$3.99");
    EXPECT_TRUE(listener.purchases.empty() && listener.failures.empty()) << "nothing before the player answers";
    Answer(c.button);
    EXPECT_FALSE(DialogShown());
    if (c.paid) {
      ASSERT_EQ(listener.purchases.size(), 1u);
      EXPECT_EQ(listener.purchases[0].first, "gempack3");
      EXPECT_FALSE(listener.purchases[0].second.empty());
      // Inserting reports false for an id already in the set, so a reused transaction id fails
      // here.
      EXPECT_TRUE(transactions.insert(listener.purchases[0].second).second) << "a fresh transaction id";
      EXPECT_TRUE(listener.failures.empty());
    } else {
      EXPECT_TRUE(listener.purchases.empty());
      ASSERT_EQ(listener.failures.size(), 1u);
      EXPECT_EQ(listener.failures[0].first, "gempack3");
      EXPECT_EQ(listener.failures[0].second, c.reason);
    }
    // Paid rows are finished because the listener answers Complete; refused ones must not leave a
    // transaction at all.
    EXPECT_TRUE(store->UnfinishedTransactions().empty());
  }
}

TEST_F(SandboxStoreTest, APurchaseThatCannotGoAheadFailsWithItsReason) {
  Start();
  store->InitiatePurchase("gempack1");  // not registered
  store->InitiatePurchase("gempack3");
  // One purchase at a time: gempack3 holds the dialog, so this one is refused rather than queued.
  store->InitiatePurchase("powerpack2");  // while the first dialog waits
  EXPECT_TRUE(listener.failures.empty()) << "not inside the call";
  Frames(1);
  // Both refusals arrive in call order, while gempack3 is missing because its dialog is still
  // unanswered.
  EXPECT_EQ(listener.failures,
            (std::vector<std::pair<std::string, PurchaseFailureReason>>{
                {"gempack1", PurchaseFailureReason::ProductUnavailable},
                {"powerpack2", PurchaseFailureReason::ExistingPurchasePending}}));

  // Leaving the screen with the dialog up cancels the purchase, and the next one can go ahead.
  listener.failures.clear();
  // The scene change takes the dialog away unanswered. The store must treat that as a cancel, or
  // it would stay busy and refuse every later purchase.
  engine::SceneManager::LoadScene("Other");
  Frames(2);
  EXPECT_FALSE(DialogShown());
  EXPECT_EQ(listener.failures, (std::vector<std::pair<std::string, PurchaseFailureReason>>{
                                   {"gempack3", PurchaseFailureReason::UserCancelled}}));
  EXPECT_FALSE(store->IsPurchaseInProgress());
  store->InitiatePurchase("powerpack2");
  Frames(1);
  Answer("ConfirmBtn");
  ASSERT_EQ(listener.purchases.size(), 1u);
  EXPECT_EQ(listener.purchases[0].first, "powerpack2");

  // Without a function to ask the player, the store still starts but cannot take a payment.
  SandboxStore mute(nullptr);
  RecordingListener l;
  mute.Initialize({"gempack3"}, &l);
  Frames(1);
  mute.InitiatePurchase("gempack3");
  Frames(1);
  EXPECT_EQ(l.failures, (std::vector<std::pair<std::string, PurchaseFailureReason>>{
                            {"gempack3", PurchaseFailureReason::PurchasingUnavailable}}));
}

TEST_F(SandboxStoreTest, AnUnfinishedPurchaseIsHandedOverAgainAtTheNextStart) {
  Start();
  // The game leaves it pending.
  listener.answer = PurchaseProcessingResult::Pending;
  store->InitiatePurchase("gempack3");
  Frames(1);
  Answer("ConfirmBtn");
  ASSERT_EQ(listener.purchases.size(), 1u);
  // Remembered to check that the later handover carries the same transaction id, not a fresh one.
  const std::string pending = listener.purchases[0].second;
  EXPECT_EQ(store->UnfinishedTransactions().count(pending), 1u);

  // Paid while nobody listens.
  store->RemoveListener(&listener);
  // The dialog works without a listener; the payment is kept because nobody was there to accept
  // it.
  store->InitiatePurchase("powerpack2");
  Frames(1);
  Answer("ConfirmBtn");
  EXPECT_EQ(listener.purchases.size(), 1u);
  EXPECT_EQ(store->UnfinishedTransactions().size(), 2u);

  RecordingListener next;
  // A start with a new listener hands over both kept purchases, the pending one and the one nobody
  // heard of.
  store->Initialize({"gempack3", "powerpack2"}, &next);
  Frames(1);
  ASSERT_EQ(next.purchases.size(), 2u);
  // Compared as a set, so the order of the handover is left open.
  std::set<std::string> products{next.purchases[0].first, next.purchases[1].first};
  EXPECT_EQ(products, (std::set<std::string>{"gempack3", "powerpack2"}));
  EXPECT_TRUE(next.purchases[0].second == pending || next.purchases[1].second == pending);
  // The new listener answers Complete, its default, which clears both.
  EXPECT_TRUE(store->UnfinishedTransactions().empty());

  listener.answer = PurchaseProcessingResult::Pending;
  store->Initialize({"gempack3"}, &listener);
  Frames(1);
  store->InitiatePurchase("gempack3");
  Frames(1);
  Answer("ConfirmBtn");
  ASSERT_EQ(store->UnfinishedTransactions().size(), 1u);
  // The second way to finish a pending purchase: confirming it by id, without another start. The
  // last entry is used because the listener still holds its first purchase.
  store->ConfirmPendingPurchase(listener.purchases.back().second);
  EXPECT_TRUE(store->UnfinishedTransactions().empty());
}

// The desktop build as the player meets it: the sandbox store behind the shop.
using SandboxShopTest = ShopFixture;

TEST_F(SandboxShopTest, ConfirmingInTheDialogGrantsThePackAndCancellingGrantsNothing) {
  // Replaces the fixture's hand-answered store, and must come before MakePurchaser, because the
  // Purchaser starts whichever store is installed.
  game::InstallSandboxStore();
  engine::SceneManager::LoadScene("Shop");
  Frames(1);
  MakePurchaser();
  Frames(3);
  ASSERT_TRUE(game::Purchaser::IsInitialized());
  OpenShop(0);
  const std::string dialog = std::string(game::PurchaseDialog::kCanvasName) + "/PurchaseDialog/Card/";

  Tap("Canvas/ShopPanel/Card/GemsPanel/Pack4/BuyBtn");
  Frames(1);
  Tap(dialog + "CancelBtn");
  Frames(1);
  // Still the starting balance of 100.
  EXPECT_EQ(game::MasterDataSaver::nGems, 100);
  EXPECT_NE(PurchaseLog().find("PurchaseFailureReason: UserCancelled"), std::string::npos);
  // A refusal leaves the waiting panel up, and it would cover the pack's button for the second
  // try.
  Tap("Canvas/ShopPanel/Card/WaitingPanel/Box/CloseBtn");

  Tap("Canvas/ShopPanel/Card/GemsPanel/Pack4/BuyBtn");
  Frames(1);
  Tap(dialog + "ConfirmBtn");
  // The grant is followed by the success panel a moment later, so a single frame is not relied on.
  Step(0.2);
  // The starting 100 plus the pack's 500.
  EXPECT_EQ(game::MasterDataSaver::nGems, 600);
  EXPECT_EQ(game::MasterDataSaver::bosta, "R: -g4");
  EXPECT_TRUE(Shown("Card/SuccessPanel"));
  EXPECT_EQ(ShopText("Card/SuccessPanel/Box/successMsgText"), "+500 Gems");
}

}  // namespace
