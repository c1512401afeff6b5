/*
 * Fills the panel of players and bingo places beside the cards. In an ordinary round the opponents
 * are simulated: Start sizes the crowd by the UTC hour, UpdateBallLeft starts a delayed task per
 * call, certain ball counts add a batch of waiting times to timeDurationList, and Update uses
 * these up, placing one opponent at a time. In a live round no batches are made and
 * ShowLiveStandings lists the places it is given. Both ways, and the player's own bingos, advance
 * the same place counter, _bingoPlacedIndx.
 */
#include "game/round/OnlinePlayers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Clock.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Text.h"
#include "game/backend/BackendServiceApi.h"
#include "game/live/LiveRound.h"
#include "game/results/Summary.h"
#include "game/round/CallListGenerator.h"
#include "game/round/GameController.h"
#include "game/session/GameState.h"

namespace game {

namespace {

// Also stands for "no usable name": leaderboard names equal to it are dropped, and
// GetNextOpponentName treats it as a failed pick.
constexpr const char* kDefaultName = "Player";

void Show(engine::GameObject* obj, bool shown) {
  if (obj) obj->SetActive(shown);
}

void SetText(engine::Text* label, const std::string& text) {
  if (label) label->text = text;
}

}  // namespace

const std::vector<std::string>& OnlinePlayers::CommonPlayerNames() {
  // Made-up display names, mostly a first name alone as people type them; "Emma" really is
  // there twice, as it would be in a crowd this size.
  static const std::vector<std::string> names = {
      "Emma",        "Liam",         "Olivia",       "Noah",          "Ava",          "Mia",
      "Lucas",       "Sophie",       "Ethan",        "Grace",         "Chloe",        "Mason",
      "Ella",        "Leo",          "Zoe",          "Ruby",          "Oscar",        "Isla",
      "Jack",        "Lily",         "Henry",        "Nora",          "Amelia",       "Owen",
      "Hazel",       "Caleb",        "Ivy",          "Julian",        "Stella",       "Finn",
      "Clara",       "Miles",        "Alice",        "Rosa",          "Hugo",         "Nina",
      "Felix",       "Maya",         "Theo",         "Elena",         "Kai",          "Lena",
      "Dora",        "Abby",         "Emma",         "Maria Lopez",   "James Carter", "Anna Novak",
      "Peter Hill",  "Sara Khan",    "David Brooks", "Linda Moore",   "Tom Becker",   "Julia Rossi",
      "Marco Silva", "Helen Ward",   "Omar Haddad",  "Rita Fischer",  "Sam Porter",   "Kate Dawson",
      "Paul Young",  "Lucy Grant",   "Ben Foster",   "Irene Costa",   "Victor Hale",  "Diana Price",
      "Martin Ruiz", "Carla Mendes", "George Lane",  "Nadia Petrova", "Alan Reed",    "Molly Shaw",
      "Eric Olsen",  "Joanna Kerr"};
  return names;
}

OnlinePlayers::OnlinePlayers() : _commonPlayers(CommonPlayerNames()) {}

void OnlinePlayers::Start() {
  myName = engine::Prefs::GetString("displayName", kDefaultName);
  // The default above covers a missing key; this covers a name stored as empty text.
  if (myName.empty()) myName = kDefaultName;
  if (GameState::isOfflinePlaying) {
    Show(OfflineMsgPanel, true);
    Show(OnlinePanel, false);
  } else {
    Show(OfflineMsgPanel, false);
    Show(OnlinePanel, true);
    Invoke(&OnlinePlayers::TakeLeaderboardNames, 2.0);
  }
  SetupCrowd(engine::Clock::NowUtc().Hour());
  // Comes after the offline choice and SetupCrowd, so a live round shows the online panel even
  // when the offline flag is set. The simulated counts stay on the labels until the first
  // standings replace them.
  live = LiveRound::active;
  if (live) {
    if (myPlayerId.empty()) myPlayerId = LiveRound::MyPlayerId();
    Show(OfflineMsgPanel, false);
    Show(OnlinePanel, true);
    SetText(cardCaption, "BINGOS LEFT");
  }
}

void OnlinePlayers::ShowLiveStandings(const std::vector<cloud::LiveStanding>& entries, int realPlayers,
                                      int roomSize, int bingosLeft) {
  livePlayers = realPlayers;
  players = roomSize;
  bingoLeft = bingosLeft;
  SetText(playerText, std::to_string(roomSize));
  SetText(cardText, std::to_string(bingosLeft));
  SetText(playerCaption, "PLAYERS (" + std::to_string(realPlayers) + " LIVE)");
  for (const cloud::LiveStanding& standing : entries) {
    // The highest place listed so far marks what is already on the panel, so the same standings
    // can be passed in repeatedly without doubling rows. This relies on ascending order: if place
    // 3 came before place 2, place 2 would be skipped for good.
    if (standing.placing <= _bingoPlacedIndx) continue;
    _bingoPlacedIndx = standing.placing;
    if (standing.real)
      engine::Debug::Log("Live placing " + std::to_string(standing.placing) + ": " + standing.displayName +
                         (standing.playerId == myPlayerId ? " (you)" : ""));
    if (!standing.real) {
      ListEntry(standing.placing, GetNextOpponentName());
    } else if (!myPlayerId.empty() && standing.playerId == myPlayerId) {
      // The player's own row is marked by its colour; its name keeps the room.
      ListEntry(standing.placing, myName + "(you)");
    } else {
      ListEntry(standing.placing, standing.displayName.empty() ? kDefaultName : standing.displayName, true);
    }
  }
}

int OnlinePlayers::PlayersForHour(int utcHour) {
  struct Band {
    int lastHour, from, to;
  };
  static constexpr Band kBands[] = {{3, 40, 55},  {5, 25, 35},  {11, 16, 27},
                                    {17, 25, 35}, {19, 35, 45}, {23, 40, 55}};
  // The first band whose last hour is not yet past wins, so the bands must stay in ascending
  // order. Hour 4 fails the band ending at 3 and takes the next, giving 25 to 34 players, as the
  // upper bound is exclusive.
  for (const Band& band : kBands)
    if (utcHour <= band.lastHour) return engine::Random::Range(band.from, band.to);
  return engine::Random::Range(40, 55);
}

void OnlinePlayers::SetupCrowd(int utcHour) {
  engine::Debug::Log("Current hour utc: " + std::to_string(utcHour));
  players = PlayersForHour(utcHour);
  cards = engine::Random::Range(5 * players, static_cast<int>(std::floor(6.5 * players)));
  // The floor of 21 matters for small crowds. With 16 players and 80 cards, a fifth is 16, so the
  // pool is drawn from 21 up to but not including 28; with 200 cards it is drawn from 40 up to 70.
  const int poolFrom = std::max(21, static_cast<int>(0.2 * cards));
  bingoLeft = engine::Random::Range(poolFrom, static_cast<int>(0.35 * cards));
  // Fixed from the starting pool, so the batch sizes do not shrink as bingoLeft falls during the
  // round.
  oneOfEightOfBingoLeft = static_cast<float>(bingoLeft) * 0.125f;
  SetText(playerText, std::to_string(players));
  SetText(cardText, std::to_string(cards));
  timeDurationList.clear();
  isTimeDurationListEmpty = true;
}

void OnlinePlayers::UpdateBallLeft(int TotalBalls, int curIndx) {
  SetText(ballLeftText, std::to_string(TotalBalls - curIndx));
  if (live) {
    if (curIndx == 4) TakeLeaderboardNames();
    return;
  }
  // Calls 1 to 24 schedule opponents. The 25th does nothing here, and the 26th, the first extra
  // ball, switches to the extra-time panel.
  if (curIndx < CallListGenerator::nBallCall) {
    StartCoroutine(BallTask(TotalBalls - curIndx));
  } else if (curIndx == CallListGenerator::nBallCall + 1) {
    Show(ExtraTimePlayingPanel, true);
    CancelInvoke();
  }
  if (curIndx == 4 && !GameState::isOfflinePlaying) TakeLeaderboardNames();
}

engine::Task OnlinePlayers::BallTask(int ballLeft) {
  // The random delay keeps opponents' bingos from starting in step with the call. ballLeft was
  // fixed at the call, so a later ball does not change which batch this task adds.
  co_await engine::WaitForSeconds(engine::Random::Range(1.0f, 3.0f));
  ScheduleForBallLeft(ballLeft);
}

// Spreads the opponents' bingos over the round, with larger batches towards the end. For a pool of
// 40 an eighth is 5: 5 bingos are queued at 15 balls left, 10 at 10 and 15 at 5. At 2 balls left
// the batch is sized by bingoLeft as it stands then.
void OnlinePlayers::ScheduleForBallLeft(int ballLeft) {
  const float eighth = oneOfEightOfBingoLeft;
  switch (ballLeft) {
    case 17:
    case 16:
      // An early trickle, by chance, for some rounds only.
      if (isTimeDurationListEmpty && engine::Random::Range(0, 3) == 2)
        SplitTimeDuration(static_cast<int>(std::ceil(0.5f * eighth)), ballLeft - 15);
      break;
    case 15:
      SplitTimeDuration(static_cast<int>(eighth), 5);
      break;
    case 10:
      SplitTimeDuration(static_cast<int>(2 * eighth), 5);
      break;
    case 5:
      SplitTimeDuration(static_cast<int>(3 * eighth), 3);
      break;
    case 2:
      SplitTimeDuration(bingoLeft, 2);
      break;
    default:
      break;
  }
}

void OnlinePlayers::SplitTimeDuration(int nBingos, int nBalls) {
  if (nBingos <= 0 || nBalls <= 0) return;
  // The average gap that fits nBingos into the time of nBalls. Gaps are made in pairs, m - r and m
  // + r, which add up to 2m, so the batch looks irregular yet keeps its total length. With 4
  // seconds per ball, 5 bingos over 5 balls give m = 4: two pairs and a single 4, 20 seconds in
  // all.
  const float m =
      GameController::durationPerBallCall * static_cast<float>(nBalls) / static_cast<float>(nBingos);
  for (int i = 0; i < nBingos / 2; ++i) {
    const float r = engine::Random::Range(0.01f, m);
    timeDurationList.push_back(m - r);
    timeDurationList.push_back(m + r);
  }
  if (nBingos % 2 == 1) timeDurationList.push_back(m);
  if (!timeDurationList.empty()) isTimeDurationListEmpty = false;
}

void OnlinePlayers::Update() {
  if (isTimeDurationListEmpty || bingoLeft < 0) return;
  const double now = engine::Time::time;
  if (now < waitingTimeStartAt + currentWaitingDuration) return;
  waitingTimeStartAt = now;
  PlaceOpponentBingo();
  // The flag is set only when a placement finds the list empty, so the last gap taken is still
  // waited out before Update goes idle.
  if (timeDurationList.empty()) {
    isTimeDurationListEmpty = true;
    return;
  }
  currentWaitingDuration = timeDurationList.front();
  timeDurationList.erase(timeDurationList.begin());
}

void OnlinePlayers::PlaceOpponentBingo() {
  bingoLeft -= 1;
  _bingoPlacedIndx += 1;
  ListEntry(_bingoPlacedIndx, GetNextOpponentName());
}

// Each bingo takes the next place from the shared counter: after three placed bingos, two more get
// 4 and 5. The places are recorded for the summary even after an extra-ball purchase, when no row
// is added to the panel.
void OnlinePlayers::PlayerGotBingo(int noOfBingos) {
  for (int i = 0; i < noOfBingos; ++i) {
    _bingoPlacedIndx += 1;
    Summary::bingoedPositions.push_back(_bingoPlacedIndx);
    if (!GameController::isExtraBallTaken) ListEntry(_bingoPlacedIndx, myName + "(you)");
  }
}

void OnlinePlayers::ListEntry(int place, const std::string& name, bool real) {
  // The counter has already moved on to the new entry, so with places 1 to 7 listed, place 8
  // removes the first row.
  if (_bingoPlacedIndx > 7 && !_entries.empty()) {
    // Several entries can be listed in one frame (a card with three patterns), so the oldest is
    // tracked here rather than read back from the panel, where a destroyed one lingers a frame.
    if (engine::GameObject* oldest = _entries.front().get()) engine::Destroy(oldest);
    _entries.pop_front();
  }
  if (!parentPanel || !entryTemplate) return;
  engine::GameObject* entry = engine::Instantiate(entryTemplate, parentPanel);
  if (!entry) return;
  if (engine::GameObject* pos = entry->Find("PositionText"))
    if (auto* label = pos->GetComponent<engine::Text>()) label->text = std::to_string(place);
  if (engine::GameObject* who = entry->Find("NameText"))
    if (auto* label = who->GetComponent<engine::Text>()) label->text = name;
  if (engine::GameObject* tag = entry->Find(kLiveTag)) tag->SetActive(real);
  _entries.emplace_back(entry);
}

std::string OnlinePlayers::GetNextOpponentName() {
  const int a = engine::Random::Range(0, 4);
  const int known = static_cast<int>(_curLBPlayers.size());
  std::string candidate = kDefaultName;
  // The chance of a leaderboard name grows with how many are known: fewer than 10 are never used,
  // 25 give known / 10 = 2 and so a half chance, and 40 or more are always tried.
  if (known >= 1 && a < known / 10)
    candidate = _curLBPlayers[static_cast<size_t>(engine::Random::Range(0, known))];
  // The player's own name is refused too, so that a leaderboard pick does not look like the
  // player's own bingo.
  if (candidate != myName && candidate != kDefaultName) return candidate;
  if (_commonPlayers.empty()) return kDefaultName;
  return _commonPlayers[static_cast<size_t>(
      engine::Random::Range(0, static_cast<int>(_commonPlayers.size())))];
}

void OnlinePlayers::TakeLeaderboardNames() {
  std::vector<std::string> names;
  for (std::string& name : GetLeaderboardNames())
    if (!name.empty() && name != kDefaultName) names.push_back(std::move(name));
  // An empty answer keeps the names from an earlier fetch.
  if (!names.empty()) _curLBPlayers = std::move(names);
}

// The display names seen on the leaderboards, as the backend facade keeps them; without a
// facade (no game cloud in this run) there are none and the opponents keep the fixed names.
std::vector<std::string> OnlinePlayers::GetLeaderboardNames() {
  if (!BackendServiceApi::Instance) {
    engine::Debug::Log("OnlinePlayers: no game cloud connected, no leaderboard names");
    return {};
  }
  return BackendServiceApi::Instance->GetLBPlayers();
}

int OnlinePlayers::GetCurrentTimeVal() {
  const engine::DateTime now = engine::Clock::NowUtc();
  // Minutes since midnight UTC, held at 1300 from 21:40 on: 10:30 gives 630 and 23:05 gives 1300
  // instead of 1385.
  return std::min(now.Hour() * 60 + now.Minute(), 1300);
}

}  // namespace game
