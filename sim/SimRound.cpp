#include "sim/SimRound.h"

#include <algorithm>

#include "cloud/live/LiveReward.h"
#include "cloud/live/LiveRoomSettings.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "game/lobby/CollectionManager.h"
#include "game/player/MasterDataSaver.h"
#include "game/results/BetTicketPerCard.h"
#include "game/results/CardSceneController.h"
#include "game/results/Summary.h"
#include "game/rewards/Offer.h"
#include "game/round/AutoDaubManager.h"
#include "game/round/CallListGenerator.h"
#include "game/round/EconomyController.h"
#include "game/round/GameController.h"
#include "game/round/OnlinePlayers.h"
#include "game/round/PowerupBar.h"
#include "game/session/GameState.h"
#include "game/session/Settings.h"
#include "sim/SimShop.h"

namespace sim {

using game::GameController;
using game::Summary;

namespace {
constexpr int kExtraBallsPerPurchase = GameController::kExtraBallsPerPurchase;
// GameController::extraBallCost, unless a what-if run prices extra balls otherwise.
int ExtraBallCost() {
  return game::EconomyController::whatIf ? game::EconomyController::whatIf->extraBallCost : 10;
}
constexpr int kNoFrame = 1 << 30;

double D() { return GameController::durationPerBallCall; }

int PowerupStock() {
  return GameController::singleDaub + GameController::doubleDaub + GameController::treasureChest +
         GameController::gemBoost + GameController::instantBingo;
}
}  // namespace

SimRound::SimRound(double startTime, double frameSeconds) : clock_(startTime, frameSeconds) {
  ballSteps_.reserve(32);
  checks_.reserve(64);
  extraBallList_.reserve(64);
}

SimRound::~SimRound() = default;

RoundSheet SimRound::Play(const RoundChoices& choices, bool dealt) {
  choices_ = choices;
  nCards_ = std::clamp(choices.cards, 1, 8);
  if (!dealt) EnterCardSelection(choices);

  // The round controller's creation: its own copies of the lists.
  GameController::callList.assign(game::CallListGenerator::callList.begin(),
                                  game::CallListGenerator::callList.end());
  extraBallList_.assign(game::CallListGenerator::offCallList.begin(),
                        game::CallListGenerator::offCallList.end());
  extraBallIndex_ = 0;
  GameController::isExtraBallTaken = false;
  GameController::ballCalledIndex = 0;
  // A city-tour round settles its collection items now, when there is a collections service.
  if (choices.cityTour && game::CollectionManager::Instance)
    game::CollectionManager::Instance->AssignItemsToCollect(nCards_, choices.ticketsPerCard);

  frame_ = 0;
  order_ = 0;
  call_ = {};
  crowdFrame_ = coolFrame_ = 0;
  ballSteps_.clear();
  checks_.clear();
  offerOpen_ = declined_ = ended_ = false;
  purchases_ = 0;
  paidPowerups_ = freePowerups_ = 0;
  roundStart_ = clock_.At(0);

  StartRound();
  // At the end of the second frame the round controller hands the items to the cards in shuffled
  // order, one each (nothing else happens that early in a round).
  if (choices.cityTour && game::CollectionManager::Instance) {
    const std::string items = game::CollectionManager::Instance->ItemsToCollect;
    const std::vector<int> order = game::CallListGenerator::GenerateAndShuffleList(nCards_);
    for (size_t i = 0; i < items.size() && i < order.size(); ++i)
      cards_[static_cast<size_t>(order[i])]._collectionItem.assign(1, items[i]);
  }

  while (!ended_) {
    const int next = NextFrame();
    if (next >= kNoFrame) break;  // nothing left to happen: cannot be, the call chain ends the round
    RunFrame(next);
    if (ended_) break;
    // The player's taps before the next frame.
    if (offerOpen_) {
      if (purchases_ < choices_.extraBallPurchases && game::MasterDataSaver::nGems >= ExtraBallCost() &&
          !Summary::isGameOver)
        PlayExtraBalls();
      else
        SkipExtraBalls();
    }
    if (choices_.usePowerups) ConsumePowerup();
  }
  endTime_ = now_;
  // A live room pays its winning cards by its own rule, as the cloud grants it.
  if (choices_.liveCards && !choices_.cityTour) {
    const int payout =
        choices_.livePayout > 0 ? choices_.livePayout : cloud::LiveRoomSettings{}.winningCardPayout;
    Summary::nBingoTickets = 0;
    for (int i = 0; i < nCards_; ++i)
      Summary::nBingoTickets +=
          cloud::LiveReward::ForCard(cards_[static_cast<size_t>(i)].placings, Summary::cardCost, payout)
              .tickets;
  }

  // The results screen: chests first when there are any, then the submission.
  beforeChests_ = RoundSheet::FromSummary();
  keysBought_ = gemsForKeys_ = 0;
  if (Summary::CheckForTreasureChest()) {
    if (choices_.openChests) {
      // The shop's smallest key pack that opens every chest, while gems last.
      const int missing = Summary::nTreasureChest - game::MasterDataSaver::nKeys;
      if (choices_.buyKeys && missing > 0) {
        if (const int pack = SimShop::KeyPackFor(missing, game::MasterDataSaver::nGems)) {
          gemsForKeys_ = SimShop::KeyPackCost(pack);
          keysBought_ = pack;
          game::MasterDataSaver::nGems -= gemsForKeys_;
          game::MasterDataSaver::nKeys += pack;
        }
      }
      Summary::OpenTreasureChest();
    }
    afterChests_ = RoundSheet::FromSummary();
    Summary::SubmitFinalScore();
  } else {
    afterChests_ = beforeChests_;
    afterChests_.nTreasureOpening = 0;  // the sheet keeps the count of an earlier round's chests
  }
  RoundSheet sheet = RoundSheet::FromSummary();
  sheet.extraBallPurchases = purchases_;
  sheet.ballsCalled = GameController::ballCalledIndex;
  return sheet;
}

void SimRound::EnterCardSelection(const RoundChoices& choices) {
  const int cards = std::clamp(choices.cards, 1, 8);
  // Opening card selection deals the round and clears the sheet and the round's items...
  game::CallListGenerator::MakeCallList();
  Summary::ResetSummary();
  if (game::CollectionManager::Instance) {
    game::CollectionManager::Instance->ResetRoundCollection();
    if (choices.cityTour) game::CollectionManager::Instance->CheckCurrentRoom();
  }
  // ...and choosing the cards sets their cost, the time per ball and the auto-daub cards.
  Summary::SetCardCost(cards, choices.ticketsPerCard);
  game::CardSceneController::noOfCardSelected = cards;
  game::BetTicketPerCard::nTicketPerCard = choices.ticketsPerCard;
  game::AutoDaubManager::toAutoDaub = choices.autoDaubCards;
  game::GameState::RoomType = choices.cityTour ? game::RoomTypes::Voyara : game::RoomTypes::None;
  GameController::durationPerBallCall =
      game::Settings::BallCallDurationForNewRound(cards, choices.ballCallSpeed);
}

void SimRound::StartRound() {
  // The screen's first frame, its components started in scene order: the round controller, the
  // crowd, the power-up bar, then the cards.
  frame_ = 1;
  now_ = clock_.At(1);
  engine::Time::time = now_;

  GameController::ballCalledIndex = 0;
  GameController::isBallCalling = true;
  StartCallStep(0.5 * D());
  // The crowd hears of the round's start before its own start has run.
  ballSteps_.push_back({MakeStep(now_ + engine::Random::Range(1.0f, 3.0f)), 25});

  players_ = std::make_unique<game::OnlinePlayers>();
  players_->myName = engine::Prefs::GetString("displayName", "Player");
  if (players_->myName.empty()) players_->myName = "Player";
  players_->SetupCrowd(choices_.utcHour);

  bar_ = std::make_unique<game::PowerupBar>();
  bar_->SetupPowerupBar();

  for (int i = 0; i < nCards_; ++i) {
    SimCard& card = cards_[static_cast<size_t>(i)];
    card.players = players_.get();
    card.cardID = i + 1;
    card.isCardBingoed = false;
    // The game's rule: the last `autoDaubCards` cards auto-daub.
    card.isCardAutoDaubing = !choices_.idleManualCards || nCards_ - card.cardID < choices_.autoDaubCards;
    card._collectionItem.clear();
    card.placings.clear();
    if (choices_.liveCards) {
      card.DealAtRandom();
    } else {
      card.GenerateNumbers();
    }
    card.ResetCard();
    card.ApplyPowerup(game::PowerUp::TreasureChest);
    card.ApplyPowerup(game::PowerUp::Key);
    card.ApplyPowerup(game::PowerUp::Gem);
  }
}

void SimRound::StartCallStep(double wait, CallStep kind) {
  // A new step is a new timed task, run after those started before it; the wait after the
  // round's last win is the same task waiting again, so it keeps its place.
  const int order = kind == CallStep::EndWait ? call_.order : order_;
  call_ = MakeStep(now_ + wait);
  if (kind == CallStep::EndWait) {
    call_.order = order;
    --order_;
  }
  callDue_ = now_ + wait;
  callKind_ = kind;
}

SimRound::TimedStep SimRound::MakeStep(double until) {
  return {until, frame_, order_++, true, clock_.FirstReaching(until, frame_)};
}

void SimRound::CallABall() {
  auto& list = GameController::callList;
  const int n = list[static_cast<size_t>(GameController::ballCalledIndex)];
  GameController::ballCalledIndex += 1;
  const int total = static_cast<int>(list.size());
  if (GameController::ballCalledIndex < game::CallListGenerator::nBallCall)
    ballSteps_.push_back(
        {MakeStep(now_ + engine::Random::Range(1.0f, 3.0f)), total - GameController::ballCalledIndex});
  for (int i = 0; i < nCards_; ++i) {
    SimCard& card = cards_[static_cast<size_t>(i)];
    if (!card.isCardAutoDaubing || card.isCardBingoed) continue;
    if (card.DaubCalledNumber(n)) bar_->IncreasePowerupBarCompletion();
    card.CheckAutoBingo();
  }
}

void SimRound::RunCallStep() {
  if (callKind_ == CallStep::EndWait) {
    EndRound();
    return;
  }
  if (GameController::isBallCalling && !Summary::isGameOver) {
    if (GameController::ballCalledIndex < static_cast<int>(GameController::callList.size())) {
      CallABall();
      const double late = std::max(0.0, now_ - callDue_);
      StartCallStep(std::max(0.0, GameController::durationPerBallCall - late));
    } else {
      ShowExtraBallPanel();
    }
    return;
  }
  if (Summary::IsAllCardsBingoed()) {
    StartCallStep(0.7 * D(), CallStep::EndWait);
    return;
  }
  EndRound();
}

void SimRound::ShowExtraBallPanel() {
  GameController::isBallCalling = false;
  declined_ = false;
  const bool offer = !choices_.cityTour &&
                     extraBallIndex_ + kExtraBallsPerPurchase < static_cast<int>(extraBallList_.size()) &&
                     GameController::ballCalledIndex - extraBallIndex_ == game::CallListGenerator::nBallCall;
  if (!offer) {
    SkipExtraBalls();
    return;
  }
  offerOpen_ = true;
}

void SimRound::PlayExtraBalls() {
  if (ended_ || GameController::isBallCalling || declined_ || !offerOpen_) return;
  if (Summary::isGameOver) {
    SkipExtraBalls();
    return;
  }
  const int from = extraBallIndex_;
  const int to = std::min(from + kExtraBallsPerPurchase, static_cast<int>(extraBallList_.size()));
  GameController::callList.insert(GameController::callList.end(), extraBallList_.begin() + from,
                                  extraBallList_.begin() + to);
  extraBallIndex_ = to;
  GameController::isExtraBallTaken = true;
  offerOpen_ = false;
  game::MasterDataSaver::nGems -= ExtraBallCost();
  game::MasterDataSaver::saveDataToPlayerPref(false);
  GameController::isBallCalling = true;
  ++purchases_;
  StartCallStep(0.5 * D());
}

void SimRound::SkipExtraBalls() {
  if (ended_ || GameController::isBallCalling || declined_) return;
  declined_ = true;
  offerOpen_ = false;
  if (extraBallIndex_ > kExtraBallsPerPurchase - 1)
    for (int i = 0; i < nCards_; ++i) cards_[static_cast<size_t>(i)].CheckAutoBingo();
  StartCallStep(D() >= 5 ? 0.75 * D() : 3.0);
}

void SimRound::ConsumePowerup() {
  game::PowerupBar& bar = *bar_;
  if (!bar.isActivePowerupBar || bar.isCooling || Summary::isGameOver) return;
  if (bar.activePowerup == game::PowerUp::None) return;  // the bar only shows its notice
  for (int i = 0; i < nCards_; ++i) {
    SimCard& card = cards_[static_cast<size_t>(i)];
    // The card checks for a pattern a moment later, as its screen schedules it.
    if (card.ApplyPowerup(bar.activePowerup) && card.isCardAutoDaubing)
      checks_.push_back({now_ + card.cardID / 10.0, frame_, i, true,
                         clock_.FirstReaching(now_ + card.cardID / 10.0, frame_)});
  }
  // A use the stock does not pay for is free: the power-up offer runs, or the bag it filled
  // outlasted it.
  const int stockBefore = PowerupStock();
  game::PowerupBar::DecreasePowerup(bar.activePowerup);
  if (PowerupStock() < stockBefore)
    paidPowerups_ += stockBefore - PowerupStock();
  else
    freePowerups_ += 1;
  bar.startTime = engine::Time::time;
  bar.endTime = bar.startTime + bar.coolDuration;
  bar.isCooling = true;
}

void SimRound::EndRound() {
  if (ended_) return;
  ended_ = true;
  call_.active = false;
  Summary::SetGameOver();
}

int SimRound::NextFrame() {
  int next = kNoFrame;
  if (call_.active) next = std::min(next, call_.fireFrame);
  for (const BallStep& s : ballSteps_)
    if (s.active) next = std::min(next, s.fireFrame);
  // The crowd's next bingo and the end of the cool-down move only when they happen; their frames
  // are looked up again only then.
  const game::OnlinePlayers& crowd = *players_;
  if (!crowd.isTimeDurationListEmpty && crowd.bingoLeft >= 0) {
    const double until = crowd.waitingTimeStartAt + crowd.currentWaitingDuration;
    if (until != crowdUntil_ || crowdFrame_ <= frame_) {
      crowdUntil_ = until;
      crowdFrame_ = clock_.FirstReaching(until, frame_);
    }
    next = std::min(next, crowdFrame_);
  }
  const game::PowerupBar& bar = *bar_;
  if (bar.isCooling) {
    const double end = bar.endTime;
    if (end != coolEnd_ || coolFrame_ <= frame_) {
      coolEnd_ = end;
      coolFrame_ = clock_.FirstWhere([end](double t) { return end - t < 0.05; }, end, frame_);
    }
    next = std::min(next, coolFrame_);
  }
  for (const AutoBingoCheck& c : checks_)
    if (c.active) next = std::min(next, c.fireFrame);
  return next;
}

void SimRound::RunFrame(int frame) {
  frame_ = frame;
  now_ = clock_.At(frame);
  engine::Time::time = now_;
  // The trusted clock's tick ends the power-up offer once its time is up.
  if (game::Offer::isOfferPowerupActive && now_ - roundStart_ >= choices_.powerupOfferLeft)
    game::Offer::isOfferPowerupActive = false;

  // Updates: the crowd, then the power-up bar.
  game::OnlinePlayers& crowd = *players_;
  if (!crowd.isTimeDurationListEmpty && crowd.bingoLeft >= 0 &&
      !(now_ < crowd.waitingTimeStartAt + crowd.currentWaitingDuration))
    crowd.Update();
  if (bar_->isCooling && bar_->endTime - now_ < 0.05) bar_->Update();

  // Timed tasks due now, in the order they were started.
  int dueCall = -1;
  std::array<int, 64> due;  // filled up to nDue
  int nDue = 0;
  auto isDue = [this](const TimedStep& s) { return s.active && s.setFrame < frame_ && now_ >= s.until; };
  if (isDue(call_)) dueCall = call_.order;
  for (size_t i = 0; i < ballSteps_.size() && nDue < static_cast<int>(due.size()); ++i)
    if (isDue(ballSteps_[i])) due[static_cast<size_t>(nDue++)] = static_cast<int>(i);
  // Ball steps were started in order, so only the call step needs placing among them.
  bool callRun = dueCall < 0;
  for (int k = 0; k < nDue; ++k) {
    const size_t index = static_cast<size_t>(due[static_cast<size_t>(k)]);
    if (!callRun && dueCall < ballSteps_[index].order) {
      callRun = true;
      call_.active = false;
      RunCallStep();  // may start ball steps of its own: look the due one up again
    }
    ballSteps_[index].active = false;
    crowd.ScheduleForBallLeft(ballSteps_[index].ballLeft);
  }
  if (!callRun) {
    call_.active = false;
    RunCallStep();
  }

  // Scheduled calls: the cards' checks after a power-up.
  for (AutoBingoCheck& c : checks_) {
    if (!c.active || c.setFrame >= frame_ || now_ < c.due) continue;
    c.active = false;
    cards_[static_cast<size_t>(c.card)].CheckAutoBingo();
  }
  std::erase_if(ballSteps_, [](const BallStep& s) { return !s.active; });
  std::erase_if(checks_, [](const AutoBingoCheck& c) { return !c.active; });
}

}  // namespace sim
