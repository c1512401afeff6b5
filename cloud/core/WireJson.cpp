/*
 * Turns the cloud's values into JSON and reads them back. Reading rests on a few helpers: Field
 * looks a name up, Required insists that it is there, and the typed readers check the kind of
 * value before converting it. A type's ToJson and FromJson must agree on field names and on which
 * fields may be left out, because one reads what the other wrote. Fields are stored as they are
 * read, so a FromJson that throws can leave its output partly filled. Names the readers do not ask
 * for are ignored.
 */
#include "cloud/core/WireJson.h"

#include <limits>

namespace cloud::wire {
namespace {

// Treats an explicit null like a missing field, so the readers built on it need one test for both.
// The pointer leads into `object` and is valid no longer than that is.
const Json* Field(const Json& object, const char* field) {
  auto it = object.find(field);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

[[noreturn]] void Wrong(const char* field, const char* what) {
  throw WireError(field, std::string(field) + " must be " + what);
}

const Json& Required(const Json& object, const char* field) {
  const Json* value = Field(object, field);
  if (!value) throw WireError(field, std::string(field) + " is missing");
  return *value;
}

// The library keeps unsigned and signed whole numbers apart, so they are compared separately. A
// number stored as a fraction, even 3.0, is neither and is refused at the end.
int64_t AsInt64(const Json& value, const char* field, int64_t low, int64_t high) {
  if (value.is_number_integer()) {
    if (value.is_number_unsigned()) {
      auto u = value.get<uint64_t>();
      // Compared as unsigned before the cast: 2^63 does not fit int64_t and would otherwise turn
      // negative. `low` needs no test here, since the callers pass the negative minimum of their
      // type.
      if (u > static_cast<uint64_t>(high)) Wrong(field, "a whole number in range");
      return static_cast<int64_t>(u);
    }
    auto i = value.get<int64_t>();
    if (i < low || i > high) Wrong(field, "a whole number in range");
    return i;
  }
  Wrong(field, "a whole number");
}

}  // namespace

std::string Text(const Json& object, const char* field) {
  const Json& value = Required(object, field);
  if (!value.is_string()) Wrong(field, "a text");
  return value.get<std::string>();
}

// The fallback covers a missing or null field; a value of the wrong type still throws through
// Text.
std::string TextOr(const Json& object, const char* field, const std::string& fallback) {
  return Field(object, field) ? Text(object, field) : fallback;
}

std::optional<std::string> OptionalText(const Json& object, const char* field) {
  if (!Field(object, field)) return std::nullopt;
  return Text(object, field);
}

int Int(const Json& object, const char* field) {
  // AsInt64 has already limited the value to the range of int, so the cast loses nothing.
  // 2147483648 is refused rather than wrapped.
  return static_cast<int>(AsInt64(Required(object, field), field, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

int IntOr(const Json& object, const char* field, int fallback) {
  return Field(object, field) ? Int(object, field) : fallback;
}

int64_t Int64(const Json& object, const char* field) {
  return AsInt64(Required(object, field), field, std::numeric_limits<int64_t>::min(),
                 std::numeric_limits<int64_t>::max());
}

bool BoolOr(const Json& object, const char* field, bool fallback) {
  const Json* value = Field(object, field);
  if (!value) return fallback;
  if (!value->is_boolean()) Wrong(field, "true or false");
  return value->get<bool>();
}

// Returns a reference into `object`, so the caller must keep that object alive while it walks the
// list.
const Json& Array(const Json& object, const char* field) {
  const Json& value = Required(object, field);
  if (!value.is_array()) Wrong(field, "a list");
  return value;
}

Json ParseObject(const std::string& text) {
  // Empty bodies stand for "no arguments".
  if (text.empty()) return Json::object();
  // With exceptions switched off, bad text comes back as a discarded value, which the next line
  // turns into a WireError like the other failures.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) throw WireError("body", "the body is not JSON");
  if (!j.is_object()) throw WireError("body", "the body must be a JSON object");
  return j;
}

Json ToJson(const CloudError& error) {
  // Starts as an object so that an error without details is written as {} and not as null.
  Json details = Json::object();
  for (const auto& [name, lines] : error.details) details[name] = lines;
  return Json{
      {"status", error.httpStatus}, {"code", error.code}, {"message", error.message}, {"details", details}};
}

// Status and code are required because they say what went wrong; message and details may be
// missing and then stay empty.
CloudError ErrorFromJson(const Json& j) {
  CloudError error;
  error.httpStatus = Int(j, "status");
  error.code = Text(j, "code");
  error.message = TextOr(j, "message", "");
  if (const Json* details = Field(j, "details")) {
    if (!details->is_object()) Wrong("details", "an object");
    for (const auto& [name, lines] : details->items()) {
      if (!lines.is_array()) Wrong("details", "an object of lists");
      // Creates the entry before reading the lines, so a name with an empty list survives the
      // round trip.
      auto& out = error.details[name];
      for (const auto& line : lines) {
        if (!line.is_string()) Wrong("details", "an object of lists of texts");
        out.push_back(line.get<std::string>());
      }
    }
  }
  return error;
}

namespace {
// An empty optional leaves the field out altogether, which OptionalText reads back as nullopt. An
// empty text is still written, so the two stay distinct.
void PutOptional(Json& j, const char* field, const std::optional<std::string>& value) {
  if (value) j[field] = *value;
}
}  // namespace

Json ToJson(const LoginResult& v) {
  Json j{{"playerId", v.playerId}, {"newlyCreated", v.newlyCreated}};
  PutOptional(j, "displayName", v.displayName);
  return j;
}
void FromJson(const Json& j, LoginResult& out) {
  out.playerId = Text(j, "playerId");
  // A missing flag reads as false, an existing account.
  out.newlyCreated = BoolOr(j, "newlyCreated", false);
  out.displayName = OptionalText(j, "displayName");
}

Json ToJson(const UserDataEntry& v) { return Json{{"key", v.key}, {"value", v.value}}; }
void FromJson(const Json& j, UserDataEntry& out) {
  out.key = Text(j, "key");
  out.value = Text(j, "value");
}

Json ToJson(const PlayerProfile& v) {
  Json j{{"playerId", v.playerId}, {"createdUnixSeconds", v.createdUnixSeconds}};
  PutOptional(j, "displayName", v.displayName);
  return j;
}
void FromJson(const Json& j, PlayerProfile& out) {
  out.playerId = Text(j, "playerId");
  out.displayName = OptionalText(j, "displayName");
  out.createdUnixSeconds = Int64(j, "createdUnixSeconds");
}

Json ToJson(const StatisticValue& v) {
  return Json{{"name", v.name}, {"value", v.value}, {"version", v.version}};
}
void FromJson(const Json& j, StatisticValue& out) {
  out.name = Text(j, "name");
  // The value travels as a JSON number and must fit an int; a number sent as text is refused.
  out.value = Int(j, "value");
  out.version = Int(j, "version");
}

Json ToJson(const StatisticUpdate& v) { return Json{{"name", v.name}, {"value", v.value}}; }
void FromJson(const Json& j, StatisticUpdate& out) {
  out.name = Text(j, "name");
  out.value = Int(j, "value");
}

Json ToJson(const Leaderboard& v) {
  Json entries = Json::array();
  for (const auto& e : v.entries) {
    Json entry{{"position", e.position}, {"playerId", e.playerId}, {"statValue", e.statValue}};
    // Put on the entry itself, so one player without a name does not affect the others in the
    // list.
    PutOptional(entry, "displayName", e.displayName);
    entries.push_back(std::move(entry));
  }
  return Json{{"version", v.version}, {"entries", entries}};
}
void FromJson(const Json& j, Leaderboard& out) {
  out.version = Int(j, "version");
  // Cleared first so that reading into a used object does not append to its old entries.
  out.entries.clear();
  for (const auto& e : Array(j, "entries")) {
    // The field readers need an object to search, so other list items are refused before they are
    // called.
    if (!e.is_object()) Wrong("entries", "a list of objects");
    // Braces evaluate their parts from left to right, so with several bad fields the error names
    // the first one in this order.
    out.entries.push_back(LeaderboardEntry{Int(e, "position"), Text(e, "playerId"),
                                           OptionalText(e, "displayName"), Int(e, "statValue")});
  }
}

Json ToJson(const ItemInstance& v) {
  return Json{{"itemId", v.itemId},
              {"itemInstanceId", v.itemInstanceId},
              {"annotation", v.annotation},
              {"remainingUses", v.remainingUses}};
}
void FromJson(const Json& j, ItemInstance& out) {
  out.itemId = Text(j, "itemId");
  out.itemInstanceId = Text(j, "itemInstanceId");
  // A missing annotation becomes an empty text, whereas the ids and the remaining uses must be
  // there.
  out.annotation = TextOr(j, "annotation", "");
  out.remainingUses = Int(j, "remainingUses");
}

Json ToJson(const ConsumeResult& v) {
  return Json{{"itemInstanceId", v.itemInstanceId}, {"remainingUses", v.remainingUses}};
}
void FromJson(const Json& j, ConsumeResult& out) {
  out.itemInstanceId = Text(j, "itemInstanceId");
  out.remainingUses = Int(j, "remainingUses");
}

Json ToJson(const FunctionResult& v) {
  Json logs = Json::array();
  for (const auto& s : v.logs) logs.push_back(Json{{"level", s.level}, {"message", s.message}});
  // The logs list is written even when empty, because FromJson requires it; the function's result
  // is left out when there is none.
  Json j{{"functionName", v.functionName}, {"revision", v.revision}, {"logs", logs}};
  PutOptional(j, "functionResult", v.functionResult);
  return j;
}
void FromJson(const Json& j, FunctionResult& out) {
  out.functionName = Text(j, "functionName");
  out.revision = Int(j, "revision");
  out.logs.clear();
  for (const auto& s : Array(j, "logs")) {
    if (!s.is_object()) Wrong("logs", "a list of objects");
    out.logs.push_back(LogStatement{Text(s, "level"), Text(s, "message")});
  }
  out.functionResult = OptionalText(j, "functionResult");
}

Json ToJson(const FunctionCall& v) {
  Json j{
      {"functionName", v.functionName}, {"parameterJson", v.parameterJson}, {"recordEvent", v.recordEvent}};
  // No revision in the JSON means that the caller chose none, which differs from sending 0.
  if (v.revision) j["revision"] = *v.revision;
  return j;
}
void FromJson(const Json& j, FunctionCall& out) {
  out.functionName = Text(j, "functionName");
  out.parameterJson = TextOr(j, "parameterJson", "");
  out.recordEvent = BoolOr(j, "recordEvent", false);
  // contains must come first: operator[] on a const object needs the key to exist. A null revision
  // counts as none, while a wrong type still throws in Int.
  out.revision = j.contains("revision") && !j["revision"].is_null() ? std::optional<int>(Int(j, "revision"))
                                                                    : std::nullopt;
}

}  // namespace cloud::wire
