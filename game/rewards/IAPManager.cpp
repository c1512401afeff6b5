#include "game/rewards/IAPManager.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/player/MasterDataSaver.h"
#include "game/rewards/Purchaser.h"

namespace game {

int IAPManager::activeWindowIndx = 0;
int IAPManager::offerPurchesedID = 0;

void IAPManager::ResetStatics() {
  activeWindowIndx = 0;
  offerPurchesedID = 0;
}

namespace {

// The first pack number whose amount is `amount`, or -1.
template <class List>
int PackNumberOf(const List& list, int amount) {
  for (int pack = 0; pack < static_cast<int>(list.size()); ++pack)
    if (list[pack] == amount) return pack;
  return -1;
}

// A button asks through the long-lived Purchaser; without one nothing can be bought, and the
// waiting panel stays until the player closes it, as for any store failure.
Purchaser* ThePurchaser() {
  if (!Purchaser::Instance) engine::Debug::LogWarning("IAPManager: no Purchaser in this session, nothing bought");
  return Purchaser::Instance;
}

}  // namespace

// --- buttons

void IAPManager::BuyGem(int gemPack) {
  ShowWaitingPanelWhileProcessingIAP(true);
  const int pack = PackNumberOf(gemList, gemPack);
  if (pack < 0) {
    engine::Debug::LogWarning("IAPManager: no gem pack of " + std::to_string(gemPack) + " gems");
    return;
  }
  if (Purchaser* p = ThePurchaser()) p->BuyGemPack(pack);
}

void IAPManager::BuyPowerup(int powerPack) {
  ShowWaitingPanelWhileProcessingIAP(true);
  const int pack = PackNumberOf(powerList, powerPack);
  if (pack < 0) {
    engine::Debug::LogWarning("IAPManager: no power pack of " + std::to_string(powerPack) + " power-ups");
    return;
  }
  if (Purchaser* p = ThePurchaser()) p->BuyPowerPack(pack);
}

void IAPManager::BuyOffer(int offerPack) {
  ShowWaitingPanelWhileProcessingIAP(true);
  if (Purchaser* p = ThePurchaser()) p->BuyOffer(offerPack);
}

int IAPManager::TicketCost(int ntickets) { return ntickets == 500 ? 999 : 2 * ntickets; }

int IAPManager::KeyCost(int nkeys) { return nkeys == 3 ? 10 : 3 * nkeys; }

void IAPManager::BuyTicket(int ntickets) {
  if (ntickets <= 0) {
    engine::Debug::LogWarning("IAPManager: a ticket button asks for " + std::to_string(ntickets) + " tickets");
    return;
  }
  const int cost = TicketCost(ntickets);
  if (MasterDataSaver::nGems < cost) {
    engine::Debug::Log("Not enough gems to buy " + std::to_string(ntickets) + " tickets.");
    ShowFailurePanel("Gems");
    return;
  }
  MasterDataSaver::nGems -= cost;
  MasterDataSaver::nBingoTickets += ntickets;
  MasterDataSaver::saveDataToPlayerPref(false);
  engine::Debug::Log("successfully bought " + std::to_string(ntickets) + " tickets with " + std::to_string(cost) +
                     " gems.");
  ShowSuccessPanel("+" + std::to_string(ntickets) + " Bingo Tickets");
}

void IAPManager::BuyKey(int nkeys) {
  if (nkeys <= 0) {
    engine::Debug::LogWarning("IAPManager: a key button asks for " + std::to_string(nkeys) + " keys");
    return;
  }
  const int cost = KeyCost(nkeys);
  if (MasterDataSaver::nGems < cost) {
    engine::Debug::Log("Not enough gems to buy " + std::to_string(nkeys) + " keys.");
    ShowFailurePanel("Gems");
    return;
  }
  MasterDataSaver::nGems -= cost;
  MasterDataSaver::nKeys += nkeys;
  MasterDataSaver::saveDataToPlayerPref(false);
  engine::Debug::Log("successfully bought " + std::to_string(nkeys) + " keys with " + std::to_string(cost) +
                     " gems.");
  ShowSuccessPanel("+" + std::to_string(nkeys) + " Keys");
}

// --- grants

void IAPManager::BuyGemSuccessfully(int pack) {
  const int amount = Purchaser::GrantGemPack(pack);
  if (amount > 0) ShowSuccessPanel("+" + std::to_string(amount) + " Gems");
}

void IAPManager::BuyPowerSuccessfully(int pack) {
  const int amount = Purchaser::GrantPowerPack(pack);
  if (amount > 0) ShowSuccessPanel("+" + std::to_string(amount) + " Powerups");
}

// The offer screens show their own confirmation when they see offerPurchesedID.
void IAPManager::BuyOfferSuccessfully(int pack) { Purchaser::GrantOffer(pack); }

void IAPManager::AddOfferRewards(int offerGems, int offerPowers) { Purchaser::AddOfferRewards(offerGems, offerPowers); }

// --- panels

void IAPManager::OnEnable() {
  engine::Debug::Log("IAP panel Activate..");
  // A wait begun while the shop was off screen (an offer bought from its own panel) or left up
  // when it closed is over for this opening: nothing here waits for it, and it would cover the
  // shop. A finished purchase's result still shows.
  if (waitingPanel) waitingPanel->SetActive(false);
  ActivateWindow(activeWindowIndx);
}

void IAPManager::ActivateWindow(int indx) {
  if (indx < 0 || indx >= static_cast<int>(panels.size())) {
    // A tab this shop does not have would show an empty shop: the gem packs instead.
    if (!panels.empty())
      engine::Debug::LogWarning("IAPManager: no tab " + std::to_string(indx) + ", showing tab 0");
    indx = 0;
  }
  activeWindowIndx = indx;
  // Showing the shop runs OnEnable, which comes back here with the same tab; setting the panels
  // again below is harmless.
  if (gameObject && !gameObject->activeSelf()) gameObject->SetActive(true);
  for (auto* panel : panels)
    if (panel) panel->SetActive(false);
  if (indx < static_cast<int>(panels.size()) && panels[indx]) panels[indx]->SetActive(true);
  for (int i = 0; i < static_cast<int>(tabButtons.size()); ++i)
    if (tabButtons[i]) tabButtons[i]->color = i == indx ? tabOnColour : tabOffColour;
  ShowGemCount();
}

void IAPManager::ClosePopup() {
  if (gameObject) gameObject->SetActive(false);
}

void IAPManager::ClosePopup(engine::GameObject* panel) {
  if (panel) panel->SetActive(false);
}

void IAPManager::ShowWaitingPanelWhileProcessingIAP(bool show) {
  engine::Debug::Log(std::string("Waiting panel: ") + (show ? "True" : "False"));
  if (waitingPanel) waitingPanel->SetActive(show);
}

void IAPManager::ShowSuccessPanel(const std::string& msg) {
  ShowWaitingPanelWhileProcessingIAP(false);
  engine::Debug::Log(msg);
  // A shop that is not on screen cannot run the little delay; the result waits there for the
  // next time it opens.
  if (isActiveAndEnabled())
    StartCoroutine(ShowSuccessAfterAMoment(msg));
  else
    FillSuccessPanel(msg);
}

engine::Task IAPManager::ShowSuccessAfterAMoment(std::string msg) {
  co_await engine::WaitForSeconds(0.1);
  FillSuccessPanel(msg);
}

void IAPManager::FillSuccessPanel(const std::string& msg) {
  if (successItemHolder) successItemHolder->sprite = ItemImage(activeWindowIndx);
  if (successMsgText) successMsgText->text = msg;
  if (successPanel) successPanel->SetActive(true);
  ShowGemCount();
}

void IAPManager::ShowFailurePanel(const std::string& msg) {
  ShowWaitingPanelWhileProcessingIAP(false);
  if (failureItemHolder) failureItemHolder->sprite = ItemImage(0);
  if (failureMsgText) failureMsgText->text = msg;
  if (failurePanel) failurePanel->SetActive(true);
}

const engine::Sprite* IAPManager::ItemImage(int tab) const {
  return tab >= 0 && tab < static_cast<int>(itemImages.size()) ? itemImages[tab] : nullptr;
}

// Gems change from other places too (the round, offers), so the count follows the value.
void IAPManager::Update() { ShowGemCount(); }

void IAPManager::ShowGemCount() {
  if (!gemCountText || shownGems_ == MasterDataSaver::nGems) return;
  shownGems_ = MasterDataSaver::nGems;
  gemCountText->text = std::to_string(shownGems_);
}

void IAPManager::Open(engine::GameObject* shopPanel, int tab) {
  if (!shopPanel) return;
  if (auto* shop = shopPanel->GetComponent<IAPManager>())
    shop->ActivateWindow(tab);
  else
    shopPanel->SetActive(true);
}

}  // namespace game
