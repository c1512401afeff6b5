/*
 * Turns live messages into versioned JSON objects and back. Encode writes the version and the type
 * name, then visits the message with Encoder, which adds that type's fields. Decode checks size,
 * syntax and version, then ReadMessage picks the branch for the type and takes its fields through
 * Reader, which checks kind and range. A bad field throws Refused, which Decode turns into an
 * error text. Limits are applied on reading alone, and the field names in Encoder and ReadMessage
 * must be kept the same by hand.
 */
#include "cloud/live/LiveMessageCodec.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace cloud {
namespace {

using Json = nlohmann::ordered_json;

// Limits of what a message may hold: far above what a round produces, low enough that a
// hostile message costs little.
constexpr int kMaxCards = 8;
// One call for each number from 1 to 75.
constexpr int kMaxCalls = 75;
constexpr int kMaxExtraPurchases = 10;
// Bounds the length of standings and reward lists as well as the highest placing.
constexpr int kMaxEntries = 1000;
// Measured in bytes of UTF-8, so a name of 64 two-byte letters just fits.
constexpr size_t kMaxText = 128;
// Seven days, 604,800,000 ms.
constexpr int64_t kMaxMs = 7LL * 24 * 3600 * 1000;
// Below 2^53, up to which a double holds each whole number exactly, so a JSON reader that keeps
// numbers as doubles does not alter a round's id.
constexpr int64_t kMaxRound = INT64_C(1) << 52;
constexpr int64_t kMaxMicros = INT64_C(1) << 62;

// Raised by the readers below and caught in Decode, where its text becomes the error. Decode
// catches no other type, so a new check has to throw this one.
struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Checked access to one JSON object. It keeps a reference, so the object must outlive it. Fields
// that nobody asks for are ignored, which lets a message carry extra ones.
class Reader {
 public:
  explicit Reader(const Json& object) : object_(object) {}

  // True for a field given as null too; reading it then refuses it for its kind, so an optional
  // field has to be left out, not nulled.
  bool Has(const char* name) const { return object_.find(name) != object_.end(); }
  const Json& Field(const char* name) const {
    auto found = object_.find(name);
    if (found == object_.end()) throw Refused(std::string("missing field \"") + name + "\"");
    return *found;
  }
  int64_t Int(const char* name, int64_t low, int64_t high) const {
    return IntOf(Field(name), name, low, high);
  }
  bool Bool(const char* name) const {
    const Json& value = Field(name);
    if (!value.is_boolean()) throw Refused(std::string("field \"") + name + "\" is not true or false");
    return value.get<bool>();
  }
  std::string Text(const char* name, size_t maxLength) const {
    const Json& value = Field(name);
    if (!value.is_string()) throw Refused(std::string("field \"") + name + "\" is not a text");
    const auto& text = value.get_ref<const std::string&>();
    if (text.size() > maxLength) throw Refused(std::string("field \"") + name + "\" is too long");
    return text;
  }
  const Json& Array(const char* name, size_t maxSize) const {
    const Json& value = Field(name);
    if (!value.is_array()) throw Refused(std::string("field \"") + name + "\" is not a list");
    if (value.size() > maxSize) throw Refused(std::string("field \"") + name + "\" has too many entries");
    return value;
  }

  // Accepts whole numbers within low and high, both included. A number written as 2.0 is a
  // floating-point value to the parser and is refused, as is one too large for 64 bits. The high
  // bound must not be negative, because it is compared as unsigned.
  static int64_t IntOf(const Json& value, const char* name, int64_t low, int64_t high) {
    int64_t number = 0;
    if (value.is_number_integer()) {
      // The parser keeps non-negative numbers as unsigned. They are compared before the cast,
      // since 18446744073709551615 would turn into -1 and be reported or accepted as a different
      // number.
      if (value.is_number_unsigned()) {
        uint64_t u = value.get<uint64_t>();
        if (u > static_cast<uint64_t>(high))
          throw Refused(std::string("field \"") + name + "\" is out of range");
        number = static_cast<int64_t>(u);
      } else {
        number = value.get<int64_t>();
      }
    } else {
      throw Refused(std::string("field \"") + name + "\" is not a whole number");
    }
    if (number < low || number > high) throw Refused(std::string("field \"") + name + "\" is out of range");
    return number;
  }

