#include "game/rewards/DailyBonus.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/DateTimeText.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/player/MasterDataSaver.h"
#include "game/rewards/IAPManager.h"
#include "game/rewards/Offer.h"
#include "game/rewards/ServiceUtils.h"
#include "game/rewards/TimeTracker.h"
#include "game/round/PowerupBar.h"
#include "game/session/GameState.h"

namespace game {

using MDS = MasterDataSaver;

namespace {
engine::DateTime TrustedNow() { return TimeTracker::TrustedNow(); }
constexpr double kSpecialDayHoldBackHours = 72;
}  // namespace

void DailyBonus::SetActive(engine::GameObject* obj, bool active) {
  if (obj) obj->SetActive(active);
}

// Integer division rounds down before the clamp: 450 tickets give 4 * 5 = 20, 1000 give 50 cut to
// 25, 1001 give 10 raised to 20, and 12000 give 120 cut to 100. At 200 or fewer nothing is
// offered.
int DailyBonus::TicketsToConvert(int tickets) {
  if (tickets > 1000) return std::clamp((tickets / 1000) * 10, 20, 100);
  if (tickets > 200) return std::clamp((tickets / 100) * 5, 10, 25);
  return 0;
}

bool DailyBonus::MonthlyOfferDue(const engine::DateTime& nowInstant, const engine::DateTime& lastInstant,
                                 bool offline) {
  if (offline) return false;
  // The calendar is the player's: the month and the day are read in device local time.
  const engine::DateTime now = nowInstant.ToLocalTime();
  const engine::DateTime last = lastInstant.ToLocalTime();
  // The offer follows the turn of the month: never twice in one calendar month. The year counts
  // too: October of one year is not October of the next.
  if (now.Year() == last.Year() && now.Month() == last.Month()) return false;
  if (now.Day() >= 5 && now.Day() <= 29) return false;
  return nowInstant.SecondsSince(lastInstant) > 26.0 * 86400.0;
}

// Hours are not wrapped into days: 3725 gives 01:02:05 and the full wait of 72000 gives 20:00:00.
std::string DailyBonus::ClockText(long long seconds) {
  if (seconds < 0) seconds = 0;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", seconds / 3600, (seconds / 60) % 60, seconds % 60);
  return buf;
}

std::string DailyBonus::ButtonTitle(const std::string& title) {
  // Code points, so a title in another script is measured as it reads.
  auto length = [](const std::string& t, size_t from, size_t to) {
    size_t n = 0;
    for (size_t i = from; i < to; ++i) n += (static_cast<unsigned char>(t[i]) & 0xC0) != 0x80;
    return n;
  };
  const size_t total = length(title, 0, title.size());
  if (total <= kButtonTitleLine || title.find('\n') != std::string::npos) return title;
  // The space nearest the middle splits it into two lines of about the same length.
  size_t best = std::string::npos, bestDiff = total;
  for (size_t i = 0; i < title.size(); ++i) {
    if (title[i] != ' ') continue;
    const size_t left = length(title, 0, i), right = total - left - 1;
    const size_t diff = left > right ? left - right : right - left;
    if (diff < bestDiff) {
      bestDiff = diff;
      best = i;
    }
  }
  if (best == std::string::npos) return title;
  return title.substr(0, best) + "\n" + title.substr(best + 1);
}

// The result has at least one field, even for empty text, and "live--5" gives "live", "" and "5".
// A hyphen inside a title would shift the fields after it.
std::vector<std::string> DailyBonus::SplitOffer(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    const size_t dash = text.find('-', start);
    fields.push_back(text.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
    if (dash == std::string::npos) break;
    start = dash + 1;
  }
  return fields;
}

void DailyBonus::Start() {
  curTime = TrustedNow();
  RememberMonthlyTexts();
  InvokeRepeating(&DailyBonus::GetTimeTrackerTime, 0.1, 3.0);
  // A first-time player has no stored time and reads the old default: the bonus is due at once.
  nextBonusTime = ServiceUtils::GetTime(kNextBonusKey);
  started_ = true;
  StartTick();
}

// Resumes the countdown when the screen is shown again. Before Start has run, nextBonusTime is not
// loaded yet and a tick would take the bonus as due, hence the started_ test.
void DailyBonus::OnEnable() {
  if (started_ && !isBonusActive && !tickRunning_) StartTick();
}

void DailyBonus::OnDisable() {
  // Tasks end with the component; a later show starts them again through the buttons or Start.
  StopTick();
  StopConfirmation();
}

void DailyBonus::GetTimeTrackerTime() {
  curTime = TrustedNow();

  if (!isBonusActive && !isPromptOn && GameState::isOfflinePlaying) {
    SetActive(beOnlineBtn, true);
    isPromptOn = true;
  } else {
    SetActive(beOnlineBtn, false);
    isPromptOn = false;
  }

  if (Offer::specialDayOfferDetails.starts_with("live") && CheckTimeSpanOfSpecialDayOffers())
    CheckSpecialDayOffer();
  else
    Offer::specialDayOfferDetails = "off";
}

bool DailyBonus::CheckTimeSpanOfSpecialDayOffers() {
  auto consumed = ServiceUtils::ReadKeepingZone(MDS::specialDayOfferConsumeAsStr);
  if (!consumed) {
    // The purchase time is unreadable: the offer is money for goods, so showing it again loses the
    // player nothing, while hiding it forever would. Put a readable default back.
    engine::Debug::LogWarning("DailyBonus: specialDayOfferConsumeAsStr \"" +
                              MDS::specialDayOfferConsumeAsStr +
                              "\" is not a date-time; treated as never bought");
    MDS::specialDayOfferConsumeAsStr = ServiceUtils::kDefaultTimeText;
    return true;
  }
  return curTime.SecondsSince(*consumed) >= kSpecialDayHoldBackHours * 3600.0;
}

void DailyBonus::CheckSpecialDayOffer() {
  const auto fields = SplitOffer(Offer::specialDayOfferDetails);
  if (fields.size() < 6 || !spDayOfferOpenBtn) return;
  if (auto* label = spDayOfferOpenBtn->GetComponentInChildren<engine::Text>(true))
    label->text = ButtonTitle(fields[1]);
  spDayOfferOpenBtn->SetActive(true);
}

void DailyBonus::StartTick() {
  // Ends a running countdown first; two of them would each add a second to curTime and the clock
  // would run double.
  StopTick();
  tickRunning_ = true;
  tickTask_ = StartCoroutine(UpdateCurTime());
}

void DailyBonus::StopTick() {
  if (tickRunning_) StopCoroutine(tickTask_);
  tickRunning_ = false;
}

engine::Task DailyBonus::UpdateCurTime() {
  while (true) {
    co_await engine::WaitForSecondsRealtime(1.0);
    // Keeps the label moving each second between the trusted readings, which replace this estimate
    // every three seconds.
    curTime = curTime.AddSeconds(1);
    if (CanActivateBonusNow()) {
      // Cleared before the task ends, so StopTick does not try to stop a finished coroutine and
      // OnEnable can start a new one later.
      tickRunning_ = false;
      if (!isBonusActive) SetupBonus();
      engine::Debug::Log("Bonus Stop countDown. Daily bonus is Active now");
      isBonusActive = true;
      co_return;
    }
    isBonusActive = false;
  }
}

void DailyBonus::RestartWaitWhenTooFarAhead() {
  // A next bonus further away than one whole wait was stored while the clock was ahead (a device
  // clock moved forward reaches the trusted time through an unreadable stored time or the
  // embedded cloud). Waiting for the clock to catch up could take months, so the wait starts
  // again from now, as the hourly bonus does, and is kept so that the next launch agrees.
  if (nextBonusTime.SecondsSince(curTime) <= countDownSeconds) return;
  engine::Debug::LogWarning(
      "DailyBonus: the next bonus lies more than one wait ahead; the wait restarts now");
  nextBonusTime = curTime.AddSeconds(countDownSeconds);
  engine::Prefs::SetString(kNextBonusKey, ServiceUtils::InstantText(nextBonusTime));
  engine::Prefs::Save();
}

bool DailyBonus::CanActivateBonusNow() {
  RestartWaitWhenTooFarAhead();
  const long long remaining = static_cast<long long>(nextBonusTime.SecondsSince(curTime));  // toward zero
  if (remaining >= 0) {
    if (ShowTimerText) ShowTimerText->text = ClockText(remaining);
    return false;
  }
  if (ShowTimerText) ShowTimerText->text = "00:00:00";
  SetActive(openToClaimBtn, true);
  SetActive(beOnlineBtn, false);
  return true;
}

// With enough tickets the draw waits for the player's answer on the exchange panel, otherwise it
// happens at once. Each ticket is worth two gems, so 450 tickets offer 20 for 40 gems.
void DailyBonus::SetupBonus() {
  contentsDrawn_ = false;
  if (CheckConversionPossibility()) {
    if (convertionMsgText)
      convertionMsgText->text =
          std::to_string(nTicketConv) + "  Tickets to  " + std::to_string(2 * nTicketConv) + "  Gems";
    SetActive(convertionPanel, true);
  } else {
    DoNotConvert();
  }
}

bool DailyBonus::CheckConversionPossibility() {
  nTicketConv = TicketsToConvert(MDS::nBingoTickets);
  return nTicketConv > 0;
}

void DailyBonus::ConvertTickets() {
  // Once per claimable bonus (a second tap finds nothing left to exchange), and never more
  // tickets than the player holds.
  if (nTicketConv > 0 && MDS::nBingoTickets >= nTicketConv) {
    MDS::nBingoTickets -= nTicketConv;
    MDS::nGems += 2 * nTicketConv;
  }
  nTicketConv = 0;
  DrawBonusContents();
  SetActive(convertionPanel, false);
}

void DailyBonus::DoNotConvert() {
  DrawBonusContents();
  SetActive(convertionPanel, false);
}

// Both only draw the contents; the exchange itself is done in ConvertTickets.
void DailyBonus::BonusWithConv() { DrawBonusContents(); }
void DailyBonus::BonusWithoutConv() { DrawBonusContents(); }

// Each call draws afresh and may change what the bonus holds; contentsDrawn_ tells ConsumeBonus
// that a draw has been made.
void DailyBonus::DrawBonusContents() {
  SetBonusGemTkt();
  SetBonusPwrKey();
  contentsDrawn_ = true;
}

void DailyBonus::SetBonusGemTkt() {
  nBonusGemTkt = 8;
  // Below 20 tickets the draw is skipped, so a player short of tickets gets tickets.
  isBonusGem = MDS::nBingoTickets >= 20 && engine::Random::Range(0, 3) == 2;
  // The image's own picture is the ticket; remember it so a later draw in the same visit can go
  // back to tickets.
  if (bonusGemTktImage) {
    if (!ticketSprite_) ticketSprite_ = bonusGemTktImage->sprite;
    bonusGemTktImage->sprite = isBonusGem && bonusGemSprite ? bonusGemSprite : ticketSprite_;
  }
  if (bonusGemText) bonusGemText->text = std::to_string(nBonusGemTkt);
}

void DailyBonus::SetBonusPwrKey() {
  nBonusPwrKey = 4;
  isBonusKey = engine::Random::Range(0, 2) == 1;
  if (bonusPwrKeyImage) {
    if (!powerSprite_) powerSprite_ = bonusPwrKeyImage->sprite;
    bonusPwrKeyImage->sprite = isBonusKey && bonusKeySprite ? bonusKeySprite : powerSprite_;
  }
  if (bonusPwrKeyText) bonusPwrKeyText->text = std::to_string(nBonusPwrKey);
}

// Only swaps the button for the panel; nothing is granted until ConsumeBonus.
void DailyBonus::OpenToClaim() {
  SetActive(openToClaimBtn, false);
  SetActive(bonusPanel, true);
}

void DailyBonus::BeOnline() { SetActive(noInternetPanel, true); }

void DailyBonus::ConsumeBonus() {
  SetActive(bonusPanel, false);
  // A second tap, or a tap before the bonus is due, must not grant it again.
  if (!isBonusActive) {
    engine::Debug::LogWarning("DailyBonus: the bonus is not claimable now; nothing granted");
    return;
  }
  if (!contentsDrawn_) DrawBonusContents();
  isBonusActive = false;
  contentsDrawn_ = false;
  if (isBonusGem)
    MDS::nGems += nBonusGemTkt;
  else
    MDS::nBingoTickets += nBonusGemTkt;
  if (isBonusKey)
    MDS::nKeys += nBonusPwrKey;
  else
    PowerupBar::AddAPowerupByPurchasing(nBonusPwrKey);
  engine::Debug::Log("ConsumeBonus......");
  SaveNextBonusTime();
  MDS::saveDataToPlayerPref(false);
  curTime = TrustedNow();
  StartTick();
  if (CheckSpecialOfferIAP()) ShowMonthlyOffer();
}

void DailyBonus::SaveNextBonusTime() {
  nextBonusTime = TrustedNow().AddSeconds(countDownSeconds);
  engine::Prefs::SetString(kNextBonusKey, ServiceUtils::InstantText(nextBonusTime));
  engine::Debug::Log("saved nextDailyBonustime: " + ServiceUtils::InstantText(nextBonusTime) +
                     "  curUtc: " + engine::DateTimeText::Write(TrustedNow()));
}

bool DailyBonus::CheckSpecialOfferIAP() {
  return MonthlyOfferDue(TrustedNow(), ServiceUtils::GetTime(kSpecialOfferKey), GameState::isOfflinePlaying);
}

void DailyBonus::SetLabel(engine::GameObject* root, const std::string& path, const std::string& text,
                          bool logTitle) {
  // A missing panel, path or Text leaves the screen as it is; logTitle only adds a log line saying
  // whether the label was found.
  engine::GameObject* obj = root ? root->Find(path) : nullptr;
  engine::Text* label = obj ? obj->GetComponent<engine::Text>() : nullptr;
  if (logTitle) engine::Debug::Log(label ? "offer title Text found." : "NOT found: offer title Text");
  if (label) label->text = text;
}

void DailyBonus::RememberMonthlyTexts() {
  if (!monthlyTexts_.empty()) return;
  for (const char* path : kOfferLabels) {
    engine::GameObject* obj = specialIapOfferPanel ? specialIapOfferPanel->Find(path) : nullptr;
    engine::Text* label = obj ? obj->GetComponent<engine::Text>() : nullptr;
    monthlyTexts_.push_back(label ? label->text : "");
  }
}

void DailyBonus::ShowMonthlyOffer() {
  // The panel is shared with the special-day offer: put the monthly offer's own texts back, and
  // make pack 200 stand for what this panel now shows.
  RememberMonthlyTexts();
  for (size_t i = 0; i < monthlyTexts_.size(); ++i)
    SetLabel(specialIapOfferPanel, kOfferLabels[i], monthlyTexts_[i], false);
  shownOffer_ = ShownOffer::Monthly;
  Offer::offer200Details = "off";
  SetActive(specialIapOfferPanel, true);
  SetActive(iapPanel, true);
}

void DailyBonus::OpenSpecialDayOfferPanel() {
  RememberMonthlyTexts();
  const auto fields = SplitOffer(Offer::specialDayOfferDetails);
  shownOffer_ = ShownOffer::SpecialDay;
  Offer::offer200Details = Offer::specialDayOfferDetails;
  if (fields.size() >= 6) {
    SetLabel(specialIapOfferPanel, "Panel/titleText", fields[1], true);
    SetLabel(specialIapOfferPanel, "Panel/BonusPanel/gemText", fields[2] + " gems", false);
    SetLabel(specialIapOfferPanel, "Panel/BonusPanel/pwrText", fields[3] + " power-ups", false);
    SetLabel(specialIapOfferPanel, "Panel/BonusPanel/priceText", "$" + fields[4] + "\nonly", false);
    SetLabel(specialIapOfferPanel, "Panel/BonusPanel/moreText", fields[5] + "%\nmore", false);
  }
  SetActive(specialIapOfferPanel, true);
  SetActive(iapPanel, true);
}

void DailyBonus::BuySpecialOffer() {
  IAPManager* shop = iapManager;
  if (!shop)
    if (auto* tagged = engine::GameObject::FindWithTag("iap")) shop = tagged->GetComponent<IAPManager>();
  if (!shop) {
    engine::Debug::LogWarning("DailyBonus: no shop on this screen; the offer cannot be bought");
    return;
  }
  // The wait starts only once a shop has been asked; without one it would poll for an answer
  // nobody will give.
  shop->BuyOffer(kOfferPack);
  CheckIapOfferConformation();
}

void DailyBonus::CheckIapOfferConformation() {
  // Only one wait may run: the first to see the purchase resets the ID to 0, and a second would go
  // on polling.
  StopConfirmation();
  confirmRunning_ = true;
  offerIapConfWaitingTask = StartCoroutine(CheckSpecialOfferIapSuccess());
}

void DailyBonus::StopConfirmation() {
  if (confirmRunning_) StopCoroutine(offerIapConfWaitingTask);
  confirmRunning_ = false;
}

engine::Task DailyBonus::CheckSpecialOfferIapSuccess() {
  while (true) {
    co_await engine::WaitForSecondsRealtime(1.0);
    if (IAPManager::offerPurchesedID == 0) {
      engine::Debug::Log("Special IAP: waiting for the conformation");
      continue;
    }
    if (IAPManager::offerPurchesedID == kOfferPack) {
      IAPManager::offerPurchesedID = 0;
      // What was bought is what this panel showed; the shop has granted it and recorded when.
      if (shownOffer_ == ShownOffer::SpecialDay) {
        Offer::specialDayOfferDetails = "off";
        SetActive(spDayOfferOpenBtn, false);
      }
      SetActive(specialIapSuccessPanel, true);
    }
    confirmRunning_ = false;
    co_return;
  }
}

void DailyBonus::CloseSpOffer() {
  SetActive(iapPanel, false);
  SetActive(specialIapOfferPanel, false);
  SetActive(specialIapSuccessPanel, false);
  // Closing the panel also gives up the wait, so a confirmation arriving later does not open the
  // success panel from here.
  StopConfirmation();
}

}  // namespace game
