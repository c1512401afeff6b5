/*
 * Runs one connectivity check as a coroutine and drives the no-internet pop-up with its answer.
 * The check fetches a web page or asks the cloud client, and either answer lands in a small shared
 * state that the coroutine polls once a frame. The retry button doubles as the busy flag: a press
 * switches it off, and the check's callback switches it on again whatever the answer. Coming back
 * online starts the backend login before the pop-ups close, while playing offline just sets a flag
 * in the game state.
 */
#include "game/social/InternetCheck.h"

#include <memory>

#include "cloud/client/Client.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/io/Http.h"
#include "engine/ui/Button.h"
#include "game/backend/CloudService.h"
#include "game/player/BackendSync.h"
#include "game/session/BuildSettings.h"
#include "game/session/GameState.h"

namespace game {

namespace {

// What the request and the waiting task share. The request's answer keeps it alive by itself, so
// a task stopped halfway leaves nothing dangling behind.
struct CheckState {
  bool done = false;
  bool connected = false;
};

engine::Button* RetryButton(engine::GameObject* obj) {
  return obj ? obj->GetComponent<engine::Button>() : nullptr;
}

}  // namespace

// Only these two prefixes select a web fetch; other texts, the empty one included, go to the
// cloud.
bool InternetCheck::UsesCloudCheck(const std::string& url) {
  return !(url.starts_with("http://") || url.starts_with("https://"));
}

engine::Task InternetCheck::CheckInternetConnection(std::function<void(bool isConnected)> callback) {
  auto state = std::make_shared<CheckState>();
  const std::string url = BuildSettings::Current().connectivityCheckUrl;
  if (UsesCloudCheck(url)) {
    if (!url.empty() && url != "cloud")
      engine::Debug::LogWarning("InternetCheck: \"" + url +
                                "\" is not a web address; asking the game cloud instead");
    if (cloud::Client* client = CloudService::Get()) {
      client->IsReachable([state](bool reachable) {
        // The answer is stored before the flag, since the loop below passes it on as soon as it
        // sees done.
        state->connected = reachable;
        state->done = true;
      });
    } else {
      // With done already set the loop below never suspends, and the callback gets the initial
      // false.
      state->done = true;  // no cloud to ask: offline
    }
  } else {
    engine::Http::Get(url, [state](engine::HttpResponse response) {
      state->connected = response.ok();
      state->done = true;
    });
  }
  // Polled a frame at a time: a capturing lambda inside the co_await expression is destroyed
  // twice by this compiler.
  while (!state->done) co_await engine::NextFrame{};
  if (callback) callback(state->connected);
}

void InternetCheck::Start() { EnableRetryBtn(); }

bool InternetCheck::IsRetryInProgress() const {
  // Without a button this is false, so presses are then not held back.
  engine::Button* b = RetryButton(retryBtn);
  return b && !b->interactable;
}

void InternetCheck::OnClickRetryBtn() {
  if (IsRetryInProgress()) return;
  DisableRetryBtn();
  StartCoroutine(CheckInternetConnection([this](bool isConnected) {
    if (isConnected) {
      engine::Debug::Log("OnClickRetryBtn: Internet Available");
      BackendSync::TryLoginToBackend();
      ClosePopups();
    } else {
      engine::Debug::Log("OnClickRetryBtn: No Internet ");
    }
    // Needed after both outcomes: a button left off would make IsRetryInProgress ignore every
    // later press.
    EnableRetryBtn();
  }));
}

void InternetCheck::OnClickOfflineBtn() {
  engine::Debug::Log("No Internet: Playing offline.");
  if (offlineWarningPanel) offlineWarningPanel->SetActive(true);
}

void InternetCheck::PlayOffline() {
  GameState::isOfflinePlaying = true;
  ClosePopups();
}

void InternetCheck::ClosePopups() {
  if (offlineWarningPanel) offlineWarningPanel->SetActive(false);
  if (noInternetPopUp) noInternetPopUp->SetActive(false);
}

void InternetCheck::EnableRetryBtn() {
  if (engine::Button* b = RetryButton(retryBtn)) b->interactable = true;
}

void InternetCheck::DisableRetryBtn() {
  if (engine::Button* b = RetryButton(retryBtn)) b->interactable = false;
}

}  // namespace game
