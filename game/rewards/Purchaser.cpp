/*
 * Carries a purchase from the shop button to the player's stock. Start registers the products with
 * the store, and OnInitialized keeps the store that answers; until then BuyProductID, where the
 * Buy methods end, only writes a log line. The outcome comes back later through ProcessPurchase or
 * OnPurchaseFailed. ProcessPurchase turns away a transaction already on record, records a new one,
 * then grants through the shop panel or, without one, through the static Grant methods. Those
 * change static player data and save it, so the transaction record has to be written before them.
 */
#include "game/rewards/Purchaser.h"

#include <charconv>
#include <climits>
#include <deque>
#include <string_view>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/io/DateTimeText.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Text.h"
#include "game/player/MasterDataSaver.h"
#include "game/rewards/IAPManager.h"
#include "game/rewards/IAPSKU.h"
#include "game/rewards/Offer.h"
#include "game/rewards/StoreService.h"
#include "game/rewards/ServiceUtils.h"
#include "game/rewards/TimeTracker.h"
#include "game/round/PowerupBar.h"

namespace game {

Purchaser* Purchaser::Instance = nullptr;
StoreService* Purchaser::storeController = nullptr;

// Both pointers are static and outlive the objects they point to, so they can be put back to the
// starting state by hand.
void Purchaser::ResetStatics() {
  Instance = nullptr;
  storeController = nullptr;
}

namespace {

using MDS = MasterDataSaver;

// The trusted time in device local time, as stored date-time text.
std::string TrustedTimeText() { return ServiceUtils::InstantText(TimeTracker::TrustedNow()); }

// Offer amounts come from the cloud's text; a huge one must not wrap the player's gems round.
void AddGems(int amount) {
  // The test subtracts from INT_MAX instead of adding to nGems, so the check itself cannot
  // overflow. With nGems 50 below INT_MAX and an amount of 100, the stock stops at INT_MAX.
  if (amount > 0 && MDS::nGems > INT_MAX - amount)
    MDS::nGems = INT_MAX;
  else
    MDS::nGems += amount;
}

// Cuts at each hyphen and keeps empty fields, so positions stay fixed: "live-Sale-500-40" gives
// "live", "Sale", "500", "40", and "a--b" has an empty middle field. A text without hyphens comes
// back as one field. The views point into the caller's text, which must outlive them.
std::vector<std::string_view> SplitAtHyphens(std::string_view text) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t hyphen = text.find('-', start);
    fields.push_back(text.substr(start, hyphen == std::string_view::npos ? std::string_view::npos : hyphen - start));
    if (hyphen == std::string_view::npos) return fields;
    start = hyphen + 1;
  }
}

// A whole decimal number from 1 to Purchaser::kMostOfferAmount (blanks around allowed), or 0. An
// offer far beyond the biggest pack is a broken text, and would only overflow the player's stock.
int OfferAmount(std::string_view field) {
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  int value = 0;
  // from_chars stops at the first character that is not part of the number, so the end pointer has
  // to be compared as well: "500" passes, while "500x" leaves the x unread and gives 0. A number
  // too big for an int sets the error and also gives 0.
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (field.empty() || error != std::errc() || end != field.data() + field.size()) return 0;
  return value >= 1 && value <= Purchaser::kMostOfferAmount ? value : 0;
}

// The kind picks the grant in ProcessPurchase. For gem and power packs, pack is the position in
// the IAPManager amount lists; for offers it is the number GrantOffer switches on, 100 or 200.
enum class Kind { GemPack, PowerPack, Offer };
struct Product {
  const char* id;
  Kind kind;
  int pack;
};
constexpr Product kProducts[] = {
    {IAPSKU::gempack1, Kind::GemPack, 1},     {IAPSKU::gempack2, Kind::GemPack, 2},
    {IAPSKU::gempack3, Kind::GemPack, 3},     {IAPSKU::gempack4, Kind::GemPack, 4},
    {IAPSKU::gempack5, Kind::GemPack, 5},     {IAPSKU::gempack6, Kind::GemPack, 6},
    {IAPSKU::powerpack1, Kind::PowerPack, 1}, {IAPSKU::powerpack2, Kind::PowerPack, 2},
    {IAPSKU::powerpack3, Kind::PowerPack, 3}, {IAPSKU::powerpack4, Kind::PowerPack, 4},
    {IAPSKU::powerpack5, Kind::PowerPack, 5}, {IAPSKU::powerpack6, Kind::PowerPack, 6},
    {IAPSKU::specialoffer100, Kind::Offer, 100}, {IAPSKU::specialoffer200, Kind::Offer, 200},
};

