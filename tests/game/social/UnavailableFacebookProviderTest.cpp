#include <gtest/gtest.h>

#include <optional>

#include "engine/core/MainThread.h"
#include "game/social/UnavailableFacebookProvider.h"

using game::FacebookGraphResult;
using game::FacebookLoginResult;
using game::UnavailableFacebookProvider;

// Where there is no Facebook (the browser build), every answer still arrives later on the main
// thread, and a sign-in ends as an error the game shows rather than as silence.
TEST(UnavailableFacebookProviderTest, AnswersEveryRequestLaterWithItsError) {
  engine::MainThread::Clear();
  UnavailableFacebookProvider provider;
  bool initialised = false;
  std::optional<FacebookLoginResult> login;
  std::optional<FacebookGraphResult> graph;
  provider.Init("000", [&] { initialised = true; });
  provider.LogInWithReadPermissions({"public_profile"}, [&](std::optional<FacebookLoginResult> r) {
    ASSERT_TRUE(r.has_value());
    login = *r;
  });
  provider.GraphRequest("/me?fields=name", [&](const FacebookGraphResult& r) { graph = r; });
  EXPECT_FALSE(initialised || login || graph) << "nothing answers inside the call";

  engine::MainThread::Drain();
  EXPECT_TRUE(initialised);
  EXPECT_TRUE(provider.IsInitialized());
  ASSERT_TRUE(login && graph);
  EXPECT_EQ(login->error, UnavailableFacebookProvider::kError);
  EXPECT_FALSE(login->cancelled);
  EXPECT_EQ(graph->error, UnavailableFacebookProvider::kError);
  EXPECT_FALSE(provider.IsLoggedIn());
  EXPECT_TRUE(provider.AccessTokenText().empty());
}
