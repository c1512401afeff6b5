/*
 * Checks the JSON text form of the live messages in both directions. Tables of messages and of bad
 * texts are run through LiveMessageCodec, whose Decode gives either a message or an error text.
 * Good messages must survive writing, reading and writing again unchanged; bad ones must be
 * refused with a reason instead of an exception. Fields that may be missing are checked on
 * hand-written JSON, since a round trip alone cannot show what their absence means.
 */
#include <gtest/gtest.h>

#include <string>

#include "cloud/live/LiveMessageCodec.h"

namespace cloud {
namespace {

LiveCard SomeCard() {
  LiveCard card;
  // Five groups of five cells, each group in its own range of fifteen: cell 7 gives 15 * 1 + 2 + 1
  // = 18, cell 24 gives 15 * 4 + 4 + 1 = 65. Decode refuses a number outside its group, so a
  // simple 1 to 25 would not do here.
  for (int p = 0; p < 25; ++p) card.numbers[p] = 15 * (p / 5) + p % 5 + 1;
  // Overwrites the number the loop put there; 0 marks the free cell.
  card.numbers[LiveCard::kCentre] = 0;
  return card;
}

TEST(LiveMessageCodecTest, EveryMessageReadsBackAsItWasWritten) {
  RoundStartMessage start;
  start.room = "Live";
  start.round = 12;
  start.calling = true;
  start.startsInMs = 0;
  start.paceMs = 4500;
  start.size = 40;
  start.players = 3;
  start.ticketsPerCard = 2;
  start.bingosLeft = 30;
  start.cards = {SomeCard(), SomeCard()};
  start.calls = {5, 75, 31};
  // The two bytes after the space are one UTF-8 character, so a name beyond ASCII is carried too.
  // The second entry is not a real player and has neither id nor name, which the codec accepts; a
  // real one without its player is refused in the next test.
  start.standings = {LiveStanding{1, true, "00000000000000AA", "Ann \xc3\xa9", 1},
                     LiveStanding{2, false, "", "", -1}};
  StandingsMessage standings{12, 3, 40, 29, start.standings};
  RoundEndMessage end{12, 30000, {{"00000000000000AA", 1, 1000, 2, 1}}};
  // Types with optional or alternative content appear in more than one shape: a call with and
  // without its sending time, a claim by pattern and an instant one, results accepted and refused.
  // The order matters at the end: the entry before the last is read again below by its position.
  const LiveMessage messages[] = {
      JoinMessage{"Live", 4},
      start,
      CallMessage{12, 3, 31},
      CallMessage{12, 4, 9, INT64_C(1804687200123456)},
      ClaimMessage{12, 1, 12},
      ClaimMessage{12, 2, 0, true},
      ClaimResultMessage{12, 1, true, "", {1, 2}},
      standings,
      end,
      ExtraBallsMessage{12},
      DeclineExtraBallsMessage{12},
      ExtraBallsResultMessage{12, true, "", 2},
      ExtraBallsResultMessage{12, false, "OfferClosed", 0},
      PowerUpMessage{12, PowerUpMessage::Kind::SingleDaub},
      PowerUpMessage{12, PowerUpMessage::Kind::InstantBingo},
      PowerUpResultMessage{
          12, PowerUpMessage::Kind::DoubleDaub, true, "", {{0, 3}, {0, 24}, {1, 7}, {1, 11}}},
      PowerUpResultMessage{12, PowerUpMessage::Kind::SingleDaub, false, "CoolingDown", {}},
  };
  for (const auto& message : messages) {
    std::string text = LiveMessageCodec::Encode(message);
    auto decoded = LiveMessageCodec::Decode(text);
    ASSERT_TRUE(decoded.message) << text << ": " << decoded.error;
    // The index is that of the variant's alternative, so a message read back as another type fails
    // here even if its text looked alike.
    EXPECT_EQ(decoded.message->index(), message.index());
    // Comparing texts spares a field-by-field comparison for each type, and also requires that the
    // same message is written the same way twice.
    EXPECT_EQ(LiveMessageCodec::Encode(*decoded.message), text);
    EXPECT_NE(text.find("\"v\":1"), std::string::npos) << "versioned: " << text;
  }
  // Equal texts do not prove that a field was written at all: one left out both times would pass
  // the loop. The nested lists of a round start are therefore compared as values.
  auto back = LiveMessageCodec::Decode(LiveMessageCodec::Encode(start));
  const auto& read = std::get<RoundStartMessage>(*back.message);
  EXPECT_EQ(read.cards[1], SomeCard());
  EXPECT_EQ(read.standings, start.standings);
  EXPECT_EQ(read.calls, start.calls);
  auto claim = LiveMessageCodec::Decode(R"({"v":1,"type":"claim","round":3,"card":1,"pattern":4})");
  ASSERT_TRUE(claim.message) << claim.error;
  EXPECT_FALSE(std::get<ClaimMessage>(*claim.message).instant) << "a claim without the field is a pattern's";
  // The table has 17 entries, so this is number 15, the accepted DoubleDaub with four marks on two
  // cards. An entry appended to the table would move it.
  auto marks = LiveMessageCodec::Decode(LiveMessageCodec::Encode(messages[std::size(messages) - 2]));
  ASSERT_TRUE(marks.message) << marks.error;
  EXPECT_EQ(std::get<PowerUpResultMessage>(*marks.message).marks,
            (std::vector<PowerUpResultMessage::Mark>{{0, 3}, {0, 24}, {1, 7}, {1, 11}}));
}

TEST(LiveMessageCodecTest, HostileInputIsRefusedWithAReason) {
  struct Case {
    const char* name;
    std::string text;
  };
  // A card is 25 numbers with its centre; this one lacks the last.
  const std::string card24 = "[1,2,3,4,5,16,17,18,19,20,31,32,0,33,34,46,47,48,49,50,61,62,63,64]";
  // The right length, but it begins with 16, where the first group ends at 15. That 16 also
  // repeats the sixth number.
  const std::string cardOutOfGroup =
      "[16,2,3,4,5,16,17,18,19,20,31,32,0,33,34,46,47,48,49,50,61,62,63,64,65]";
  // Many cases spoil one thing in an otherwise good message, so the name printed on failure points
  // at the check that is gone. Several sit just past a limit: pattern 13 where 0 to 12 exist, a
  // call of 76, cell 25 of a card with cells 0 to 24. The huge number is 2^64 - 1, which would
  // become -1 if squeezed into a signed 64-bit integer. The padded join has an unknown field that
  // would be ignored by itself, so its length is what must be refused.
  const Case cases[] = {
      {"empty", ""},
      {"not JSON", "{\"v\":1,"},
      {"an array", "[1,2]"},
      {"a bare number", "7"},
      {"no version", R"({"type":"join","room":"Live","cards":1})"},
      {"another version", R"({"v":2,"type":"join","room":"Live","cards":1})"},
      {"a version as text", R"({"v":"1","type":"join","room":"Live","cards":1})"},
      {"no type", R"({"v":1,"room":"Live","cards":1})"},
      {"an unknown type", R"({"v":1,"type":"grant","room":"Live"})"},
      {"a type that is not text", R"({"v":1,"type":3})"},
      {"a join without its room", R"({"v":1,"type":"join","cards":1})"},
      {"an empty room", R"({"v":1,"type":"join","room":"","cards":1})"},
      {"too many cards", R"({"v":1,"type":"join","room":"Live","cards":9})"},
      {"an unknown power-up", R"({"v":1,"type":"powerUp","round":1,"kind":"GemRain"})"},
      {"a power-up without its kind", R"({"v":1,"type":"powerUp","round":1})"},
      {"a mark on the free centre",
       R"({"v":1,"type":"powerUpResult","round":1,"kind":"SingleDaub","accepted":true,"reason":"","marks":[{"card":0,"cell":12}]})"},
      {"a mark off the card",
       R"({"v":1,"type":"powerUpResult","round":1,"kind":"SingleDaub","accepted":true,"reason":"","marks":[{"card":0,"cell":25}]})"},
      {"an instant claim that is not true or false",
       R"({"v":1,"type":"claim","round":1,"card":0,"pattern":0,"instant":1})"},
      {"extra balls for round 0", R"({"v":1,"type":"extraBalls","round":0})"},
      {"no cards", R"({"v":1,"type":"join","room":"Live","cards":0})"},
      {"cards as a fraction", R"({"v":1,"type":"join","room":"Live","cards":1.5})"},
      {"a huge number", R"({"v":1,"type":"join","room":"Live","cards":18446744073709551615})"},
      {"a negative pattern", R"({"v":1,"type":"claim","round":1,"card":0,"pattern":-1})"},
      {"a pattern past the thirteen", R"({"v":1,"type":"claim","round":1,"card":0,"pattern":13})"},
      {"round zero", R"({"v":1,"type":"claim","round":0,"card":0,"pattern":1})"},
      {"a card as text", R"({"v":1,"type":"claim","round":1,"card":"0","pattern":1})"},
      {"a call of 76", R"({"v":1,"type":"call","round":1,"index":1,"number":76})"},
      {"a call at index 0", R"({"v":1,"type":"call","round":1,"index":0,"number":5})"},
      {"a call sent before 1970", R"({"v":1,"type":"call","round":1,"index":1,"number":5,"sentAtUs":-1})"},
      {"a call's time as text",
       R"({"v":1,"type":"call","round":1,"index":1,"number":5,"sentAtUs":"1804687200123456"})"},
      {"a result that is not true or false",
       R"({"v":1,"type":"claimResult","round":1,"card":0,"accepted":1,"reason":"","placings":[]})"},
      {"a card of 24 numbers",
       R"({"v":1,"type":"roundStart","room":"Live","round":1,"calling":false,"startsInMs":0,"paceMs":4500,"size":40,"players":1,"ticketsPerCard":1,"bingosLeft":0,"cards":[)" +
           card24 + R"(],"calls":[],"standings":[]})"},
      {"a card with a number outside its group",
       R"({"v":1,"type":"roundStart","room":"Live","round":1,"calling":false,"startsInMs":0,"paceMs":4500,"size":40,"players":1,"ticketsPerCard":1,"bingosLeft":0,"cards":[)" +
           cardOutOfGroup + R"(],"calls":[],"standings":[]})"},
      {"a placing that is not an object",
       R"({"v":1,"type":"standings","round":1,"players":0,"size":1,"bingosLeft":0,"entries":[3]})"},
      {"a real placing without its player",
       R"({"v":1,"type":"standings","round":1,"players":0,"size":1,"bingosLeft":0,"entries":[{"placing":1,"real":true}]})"},
      {"a name too long", R"({"v":1,"type":"join","room":")" + std::string(200, 'x') + R"(","cards":1})"},
      {"too long a message",
       R"({"v":1,"type":"join","room":"Live","cards":1,"pad":")" + std::string(20000, ' ') + "\"}"},
      {"deep nesting", std::string(5000, '[') + std::string(5000, ']')},
  };
  for (const auto& c : cases) {
    // Decode has to return for each of these: an exception would end the test here and leave the
    // later cases untried. EXPECT, unlike ASSERT, lets the loop go on after a failure.
    auto decoded = LiveMessageCodec::Decode(c.text);
    EXPECT_FALSE(decoded.message) << c.name;
    EXPECT_FALSE(decoded.error.empty()) << c.name;
  }
  // What a later version may add is ignored.
  auto extra =
      LiveMessageCodec::Decode(R"({"v":1,"type":"claim","round":3,"card":1,"pattern":7,"note":"x"})");
  ASSERT_TRUE(extra.message) << extra.error;
  EXPECT_EQ(std::get<ClaimMessage>(*extra.message).pattern, 7);
}

TEST(LiveMessageCodecTest, ACallsSendingTimeIsOptional) {
  auto without = LiveMessageCodec::Decode(R"({"v":1,"type":"call","round":2,"index":5,"number":44})");
  ASSERT_TRUE(without.message) << without.error;
  // Zero stands for a time not known, so a reader need not tell a missing field from a zero one.
  EXPECT_EQ(std::get<CallMessage>(*without.message).sentAtUs, 0);
  EXPECT_EQ(LiveMessageCodec::Encode(CallMessage{2, 5, 44}).find("sentAtUs"), std::string::npos)
      << "not written when not known";

  // The time is far beyond 32 bits, so a field narrowed on the way would come back different.
  auto with = LiveMessageCodec::Decode(LiveMessageCodec::Encode(CallMessage{2, 5, 44, 1804687200123456}));
  ASSERT_TRUE(with.message) << with.error;
  const auto& call = std::get<CallMessage>(*with.message);
  EXPECT_EQ(call.sentAtUs, 1804687200123456);
  EXPECT_EQ(call.index, 5);
  EXPECT_EQ(call.number, 44);
}

}  // namespace
}  // namespace cloud
