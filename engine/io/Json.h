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
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Debug.h"

#define ENGINE_JSON_RECORD(Type, ...)                                                           \
  inline void to_json(nlohmann::ordered_json& nlohmann_json_j, const Type& nlohmann_json_t) {   \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                    \
  }                                                                                             \
  inline void from_json(const nlohmann::ordered_json& nlohmann_json_j, Type& nlohmann_json_t) { \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM, __VA_ARGS__))                  \
  }

namespace engine {

namespace json_detail {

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
// field a value of the wrong type, logs a warning, leaves `record` as it was and returns false.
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
  } catch (const nlohmann::ordered_json::exception& e) {
    Debug::LogWarning(std::string("Json: cannot read the record, left unchanged: ") + e.what());
    return false;
  }
}

}  // namespace engine