// The result points into the constant table, so it stays valid for the whole run. Null means the
// id is not one the game sells.
const Product* FindProduct(const std::string& id) {
  for (const auto& p : kProducts)
    if (id == p.id) return &p;
  return nullptr;
}

// One id a line: ids with line breaks in them are kept with the breaks blanked, and compared so.
std::string RecordForm(const std::string& transactionId) {
  // The id "tx\n7" becomes "tx 7". Left as it was, it would be read back as two ids and never
  // match again.
  std::string id = transactionId;
  for (char& c : id)
    if (c == '\n' || c == '\r') c = ' ';
  return id;
}

// Reads the record afresh on each call, oldest id first, which is the order
// RecordGrantedTransaction relies on when it drops from the front. Empty lines are skipped, and a
// last id without a line break after it is still read.
std::deque<std::string> GrantedTransactions() {
  std::deque<std::string> ids;
  const std::string text = engine::Prefs::GetString(Purchaser::kGrantedTransactionsKey);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) ids.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return ids;
}

}  // namespace

// --- start

void Purchaser::Awake() {
  // A second copy leaves before touching Instance, so the first one keeps its store connection and
  // its log.
  if (Instance && Instance != this) {
    engine::Destroy(gameObject);
    return;
  }
  Instance = this;
  if (!gameObject->parent()) engine::DontDestroyOnLoad(gameObject);
  engine::Debug::Log("Purchaser Instance created.");
}

void Purchaser::Start() {
  // A copy turned away in Awake must not start the store or register itself as the listener.
  if (Instance != this) return;
  if (_logText) _logText->gameObject->SetActive(false);
  if (!storeController) InitializePurchasing();
}

void Purchaser::OnDestroy() {
  // Only the instance in charge may clear the statics; a rejected copy going away would otherwise
  // cut the live one off from its store.
  if (Instance != this) return;
  // The store must not call a listener that is gone; a later Purchaser starts it again.
  if (listeningTo_ && listeningTo_ == StoreService::Current()) listeningTo_->RemoveListener(this);
  listeningTo_ = nullptr;
  storeController = nullptr;
  Instance = nullptr;
}

bool Purchaser::IsInitialized() { return storeController != nullptr; }

// Asks the store once and returns; the answer arrives in OnInitialized or OnInitializeFailed.
// Calling it again while the same store is already listened to does nothing.
void Purchaser::InitializePurchasing() {
  if (IsInitialized()) return;
  StoreService* store = StoreService::Current();
  if (!store) {
    OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable, "");
    return;
  }
  if (listeningTo_ == store) return;  // already asked; the answer is on its way
  std::vector<std::string> ids(std::begin(IAPSKU::kRegistrationOrder), std::end(IAPSKU::kRegistrationOrder));
  // Set before the call, so a further request made while the store is starting finds it already
  // asked.
  listeningTo_ = store;
  store->Initialize(ids, this);
}

void Purchaser::OnInitialized(StoreService* controller) {
  PurchaseLog("OnInitialized: PASS");
  // This assignment is what makes IsInitialized true and opens BuyProductID.
  storeController = controller;
}

void Purchaser::OnInitializeFailed(InitializationFailureReason reason, const std::string& message) {
  if (message.empty())
    PurchaseLog(std::string("OnInitializeFailed InitializationFailureReason:") + InitializationFailureReasonName(reason));
  else
    PurchaseLog("New OnInitializeFailed InitializationFailureReason msg:" + message);
}

// --- buying

void Purchaser::BuyGemPack(int packNo) {
  // The number is checked before the id is built, so pack 7 never reaches the store as "gempack7".
  if (packNo >= 1 && packNo <= 6) BuyProductID("gempack" + std::to_string(packNo));
}

void Purchaser::BuyPowerPack(int packNo) {
  if (packNo == 1)
    BuyConsumable();
  else if (packNo >= 2 && packNo <= 6)
    BuyProductID("powerpack" + std::to_string(packNo));
}

void Purchaser::BuyOffer(int packNo) {
  if (packNo == 200)
    BuyProductID(IAPSKU::specialoffer200);
  else if (packNo == 100)
    BuyProductID(IAPSKU::specialoffer100);
}

void Purchaser::BuyConsumable() { BuyProductID(kProductIDConsumable); }

