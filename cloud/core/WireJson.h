#pragma once

// The JSON shape of the cloud's values on the wire, shared by the HTTP server and the HTTP client
// so the two cannot drift apart. Include it only from .cpp files: it brings in the JSON library.
//
// Readers are strict: a missing field, a field of the wrong type or a number out of range throws
// WireError naming the field, which the server answers as 400 "InvalidParams" and the client
// treats as a broken answer.

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "cloud/core/CloudError.h"
#include "cloud/core/ConsumeResult.h"
#include "cloud/core/FunctionCall.h"
#include "cloud/core/FunctionResult.h"
#include "cloud/core/ItemInstance.h"
#include "cloud/core/Leaderboard.h"
#include "cloud/core/LoginResult.h"
#include "cloud/core/PlayerProfile.h"
#include "cloud/core/StatisticUpdate.h"
#include "cloud/core/StatisticValue.h"
#include "cloud/core/UserDataEntry.h"

namespace cloud {

class WireError : public std::runtime_error {
 public:
  WireError(std::string field, const std::string& message)
      : std::runtime_error(message), field_(std::move(field)) {}
  const std::string& field() const { return field_; }

 private:
  std::string field_;
};

namespace wire {

using Json = nlohmann::json;

// Field readers of an object; `object` must be a JSON object.
std::string Text(const Json& object, const char* field);
std::string TextOr(const Json& object, const char* field, const std::string& fallback);
int Int(const Json& object, const char* field);
int IntOr(const Json& object, const char* field, int fallback);
int64_t Int64(const Json& object, const char* field);
bool BoolOr(const Json& object, const char* field, bool fallback);
std::optional<std::string> OptionalText(const Json& object, const char* field);
const Json& Array(const Json& object, const char* field);
// The body of a request or an answer: a JSON object, or WireError("body").
Json ParseObject(const std::string& text);

Json ToJson(const CloudError& error);
CloudError ErrorFromJson(const Json& j);

Json ToJson(const LoginResult& value);
Json ToJson(const UserDataEntry& value);
Json ToJson(const PlayerProfile& value);
Json ToJson(const StatisticValue& value);
Json ToJson(const StatisticUpdate& value);
Json ToJson(const Leaderboard& value);
Json ToJson(const ItemInstance& value);
Json ToJson(const ConsumeResult& value);
Json ToJson(const FunctionResult& value);
Json ToJson(const FunctionCall& value);

void FromJson(const Json& j, LoginResult& out);
void FromJson(const Json& j, UserDataEntry& out);
void FromJson(const Json& j, PlayerProfile& out);
void FromJson(const Json& j, StatisticValue& out);
void FromJson(const Json& j, StatisticUpdate& out);
void FromJson(const Json& j, Leaderboard& out);
void FromJson(const Json& j, ItemInstance& out);
void FromJson(const Json& j, ConsumeResult& out);
void FromJson(const Json& j, FunctionResult& out);
void FromJson(const Json& j, FunctionCall& out);

template <class T>
Json ListToJson(const std::vector<T>& values) {
  Json list = Json::array();
  for (const auto& v : values) list.push_back(ToJson(v));
  return list;
}

template <class T>
std::vector<T> ListFromJson(const Json& object, const char* field) {
  std::vector<T> values;
  for (const auto& item : Array(object, field)) {
    if (!item.is_object()) throw WireError(field, std::string(field) + " must list objects");
    values.emplace_back();
    FromJson(item, values.back());
  }
  return values;
}

}  // namespace wire
}  // namespace cloud