 private:
  const Json& object_;
};

// The bounds are ints, so a value that passed them fits the cast.
int SmallInt(const Reader& r, const char* name, int low, int high) {
  return static_cast<int>(r.Int(name, low, high));
}

Json StandingJson(const LiveStanding& s) {
  Json j;
  j["placing"] = s.placing;
  j["real"] = s.real;
  // A placing that is not real goes out as its number and the flag alone; ReadStanding expects the
  // other three fields only when the flag is true.
  if (s.real) {
    j["player"] = s.playerId;
    j["name"] = s.displayName;
    j["card"] = s.card;
  }
  return j;
}

LiveStanding ReadStanding(const Json& value) {
  if (!value.is_object()) throw Refused("a placing is not an object");
  Reader r(value);
  LiveStanding s;
  s.placing = SmallInt(r, "placing", 1, kMaxEntries);
  s.real = r.Bool("real");
  if (s.real) {
    s.playerId = r.Text("player", kMaxText);
    s.displayName = r.Text("name", kMaxText);
    s.card = SmallInt(r, "card", 0, kMaxCards - 1);
  }
  return s;
}

std::vector<LiveStanding> ReadStandings(const Reader& r, const char* name) {
  std::vector<LiveStanding> standings;
  for (const auto& entry : r.Array(name, kMaxEntries)) standings.push_back(ReadStanding(entry));
  return standings;
}

// Reads five groups of five, each with its own range of fifteen numbers: position 7 is in group 1
// and takes 16 to 30, position 24 is in group 4 and takes 61 to 75. The centre must be 0.
LiveCard ReadCard(const Json& value) {
  if (!value.is_array() || value.size() != 25) throw Refused("a card is not a list of 25 numbers");
  LiveCard card;
  for (int p = 0; p < 25; ++p) {
    int group = p / 5;
    if (p == LiveCard::kCentre) {
      card.numbers[p] = static_cast<int>(Reader::IntOf(value[p], "card", 0, 0));
    } else {
      card.numbers[p] = static_cast<int>(Reader::IntOf(value[p], "card", 15 * group + 1, 15 * group + 15));
    }
  }
  return card;
}

// The kinds ReadPowerUp tries. A new kind has to be added here as well as in PowerUpName, or it
// could be sent but not read.
constexpr PowerUpMessage::Kind kPowerUps[] = {
    PowerUpMessage::Kind::SingleDaub, PowerUpMessage::Kind::DoubleDaub, PowerUpMessage::Kind::InstantBingo};

// Compares with PowerUpName's own texts, so the names written and the names read cannot drift
// apart. The match is exact, letter case included.
PowerUpMessage::Kind ReadPowerUp(const Reader& r) {
  const std::string name = r.Text("kind", 32);
  for (PowerUpMessage::Kind kind : kPowerUps)
    if (name == LiveMessageCodec::PowerUpName(kind)) return kind;
  throw Refused("unknown power-up \"" + name + "\"");
}

// Has one overload for each alternative of LiveMessage; std::visit does not compile if one is
// missing. It adds to an object that already holds the version and type.
struct Encoder {
  Json& j;
  void operator()(const JoinMessage& m) const {
    j["room"] = m.room;
    // A count here, while in a round start the same key holds the list of cards.
    j["cards"] = m.cards;
  }
  void operator()(const RoundStartMessage& m) const {
    j["room"] = m.room;
    j["round"] = m.round;
    j["calling"] = m.calling;
    j["startsInMs"] = m.startsInMs;
    j["paceMs"] = m.paceMs;
    j["size"] = m.size;
    j["players"] = m.players;
    j["ticketsPerCard"] = m.ticketsPerCard;
    j["bingosLeft"] = m.bingosLeft;
    // Starts as an array so that an empty list is written as []. A plain Json would be written as
    // null, which Reader::Array refuses.
    Json cards = Json::array();
    for (const auto& card : m.cards) cards.push_back(card.numbers);
    j["cards"] = cards;
    j["calls"] = m.calls;
    Json standings = Json::array();
    for (const auto& s : m.standings) standings.push_back(StandingJson(s));
    j["standings"] = standings;
  }
  void operator()(const CallMessage& m) const {
    j["round"] = m.round;
    j["index"] = m.index;
    j["number"] = m.number;
    // Left out when there is no time to send; the reader then keeps the field's default.
    if (m.sentAtUs > 0) j["sentAtUs"] = m.sentAtUs;
  }
  void operator()(const ClaimMessage& m) const {
    j["round"] = m.round;
    j["card"] = m.card;
    j["pattern"] = m.pattern;
    // Written only when true, so a plain claim has no such field and the reader treats it as
    // optional.
    if (m.instant) j["instant"] = true;
  }
  void operator()(const ClaimResultMessage& m) const {
    j["round"] = m.round;
    j["card"] = m.card;
    j["accepted"] = m.accepted;
    j["reason"] = m.reason;
    j["placings"] = m.placings;
  }
  void operator()(const StandingsMessage& m) const {
    j["round"] = m.round;
    j["players"] = m.players;
    j["size"] = m.size;
    j["bingosLeft"] = m.bingosLeft;
    Json entries = Json::array();
    for (const auto& s : m.entries) entries.push_back(StandingJson(s));
    j["entries"] = entries;
  }
  void operator()(const RoundEndMessage& m) const {
    j["round"] = m.round;
    j["nextStartsInMs"] = m.nextStartsInMs;
    Json rewards = Json::array();
    for (const auto& reward : m.rewards) {
      // A braced list of name and value pairs becomes one JSON object, here one per reward.
      rewards.push_back({{"player", reward.playerId},
                         {"card", reward.card},
                         {"points", reward.points},
                         {"tickets", reward.tickets},
                         {"gems", reward.gems}});
    }
    j["rewards"] = rewards;
  }
  void operator()(const ExtraBallsMessage& m) const { j["round"] = m.round; }
  void operator()(const DeclineExtraBallsMessage& m) const { j["round"] = m.round; }
  void operator()(const ExtraBallsResultMessage& m) const {
    j["round"] = m.round;
    j["accepted"] = m.accepted;
    j["reason"] = m.reason;
    j["bought"] = m.bought;
  }
  void operator()(const PowerUpMessage& m) const {
    j["round"] = m.round;
    j["kind"] = LiveMessageCodec::PowerUpName(m.kind);
  }
  void operator()(const PowerUpResultMessage& m) const {
    j["round"] = m.round;
    j["kind"] = LiveMessageCodec::PowerUpName(m.kind);
    j["accepted"] = m.accepted;
    j["reason"] = m.reason;
    Json marks = Json::array();
    for (const auto& mark : m.marks) marks.push_back({{"card", mark.card}, {"cell", mark.cell}});
    j["marks"] = marks;
  }
};

// Builds the message for a type name, reading fields in order, so the first bad one is the one
// reported. A refusal anywhere, even in the last entry of a list, discards the whole message. A
// type added to LiveMessage needs a branch here, an overload in Encoder and a name in TypeName.
LiveMessage ReadMessage(const std::string& type, const Reader& r) {
  if (type == "join") {
    JoinMessage m;
    m.room = r.Text("room", kMaxText);
    // Text accepts an empty string, so a room's name needs this check of its own.
    if (m.room.empty()) throw Refused("field \"room\" is empty");
    m.cards = SmallInt(r, "cards", 1, kMaxCards);
    return m;
  }
  if (type == "roundStart") {
    RoundStartMessage m;
    m.room = r.Text("room", kMaxText);
    m.round = r.Int("round", 1, kMaxRound);
    m.calling = r.Bool("calling");
    m.startsInMs = r.Int("startsInMs", 0, kMaxMs);
    m.paceMs = r.Int("paceMs", 0, kMaxMs);
    m.size = SmallInt(r, "size", 0, 100000);
    m.players = SmallInt(r, "players", 0, 100000);
    m.ticketsPerCard = SmallInt(r, "ticketsPerCard", 0, 1000);
    m.bingosLeft = SmallInt(r, "bingosLeft", 0, kMaxEntries);
    for (const auto& card : r.Array("cards", kMaxCards)) m.cards.push_back(ReadCard(card));
    for (const auto& call : r.Array("calls", kMaxCalls))
      m.calls.push_back(static_cast<int>(Reader::IntOf(call, "calls", 1, 75)));
    m.standings = ReadStandings(r, "standings");
    return m;
  }
  if (type == "call") {
    CallMessage m;
    m.round = r.Int("round", 1, kMaxRound);
    // Counted from 1, unlike the card and pattern fields, which start at 0.
    m.index = SmallInt(r, "index", 1, kMaxCalls);
    m.number = SmallInt(r, "number", 1, 75);
    if (r.Has("sentAtUs")) m.sentAtUs = r.Int("sentAtUs", 0, kMaxMicros);
    return m;
  }
  if (type == "claim") {
    ClaimMessage m;
    m.round = r.Int("round", 1, kMaxRound);
    m.card = SmallInt(r, "card", 0, kMaxCards - 1);
    m.pattern = SmallInt(r, "pattern", 0, 12);
    if (r.Has("instant")) m.instant = r.Bool("instant");
    return m;
  }
  if (type == "claimResult") {
    ClaimResultMessage m;
    m.round = r.Int("round", 1, kMaxRound);
    m.card = SmallInt(r, "card", 0, kMaxCards - 1);
    m.accepted = r.Bool("accepted");
    m.reason = r.Text("reason", kMaxText);
    for (const auto& placing : r.Array("placings", 13))
      m.placings.push_back(static_cast<int>(Reader::IntOf(placing, "placings", 1, kMaxEntries)));
    return m;
  }
  if (type == "standings") {
    StandingsMessage m;
    m.round = r.Int("round", 1, kMaxRound);
    m.players = SmallInt(r, "players", 0, 100000);
    m.size = SmallInt(r, "size", 0, 100000);
    m.bingosLeft = SmallInt(r, "bingosLeft", 0, kMaxEntries);
    m.entries = ReadStandings(r, "entries");
    return m;
  }
  if (type == "roundEnd") {
    RoundEndMessage m;
    m.round = r.Int("round", 1, kMaxRound);
    m.nextStartsInMs = r.Int("nextStartsInMs", 0, kMaxMs);
    for (const auto& value : r.Array("rewards", kMaxEntries)) {
      if (!value.is_object()) throw Refused("a reward is not an object");
      // A reader of its own, so the names below are looked up in this reward and not in the
      // message around it.
      Reader rr(value);
      RoundEndMessage::Reward reward;
      reward.playerId = rr.Text("player", kMaxText);
      reward.card = SmallInt(rr, "card", 0, kMaxCards - 1);
      reward.points = rr.Int("points", 0, 13 * 1000);
      reward.tickets = SmallInt(rr, "tickets", 0, 1000);
      reward.gems = SmallInt(rr, "gems", 0, 13);
      m.rewards.push_back(std::move(reward));
    }
    return m;
  }
  if (type == "extraBalls") return ExtraBallsMessage{r.Int("round", 1, kMaxRound)};
  if (type == "declineExtraBalls") return DeclineExtraBallsMessage{r.Int("round", 1, kMaxRound)};
  if (type == "extraBallsResult") {
    ExtraBallsResultMessage m;
    m.round = r.Int("round", 1, kMaxRound);
    m.accepted = r.Bool("accepted");
    m.reason = r.Text("reason", kMaxText);
    m.bought = SmallInt(r, "bought", 0, kMaxExtraPurchases);
    return m;
  }
  if (type == "powerUp") {
    PowerUpMessage m;
    m.round = r.Int("round", 1, kMaxRound);
    m.kind = ReadPowerUp(r);
    return m;
  }
  if (type == "powerUpResult") {
    PowerUpResultMessage m;
    m.round = r.Int("round", 1, kMaxRound);
    m.kind = ReadPowerUp(r);
    m.accepted = r.Bool("accepted");
    m.reason = r.Text("reason", kMaxText);
    // At most two cells on each card.
    for (const auto& value : r.Array("marks", 2 * kMaxCards)) {
      if (!value.is_object()) throw Refused("a mark is not an object");
      Reader mr(value);
      PowerUpResultMessage::Mark mark;
      mark.card = SmallInt(mr, "card", 0, kMaxCards - 1);
      mark.cell = SmallInt(mr, "cell", 0, 24);
      // The centre lies within 0 to 24 and passes the range check, so it has to be refused
      // separately.
      if (mark.cell == LiveCard::kCentre) throw Refused("a mark on the free centre");
      m.marks.push_back(mark);
    }
    return m;
  }
  throw Refused("unknown message type \"" + type + "\"");
}

}  // namespace

