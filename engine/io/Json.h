#pragma once

// JSON for plain records: compact text with the keys in declaration order, and an overwrite that
// changes only the keys a text carries. Include this only from .cpp files; it pulls in
// nlohmann/json.
//
// A record declares its fields once, in its own namespace:
//   struct PlayerRecord { int nGems = 0; std::string name; };
//   ENGINE_JSON_RECORD(PlayerRecord, nGems, name)
// The library's own NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE binds to nlohmann::json, whose objects
// sort their keys; ENGINE_JSON_RECORD is the same macro bound to nlohmann::ordered_json.

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Debug.h"

// Reading goes field by field through json_detail::ReadField, which refuses a number that does not
// fit the field (1e10 or 4294967298 for an int) instead of letting it wrap or overflow.
#define ENGINE_JSON_FROM(v1) ::engine::json_detail::ReadField(nlohmann_json_j, #v1, nlohmann_json_t.v1);
#define ENGINE_JSON_RECORD(Type, ...)                                                           \
  inline void to_json(nlohmann::ordered_json& nlohmann_json_j, const Type& nlohmann_json_t) {   \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                    \
  }                                                                                             \
  inline void from_json(const nlohmann::ordered_json& nlohmann_json_j, Type& nlohmann_json_t) { \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ENGINE_JSON_FROM, __VA_ARGS__))                    \
  }

namespace engine {

namespace json_detail {

// A number in the text that the field it is read into cannot hold.
class OutOfRange : public std::runtime_error {
 public:
  explicit OutOfRange(const std::string& key) : std::runtime_error(key) {}
};

// True when `j` is a whole number that T holds exactly. Floats count when they carry no fraction
// (3.0 reads as 3), as the merge below allows.
template <class T>
bool FitsInteger(const nlohmann::ordered_json& j) {
  using Limits = std::numeric_limits<T>;
  if (j.is_number_unsigned()) return j.get<uint64_t>() <= static_cast<uint64_t>(Limits::max());
  if (j.is_number_integer()) {
    const int64_t v = j.get<int64_t>();
    if constexpr (Limits::is_signed)
      return v >= static_cast<int64_t>(Limits::min()) && v <= static_cast<int64_t>(Limits::max());
    else
      return v >= 0 && static_cast<uint64_t>(v) <= static_cast<uint64_t>(Limits::max());
  }
  if (j.is_number_float()) {
    const double d = j.get<double>();
    // [-2^digits, 2^digits) for signed types, [0, 2^digits) for unsigned ones: both ends are
    // exact doubles, so the comparison itself cannot round a value into range.
    const double top = std::ldexp(1.0, Limits::digits);
    const double bottom = Limits::is_signed ? -top : 0.0;
    return std::isfinite(d) && d == std::floor(d) && d >= bottom && d < top;
  }
  return false;
}

template <class T>
void ReadValue(const nlohmann::ordered_json& j, const std::string& key, T& out);

template <class T>
void ReadValue(const nlohmann::ordered_json& j, const std::string& key, std::vector<T>& out) {
  if (!j.is_array()) {
    j.get_to(out);  // throws the library's type error
    return;
  }
  std::vector<T> read(j.size());
  for (size_t i = 0; i < j.size(); ++i) ReadValue(j[i], key, read[i]);
  out = std::move(read);
}

template <class T>
void ReadValue(const nlohmann::ordered_json& j, const std::string& key, T& out) {
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    if (j.is_number() && !FitsInteger<T>(j)) throw OutOfRange(key);
    if (j.is_number_float()) {
      out = static_cast<T>(j.get<double>());  // whole and in range, checked above
      return;
    }
  }
  j.get_to(out);
}

// One field of a record; nested records come back here through their own from_json.
template <class T>
void ReadField(const nlohmann::ordered_json& j, const char* key, T& out) {
  ReadValue(j.at(key), key, out);
}

// Writes the keys of `patch` into `target`, descending into nested records, and refuses a value
// whose kind differs from the field it would replace. A key the record does not have is ignored,
// so texts from newer versions still load. Returns the first offending key path, or "" when fine.
inline std::string MergePresentKeys(nlohmann::ordered_json& target, const nlohmann::ordered_json& patch,
                                    const std::string& where) {
  for (const auto& [key, value] : patch.items()) {
    auto field = target.find(key);
    if (field == target.end()) continue;
    const std::string path = where.empty() ? key : where + "." + key;
    if (field->is_null()) {  // an empty optional field takes what comes
      *field = value;
      continue;
    }
    if (field->is_object()) {
      if (!value.is_object()) return path;
      std::string bad = MergePresentKeys(*field, value, path);
      if (!bad.empty()) return bad;
      continue;
    }
    const bool sameKind = field->is_number() ? value.is_number() : field->type() == value.type();
    if (!sameKind) return path;
    // A whole number field must not silently drop a fraction.
    if ((field->is_number_integer()) && value.is_number_float()) {
      const double d = value.get<double>();
      if (!std::isfinite(d) || d != std::floor(d)) return path;
    }
    *field = value;
  }
  return "";
}

}  // namespace json_detail

template <class T>
std::string ToJson(const T& record) {
  nlohmann::ordered_json j = record;
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Changes only the fields named in `text`. On text that is not a JSON object, or that gives a
// field a value of the wrong type or a number the field cannot hold, logs a warning, leaves `record` as it was and returns false.
template <class T>
bool OverwriteFromJson(const std::string& text, T& record) {
  nlohmann::ordered_json patch = nlohmann::ordered_json::parse(text, nullptr, false);
  if (patch.is_discarded() || !patch.is_object()) {
    Debug::LogWarning("Json: not a JSON object, record left unchanged: " + text.substr(0, 80));
    return false;
  }
  try {
    nlohmann::ordered_json merged = record;
    const std::string bad = json_detail::MergePresentKeys(merged, patch, "");
    if (!bad.empty()) {
      Debug::LogWarning("Json: \"" + bad + "\" has the wrong type, record left unchanged");
      return false;
    }
    T updated = merged.template get<T>();
    record = std::move(updated);
    return true;
  } catch (const json_detail::OutOfRange& e) {
    Debug::LogWarning(std::string("Json: \"") + e.what() + "\" is out of range, record left unchanged");
    return false;
  } catch (const nlohmann::ordered_json::exception& e) {
    Debug::LogWarning(std::string("Json: cannot read the record, left unchanged: ") + e.what());
    return false;
  }
}

}  // namespace engine
