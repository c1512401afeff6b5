#include "cloud/live/LiveRoundStateJson.h"

#include <nlohmann/json.hpp>
#include <set>

#include "cloud/live/LiveDealer.h"
#include "cloud/live/LiveReward.h"

namespace cloud {
namespace {

using Json = nlohmann::ordered_json;

const char* StatusName(LiveRoundState::Status status) {
  switch (status) {
    case LiveRoundState::Status::Waiting:
      return "waiting";
    case LiveRoundState::Status::Calling:
      return "calling";
    case LiveRoundState::Status::Finished:
      return "finished";
  }
  return "waiting";
}

void Require(bool condition, const char* what) {
  if (!condition) throw std::invalid_argument(what);
}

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
  Json seats = Json::array();
  for (const auto& seat : s.seats) {
    Json cards = Json::array();
    for (const auto& card : seat.cards) cards.push_back(card.numbers);
    seats.push_back({{"player", seat.playerId},
                     {"name", seat.displayName},
                     {"cards", cards},
                     {"claimed", seat.claimedCards}});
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
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<LiveRoundState> LiveRoundStateJson::Read(const std::string& text, std::string* error) {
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
      Require(false, "unknown status");
    }
    s.startsAtMicros = j.at("startsAt").get<int64_t>();
    s.paceMicros = j.at("pace").get<int64_t>();
    s.size = j.at("size").get<int>();
    s.ticketsPerCard = j.at("ticketsPerCard").get<int>();
    s.winningCardPayout = j.value("payout", 1);
    s.calls = j.at("calls").get<std::vector<int>>();
    s.calledCount = j.at("called").get<int>();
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

    Require(s.paceMicros > 0, "no pace");
    Require(s.winningCardPayout >= 1 && s.winningCardPayout <= LiveReward::kMaxPayout, "payout out of range");
    Require(s.calls.size() == static_cast<size_t>(LiveDealer::kCalls), "not 25 calls");
    std::set<int> distinct(s.calls.begin(), s.calls.end());
    Require(distinct.size() == s.calls.size() && *distinct.begin() >= 1 && *distinct.rbegin() <= 75,
            "calls not distinct numbers of 1 to 75");
    Require(s.calledCount >= 0 && s.calledCount <= LiveDealer::kCalls, "called count out of range");
    Require(s.crowdDue >= 0 && s.crowdDue <= static_cast<int>(s.crowdBingoOffsets.size()),
            "crowd count out of range");
    Require(static_cast<int>(s.standings.size()) <= s.bingoPool || s.bingoPool == 0,
            "more placings than the pool");
    return s;
  } catch (const std::exception& e) {
    if (error) *error = std::string("stored live round unreadable: ") + e.what();
    return std::nullopt;
  }
}

}  // namespace cloud
