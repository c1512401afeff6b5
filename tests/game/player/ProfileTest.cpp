/*
 * Covers the name pop-up, the login display, the referral panel, the level bar and the links of
 * the profile screen against a fake backend and a fake Facebook session. A test first sets the
 * statics, preferences and fake answers, then opens a panel, and afterwards reads the panel's
 * texts and the calls the fake recorded. That order matters, because the panels take much of their
 * state when they open. The derived fixtures add store-build settings or a running game state on
 * top of the common set-up.
 */
#include <gtest/gtest.h>

#include "cloud/core/FunctionTexts.h"
#include "cloud/core/TextRules.h"
#include "engine/core/MainThread.h"
#include "engine/io/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/player/DisplayName.h"
#include "game/player/Profile.h"
#include "game/player/SaveSystem.h"
#include "game/scenes/ProfilePanel.h"
#include "game/social/AppleSignInController.h"
#include "game/social/FacebookProvider.h"
#include "tests/game/backend/LeaderboardScreensFixture.h"

namespace {

using game::DisplayName;
using game::Profile;

// A Facebook session the test switches on and off.
class SessionFacebook : public game::FacebookProvider {
 public:
  bool loggedIn = false;
  // Reports itself as ready from the start, and the callbacks passed to Init,
  // LogInWithReadPermissions and GraphRequest are never run. The flag is therefore the whole
  // session, and no late answer can change a test's outcome.
  bool IsInitialized() const override { return true; }
  void Init(const std::string&, std::function<void()>) override {}
  bool IsLoggedIn() const override { return loggedIn; }
  std::string AccessTokenText() const override { return loggedIn ? "fb-token" : ""; }
  void LogInWithReadPermissions(const std::vector<std::string>&,
                                std::function<void(std::optional<game::FacebookLoginResult>)>) override {}
  // Clearing the flag lets a test see that the game really asked for a logout.
  void LogOut() override { loggedIn = false; }
  void GraphRequest(const std::string&, std::function<void(const game::FacebookGraphResult&)>) override {}
};

class ProfileTest : public lbtest::LeaderboardScreensFixture {
 protected:
  void SetUp() override {
    LeaderboardScreensFixture::SetUp();
    // Sign-in and save state live in statics that outlast a single test, so they are reset before
    // the data folder is set for this one.
    game::AppleSignInController::ResetStatics();
    game::SaveSystem::ResetStatics();
    game::SaveSystem::SetDataFolder(dataDir);
    auto fb = std::make_unique<SessionFacebook>();
    // The controller takes ownership in the next step; this plain pointer only lets tests switch
    // the session and is good as long as that provider stays installed.
    facebook = fb.get();
    game::FBController::SetProvider(std::move(fb));
    // A logout loads the scene named Start, so it must be registered for the restart to have
    // somewhere to go.
    engine::SceneManager::RegisterScene("Start", [](engine::Scene& s) { s.CreateRoot("StartMarker"); });
  }
  void TearDown() override {
    game::AppleSignInController::ResetStatics();
    LeaderboardScreensFixture::TearDown();
  }
  // Builds the panel inactive and then activates it, which is when the profile reads its state.
  // Login flags, names and build settings have to be set before this call.
  Profile* OpenProfile() {
    game::SceneBuilder b(engine->activeScene());
    panel = game::BuildProfilePanel(b, Canvas());
    EXPECT_FALSE(panel->activeSelf());
    panel->SetActive(true);
    Frames(3);
    return panel->GetComponent<Profile>();
  }
  // Does not activate the pop-up: whether it shows is decided by the component itself during the
  // two frames, and one test checks exactly that.
  DisplayName* OpenDisplayName() {
    game::SceneBuilder b(engine->activeScene());
    namePopup = game::BuildDisplayNamePanel(b, Canvas());
    Frames(2);
    // The component sits on the parent of the pop-up, so it can still open the pop-up again after
    // it has been closed.
    return namePopup->parent()->GetComponent<DisplayName>();
  }
  // The path must exist below root and carry a Text, as neither is checked here.
  std::string TextOf(engine::GameObject* root, const std::string& path) {
    return root->Find(path)->GetComponent<engine::Text>()->text;
  }
  SessionFacebook* facebook = nullptr;
  engine::GameObject* panel = nullptr;
  engine::GameObject* namePopup = nullptr;
};

// --- display name

TEST_F(ProfileTest, NameLengthsAndCharacters) {
  const std::string hidden = "Use letters, numbers or symbols, nothing hidden.";
  struct Case {
    std::string input;
    std::string message;  // "" = accepted
    std::string kept;     // what is sent when accepted: the name without blanks at its ends
  };
  // Length is counted in characters after trimming, from 3 to 15. Three emoji take 12 bytes but
  // pass as 3, while two accented letters take 4 bytes and are still too short. Blanks at the ends
  // are dropped, so "  Al  " counts as 2, but the line break in "Ann\n" is refused rather than
  // trimmed. The messages are compared letter by letter, spelling included.
  const Case cases[] = {
      {"", "Name too small, input atlest 3 characters.", ""},
      {"ab", "Name too small, input atlest 3 characters.", ""},
      {"abc", "", "abc"},
      {"abcdefghijklmno", "", "abcdefghijklmno"},  // 15
      {"abcdefghijklmnop", "Name too big, input less than 16 characters.", ""},
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "",
       "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
      {"\xC3\xA9\xC3\xA9", "Name too small, input atlest 3 characters.", ""},  // two accented letters
      {"  Ann Lee  ", "", "Ann Lee"},
      {"  Al  ", "Name too small, input atlest 3 characters.", ""},  // the cloud counts it trimmed too
      {"     ", "Name too small, input atlest 3 characters.", ""},
      // What the cloud refuses, the pop-up refuses with a reason instead of closing.
      {"An\tn", hidden, ""},
      {"Ann\n", hidden, ""},
      {"Ann\u0085ie", hidden, ""},         // C1 control
      {"Ann\u202Eeil", hidden, ""},        // bidirectional override
      {"Ann\u2066ie\u2069", hidden, ""},   // isolates
      {"\uFEFFAnnie", hidden, ""},         // byte-order mark
      {"Ann\u061Cie", hidden, ""},         // Arabic letter mark
      {"\u3164\u3164\u3164", hidden, ""},  // Hangul fillers
      {"\u115F\u1160\uFFA0", hidden, ""},
      {"Ann\u17B4ie", hidden, ""},  // invisible Khmer vowel
      {"Ann\u206Aie", hidden, ""},
      {"Ann\uFE0Fie", hidden, ""},               // variation selector
      {"Ann\xF3\xA0\x80\x81ie", hidden, ""},     // tag character
      {"Ann\xF0\x9D\x85\xB3ie", hidden, ""},     // musical symbol begin beam (a format character)
      {"\u0301\u0302\u0303\u0304", hidden, ""},  // combining marks alone
      {"\u200B\u200B\u200B", hidden, ""},
      {"...", hidden, ""},  // punctuation alone
      {"Zoë", "", "Zoë"},
      {"+++", "", "+++"},  // symbols are something to see
  };
  DisplayName* dn = OpenDisplayName();
  for (const auto& c : cases) {
    // Emptied first, so a name kept from the case before cannot be mistaken for the result of this
    // one.
    dn->userInput.clear();
    dn->CatchDisplayName(c.input);
    EXPECT_EQ(dn->msgText->text, c.message) << "[" << cloud::TextRules::ForTerminal(c.input) << "]";
    EXPECT_EQ(dn->userInput, c.kept) << "[" << cloud::TextRules::ForTerminal(c.input) << "]";
  }
}

TEST_F(ProfileTest, RefusedNamesInAnyCaseAndWholeNamesOnly) {
  struct Case {
    const char* input;
    bool refused;
  };
  // Only a whole name is refused: "Player" is, "Players" is not. Letter case makes no difference,
  // and neither does the fullwidth form in the last row, which reads as "Player" too.
  const Case cases[] = {{"Player", true},
                        {"PLAYER", true},
                        {"Me", false /* too short */},
                        {"BiNgO", true},
                        {"lbPlayer", true},
                        {"Yondel", true},
                        {"Players", false},
                        {"Bingo Ann", false},
                        {"Assam", false},
                        {"\uFF30\uFF4C\uFF41\uFF59\uFF45\uFF52", true}};  // fullwidth letters
  DisplayName* dn = OpenDisplayName();
  for (const auto& c : cases) {
    fake->displayNames.clear();
    // An accepted name closes the pop-up, so it is opened again for each case.
    namePopup->SetActive(true);
    dn->userInput.clear();
    dn->CatchDisplayName(c.input);
    dn->OnClickGo();
    Frames(2);
    if (c.refused) {
      // The message repeats the name as it was typed, not in the form used for the comparison.
      EXPECT_EQ(dn->msgText->text, std::string(c.input) + " Please try another name.");
      EXPECT_TRUE(namePopup->activeSelf()) << c.input;
      EXPECT_TRUE(fake->displayNames.empty()) << c.input;
    } else if (std::string(c.input).size() >= 3) {
      EXPECT_FALSE(namePopup->activeSelf()) << c.input;
      EXPECT_EQ(fake->displayNames, std::vector<std::string>{c.input});
      EXPECT_EQ(engine::Prefs::GetString("displayName"), c.input);
    } else {
      EXPECT_TRUE(fake->displayNames.empty()) << c.input;
    }
  }
  // The check on its own tells "me" from "Me", so the case-blind refusals above rely on work done
  // outside it. A caller passing raw input would let other spellings through.
  EXPECT_FALSE(dn->CheckIfProperName("me"));
  EXPECT_TRUE(dn->CheckIfProperName("Me")) << "the check itself compares exactly";
}

// A name the cloud refuses after the pop-up took it (a rule of the cloud's the game does not know)
// opens the pop-up again with the reason, instead of leaving the player with a name nobody sees.
TEST_F(ProfileTest, ANameTheCloudRefusesOpensThePopUpAgain) {
  DisplayName* dn = OpenDisplayName();
  // Makes the fake answer this operation with an error, although the name passes the game's own
  // rules.
  fake->failOp["UpdateDisplayName"] =
      cloud::CloudError{400, "NameNotAllowed", "This display name is not allowed.", {}};
  namePopup->SetActive(true);
  dn->CatchDisplayName("Rosalind");
  dn->OnClickGo();
  Frames(3);
  // The name was sent once, which shows that the refusal came from the cloud and not from the
  // pop-up.
  EXPECT_EQ(fake->displayNames, std::vector<std::string>{"Rosalind"});
  EXPECT_TRUE(namePopup->activeSelf());
  // The player sees the same wording as for a name refused locally; the text of the cloud's error
  // is not shown.
  EXPECT_EQ(dn->msgText->text, "Rosalind Please try another name.");
}

TEST_F(ProfileTest, ThePopUpOpensWhenNoAcceptableNameIsStored) {
  struct Case {
    const char* name;
    std::optional<std::string> stored;
    bool fbSession;
    std::string fbName;
    bool shown;
  };
  // The stored values "me" and "player" count as no name at all. With a Facebook session and a
  // Facebook name the pop-up stays closed; a session without a name still opens it.
  const Case cases[] = {
      {"nothing stored", std::nullopt, false, "", true},
      {"after a login change", "me", false, "", true},
      {"after a Facebook logout", "player", false, "", true},
      {"a chosen name", "Ann", false, "", false},
      {"Facebook name", "Ann", true, "Bob", false},
      {"Facebook session without a name", std::nullopt, true, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removed first so that a case without a stored name really finds no key, rather than the
    // value of the case before.
    engine::Prefs::DeleteKey("displayName");
    if (c.stored) engine::Prefs::SetString("displayName", *c.stored);
    facebook->loggedIn = c.fbSession;
    game::FBController::Username = c.fbName;
    OpenDisplayName();
    EXPECT_EQ(namePopup->activeSelf(), c.shown);
    // Two steps up from the pop-up is the canvas, so the whole screen goes and the next case
    // starts without the old pop-up.
    engine::Destroy(namePopup->parent()->parent());
    Frames(2);
  }
}

TEST_F(ProfileTest, AFacebookPlayerWithoutANameTakesTheChosenOne) {
  facebook->loggedIn = true;
  DisplayName* dn = OpenDisplayName();
  dn->CatchDisplayName("Zed");
  dn->OnClickGo();
  // With a Facebook session the chosen name goes into the Facebook user name, and the local
  // preference is left unset.
  EXPECT_EQ(game::FBController::Username, "Zed");
  EXPECT_FALSE(engine::Prefs::HasKey("displayName"));
}

// --- login display

TEST_F(ProfileTest, TheLoginDisplayFollowsTheSignInState) {
  game::MasterDataSaver::BackendId = "00000000000000A1";
  struct Case {
    const char* name;
    bool fb, apple;
    const char* fbLabel;
    const char* appleLabel;
    const char* shownName;
    bool fbButton;
  };
  // Only a Facebook session shows the Facebook name; the guest and the Apple player see the stored
  // one. An Apple session also hides the Facebook button.
  const Case cases[] = {
      {"guest", false, false, "Facebook Login", "Log In With Apple", "Kim", true},
      {"Facebook", true, false, "Facebook Logout", "Log In With Apple", "Fay", true},
      {"Apple", false, true, "Facebook Login", "Apple Logout", "Kim", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Prefs::SetString("displayName", "Kim");
    facebook->loggedIn = c.fb;
    // Set in all three cases, the guest's too, so the name shown must depend on the session and
    // not on whether a Facebook name happens to be there.
    game::FBController::Username = "Fay";
    game::AppleSignInController::SetAppleSignInStatus(c.apple);
    Profile* p = OpenProfile();
    EXPECT_EQ(p->fbBtnText->text, c.fbLabel);
    EXPECT_EQ(p->appleBtnText->text, c.appleLabel);
    EXPECT_EQ(p->fbprofileName->text, c.shownName);
    EXPECT_EQ(p->accountIdText->text, "00000000000000A1");
    EXPECT_EQ(panel->Find("Card/FacebookBtn")->activeSelf(), c.fbButton);
    EXPECT_FALSE(panel->Find("Card/AppleBtn")->activeSelf()) << "never offered here";
    EXPECT_TRUE(log->Contains("Profile Enabled"));
    engine::Destroy(panel);
    Frames(2);
  }
}

TEST_F(ProfileTest, OfflineLoginButtonsDoNothingAndFacebookLogoutRestarts) {
  facebook->loggedIn = true;
  game::GameState::isOfflinePlaying = true;
  Profile* p = OpenProfile();
  // The same button logs in or out depending on the session. Offline it must do neither, so the
  // session and the scene both stay.
  p->Login();
  Frames(2);
  EXPECT_TRUE(facebook->loggedIn);
  EXPECT_NE(engine::GameObject::FindPath("Canvas"), nullptr) << "still on this screen";

  game::GameState::isOfflinePlaying = false;
  p->Login();
  Frames(2);
  EXPECT_FALSE(facebook->loggedIn);
  // This is the value that the pop-up treats as no name, so the player can be asked for one again.
  EXPECT_EQ(engine::Prefs::GetString("displayName"), "me");
  EXPECT_EQ(engine->activeScene().name, "Start");
}

// --- referral (store build)

class ReferralTest : public ProfileTest {
 protected:
  // The build flag and the player ID must be in place before the profile is opened, as it takes
  // both into account then. The ID doubles as the player's own referral code, which the "own code"
  // case relies on.
  void SetUp() override {
    ProfileTest::SetUp();
    game::BuildSettings::Current().isBuildForAmazonStore = true;
    game::MasterDataSaver::BackendId = "00000000000000A1";
  }
  // Needs an open profile, since the field is looked up below the current panel.
  void TypeCode(const std::string& code) {
    auto* field = panel->Find("Card/RedeemPanel/CodeField")->GetComponent<engine::InputField>();
    field->characterLimit = 0;  // as if pasted past the field's own limit
    field->SetText(code);
  }
};

TEST_F(ReferralTest, TheCodeAndTheBadgeAreShownInTheStoreBuildOnly) {
  Profile* p = OpenProfile();
  Frames(2);
  EXPECT_TRUE(p->ratingRewardBtn->activeSelf());
  EXPECT_TRUE(p->redeemBtnInProfile->activeSelf());
  EXPECT_EQ(panel->Find("Card/ShareRef/Code")->GetComponent<engine::InputField>()->text(),
            "00000000000000A1");
  // Opening the profile asks for the inventory once, to find out whether a referral badge is
  // already there.
  EXPECT_EQ(fake->Count("GetUserInventory"), 1);
  EXPECT_TRUE(p->redeemPanel->activeSelf());
  EXPECT_TRUE(log->Contains("RefBadge not Found."));
  engine::Destroy(panel);
  Frames(2);

  // With a badge in the inventory the redeem panel gives way to a message. The badge's third
  // value, "by 00000000000000B2", becomes its second line.
  fake->items = {{"referralBadge", "i1", "by 00000000000000B2", 1}};
  OpenProfile();
  Frames(2);
  EXPECT_EQ(TextOf(panel, "Card/ReferredPanel/Message"), "Redeemed Already.\nby 00000000000000B2");
  EXPECT_FALSE(panel->Find("Card/RedeemPanel")->activeSelf());
  engine::Destroy(panel);
  Frames(2);

  game::BuildSettings::Current().isBuildForAmazonStore = false;
  // The earlier openings asked for the inventory too; after clearing, the count of 0 below speaks
  // only of the ordinary build.
  fake->calls.clear();
  Profile* plain = OpenProfile();
  EXPECT_FALSE(plain->ratingRewardBtn->activeSelf());
  EXPECT_FALSE(plain->redeemBtnInProfile->activeSelf());
  EXPECT_EQ(fake->Count("GetUserInventory"), 0);
}

TEST_F(ReferralTest, RedeemAnswers) {
  struct Case {
    const char* name;
    std::string code;
    std::optional<std::string> result;
    bool asked;
    int gems;
    const char* message;
    bool tryAgain;
  };
  // The first three codes are sent and the answer decides the message. The 5000-character code is
  // stopped in the game, with its own wording and no call. Only success pays 20 gems and switches
  // off the button for another try.
  const Case cases[] = {
      {"success", "00000000000000B2", "premiumStarterPack granted", true, 20,
       "Successfully Redeemed; Enjoy your Rewards.\n20 GEMS added to your account.", false},
      {"own code", "00000000000000A1", "You are not allowed to refer yourself", true, 0,
       "You are not allowed to refer yourself.", true},
      {"SQL-looking code", "x'); DROP TABLE accounts;--", std::nullopt, true, 0,
       "Please Insert a valid Referral Code.", true},
      {"huge code", std::string(5000, '7'), std::nullopt, false, 0,
       "Please Insert a Valid Referral Code and Try Again.", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake->functionCalls.clear();
    fake->functionResult = {};
    fake->functionResult.functionResult = c.result;
    // A case without a result gets an error in the function's log instead, the way a failed call
    // is reported to the game.
    if (!c.result) fake->functionResult.logs = {{"Error", cloud::FunctionTexts::kApiRequestFailed}};
    // The total carries over from case to case, so each one is measured against its own starting
    // value.
    const int gems = game::MasterDataSaver::nGems;
    OpenProfile();
    Frames(2);
    TypeCode(c.code);
    Tap("Canvas/ProfilePanel/Card/RedeemPanel/Redeem");
    Frames(3);
    ASSERT_EQ(fake->functionCalls.size(), c.asked ? 1u : 0u);
    // The code travels as a plain text parameter, whatever it looks like.
    if (c.asked) {
      // A plain search works because none of the codes sent contains a double quote or a
      // backslash, which JSON would escape.
      EXPECT_NE(fake->functionCalls[0].parameterJson.find(c.code), std::string::npos);
    }
    EXPECT_EQ(game::MasterDataSaver::nGems, gems + c.gems);
    EXPECT_TRUE(panel->Find("Card/ReferredPanel")->activeSelf());
    if (*c.message) {
      EXPECT_EQ(TextOf(panel, "Card/ReferredPanel/Message"), c.message);
    }
    EXPECT_EQ(panel->Find("Card/ReferredPanel/TryAgain")->GetComponent<engine::Button>()->interactable,
              c.tryAgain);
    // The player's own code is offered for sharing only after a successful redemption.
    EXPECT_EQ(panel->Find("Card/ShareRef")->activeSelf(), c.gems > 0);
    engine::Destroy(panel);
    Frames(2);
  }
}

TEST_F(ReferralTest, EmptyOfflineAndLateAnswers) {
  Profile* p = OpenProfile();
  // Three blanks count as an empty code, so no call is made.
  TypeCode("   ");
  p->RedeemRefferal();
  Frames(2);
  EXPECT_TRUE(fake->functionCalls.empty()) << "an empty code asks nothing";

  game::GameState::isOfflinePlaying = true;
  TypeCode("00000000000000B2");
  p->RedeemRefferal();
  // Offline the player gets the no-internet panel, and the valid code is not sent.
  EXPECT_TRUE(p->noInternetPanel->activeSelf());
  EXPECT_TRUE(fake->functionCalls.empty());

  // The answer comes after the profile has gone: the gems are still the player's, once.
  game::GameState::isOfflinePlaying = false;
  fake->functionResult.functionResult = "premiumStarterPack granted";
  // Must be set before redeeming: the fake then keeps the answer until Release, which leaves time
  // to destroy the panel in between.
  fake->hold = true;
  const int gems = game::MasterDataSaver::nGems;
  // The code typed for the offline attempt is still in the field and is the one sent here.
  p->RedeemRefferal();
  // From here on p and panel must not be used; only the static gem count is read.
  engine::Destroy(panel);
  Frames(2);
  fake->hold = false;
  fake->Release();
  Frames(3);
  EXPECT_EQ(game::MasterDataSaver::nGems, gems + 20);
  // More frames pass to show that the reward is not added a second time.
  Frames(3);
  EXPECT_EQ(game::MasterDataSaver::nGems, gems + 20);
}

// --- experience and the session record

class ProfileSessionTest : public ProfileTest {
 protected:
  // The tests read GameState::instance directly, so the component has to be added to the scene
  // before they run.
  void SetUp() override {
    ProfileTest::SetUp();
    engine->activeScene().CreateRoot("GameState")->AddComponent<game::GameState>();
    Step(1.2);
  }
};

TEST_F(ProfileSessionTest, TheProgressBarShowsTheLevelsNeed) {
  // The level is set both in the session record and in the saved data, so the two agree whichever
  // one the panel reads.
  game::GameState::instance->player.level = 3;
  game::GameState::instance->player.xp = 45;
  game::MasterDataSaver::level = 3;
  Profile* p = OpenProfile();
  // At level 3 the bar runs to 120, and the 45 points are shown as they are, not as a fraction.
  EXPECT_FLOAT_EQ(p->levelProgressSlider->maxValue, 120);
  EXPECT_FLOAT_EQ(p->levelProgressSlider->value(), 45);
  EXPECT_EQ(p->levelText->text, "3");
  game::GameState::instance->player.xp = 60;
  // The points were changed directly with nothing told to the panel, so only its own timer can
  // pick them up. 2.1 seconds is just past one interval.
  Step(2.1);
  EXPECT_FLOAT_EQ(p->levelProgressSlider->value(), 60) << "refreshed every 2 seconds while shown";
}

}  // namespace

namespace {

TEST_F(ProfileTest, LinksAndEMailsOpenThroughTheDevice) {
  std::vector<std::string> opened;
  engine::DeviceHandlers handlers;
  // Records the address instead of opening anything, and returns true to report success.
  handlers.openURL = [&](const std::string& url) {
    opened.push_back(url);
    return true;
  };
  engine::Device::SetHandlers(handlers);
  game::MasterDataSaver::BackendId = "00000000000000A1";
  Profile* p = OpenProfile();
  struct Case {
    const char* button;
    std::vector<std::string> parts;
  };
  // The contact link carries its subject percent-encoded: "Player ID: " becomes Player%20ID%3A%20,
  // followed directly by the 16 characters of the ID. The parts are searched for separately, so
  // the rest of the address may vary.
  const Case cases[] = {
      {"Card/PrivacyBtn", {game::BuildSettings::Current().privacyPolicyUrl}},
      {"Card/ContactBtn",
       {"mailto:" + game::BuildSettings::Current().supportEmail, "Player%20ID%3A%2000000000000000A1",
        "Your%20Message"}},
      {"Card/RateBtn", {game::BuildSettings::Current().appIdentifier}},
  };
  for (const auto& c : cases) {
    // Emptied before each tap, so exactly one entry means that this button opened one link.
    opened.clear();
    Tap("Canvas/ProfilePanel/" + std::string(c.button));
    ASSERT_EQ(opened.size(), 1u) << c.button;
    for (const auto& part : c.parts) EXPECT_NE(opened[0].find(part), std::string::npos) << opened[0];
  }
  opened.clear();
  // This mail has a different subject, in which "%2C%20" stands for a comma and a blank before the
  // player ID.
  p->OnClickEmail();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].find("review%2C%20Player%20ID"), std::string::npos) << opened[0];
  // The handler refers to a local list, so it must be removed before the test ends and the list is
  // gone.
  engine::Device::ResetStatics();
}

}  // namespace
