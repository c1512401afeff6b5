/*
 * Checks when the rating panel appears, how links and mails are escaped and opened, and what the
 * review reward and the share panel do. The fixture swaps the device's openURL and share handlers
 * for recorders, so tests read the results from opened and shared. Rating tests build a panel and
 * hand it the connectivity answer directly through OnConnectivityChecked, with no network
 * involved. Delayed effects are reached by stepping game time, and lasting ones are read from
 * Prefs or the MasterDataSaver statics.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/io/Device.h"
#include "engine/ui/Button.h"
#include "game/player/MasterDataSaver.h"
#include "game/scenes/RatePanel.h"
#include "game/scenes/SharePanel.h"
#include "game/session/BuildSettings.h"
#include "game/social/Links.h"
#include "game/social/RateUs.h"
#include "game/social/ShareLink.h"
#include "game/social/WebServiceApi.h"
#include "tests/game/rewards/TimedRewardsFixture.h"

namespace {

using game::RateUs;
using game::WebServiceApi;
using MDS = game::MasterDataSaver;

// The samples fit three rules: multiples of four from 4 to 28 qualify, multiples of three from 18
// to 30 do too, and so does every sampled level above 30. Hence 3 fails while 21 passes.
TEST(RateUsRules, LevelsThatQualifyForTheRatingPanel) {
  for (int level : {4, 8, 12, 16, 18, 20, 21, 24, 27, 28, 30, 31, 33, 47, 99, 250})
    EXPECT_TRUE(RateUs::LevelQualifies(level)) << level;
  for (int level : {1, 2, 3, 5, 10, 14, 17, 19, 22, 23, 25, 26, 29})
    EXPECT_FALSE(RateUs::LevelQualifies(level)) << level;
}

// A literal plus must become %2B, because form decoding reads a bare plus as a blank. Escaping
// works on bytes: the two UTF-8 bytes of one accented letter give two escapes. Both classes have
// to agree on every case.
TEST(WebServiceRules, EscapingTurnsBlanksInto20AndKeepsPlusApart) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Yondel Bingo Player ID: AB12", "Yondel%20Bingo%20Player%20ID%3A%20AB12"},
      {"a+b c", "a%2Bb%20c"},
      {"My Name: \n", "My%20Name%3A%20%0A"},
      {"", ""},
      {"\xc3\xa9", "%C3%A9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WebServiceApi::MyEscapeURL(c.in), c.out) << c.in;
    EXPECT_EQ(RateUs::MyEscapeURL(c.in), c.out) << c.in;
  }
  // The address keeps its @ sign; the subject and body are what gets escaped.
  EXPECT_EQ(WebServiceApi::MailtoLink("help@x.example", "Hi there", "Level: 3"),
            "mailto:help@x.example?subject=Hi%20there&body=Level%3A%203");
}

class SocialScreens : public TimedRewardsTest {
 protected:
  void SetUp() override {
    TimedRewardsTest::SetUp();
    game::BuildSettings::ResetStatics();
    engine::DeviceHandlers h;
    // The result tells the caller whether the link opened. A refused link is recorded too, so a
    // deep link followed by its web fallback shows up as two entries.
    h.openURL = [this](const std::string& u) {
      opened.push_back(u);
      return acceptsDeepLinks || !u.starts_with("market:");
    };
    h.share = [this](const std::string& t) { shared.push_back(t); };
    engine::Device::SetHandlers(h);
  }
  void TearDown() override {
    game::BuildSettings::ResetStatics();
    TimedRewardsTest::TearDown();
  }
  RateUs* BuildRate() {
    auto b = Builder();
    rate = game::BuildRatePanel(b, b.Canvas());
    return rate;
  }
  std::vector<std::string> opened, shared;
  RateUs* rate = nullptr;
  bool acceptsDeepLinks = true;  // a desktop has no store app and refuses them
};

TEST_F(SocialScreens, LinksFromTheBuildSettings) {
  EXPECT_EQ(game::Links::GetWebLink(), "https://play.google.com/store/apps/details?id=com.yondel.bingo");
  EXPECT_EQ(game::Links::GetPrintableLink(), "https://play.google.com/store/apps/details? id=com.yondel.bingo");
  EXPECT_EQ(game::Links::url, game::Links::GetPrintableLink());
  EXPECT_EQ(game::Links::GetGameName(), "Yondel Bingo - Bingo Voyara");
  WebServiceApi web;
  web.OpenAppstore();
  web.OpenPrivacyPolicy();
  // With both settings empty, the store call falls back to the web page and the privacy call opens
  // nothing but logs an error. Four calls therefore leave three links in the list.
  game::BuildSettings::Current().storeDeepLinkPrefix.clear();
  game::BuildSettings::Current().privacyPolicyUrl.clear();
  web.OpenAppstore();
  web.OpenPrivacyPolicy();
  EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=com.yondel.bingo", "https://yondel.example/privacy",
                                              "https://play.google.com/store/apps/details?id=com.yondel.bingo"}));
  EXPECT_TRUE(log->Contains("Unable to open URL, invalid privacy policy link"));
}

TEST_F(SocialScreens, TheStoreWebPageOpensWhenTheDeepLinkCannot) {
  const std::string deep = "market://details?id=com.yondel.bingo";
  const std::string web = "https://play.google.com/store/apps/details?id=com.yondel.bingo";
  const struct {
    const char* name;
    bool deepLinkSet, deepLinksOpen;
    std::vector<std::string> opened;
  } cases[] = {
      {"a device with the store app", true, true, {deep}},
      {"a desktop refusing the deep link", true, false, {deep, web}},
      {"no deep link configured", false, true, {web}},
  };
  for (const auto& c : cases) {
    // Brings back the deep link prefix that an earlier case may have cleared.
    game::BuildSettings::ResetStatics();
    if (!c.deepLinkSet) game::BuildSettings::Current().storeDeepLinkPrefix.clear();
    acceptsDeepLinks = c.deepLinksOpen;
    opened.clear();
    WebServiceApi().OpenAppstore();
    EXPECT_EQ(opened, c.opened) << c.name;
  }
}

// Offline, the panel stays hidden whatever the level. Online, an unrated player sees it at a
// qualifying level (8, not 10), with the already-rated button once a try is stored. A player who
// has rated sees it at 50 and 100 but not at 75 or 8, and then with the email prompt and the
// review button enabled.
TEST_F(SocialScreens, WhoIsOfferedTheRatingPanel) {
  const struct {
    bool connected;
    int alreadyRated, tried, level;
    bool showing, alreadyBtn, prompt;
  } cases[] = {
      {false, 0, 0, 8, false, false, false}, {true, 0, 0, 8, true, false, false},
      {true, 0, 1, 8, true, true, false},    {true, 0, 0, 10, false, false, false},
      {true, 1, 0, 8, false, false, false},  {true, 1, 0, 50, true, false, true},
      {true, 1, 0, 100, true, false, true},  {true, 1, 0, 75, false, false, false},
      {false, 1, 0, 50, false, false, false},
  };
  for (const auto& c : cases) {
    engine::Prefs::SetInt("ruAlreadyRated", c.alreadyRated);
    engine::Prefs::SetInt("ruTried", c.tried);
    MDS::level = c.level;
    // This static outlives the panel, so the last case's result would carry over.
    RateUs::isShowing = false;
    BuildRate();
    rate->OnConnectivityChecked(c.connected);
    const auto tag = "connected " + std::to_string(c.connected) + " rated " + std::to_string(c.alreadyRated) +
                     " tried " + std::to_string(c.tried) + " level " + std::to_string(c.level);
    EXPECT_EQ(RateUs::isShowing, c.showing) << tag;
    EXPECT_EQ(rate->AlreadyRatedBtn->activeSelf(), c.alreadyBtn) << tag;
    EXPECT_EQ(rate->emailPromptPanel->activeSelf(), c.prompt) << tag;
    EXPECT_EQ(rate->rvwUpBtn->interactable, c.prompt) << tag;
    // Removes the whole canvas, so that the next case's panel does not share the scene with this
    // one.
    engine::Destroy(engine::GameObject::FindPath("Canvas"));
    Frames(1);
  }
}

TEST_F(SocialScreens, KeysAreCreatedAsZeroWhenFirstRead) {
  MDS::level = 8;
  BuildRate();
  rate->OnConnectivityChecked(true);
  EXPECT_TRUE(engine::Prefs::HasKey("ruAlreadyRated"));
  EXPECT_TRUE(engine::Prefs::HasKey("ruTried"));
  // The default of -1 proves that a zero was really stored, not just assumed for a missing key.
  EXPECT_EQ(engine::Prefs::GetInt("ruTried", -1), 0);
}

TEST_F(SocialScreens, RateNowAndAlreadyRatedStoreOnlyWhenConnected) {
  for (bool connected : {false, true}) {
    // The offline pass runs first; clearing here lets the connected pass start from absent keys as
    // well.
    engine::Prefs::DeleteAll();
    opened.clear();
    BuildRate();
    rate->OnConnectivityChecked(connected);
    rate->RateNow();
    EXPECT_EQ(engine::Prefs::GetInt("ruTried", 0), connected ? 1 : 0);
    EXPECT_EQ(opened.size(), connected ? 1u : 0u);
    rate->RatedAlready();
    EXPECT_EQ(engine::Prefs::GetInt("ruAlreadyRated", 0), connected ? 1 : 0);
    EXPECT_FALSE(RateUs::isShowing);
    Frames(2);  // the card-selection load goes on (unknown here)
  }
}

// The reward of 100 gems and 10 power-ups falls between 0.4 and 0.7 seconds after the first call,
// taking the gems from 5 to 105. The second call adds nothing, which the last full second
// confirms. No link is opened while offline.
TEST_F(SocialScreens, ReviewUpdateRewardsOnceAfterAMomentEvenOffline) {
  MDS::nGems = 5;
  const int powers = MDS::nPowerUps;
  BuildRate();
  Frames(1);
  rate->OnConnectivityChecked(false);
  rate->UpdateReview();
  rate->UpdateReview();
  Step(0.4);
  EXPECT_EQ(MDS::nGems, 5);
  Step(0.3);
  EXPECT_EQ(MDS::nGems, 105);
  EXPECT_EQ(MDS::nPowerUps - powers, 10);
  EXPECT_TRUE(rate->rewardPanel->activeSelf());
  EXPECT_TRUE(opened.empty());
  Step(1.0);
  EXPECT_EQ(MDS::nGems, 105);
}

// The reward must survive the game ending before any later save: the next start reads the file.
TEST_F(SocialScreens, TheReviewUpdateRewardIsSavedWhenGranted) {
  MDS::nGems = 5;
  const int powers = MDS::nPowerUps;
  BuildRate();
  Frames(1);
  rate->OnConnectivityChecked(false);
  rate->UpdateReview();
  Step(0.6);
  ASSERT_EQ(MDS::nGems, 105);
  // Drops the values held in memory and reads the file again, so the checks below see what was
  // written to disk.
  engine::Prefs::ResetStatics();
  engine::Prefs::Open(dataDir + "/prefs.json");
  EXPECT_EQ(engine::Prefs::GetInt("nGems", -1), 105);
  EXPECT_EQ(engine::Prefs::GetInt("nPowerUps", -1), powers + 10);
}

// No connectivity answer is given first, so the mail must not depend on one. The blank inside the
// player id is escaped like the others, turning "AB 12" into AB%2012.
TEST_F(SocialScreens, SupportEmailCarriesTheEscapedSubject) {
  MDS::BackendId = "AB 12";
  MDS::level = 7;
  BuildRate();
  rate->SendEmail();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0],
            "mailto:support@yondel.example?subject=Yondel%20Bingo%20Player%20ID%3A%20AB%2012&body=I%20am%20at%20Level%3A%207");
}

// Eight presses must leave both keys alone; the ninth clears them and sets the count back to zero,
// so another reset takes a full nine presses.
TEST_F(SocialScreens, HiddenResetClearsBothKeysOnTheNinthPress) {
  BuildRate();
  engine::Prefs::SetInt("ruAlreadyRated", 1);
  engine::Prefs::SetInt("ruTried", 1);
  for (int i = 0; i < 8; ++i) rate->ResetRateValues();
  EXPECT_EQ(engine::Prefs::GetInt("ruAlreadyRated"), 1);
  EXPECT_EQ(engine::Prefs::GetInt("ruTried"), 1);
  rate->ResetRateValues();
  EXPECT_EQ(engine::Prefs::GetInt("ruAlreadyRated"), 0);
  EXPECT_EQ(engine::Prefs::GetInt("ruTried"), 0);
  EXPECT_EQ(rate->xyz, 0);
  EXPECT_TRUE(log->Contains("Rate reset done."));
}

TEST_F(SocialScreens, ShareSendsOneMessageAfterAMomentAndSaysWhereItWent) {
  auto b = Builder();
  auto* link = game::BuildSharePanel(b, b.Canvas());
  link->gameObject->SetActive(true);
  Frames(1);
  EXPECT_EQ(LabelOf(link->subjectText), "Yondel Bingo - Bingo Voyara");
  // The printable link, on two lines (broken at its space) where one would not keep its size.
  std::string shown = LabelOf(link->gameLinkText);
  std::replace(shown.begin(), shown.end(), '\n', ' ');
  EXPECT_EQ(shown, "https://play.google.com/store/apps/details? id=com.yondel.bingo");
  EXPECT_FALSE(link->gemImage->activeSelf());
  link->Share();
  link->Share();  // ignored while the first is being prepared
  EXPECT_TRUE(shared.empty());
  // Nothing is shared inside the call itself. After this wait, exactly one message shows that the
  // second press was dropped, and isProcessing is false again so that a later share can start.
  Step(0.3);
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_NE(shared[0].find("Download and play Yondel Bingo."), std::string::npos);
  EXPECT_NE(shared[0].find(game::BuildSettings::Current().googlePlayLink), std::string::npos);
  EXPECT_TRUE(link->sharedNotice->activeSelf());
  EXPECT_FALSE(link->isProcessing);
  Step(3.0);
  EXPECT_FALSE(link->sharedNotice->activeSelf());
}

// The flag must be set before the texts are made. This build's message carries the player's id as
// referral code and leaves out the Google Play link, and the gem image, hidden in the default
// build, is shown.
TEST_F(SocialScreens, StoreBuildInvitationCarriesTheReferralCode) {
  game::BuildSettings::Current().isBuildForAmazonStore = true;
  MDS::BackendId = "P42";
  auto b = Builder();
  auto* link = game::BuildSharePanel(b, b.Canvas());
  link->SetupTexts();
  EXPECT_EQ(link->refferalMsg,
            "Hurry up! Download Yondel Bingo - Bingo Voyara.\nUse my referral code [P42]\nand we'll both get 20 GEMS "
            "when you redeem.");
  EXPECT_EQ(link->messegeBody.find(game::BuildSettings::Current().googlePlayLink), std::string::npos);
  EXPECT_TRUE(link->gemImage->activeSelf());
  EXPECT_EQ(LabelOf(link->refferalMsgText), link->refferalMsg);
}

}  // namespace
