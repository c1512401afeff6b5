/*
 * Runs the profile screen and the name pop-up against a cloud backend from taps to stored result.
 * Each test logs in, builds a panel on a canvas, drives it with taps or input events, and then
 * waits with Until for the backend's answer. Results are read in up to three places: the game's
 * statics, the local preferences, and the cloud's own copy of the profile.
 */
#include <gtest/gtest.h>

#include "engine/platform/InputEvent.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/player/DisplayName.h"
#include "game/player/Profile.h"
#include "game/scenes/ProfilePanel.h"
#include "game/social/DevFacebookProvider.h"
#include "tests/game/backend/LiveCloudFixture.h"

namespace {

class ProfileFlowTest : public lbtest::LiveCloudFixture {
 protected:
  // Asks the cloud itself, so a name that was only stored locally does not count. The result is
  // empty both when the request fails and when the profile has no name.
  std::optional<std::string> CloudName() {
    bool answered = false;
    std::optional<std::string> name;
    client().GetPlayerProfile(
        "",
        [&](const cloud::PlayerProfile& p) {
          answered = true;
          name = p.displayName;
        },
        [&](const cloud::CloudError&) { answered = true; });
    // The callbacks write to locals of this method, so the answer has to arrive before it returns.
    EXPECT_TRUE(Until([&] { return answered; }));
    return name;
  }
};

TEST_F(ProfileFlowTest, AFacebookSignInLinksTheAccountAndShowsTheName) {
  game::FBController::SetProvider(std::make_unique<game::DevFacebookProvider>());
  ASSERT_TRUE(LogIn());
  // Kept for comparison: after the Facebook sign-in the backend ID must be a different one.
  const std::string guestId = game::MasterDataSaver::BackendId;
  game::SceneBuilder b(engine->activeScene());
  engine::GameObject* panel = game::BuildProfilePanel(b, MakeCanvas());
  Frames(2);
  panel->SetActive(true);
  Frames(2);
  Tap("Canvas/ProfilePanel/Card/FacebookBtn");
  Frames(1);
  auto* name = engine::GameObject::FindPath("DevFacebookDialog/Dialog/Card/Name");
  ASSERT_NE(name, nullptr);
  name->GetComponent<engine::InputField>()->SetText("Ann");
  Tap("DevFacebookDialog/Dialog/Card/SignIn");
  ASSERT_TRUE(Until([] { return engine::GameObject::FindPath("StartMarker") != nullptr; }))
      << "the sign-in restarts the game";
  EXPECT_EQ(engine::Prefs::GetString("displayName"), "me");
  // A logged-in state and matching IDs could also be true of the guest session, so the wait also
  // asks for a Facebook name and for an ID other than the guest's.
  ASSERT_TRUE(Until([&] {
    return game::MasterDataSaver::isBackendLoggedIn && !game::FBController::Username.empty() &&
           client().PlayerId() == game::MasterDataSaver::BackendId && game::MasterDataSaver::BackendId != guestId;
  }));
  EXPECT_TRUE(game::FBController::IsLoggedIn());

  // The profile in the new scene shows the Facebook player.
  game::SceneBuilder again(engine->activeScene());
  // The restart replaced the scene, so the panel is built afresh instead of using the earlier
  // pointer.
  engine::GameObject* shown = game::BuildProfilePanel(again, MakeCanvas());
  shown->SetActive(true);
  Frames(3);
  auto* profile = shown->GetComponent<game::Profile>();
  EXPECT_EQ(profile->fbprofileName->text, "Ann");
  EXPECT_EQ(profile->fbBtnText->text, "Facebook Logout");
  EXPECT_EQ(profile->accountIdText->text, client().PlayerId());
}

TEST_F(ProfileFlowTest, AChosenNameReachesTheCloudAndBadOnesAreRefusedThere) {
  ASSERT_TRUE(LogIn());
  game::SceneBuilder b(engine->activeScene());
  engine::GameObject* popup = game::BuildDisplayNamePanel(b, MakeCanvas());
  Frames(2);
  ASSERT_TRUE(popup->activeSelf()) << "no name yet";
  popup->Find("Card/NameField")->GetComponent<engine::InputField>()->SetText("Ann Lee");
  Tap("Canvas/DisplayName/DisplayNamePanel/Card/Go");
  // The pop-up closes at once, before the cloud has answered; the wait below covers the answer.
  EXPECT_FALSE(popup->activeSelf());
  ASSERT_TRUE(Until([] { return game::MasterDataSaver::playerDisplayName == "Ann Lee" &&
                                engine::Prefs::GetString("lbDisplayName") == "Ann Lee"; }));
  EXPECT_EQ(CloudName(), "Ann Lee");
  EXPECT_EQ(engine::Prefs::GetString("displayName"), "Ann Lee");

  // Names the pop-up never sends are refused by the cloud too, with a reason in the log.
  for (const std::string& bad : {std::string("Bad\x01Name"), std::string("Player")}) {
    // Cleared for each name, otherwise the line logged for the first one would end the wait for
    // the second.
    log->Clear();
    game::BackendSync::UpdateDisplayName(bad);
    ASSERT_TRUE(Until([&] { return log->Contains("User DisplayName not updated: "); })) << bad;
  }
  EXPECT_EQ(CloudName(), "Ann Lee");
}

// Enter in the name field (a phone keyboard's done key arrives as Enter) presses Go.
TEST_F(ProfileFlowTest, EnterInTheNameFieldPressesGo) {
  ASSERT_TRUE(LogIn());
  game::SceneBuilder b(engine->activeScene());
  engine::GameObject* popup = game::BuildDisplayNamePanel(b, MakeCanvas());
  Frames(2);
  ASSERT_TRUE(popup->activeSelf());
  // The tap gives the field the focus, so the typed text and the Enter key go to it.
  Tap("Canvas/DisplayName/DisplayNamePanel/Card/NameField");
  engine::InputEvent typed;
  typed.kind = engine::InputEvent::Kind::TextInput;
  typed.text = "Bo Kim";
  platform->PushEvent(typed);
  // One frame lets the text reach the field before Enter submits it.
  Frames(1);
  for (auto kind : {engine::InputEvent::Kind::KeyDown, engine::InputEvent::Kind::KeyUp}) {
    engine::InputEvent key;
    key.kind = kind;
    key.key = engine::KeyCode::Enter;
    platform->PushEvent(key);
  }
  Frames(1);
  EXPECT_FALSE(popup->activeSelf()) << "the name was taken as Go takes it";
  EXPECT_EQ(engine::Prefs::GetString("displayName"), "Bo Kim");
  ASSERT_TRUE(Until([] { return game::MasterDataSaver::playerDisplayName == "Bo Kim"; }));
}

}  // namespace
