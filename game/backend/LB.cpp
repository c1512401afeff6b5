/*
 * Runs the leaderboard panel: it shows the board, the round's points and the time left in the UTC
 * day, and sends the points to the cloud. Initialize resends any amount preserved from earlier
 * failures and shows a board, while AddScoreToLB sends the current round. Both sends run in
 * SendStat, which retries, keeps the preserved total in the preferences correct and asks for a
 * fresh board after success. Board answers end in PopulateLB, which also makes the buttons usable
 * again, and they check alive_ first because they can arrive after the panel is gone.
 */
#include "game/backend/LB.h"

#include "cloud/client/Client.h"
#include "engine/core/Debug.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/backend/BackendServiceApi.h"
#include "game/backend/CloudService.h"
#include "game/player/BackendSync.h"
#include "game/results/Summary.h"
#include "game/rewards/TimeTracker.h"

namespace game {

namespace {

constexpr const char* kStat = "BingoPoints";
constexpr int kRows = 7;
// Times are in microseconds. A day is 86,400,000,000 of them, too many for 32 bits, hence int64_t.
constexpr int64_t kMinute = 60LL * 1'000'000;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kDay = 24 * kHour;

// A missing row, child or Text is skipped, so a row template may leave out some of the labels.
void SetLabel(engine::GameObject* row, const char* name, const std::string& text) {
  if (!row) return;
  if (engine::GameObject* child = row->Find(name))
    if (auto* label = child->GetComponent<engine::Text>()) label->text = text;
}

}  // namespace

void LB::Start() {
  Initialize();
  InvokeRepeating(&LB::SetRemainingTime, 0.2, 5);
}

void LB::Initialize() {
  // Must come before the board is requested: a cached board is delivered within that call, and
  // PopulateLB then enables the button again.
  if (refreshBtn) refreshBtn->interactable = false;
  const int preserved = engine::Prefs::GetInt(kPreservedKey, 0);
  if (preserved > 0) {
    // The stored amount is counted in the store already.
    StartCoroutine(SendStat(kStat, preserved, 0, true));
  } else if (preserved < 0) {
    engine::Debug::LogWarning("LB: unreadable preserved points, dropped");
    engine::Prefs::SetInt(kPreservedKey, 0);
  }
  if (BackendServiceApi* api = BackendServiceApi::Instance) {
    std::weak_ptr<bool> alive = alive_;
    api->GetOldLBBingoPoints(kStat, kRows, [this, alive](const cloud::Leaderboard& board) {
      if (!alive.expired()) PopulateLB(board);
    });
  }
  // This copy is what AddScoreToLB sends later, so the amount sent is the amount shown.
  _curPoints = Summary::GetPoints();
  if (bingosText) bingosText->text = std::to_string(Summary::nBingo);
  if (pointsText) pointsText->text = std::to_string(_curPoints);
}

// Counts down to the next UTC midnight. At 18:15 there are 5 h 45 min left, giving "5 Hours 45
// Minutes"; at midnight itself a full 24 hours remain. One microsecond before 1970 the floor gives
// the start of the previous day, so 1 microsecond is left and not a negative time.
std::string LB::RemainingTimeText(const engine::DateTime& nowUtc) {
  const int64_t now = nowUtc.UnixMicros();
  // Floor to the day also before 1970, so the end is always the next midnight.
  int64_t dayStart = now - ((now % kDay) + kDay) % kDay;
  const int64_t left = dayStart + kDay - now;
  // The last minute, including exactly 60 seconds, shows this text instead of a countdown that
  // would reach zero.
  if (left <= kMinute) return "Leaderboard Updating...";
  const int64_t hours = left / kHour;
  const int64_t minutes = (left % kHour) / kMinute;
  return std::to_string(hours) + (left > kHour ? " Hours " : " Hour ") + std::to_string(minutes) + " Minutes";
}

void LB::SetRemainingTime() {
  if (timeRemainingText) timeRemainingText->text = RemainingTimeText(TimeTracker::curTimeUtc);
}

void LB::AddScoreToLB() {
  if (continueBtn) continueBtn->gameObject->SetActive(true);
  if (addScoreBtn) addScoreBtn->gameObject->SetActive(false);
  if (refreshBtn) refreshBtn->interactable = true;
  // A second press (a double tap before the button hides) must not send the round twice.
  if (_scoreSent) return;
  _scoreSent = true;
  StartCoroutine(UpdatePlayerStat(kStat, _curPoints, 0));
}

// Each send retries every 2 seconds until the cloud takes it or the panel goes away. While it
// fails, its amount is part of "_preservedLBpoints" (saved at once), so the next panel start sends
// it again even after a restart; several failing sends add up instead of overwriting each other.
engine::Task LB::UpdatePlayerStat(std::string statName, int amount, double delayTime) {
  return SendStat(std::move(statName), amount, delayTime, false);
}

// `counted` tells whether the amount is already part of the preserved total. It decides whether a
// failure adds the amount and whether a success subtracts it. The name is taken by value because
// the coroutine goes on after its caller has returned.
engine::Task LB::SendStat(std::string statName, int amount, double delayTime, bool counted) {
  struct Answer {
    bool done = false;
    bool ok = false;
  };
  // A round without points still posts its 0: the send is what brings the board up to date.
  if (amount < 0) co_return;
  double delay = delayTime;
  for (;;) {
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    cloud::Client* client = CloudService::Get();
    if (!client || !client->IsLoggedIn()) {
      engine::Debug::Log("Player NOT LoggedIn yet.");
      BackendSync::TryLoginToBackend();
      co_await engine::WaitForSeconds(3);
      // The client may have been made or replaced during the wait, so the old pointer is not
      // reused. The send is then tried even without a confirmed login, and a refusal is handled
      // like any other failure.
      client = CloudService::Get();
    }
    // Each attempt has its own answer, owned by the coroutine. The callbacks hold it weakly, so an
    // answer that arrives after the coroutine was destroyed finds nothing to write to. The error
    // text is shared instead, so writing it stays valid in that case.
    auto answer = std::make_shared<Answer>();
    std::string error = "no cloud";
    if (client) {
      std::weak_ptr<Answer> weak = answer;
      auto errorText = std::make_shared<std::string>();
      client->UpdatePlayerStatistics(
          {{statName, amount}},
          [weak] {
            if (auto a = weak.lock()) *a = {true, true};
          },
          [weak, errorText](const cloud::CloudError& e) {
            *errorText = BackendServiceApi::DescribeError(e);
            if (auto a = weak.lock()) *a = {true, false};
          });
      // The raw pointer stays valid during the wait because `answer` lives in the suspended
      // coroutine.
      Answer* raw = answer.get();
      co_await engine::WaitUntil([raw] { return raw->done; });
      error = *errorText;
    }
    if (answer->ok) {
      engine::Debug::Log("PlayerStat updated.");
      // Amounts of other sends still failing stay preserved.
      const int stored = engine::Prefs::GetInt(kPreservedKey, 0);
      // With 70 stored, of which 30 belong to this send, 40 stay for the others. A send that
      // succeeds at its first try was never added, so it leaves the 70 untouched.
      const int left = counted ? stored - amount : stored;
      engine::Prefs::SetInt(kPreservedKey, left > 0 ? left : 0);
      engine::Prefs::Save();
      Invoke(&LB::GetLBAroundPlayerLater, 0.5);
      co_return;
    }
    engine::Debug::Log("PlayerStat update problem." + error);
    // The amount is added at the first failure only. Points of 40 that fail three times raise the
    // total by 40, not 120, and the later success takes the 40 off once.
    if (!counted) {
      PreserveUnsent(amount);
      counted = true;
    }
    delay = 2;
  }
}

// A negative stored value counts as 0, so it cannot eat into the new amount: -5 stored and 40
// unsent gives 40.
void LB::PreserveUnsent(int amount) {
  const int before = engine::Prefs::GetInt(kPreservedKey, 0);
  engine::Prefs::SetInt(kPreservedKey, (before > 0 ? before : 0) + amount);
  engine::Prefs::Save();
}

void LB::GetLBAroundPlayerLater() { GetLBAroundPlayer(); }

void LB::GetLBAroundPlayer() {
  BackendServiceApi* api = BackendServiceApi::Instance;
  if (!api) return;
  std::weak_ptr<bool> alive = alive_;
  api->GetLBAroundBPoints(kStat, kRows, [this, alive](const cloud::Leaderboard& board) {
    if (!alive.expired()) PopulateLB(board);
  });
}

void LB::GetTopLB() {
  // A board with entries is shown again without a request, so the limiter below matters only after
  // an empty answer.
  if (_topLBRes && !_topLBRes->entries.empty()) {
    PopulateLB(*_topLBRes);
    return;
  }
  cloud::Client* client = CloudService::Get();
  if (!client || !client->IsLoggedIn()) {
    engine::Debug::Log("Player NOT LoggedIn yet.");
    return;
  }
  if (_waitingTimeForTopLB.IsWaiting()) return;
  // Comes after all the early returns, because only the two callbacks release the buttons again.
  Processing(true);
  std::weak_ptr<bool> alive = alive_;
  client->GetLeaderboard(
      kStat, 0, kRows,
      [this, alive](const cloud::Leaderboard& board) {
        if (alive.expired()) return;
        _waitingTimeForTopLB = WaitingTime(100);
        _topLBRes = board;
        PopulateLB(board);
      },
      [this, alive](const cloud::CloudError& e) {
        engine::Debug::Log("Error Getting LB: " + BackendServiceApi::DescribeError(e));
        if (!alive.expired()) Processing(false);
      });
}

void LB::PopulateLB(const cloud::Leaderboard& board) {
  if (LBParentPanel) {
    // Old rows go first, so a refresh replaces the list instead of adding to it. An empty board
    // therefore leaves an empty list.
    for (const auto& child : LBParentPanel->children()) engine::Destroy(child.get());
    if (LBItemTemplate)
      for (const auto& entry : board.entries) {
        engine::GameObject* row = engine::Instantiate(LBItemTemplate, LBParentPanel);
        // Positions count from 0 in the cloud, so the leader's 0 is shown as "1".
        SetLabel(row, "PositionText", std::to_string(entry.position + 1));
        const bool named = entry.displayName && !entry.displayName->empty() && *entry.displayName != "Player";
        SetLabel(row, "NameText", named ? *entry.displayName : "Player");
        SetLabel(row, "PointsText", std::to_string(entry.statValue));
      }
  }
  // Runs even when no panel or template is set, since otherwise the buttons would stay disabled.
  Processing(false);
}

void LB::Processing(bool isProcessing) {
  if (refreshBtn) refreshBtn->interactable = !isProcessing;
  if (topLBBtn) topLBBtn->interactable = !isProcessing;
}

void LB::OpenPanel(engine::GameObject* panel) {
  if (panel) panel->SetActive(true);
}

void LB::ClosePanel(engine::GameObject* panel) {
  if (panel) panel->SetActive(false);
}

}  // namespace game