// Looks the name up by the variant's index, so the list must follow the order of the alternatives
// in LiveMessage.
const char* LiveMessageCodec::TypeName(const LiveMessage& message) {
  static const char* const kNames[] = {"join",
                                       "roundStart",
                                       "call",
                                       "claim",
                                       "claimResult",
                                       "standings",
                                       "roundEnd",
                                       "extraBalls",
                                       "declineExtraBalls",
                                       "extraBallsResult",
                                       "powerUp",
                                       "powerUpResult"};
  // Catches a missing or extra name, but not two that are swapped: those would compile and label
  // messages with each other's type.
  static_assert(std::size(kNames) == std::variant_size_v<LiveMessage>);
  return kNames[message.index()];
}

const char* LiveMessageCodec::PowerUpName(PowerUpMessage::Kind kind) {
  switch (kind) {
    case PowerUpMessage::Kind::SingleDaub:
      return "SingleDaub";
    case PowerUpMessage::Kind::DoubleDaub:
      return "DoubleDaub";
    case PowerUpMessage::Kind::InstantBingo:
      return "InstantBingo";
  }
  return "SingleDaub";
}

std::string LiveMessageCodec::Encode(const LiveMessage& message) {
  // An ordered object keeps keys as they are added, so the version and type come first in the
  // text.
  Json j;
  j["v"] = kVersion;
  j["type"] = TypeName(message);
  std::visit(Encoder{j}, message);
  // Names are players' own texts: replace broken UTF-8 rather than fail the whole message.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Reports bad input through the error field instead of throwing. The message is assigned only
// after ReadMessage has returned, so a refused text leaves no half-read message behind.
LiveMessageCodec::Decoded LiveMessageCodec::Decode(std::string_view text) {
  Decoded decoded;
  // Checked before parsing, so an overlong text costs no parse.
  if (text.size() > kMaxBytes) {
    decoded.error = "message too long";
    return decoded;
  }
  // With exceptions off, broken text gives a discarded value, which is tested next.
  Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) {
    decoded.error = "not JSON";
    return decoded;
  }
  // A bare 7 or [1] is valid JSON but has no fields to read.
  if (!j.is_object()) {
    decoded.error = "not a JSON object";
    return decoded;
  }
  try {
    Reader r(j);
    // Read before the type and the other fields, so a message of another version is refused for
    // its version and not for a field that differs.
    int64_t version = r.Int("v", 0, INT32_MAX);
    if (version != kVersion) throw Refused("unsupported version " + std::to_string(version));
    std::string type = r.Text("type", 32);
    decoded.message = ReadMessage(type, r);
  } catch (const Refused& refused) {
    decoded.error = refused.what();
  }
  return decoded;
}

}  // namespace cloud
