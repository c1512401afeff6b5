// Dated runs: the real game started at instants whose date changes what it shows (the month's
// edges, a leap day, the year turning during play, zones far from UTC), each expecting what that
// date brings and measuring every text of the pop-ups it shows against what is under it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

#include "e2e/BinaryRun.h"

namespace fs = std::filesystem;

namespace {

struct DatedRun {
  const char* name;
  const char* clock;
  const char* zone;
  bool monthlySpecial;  // shown after the daily-bonus claim
};

// The start of a new player's tour: sign in as a guest, pick a name, claim the daily bonus.
std::string ClaimDailyBonus() {
  return "wait 8\n"
         "tap Canvas/LoginPanel/GuestLoginBtn\n"
         "wait 4\n"
         "tap Canvas/DisplayName/DisplayNamePanel/Card/NameField\n"
         "type Dated Player\n"
         "tap Canvas/DisplayName/DisplayNamePanel/Card/Go\n"
         "wait 2\n"
         "tap Canvas/Lobby/DailyBonus/Badge/OpenToClaimBtn\n"
         "wait 1\n"
         "contrast daily-bonus\n"
         "tap Canvas/RewardPopups/DailyBonusPanel/Card/ClaimBtn\n"
         "wait 2\n";
}

// The hourly bonus is collected from the lobby: it can be only when nothing covers the lobby.
const char* const kCollectHourly =
    "tap Canvas/Lobby/HourlyBonus/Badge/OpenToClaimBtn\n"
    "wait 1\n"
    "tap Canvas/RewardPopups/HourlyBonusPanel/Card/CollectBtn\n"
    "wait 1\n";

// A returning guest signs in again from the start screen.
const char* const kReturn =
    "wait 8\n"
    "tap Canvas/LoginPanel/GuestLoginBtn\n"
    "wait 4\n";

const char* const kOfferTitle = "Canvas/RewardPopups/IapPanel/SpecialIapOfferPanel/Panel/titleText";
const char* const kOfferClose = "Canvas/RewardPopups/IapPanel/SpecialIapOfferPanel/Panel/CloseBtn";

class DatedRunsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("bingo-dated-" + std::to_string(rd()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Plays `script` from a fresh data folder at the run's instant and zone.
  int Play(const DatedRun& run, const std::string& script, std::string& output, const std::string& data = "data") {
    const fs::path file = dir / "dated.script";
    std::ofstream(file) << script;
    return e2e::RunBingo(std::string("--headless --seed ") + e2e::kTourSeed + " --clock " + run.clock +
                             " --time-zone " + run.zone + " --window 1920x1080 --script " + file.string() +
                             " --data-dir " + (dir / data).string(),
                         output);
  }

  fs::path dir;
};

TEST_F(DatedRunsTest, EachDateShowsWhatItBringsAndItsPopUpsReadWell) {
  const DatedRun runs[] = {
      {"the 1st", "2027-03-01T14:00:00Z", "UTC", true},
      {"the 4th", "2027-03-04T14:00:00Z", "UTC", true},
      {"the 5th", "2027-03-05T14:00:00Z", "UTC", false},
      {"the 29th", "2027-03-29T14:00:00Z", "UTC", false},
      {"the 30th", "2027-03-30T14:00:00Z", "UTC", true},
      {"the 31st", "2027-03-31T14:00:00Z", "UTC", true},
      {"29 February", "2028-02-29T14:00:00Z", "UTC", false},
      {"the 15th", "2027-03-15T14:00:00Z", "UTC", false},
      // 4 March 11:00 UTC is already the 5th at UTC+14 and still the 4th at UTC-11.
      {"the 5th at UTC+14", "2027-03-04T11:00:00Z", "+14:00", false},
      {"the 4th at UTC-11", "2027-03-04T11:00:00Z", "-11:00", true},
      // 29 March 20:00 UTC is the 30th at UTC+14, the 29th at UTC-11.
      {"the 30th at UTC+14", "2027-03-29T20:00:00Z", "+14:00", true},
      {"the 29th at UTC-11", "2027-03-29T20:00:00Z", "-11:00", false},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    std::string script = ClaimDailyBonus();
    if (run.monthlySpecial)
      script += std::string("expect ") + kOfferTitle + " Monthly Special\n" + "contrast monthly-special\n" + "tap " +
                kOfferClose + "\nwait 1\n";
    script += kCollectHourly;
    std::string output;
    const int rc = Play(run, script, output);
    EXPECT_EQ(rc, 0) << output;
    EXPECT_EQ(output.find("Low contrast"), std::string::npos) << output;
    fs::remove_all(dir / "data");
  }
}

TEST_F(DatedRunsTest, TheMonthlySpecialBoughtOnNewYearsEveStaysAwayOnNewYearsDay) {
  // Claimed on 31 December a few seconds before midnight UTC: the monthly offer shows, is bought,
  // and the year turns while the player is still in the lobby.
  const DatedRun eve{"new year's eve", "2026-12-31T23:59:40Z", "UTC", true};
  std::string script = ClaimDailyBonus();
  script += std::string("expect ") + kOfferTitle + " Monthly Special\n" +
            "tap Canvas/RewardPopups/IapPanel/SpecialIapOfferPanel/Panel/BuyBtn\n"
            "wait 1\n"
            "tap PurchaseDialogCanvas/PurchaseDialog/Card/ConfirmBtn\n"
            "wait 2\n"
            "tap Canvas/RewardPopups/IapPanel/IapSuccessPanel/Card/OkBtn\n"
            "wait 30\n" + kCollectHourly;
  std::string output;
  ASSERT_EQ(Play(eve, script, output), 0) << output;
  EXPECT_NE(output.find("successfully bought offer: 200"), std::string::npos) << output;

  // The next claim, on New Year's Day: another month, but too soon for the offer again.
  const DatedRun day{"new year's day", "2027-01-01T20:10:00Z", "UTC", false};
  const std::string again = std::string(kReturn) +
                            "tap Canvas/Lobby/DailyBonus/Badge/OpenToClaimBtn\n"
                            "wait 1\n"
                            "tap Canvas/RewardPopups/DailyBonusPanel/Card/ClaimBtn\n"
                            "wait 2\n" + std::string(kCollectHourly);
  ASSERT_EQ(Play(day, again, output), 0) << output;
}

TEST_F(DatedRunsTest, OnAMonthStartWithASpecialDayOfferEachPanelShowsItsOwnOffer) {
  const DatedRun run{"the 1st", "2027-03-01T14:00:00Z", "UTC", true};
  // The operator runs a special-day offer on the cloud the game keeps in its data folder.
  std::string output;
  fs::create_directories(dir / "data");
  ASSERT_EQ(e2e::RunProgram(std::string(BINGO_CLOUD_BINARY) + " --db " + (dir / "data" / "cloud.db").string() +
                                " --create set-offer 'live-Spring Sale-300-25-3.99-160'",
                            output),
            0)
      << output;
  std::string script = "wait 8\n"
                       "tap Canvas/LoginPanel/GuestLoginBtn\n"
                       "wait 4\n"
                       "tap Canvas/DisplayName/DisplayNamePanel/Card/NameField\n"
                       "type Spring Player\n"
                       "tap Canvas/DisplayName/DisplayNamePanel/Card/Go\n"
                       "wait 4\n"
                       "tap Canvas/Lobby/DailyBonus/SpDayOfferOpenBtn\n"
                       "wait 1\n";
  script += std::string("expect ") + kOfferTitle + " Spring Sale\n" + "contrast special-day-offer\n" + "tap " +
            kOfferClose + "\nwait 1\n";
  script += "tap Canvas/Lobby/DailyBonus/Badge/OpenToClaimBtn\n"
            "wait 1\n"
            "tap Canvas/RewardPopups/DailyBonusPanel/Card/ClaimBtn\n"
            "wait 2\n";
  // The monthly offer after the claim has its own texts, and buying it grants the monthly offer.
  script += std::string("expect ") + kOfferTitle + " Monthly Special\n" +
            "expect Canvas/RewardPopups/IapPanel/SpecialIapOfferPanel/Panel/BonusPanel/gemText 200 gems\n" +
            "contrast monthly-special\n" +
            "tap Canvas/RewardPopups/IapPanel/SpecialIapOfferPanel/Panel/BuyBtn\n"
            "wait 1\n"
            "tap PurchaseDialogCanvas/PurchaseDialog/Card/ConfirmBtn\n"
            "wait 2\n";
  ASSERT_EQ(Play(run, script, output), 0) << output;
  EXPECT_EQ(output.find("Low contrast"), std::string::npos) << output;
  // What was bought was the monthly offer: its purchase time is recorded, and the special-day
  // offer is not held back as if it had been bought.
  std::ifstream in(dir / "data" / "prefs.json");
  const std::string prefs((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(prefs.find("\"SpecialOfferIapTime\": \"3/1/2027 2:00:"), std::string::npos) << prefs;
  EXPECT_EQ(prefs.find("\"specialDayOfferConsumeAsStr\": \"3/1/2027"), std::string::npos) << prefs;
}

TEST_F(DatedRunsTest, ChangingTheDevicesZoneBetweenTwoRunsGivesNoSecondDailyBonus) {
  const DatedRun west{"UTC-11", "2027-03-10T14:00:00Z", "-11:00", false};
  std::string output;
  ASSERT_EQ(Play(west, ClaimDailyBonus(), output), 0) << output;
  // Ten minutes later on the other side of the date line, 25 hours ahead on the wall clock.
  const DatedRun east{"UTC+14", "2027-03-10T14:10:00Z", "+14:00", false};
  const std::string again = std::string(kReturn) + "tap Canvas/Lobby/DailyBonus/Badge/OpenToClaimBtn\n";
  EXPECT_EQ(Play(east, again, output), 1) << output;
  EXPECT_NE(output.find("no active object at Canvas/Lobby/DailyBonus/Badge/OpenToClaimBtn"), std::string::npos)
      << output;
}

}  // namespace
