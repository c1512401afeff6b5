/*
 * Builds economy tables from JSON text, starting from default tables and overwriting one field at
 * a time. FromFile reads the text and passes it to FromText, which checks the names in a group
 * before it takes the group's values. Small helpers check a single value and either return it
 * converted or throw through Refuse, given its dotted path for the message. The tables are a local
 * until the final return, so a refusal halfway hands the caller nothing half-changed.
 */
#include "sim/WhatIf.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace sim {

namespace {

using Json = nlohmann::json;

[[noreturn]] void Refuse(const std::string& field, const std::string& why) {
  throw WhatIf::Refused("what-if field \"" + field + "\" " + why);
}

const Json& ObjectAt(const Json& j, const std::string& field) {
  if (!j.is_object()) Refuse(field, "must be an object");
  return j;
}

// Needs an object, since key() throws on the iterators of other JSON kinds. With an empty path the
// name stands alone, otherwise it is joined on: "prices" and "gem" give "prices.gem".
void OnlyKnown(const Json& j, const std::string& path, std::initializer_list<const char*> known) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok) Refuse(path.empty() ? it.key() : path + "." + it.key(), "is not a table the simulator knows");
  }
}

// Stays text, so leading zeros and length survive: with "01" allowed, "0010" passes, while "012"
// and the bare number 10 are refused.
std::string Digits(const Json& j, const std::string& field, const std::string& allowed) {
  if (!j.is_string()) Refuse(field, "must be a text of digits");
  const std::string s = j.get<std::string>();
  if (s.empty()) Refuse(field, "must not be empty");
  for (char c : s)
    if (allowed.find(c) == std::string::npos) Refuse(field, "may hold only the digits " + allowed);
  return s;
}

int Whole(const Json& j, const std::string& field, int from, int to) {
  if (!j.is_number_integer()) Refuse(field, "must be a whole number");
  // Read wide first: 5000000000 fails the range check here, where an int could have wrapped into
  // range.
  const long long v = j.get<long long>();
  if (v < from || v > to) Refuse(field, "must be from " + std::to_string(from) + " to " + std::to_string(to));
  return static_cast<int>(v);
}

double Real(const Json& j, const std::string& field, double from, double to) {
  if (!j.is_number()) Refuse(field, "must be a number");
  const double v = j.get<double>();
  // Both ends are allowed. Negating the test refuses NaN too, as it fails both comparisons.
  if (!(v >= from && v <= to)) {
    std::ostringstream range;
    range << "must be from " << from << " to " << to;
    Refuse(field, range.str());
  }
  return v;
}

void ReadFill(const Json& j, game::EconomyTables& t) {
  ObjectAt(j, "fill");
  OnlyKnown(j, "fill", {"belowLevel4", "level4to5", "rows", "otherwise"});
  if (j.contains("belowLevel4")) t.fillBelowLevel4 = Digits(j["belowLevel4"], "fill.belowLevel4", "01");
  if (j.contains("level4to5")) t.fillLevel4To5 = Digits(j["level4to5"], "fill.level4to5", "01");
  if (j.contains("otherwise")) t.fillOtherwise = Digits(j["otherwise"], "fill.otherwise", "01");
  if (!j.contains("rows")) return;
  const Json& rows = j["rows"];
  if (!rows.is_array()) Refuse("fill.rows", "must be a list of rows");
  // A given list replaces the default rows whole; an empty one leaves none.
  t.fillRows.clear();
  // Lies below the lowest upTo accepted, -1, so the first row passes the order check.
  float last = -1e9f;
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string at = "fill.rows[" + std::to_string(i) + "]";
    ObjectAt(rows[i], at);
    OnlyKnown(rows[i], at, {"upTo", "fill"});
    if (!rows[i].contains("upTo")) Refuse(at + ".upTo", "is missing");
    if (!rows[i].contains("fill")) Refuse(at + ".fill", "is missing");
    const float upTo = static_cast<float>(Real(rows[i]["upTo"], at + ".upTo", -1, 1));
    // Compared as floats, after narrowing, so two numbers that round to one float count as equal
    // and are refused, as 0.2 after 0.2 is.
    if (upTo <= last) Refuse(at + ".upTo", "must be above the row before it");
    last = upTo;
    t.fillRows.push_back({upTo, Digits(rows[i]["fill"], at + ".fill", "01")});
  }
}

}  // namespace

game::EconomyTables WhatIf::FromText(const std::string& text) {
  Json j;
  try {
    j = Json::parse(text);
  } catch (const Json::parse_error& e) {
    // Rethrown as Refused, so a caller handles bad syntax and bad fields alike.
    throw Refused(std::string("what-if file is not JSON: ") + e.what());
  }
  if (!j.is_object()) throw Refused("what-if file must hold one JSON object");
  OnlyKnown(j, "", {"fill", "chestFill", "levelupBonus", "prices"});
  game::EconomyTables t;
  if (j.contains("fill")) ReadFill(j["fill"], t);
  if (j.contains("chestFill")) t.chestFill = Digits(j["chestFill"], "chestFill", "0123456");
  if (j.contains("levelupBonus")) {
    const Json& b = ObjectAt(j["levelupBonus"], "levelupBonus");
    OnlyKnown(b, "levelupBonus", {"share", "min", "max", "powerupsMin", "powerupsMax"});
    if (b.contains("share")) t.levelupShare = Real(b["share"], "levelupBonus.share", 0, 100);
    if (b.contains("min")) t.levelupMin = Whole(b["min"], "levelupBonus.min", 0, 100000);
    if (b.contains("max")) t.levelupMax = Whole(b["max"], "levelupBonus.max", 0, 100000);
    if (b.contains("powerupsMin")) t.levelupPowerupsMin = Whole(b["powerupsMin"], "levelupBonus.powerupsMin", 0, 1000);
    if (b.contains("powerupsMax")) t.levelupPowerupsMax = Whole(b["powerupsMax"], "levelupBonus.powerupsMax", 0, 1000);
    // Checked on the merged tables: a file giving only min is measured against the default max,
    // and one giving only max against the default min.
    if (t.levelupMin > t.levelupMax) Refuse("levelupBonus.min", "must not be above levelupBonus.max");
    if (t.levelupPowerupsMin > t.levelupPowerupsMax)
      Refuse("levelupBonus.powerupsMin", "must not be above levelupBonus.powerupsMax");
  }
  if (j.contains("prices")) {
    const Json& p = ObjectAt(j["prices"], "prices");
    OnlyKnown(p, "prices", {"extraBall", "ticket", "key"});
    if (p.contains("extraBall")) t.extraBallCost = Whole(p["extraBall"], "prices.extraBall", 0, 100000);
    if (p.contains("ticket")) t.ticketPrice = Whole(p["ticket"], "prices.ticket", 0, 100000);
    if (p.contains("key")) t.keyPrice = Whole(p["key"], "prices.key", 0, 100000);
  }
  return t;
}

game::EconomyTables WhatIf::FromFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw Refused("what-if file \"" + path + "\" cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  return FromText(text.str());
}

}  // namespace sim
