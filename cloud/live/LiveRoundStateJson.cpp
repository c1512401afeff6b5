/*
 * Turns a round into one JSON object and back, so that a round can be carried on from its stored
 * text. Write copies each field under a short key without checking anything. Read does the
 * checking: it parses the text, fills a fresh state field by field, tests each seat and placing as
 * it goes, and tests the round as a whole once everything is loaded. A failed check and a library
 * error both end in the same catch, which returns nothing, so a caller never gets a partly filled
 * round.
 */
#include "cloud/live/LiveRoundStateJson.h"

#include <nlohmann/json.hpp>
#include <set>

#include "cloud/live/LiveDealer.h"
#include "cloud/live/LiveReward.h"

namespace cloud {
namespace {

using Json = nlohmann::ordered_json;

// These words are the stored form that Read compares against, so changing one here makes rounds
// already stored unreadable.
const char* StatusName(LiveRoundState::Status status) {
  switch (status) {
    case LiveRoundState::Status::Waiting:
      return "waiting";
    case LiveRoundState::Status::Calling:
      return "calling";
    case LiveRoundState::Status::Finished:
      return "finished";
  }
  // Reached only by a value outside the enum.
  return "waiting";
}

// Throws so that one check can abandon the whole read from inside any loop; what becomes the
// reason in the error text.
void Require(bool condition, const char* what) {
  if (!condition) throw std::invalid_argument(what);
}

// Cells run group by group, five to a group, and group g holds numbers 15g + 1 to 15g + 15. Cell 7
// is in group 1, so it must hold 16 to 30. The centre must be stored as 0, and a number may appear
// only once on a card.
bool CardIsSound(const LiveCard& card) {
  std::set<int> seen;
  for (int p = 0; p < 25; ++p) {
    int n = card.numbers[p];
    if (p == LiveCard::kCentre) {
      if (n != 0) return false;
      continue;
    }
    int group = p / 5;
    if (n < 15 * group + 1 || n > 15 * group + 15 || !seen.insert(n).second) return false;
  }
  return true;
}

}  // namespace

// Each key must match the one Read looks up. A field added here needs a default in Read, or rounds
// stored earlier fail to load.
std::string LiveRoundStateJson::Write(const LiveRoundState& s) {
  Json j;
  j["room"] = s.roomId;
  j["round"] = s.roundNo;
  j["status"] = StatusName(s.status);
  j["startsAt"] = s.startsAtMicros;
  j["pace"] = s.paceMicros;
  j["size"] = s.size;
  j["ticketsPerCard"] = s.ticketsPerCard;
  j["payout"] = s.winningCardPayout;
  j["calls"] = s.calls;
  j["called"] = s.calledCount;
  j["extraCalls"] = s.extraCalls;
  j["extraOffer"] = s.extraOfferMicros;
  Json seats = Json::array();
  for (const auto& seat : s.seats) {
    Json cards = Json::array();
    for (const auto& card : seat.cards) cards.push_back(card.numbers);
    seats.push_back({{"player", seat.playerId},
                     {"name", seat.displayName},
                     {"cards", cards},
                     {"claimed", seat.claimedCards},
                     {"extraBought", seat.extraBought},
                     {"extraCalled", seat.extraCalled},
                     {"extraDue", seat.extraDueMicros},
                     {"declined", seat.declined},
                     {"ended", seat.ended},
                     {"powerUpAt", seat.powerUpAtMicros},
                     {"powerMarks", seat.powerMarks},
                     {"instant", seat.instantCells}});
  }
  j["seats"] = seats;
  Json nextSeats = Json::array();
  for (const auto& seat : s.nextSeats)
    nextSeats.push_back({{"player", seat.playerId}, {"name", seat.displayName}, {"cards", seat.cards}});
  j["nextSeats"] = nextSeats;
  Json standings = Json::array();
  for (const auto& st : s.standings) {
    standings.push_back({{"placing", st.placing},
                         {"real", st.real},
                         {"player", st.playerId},
                         {"name", st.displayName},
                         {"card", st.card}});
  }
  j["standings"] = standings;
  j["pool"] = s.bingoPool;
  j["crowdCards"] = s.crowdCards;
  j["crowdBingos"] = s.crowdBingoOffsets;
  j["crowdDue"] = s.crowdDue;
  j["crowdYield"] = s.crowdYield;
  j["endedAt"] = s.endedAtMicros;
  j["fence"] = s.fence;
  // Compact text without indentation. Bytes that are not valid UTF-8, as a display name might
  // contain, are replaced; the default handler would throw and the round could not be stored.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<LiveRoundState> LiveRoundStateJson::Read(const std::string& text, std::string* error) {
  // With exceptions off, bad text gives a discarded value, which is not an object and so fails the
  // first check below.
  Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  try {
    Require(j.is_object(), "not a JSON object");
    LiveRoundState s;
    s.roomId = j.at("room").get<std::string>();
    s.roundNo = j.at("round").get<int64_t>();
    std::string status = j.at("status").get<std::string>();
    if (status == "waiting") {
      s.status = LiveRoundState::Status::Waiting;
    } else if (status == "calling") {
      s.status = LiveRoundState::Status::Calling;
    } else if (status == "finished") {
      s.status = LiveRoundState::Status::Finished;
    } else {
      // Always throws, so an unknown word is not taken for the default status, Waiting.
      Require(false, "unknown status");
    }
    s.startsAtMicros = j.at("startsAt").get<int64_t>();
    s.paceMicros = j.at("pace").get<int64_t>();
    s.size = j.at("size").get<int>();
    s.ticketsPerCard = j.at("ticketsPerCard").get<int>();
    // A missing key gives the default, but a value of the wrong type still throws.
    s.winningCardPayout = j.value("payout", 1);
    s.calls = j.at("calls").get<std::vector<int>>();
    s.calledCount = j.at("called").get<int>();
    // Rounds stored before extra balls and power-ups were played have none of what follows.
    s.extraCalls = j.value("extraCalls", std::vector<int>{});
    s.extraOfferMicros = j.value("extraOffer", int64_t{0});
    for (const auto& seat : j.at("seats")) {
      LiveSeat out;
      out.playerId = seat.at("player").get<std::string>();
      out.displayName = seat.at("name").get<std::string>();
      for (const auto& card : seat.at("cards")) {
        LiveCard c;
        auto numbers = card.get<std::vector<int>>();
        Require(numbers.size() == 25, "a card without 25 numbers");
        std::copy(numbers.begin(), numbers.end(), c.numbers.begin());
        Require(CardIsSound(c), "a card with numbers outside their groups");
        out.cards.push_back(c);
      }
      out.claimedCards = seat.at("claimed").get<std::vector<int>>();
      for (int card : out.claimedCards)
        Require(card >= 0 && card < static_cast<int>(out.cards.size()), "a claim on a card not dealt");
      out.extraBought = seat.value("extraBought", 0);
      out.extraCalled = seat.value("extraCalled", 0);
      out.extraDueMicros = seat.value("extraDue", std::vector<int64_t>{});
      out.declined = seat.value("declined", false);
      out.ended = seat.value("ended", false);
      out.powerUpAtMicros = seat.value("powerUpAt", int64_t{0});
      out.powerMarks = seat.value("powerMarks", std::vector<uint32_t>{});
      out.instantCells = seat.value("instant", std::vector<int>{});
      const size_t cardCount = out.cards.size();
      // Rounds stored without power-up cells get one blank entry per card here, before the sizes
      // are compared; a list of any other wrong length is refused.
      if (out.powerMarks.empty()) out.powerMarks.assign(cardCount, 0);
      if (out.instantCells.empty()) out.instantCells.assign(cardCount, -1);
      Require(out.powerMarks.size() == cardCount && out.instantCells.size() == cardCount,
              "power-up cells not one entry per card");
      // Bits 0 to 24 stand for the cells, so a mask must be below 2^25. The centre bit must be
      // clear, as the centre is free anyway.
      for (uint32_t mask : out.powerMarks)
        Require(mask < (uint32_t{1} << 25) && !((mask >> LiveCard::kCentre) & 1u),
                "a power mark off the card");
      for (int cell : out.instantCells)
        Require(cell == -1 || (cell >= 0 && cell < 25 && cell != LiveCard::kCentre),
                "an instant cell off the card");
      // Each purchase adds five due times: two purchases need exactly ten entries. LastBallDueAt
      // and MarkedByTheEnd rely on this list alone.
      Require(out.extraBought >= 0 && out.extraDueMicros.size() == static_cast<size_t>(5 * out.extraBought),
              "extra balls bought and their due times differ");
      // Keeps PendingExtraBalls from going negative.
      Require(out.extraCalled >= 0 && out.extraCalled <= static_cast<int>(out.extraDueMicros.size()),
              "more extra balls called than bought");
      s.seats.push_back(std::move(out));
    }
    for (const auto& seat : j.at("nextSeats")) {
      s.nextSeats.push_back(LiveNextSeat{seat.at("player").get<std::string>(),
                                         seat.at("name").get<std::string>(), seat.at("cards").get<int>()});
    }
    for (const auto& st : j.at("standings")) {
      LiveStanding out;
      out.placing = st.at("placing").get<int>();
      out.real = st.at("real").get<bool>();
      out.playerId = st.at("player").get<std::string>();
      out.displayName = st.at("name").get<std::string>();
      out.card = st.at("card").get<int>();
      // The entry is not yet added, so the first must be placing 1, the second 2, and so on
      // without gaps or repeats.
      Require(out.placing == static_cast<int>(s.standings.size()) + 1, "placings out of order");
      s.standings.push_back(std::move(out));
    }
    s.bingoPool = j.at("pool").get<int>();
    s.crowdCards = j.at("crowdCards").get<int>();
    s.crowdBingoOffsets = j.at("crowdBingos").get<std::vector<int64_t>>();
    s.crowdDue = j.at("crowdDue").get<int>();
    s.crowdYield = j.at("crowdYield").get<int>();
    s.endedAtMicros = j.at("endedAt").get<int64_t>();
    s.fence = j.at("fence").get<int64_t>();

    // With no pace, every call would be due at the same moment.
    Require(s.paceMicros > 0, "no pace");
    Require(s.winningCardPayout >= 1 && s.winningCardPayout <= LiveReward::kMaxPayout, "payout out of range");
    Require(s.calls.size() == static_cast<size_t>(LiveDealer::kCalls), "not 25 calls");
    // The set is sorted, so its first and last entries are the smallest and greatest calls. The
    // size check above guarantees that it is not empty when they are read.
    std::set<int> distinct(s.calls.begin(), s.calls.end());
    Require(distinct.size() == s.calls.size() && *distinct.begin() >= 1 && *distinct.rbegin() <= 75,
            "calls not distinct numbers of 1 to 75");
    Require(s.calledCount >= 0 && s.calledCount <= LiveDealer::kCalls, "called count out of range");
    if (!s.extraCalls.empty()) {
      Require(s.extraCalls.size() == static_cast<size_t>(75 - LiveDealer::kCalls), "not 50 extra balls");
      // 25 calls and 50 extra balls make 75 entries, so 75 distinct values from 1 to 75 mean each
      // number occurs exactly once across both lists.
      std::set<int> all(s.calls.begin(), s.calls.end());
      all.insert(s.extraCalls.begin(), s.extraCalls.end());
      Require(all.size() == 75 && *all.begin() == 1 && *all.rbegin() == 75,
              "extra balls not the numbers the calls left");
    }
    // Also refuses any purchase in a round without extra balls, where the limit is 0.
    for (const auto& seat : s.seats)
      Require(seat.extraDueMicros.size() <= s.extraCalls.size(), "more extra balls bought than dealt");
    // A count equal to the list's size is valid: no crowd bingo is left, and NextCrowdBingoAt
    // returns INT64_MAX.
    Require(s.crowdDue >= 0 && s.crowdDue <= static_cast<int>(s.crowdBingoOffsets.size()),
            "crowd count out of range");
    // A pool of 0 passes because the pool is drawn only when calling begins.
    Require(static_cast<int>(s.standings.size()) <= s.bingoPool || s.bingoPool == 0,
            "more placings than the pool");
    return s;
  } catch (const std::exception& e) {
    // The caller may pass null when it does not need the reason.
    if (error) *error = std::string("stored live round unreadable: ") + e.what();
    return std::nullopt;
  }
}

}  // namespace cloud