// Only starts a purchase and grants nothing. The product must be known to the store and available;
// otherwise a log line is the only result, and OnPurchaseFailed is not called from here.
void Purchaser::BuyProductID(const std::string& productId) {
  if (!IsInitialized()) {
    PurchaseLog("BuyProductID FAIL. Not initialized.");
    return;
  }
  const StoreProduct* product = storeController->WithID(productId);
  if (product && product->availableToPurchase) {
    PurchaseLog("Purchasing product asychronously: '" + product->id + "'");
    storeController->InitiatePurchase(product->id);
  } else {
    PurchaseLog("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
  }
}

// --- the store's answers

PurchaseProcessingResult Purchaser::ProcessPurchase(const std::string& productId, const std::string& transactionId) {
  IAPManager* shop = FindShop();
  if (transactionId.empty()) {
    // Nothing to recognise a repeat by: grant it, since the player has paid.
    engine::Debug::LogWarning("Purchaser: the store gave no transaction id for " + productId);
  } else if (IsTransactionGranted(transactionId)) {
    PurchaseLog("ProcessPurchase: already granted, transaction: '" + transactionId + "'");
    // Complete tells the store to stop handing this transaction over, although nothing is granted
    // this time.
    return PurchaseProcessingResult::Complete;
  }
  const Product* product = FindProduct(productId);
  if (!product) {
    PurchaseLog("ProcessPurchase: FAIL. Unrecognized product: '" + productId + "'");
    return PurchaseProcessingResult::Complete;
  }
  // Written before the grant, whose save flushes both together: a crash in between loses
  // neither the grant nor the record.
  if (!transactionId.empty()) RecordGrantedTransaction(transactionId);
  // With a shop panel the grant goes through its Successfully methods; without one the static
  // methods apply it directly. Exactly one of the two paths runs, since running both would grant
  // twice.
  switch (product->kind) {
    case Kind::GemPack:
      if (shop)
        shop->BuyGemSuccessfully(product->pack);
      else
        GrantGemPack(product->pack);
      break;
    case Kind::PowerPack:
      if (shop)
        shop->BuyPowerSuccessfully(product->pack);
      else
        GrantPowerPack(product->pack);
      break;
    case Kind::Offer:
      if (shop)
        shop->BuyOfferSuccessfully(product->pack);
      else
        GrantOffer(product->pack);
      break;
  }
  // Consumables: nothing stays pending.
  return PurchaseProcessingResult::Complete;
}

void Purchaser::OnPurchaseFailed(const std::string& productId, PurchaseFailureReason reason) {
  PurchaseLog("OnPurchaseFailed: FAIL. Product: '" + productId +
              "', PurchaseFailureReason: " + PurchaseFailureReasonName(reason));
}

// Looks for a tagged shop on each call, because the panel can change with the scene. shopObject_
// is kept beside the raw pointer because the pointer alone cannot tell whether its object still
// exists. Null is a normal result and means granting without a panel.
IAPManager* Purchaser::FindShop() {
  if (engine::GameObject* tagged = engine::GameObject::FindWithTag("iap")) {
    if (auto* shop = tagged->GetComponentInChildren<IAPManager>(true)) {
      iapManager = shop;
      shopObject_ = shop->gameObject;
    }
  }
  // The last shop found is used while it exists; one that went with its scene is forgotten.
  if (iapManager && !shopObject_.alive()) iapManager = nullptr;
  return iapManager;
}

// --- grants

int Purchaser::GrantGemPack(int pack) {
  // Packs count from 1, so entry 0 of the list is refused like a number past its end. A refused
  // pack returns 0 before anything is changed or saved.
  if (pack < 1 || pack >= static_cast<int>(IAPManager::gemList.size())) return 0;
  const int amount = IAPManager::gemList[pack];
  AddGems(amount);
  engine::Debug::Log("successfully bought " + std::to_string(amount) + " gems with " + std::to_string(pack) + " $.");
  MDS::bosta += "-g" + std::to_string(pack);
  // Comes after the gems and the purchase record have changed, so one save holds both, along with
  // the transaction id ProcessPurchase has just noted.
  MDS::saveDataToPlayerPref(true);
  return amount;
}

int Purchaser::GrantPowerPack(int pack) {
  if (pack < 1 || pack >= static_cast<int>(IAPManager::powerList.size())) return 0;
  const int amount = IAPManager::powerList[pack];
  PowerupBar::AddAPowerupByPurchasing(amount);
  // The record takes the amount here, not the pack number as for gems; the missing "g" tells the
  // two apart.
  MDS::bosta += "-" + std::to_string(amount);
  MDS::saveDataToPlayerPref(true);
  engine::Debug::Log("successfully bought " + std::to_string(amount) + " powerups with " + std::to_string(pack) +
                     " $.");
  return amount;
}

Purchaser::OfferAmounts Purchaser::SpecialDayOfferAmounts(const std::string& offerText) {
  // Starts from the standard 200 gems and 20 power-ups, so each early return below still hands
  // back usable amounts.
  OfferAmounts amounts;
  if (!offerText.starts_with("live")) return amounts;
  amounts.live = true;
  const auto fields = SplitAtHyphens(offerText);
  if (fields.size() < 4) {
    engine::Debug::LogWarning("Purchaser: the special-day offer \"" + offerText +
                              "\" has no gem and power-up fields; granting 200 gems and 20 power-ups");
    return amounts;
  }
  // The two fields are judged separately. "live-Sale-500-40" gives 500 gems and 40 power-ups,
  // while "live-Sale-abc-40" keeps the standard 200 gems and still takes the 40 power-ups.
  if (int gems = OfferAmount(fields[2]))
    amounts.gems = gems;
  else
    engine::Debug::LogWarning("Purchaser: special-day offer gems \"" + std::string(fields[2]) +
                              "\" is not an amount from 1 to " + std::to_string(kMostOfferAmount) + "; granting 200");
  if (int powers = OfferAmount(fields[3]))
    amounts.powers = powers;
  else
    engine::Debug::LogWarning("Purchaser: special-day offer power-ups \"" + std::string(fields[3]) +
                              "\" is not an amount from 1 to " + std::to_string(kMostOfferAmount) + "; granting 20");
  return amounts;
}

void Purchaser::GrantOffer(int pack) {
  if (pack == 200) {
    // Pack 200 is whichever offer its panel showed: the special-day offer's amounts, or the monthly
    // offer's 200 gems and 20 power-ups. Each records its own purchase time, with the grant: a
    // special-day purchase holds that offer back for a while, a monthly one the monthly offer.
    const OfferAmounts amounts = SpecialDayOfferAmounts(Offer::offer200Details);
    // The live flag decides which purchase time is written, even when the amounts fell back to the
    // standard ones. The time is set before AddOfferRewards because the save at its end has to
    // include it.
    if (amounts.live)
      MDS::specialDayOfferConsumeAsStr = TrustedTimeText();
    else
      engine::Prefs::SetString("SpecialOfferIapTime", TrustedTimeText());
    AddOfferRewards(amounts.gems, amounts.powers);
  } else if (pack == 100) {
    engine::Prefs::SetString("SpecialOffer100IapTime", TrustedTimeText());
    AddOfferRewards(100, 15);
  }
  IAPManager::offerPurchesedID = pack;
  engine::Debug::Log("successfully bought offer: " + std::to_string(pack));
}

// Adds one record entry for both parts, power-ups first: 20 power-ups and 200 gems append
// "-20-g200". The save stays last so it covers the stock and the entry together.
void Purchaser::AddOfferRewards(int offerGems, int offerPowers) {
  PowerupBar::AddAPowerupByPurchasing(offerPowers);
  AddGems(offerGems);
  MDS::bosta = MDS::bosta + "-" + std::to_string(offerPowers) + "-g" + std::to_string(offerGems);
  MDS::saveDataToPlayerPref(true);
}

// --- the granted-transaction record

bool Purchaser::IsTransactionGranted(const std::string& transactionId) {
  // The id is put in the same form as the stored ones; comparing the raw id would miss one that
  // had a line break and grant it again.
  const std::string id = RecordForm(transactionId);
  for (const auto& granted : GrantedTransactions())
    if (granted == id) return true;
  return false;
}

// Appends at the end and drops from the front, so with 100 ids kept, the 101st pushes out the
// oldest. It only sets the preference and leaves the flush to the grant that follows.
void Purchaser::RecordGrantedTransaction(const std::string& transactionId) {
  auto ids = GrantedTransactions();
  ids.push_back(RecordForm(transactionId));
  while (static_cast<int>(ids.size()) > kKeptTransactions) ids.pop_front();
  std::string text;
  for (const auto& id : ids) text += id + "\n";
  engine::Prefs::SetString(kGrantedTransactionsKey, text);
}

// --- log

void Purchaser::PurchaseLog(const std::string& line) {
  // Without a label the line is dropped and _logMsg does not grow during a long session.
  if (!_logText) return;
  _logMsg += (_logMsg.empty() ? "" : "\n") + line;
  _logText->text = _logMsg;
}

}  // namespace game
