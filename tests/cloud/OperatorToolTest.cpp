/*
 * Runs the operator's program as a separate process on a database file that the test has filled,
 * and judges it by the text it prints. Test data goes in through the service, through live rooms
 * or straight into the storage, the last of these to place texts and states that are awkward to
 * reach otherwise. The tests then close their side, run a command through RunTool and search the
 * output. HasRawControl scans the same output for bytes that a terminal would act on.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "CloudTest.h"
#include "cloud/live/LiveRoom.h"
#include "cloud/live/LiveRoundStateJson.h"

namespace cloud {
namespace {

// The operator's tool run on the test's database file; answers what it printed, both streams.
std::string RunTool(const std::string& dbPath, const std::string& args) {
  // The shell splits args into words, so a command and its options can be given as one string,
  // while the path is quoted to stay whole. The fixed clock is the moment the tests below use as
  // 1,804,687,200 seconds.
  const std::string cmd = std::string(BINGO_CLOUD_BINARY) + " --clock 2027-03-10T14:00:00Z --db '" + dbPath +
                          "' " + args + " 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  // The marker text matches none of the expected outputs, so a failed start shows up in the
  // caller's checks.
  if (!pipe) return "<popen failed>";
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return out;
}

// Tells whether text holds a control character other than a newline. It works on bytes, so
// characters beyond ASCII are recognised by their UTF-8 sequences; U+009B, for example, is 0xC2
// 0x9B.
bool HasRawControl(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    // Where char is signed, bytes from 0x80 up are negative and would pass as smaller than 0x20,
    // so plain UTF-8 text would be reported.
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\n') || c == 0x7f) return true;
    // C1 controls and bidirectional controls in their UTF-8 forms.
    if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9f)
      return true;
    // Near the end of the text compare looks at the fewer bytes that are left, which cannot equal
    // a sequence of three.
    if (text.compare(i, 3, "\u202E") == 0 || text.compare(i, 3, "\u2066") == 0) return true;
  }
  return false;
}

class OperatorToolTest : public CloudTest {};

// Names stored before the cloud refused such characters, or written by another tool, are shown
// escaped: a terminal never receives the raw bytes.
TEST_F(OperatorToolTest, StoredTextsReachTheTerminalEscaped) {
  // The tool reads the board of the day its clock gives: pinned to the test's.
  nowMicros = 1'804'687'200LL * 1'000'000;  // 2027-03-10T14:00:00Z
  // Comes after the clock is set, so the session and the score below belong to the tool's day.
  const std::string ticket = LoginDevice("device-1");
  const std::string playerId = PlayerIdOf(ticket);
  auto account = storage->FindAccountByPlayerId(playerId);
  ASSERT_TRUE(account.has_value());
  // Goes to the storage directly, past the service. The literal is split after \x07 because a hex
  // escape swallows all hex digits that follow, and the E of Eve is one.
  storage->SetDisplayName(account->rowId,
                          "\x1b[2J\x1b]0;owned\x07"
                          "Eve\u202Eliar\u009b");
  ASSERT_TRUE(service->UpdatePlayerStatistics(ticket, {{"BingoPoints", 500}}).ok());
  storage->PutSetting("specialDayOffer", "live-\x1b[31mRed-1-2-3-4");
  Close();

  for (const char* args : {"players", "leaderboard"}) {
    const std::string out = RunTool(dbPath, args);
    SCOPED_TRACE(args);
    EXPECT_NE(out.find(playerId), std::string::npos) << out;
    EXPECT_NE(out.find("\\x1B[2J\\x1B]0;owned\\x07Eve\\u{202E}liar\\u{009B}"), std::string::npos) << out;
    EXPECT_FALSE(HasRawControl(out)) << out;
  }
  const std::string shown = RunTool(dbPath, "show-offer");
  EXPECT_EQ(shown, "live-\\x1B[31mRed-1-2-3-4\n");
}

TEST_F(OperatorToolTest, ListsTheLiveRoomsWithTheirRoundsAndPlayers) {
  EXPECT_NE(RunTool(dbPath, "live").find("(no live rooms)"), std::string::npos);
  const int64_t now = 1'804'687'200LL * 1'000'000;
  {
    // The rooms work on the fixture's storage, so they live in a block that ends before Close().
    LiveRoomSettings settings;
    LiveRoom room(settings, *storage);
    room.Open(now);
    room.Join("00000000000000AA", "Ann", JoinMessage{"Live", 2}, now + 1);
    room.Join("00000000000000BB", "\x1b[31mBen", JoinMessage{"Live", 1}, now + 2);
    settings.roomId = "Second";
    LiveRoom second(settings, *storage);
    second.Open(now);
    second.Join("00000000000000DD", "Dan", JoinMessage{"Second", 3}, now + 3);
    // Moves the second room's clock to the start of its round, which begins the calling. Eve joins
    // one microsecond later and so has to wait for round 2.
    second.Tick(second.Round().startsAtMicros);
    second.Join("00000000000000EE", "Eve", JoinMessage{"Second", 2}, second.Round().startsAtMicros + 1);
    // Dan has bought five extra balls, two of them called.
    LiveRoundState bought = second.Round();
    // Refers into the copied round, so the changes below do not touch the room itself; they reach
    // the tool through the write that follows.
    LiveSeat& dan = *bought.FindSeat("00000000000000DD");
    dan.extraBought = 1;
    // Five due times with two called is what the tool prints as "2 of 5"; the total comes from
    // this list, as extraBought is 1.
    dan.extraDueMicros = {now + 1, now + 2, now + 3, now + 4, now + 5};
    dan.extraCalled = 2;
    // The changed copy is stored under the revision after the room's own, and the assertion stops
    // the test if the storage turns it down.
    ASSERT_TRUE(storage->PutLiveRound(
        StoredLiveRound{"Second", bought.roundNo, second.Revision() + 1, LiveRoundStateJson::Write(bought)}));
  }
  Close();
  const std::string out = RunTool(dbPath, "live");
  EXPECT_NE(out.find("Live  round 1  waiting  calls 0 of 25  bingos left 0 of 0  2 players of 40"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("00000000000000AA  Ann              2 cards  placings -"), std::string::npos) << out;
  EXPECT_NE(out.find("\\x1B[31mBen"), std::string::npos)
      << "a stored name reaches the terminal escaped: " << out;
  EXPECT_NE(out.find("Second  round 1  calling"), std::string::npos) << out;
  EXPECT_NE(out.find("00000000000000DD  Dan              3 cards  placings -  extra balls 2 of 5\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("00000000000000EE  Eve              2 cards  next round"), std::string::npos)
      << "who joined while the round is called waits for the next: " << out;
  EXPECT_FALSE(HasRawControl(out)) << out;
}

}  // namespace
}  // namespace cloud
