/*
 * Stands in for a real provider by answering each sign-in or graph request with one fixed error.
 * Answers are posted to the main thread rather than called directly, which keeps the interface's
 * rule that none arrives inside the asking call.
 */
#include "game/social/UnavailableFacebookProvider.h"

#include "engine/core/MainThread.h"

namespace game {

void UnavailableFacebookProvider::Init(const std::string&, std::function<void()> onInitComplete) {
  // Set before the post, so IsInitialized is already true when the completion runs.
  initialized_ = true;
  if (onInitComplete) engine::MainThread::Post(std::move(onInitComplete));
}

void UnavailableFacebookProvider::LogInWithReadPermissions(
    const std::vector<std::string>&, std::function<void(std::optional<FacebookLoginResult>)> onResult) {
  // Calling an empty std::function throws, so without a listener nothing is posted.
  if (!onResult) return;
  engine::MainThread::Post([onResult = std::move(onResult)] {
    FacebookLoginResult result;
    result.error = kError;
    onResult(result);
  });
}

void UnavailableFacebookProvider::GraphRequest(const std::string&,
                                               std::function<void(const FacebookGraphResult&)> onResult) {
  if (!onResult) return;
  engine::MainThread::Post([onResult = std::move(onResult)] {
    FacebookGraphResult result;
    result.error = kError;
    onResult(result);
  });
}

}  // namespace game
