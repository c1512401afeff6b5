/*
 * Reads a JSON text of changed game tables into WhatIf::Tables and writes such tables back as
 * JSON. FromText starts from the default tables and overwrites only the fields present, so a file
 * need name only what it changes. Each value passes through a small checker (Digits, Whole, Real)
 * that either returns it or throws Refused with the field's full path. Unknown names are refused
 * as well. ToJson uses the same names and nesting, so a field added on one side must be added on
 * the other.
 */
#include "sim/WhatIf.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

namespace sim {

namespace {

using Json = nlohmann::json;

// Never returns, so the code after a failed check can take the value as good.
[[noreturn]] void Refuse(const std::string& field, const std::string& why) {
  throw WhatIf::Refused("what-if field \"" + field + "\" " + why);
}

// Hands `j` back so that a caller can check a table and bind it in one line. It must come before
// OnlyKnown, which walks the keys.
const Json& ObjectAt(const Json& j, const std::string& field) {
  if (!j.is_object()) Refuse(field, "must be an object");
  return j;
}

// Refuses a misspelt name instead of leaving the default in place unnoticed. `path` is empty at
// the top level, where the bare key is the full name.
void OnlyKnown(const Json& j, const std::string& path, std::initializer_list<const char*> known) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok) Refuse(path.empty() ? it.key() : path + "." + it.key(), "is not a table the simulator knows");
  }
}

// `allowed` is a set of characters, not a range: "01" admits just 0 and 1. The text stays a
// string, so leading zeros and its length are kept.
std::string Digits(const Json& j, const std::string& field, const std::string& allowed) {
  if (!j.is_string()) Refuse(field, "must be a text of digits");
  const std::string s = j.get<std::string>();
  if (s.empty()) Refuse(field, "must not be empty");
  for (char c : s)
    if (allowed.find(c) == std::string::npos) Refuse(field, "may hold only the digits " + allowed);
  return s;
}

// Only numbers written as integers pass; 3.0 is parsed as a real and refused. The limits are
// inclusive and lie within int, so the final cast loses nothing.
int Whole(const Json& j, const std::string& field, int from, int to) {
  if (!j.is_number_integer())
    Refuse(field, "must be a whole number from " + std::to_string(from) + " to " + std::to_string(to));
  // A count beyond 64 bits arrives as unsigned or as a real and was refused above or here.
  const bool negative = j.is_number_unsigned() ? false : j.get<long long>() < 0;
  // An unsigned value is capped at 2^62 before the cast. Without the cap 18446744073709551615
  // would turn into -1; with it the value stays huge and fails the range check.
  const long long v =
      negative
          ? j.get<long long>()
          : static_cast<long long>(std::min<unsigned long long>(j.get<unsigned long long>(), 1ull << 62));
  if (v < from || v > to) Refuse(field, "must be from " + std::to_string(from) + " to " + std::to_string(to));
  return static_cast<int>(v);
}

// Integers are accepted too. The test is written as "not within" so that NaN, for which every
// comparison is false, is refused as well.
double Real(const Json& j, const std::string& field, double from, double to) {
  if (!j.is_number()) Refuse(field, "must be a number");
  const double v = j.get<double>();
  if (!(v >= from && v <= to)) {
    std::ostringstream range;
    range << "must be from " << from << " to " << to;
    Refuse(field, range.str());
  }
  return v;
}

// Where the parser is in the text, as a field name: "prices.ticket", "fill.rows[2].upTo".
class FieldTracker {
 public:
  // Follows the parser's events with one frame per open object or array. An array's index moves on
  // after an element ends, so while element 2 is being read the index is 2. Returning true tells
  // the parser to keep the value.
  bool Step(int /*depth*/, Json::parse_event_t event, const Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
        frames_.push_back({false, "", 0});
        break;
      case Json::parse_event_t::array_start:
        frames_.push_back({true, "", 0});
        break;
      case Json::parse_event_t::key:
        // Replaces the key before it; the frame names the member now being read.
        if (!frames_.empty()) frames_.back().key = parsed.is_string() ? parsed.get<std::string>() : "";
        break;
      case Json::parse_event_t::value:
        if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        if (!frames_.empty()) frames_.pop_back();
        // The object or array just closed may itself be an element of an outer array, whose index
        // then moves on.
        if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
        break;
    }
    return true;
  }
  // Joins the open frames from the outermost in: key "fill", key "rows", index 2 and key "upTo"
  // give "fill.rows[2].upTo". An object whose first key has not been read adds nothing.
  std::string Field() const {
    std::string path;
    for (const Frame& f : frames_) {
      if (f.array) {
        path += "[" + std::to_string(f.index) + "]";
      } else if (!f.key.empty()) {
        path += (path.empty() ? "" : ".") + f.key;
      }
    }
    return path;
  }

 private:
  // One open object or array; `key` is used for objects and `index` for arrays.
  struct Frame {
    bool array;
    std::string key;
    int index;
  };
  std::vector<Frame> frames_;
};

// The tracker lives outside the try block so that its frames are still there in the handler. The
// number that fails raises no event, so the frames still point at it. The out_of_range handler
// must stand before the one for Json::exception, its base class, or it would never run.
Json Parse(const std::string& text) {
  FieldTracker tracker;
  try {
    return Json::parse(text, [&tracker](int depth, Json::parse_event_t event, Json& parsed) {
      return tracker.Step(depth, event, parsed);
    });
  } catch (const Json::out_of_range&) {
    // A number beyond what a double holds (1e400): refused by the field it stands in.
    const std::string field = tracker.Field();
    // Happens when the whole text is a single number, with no object or array around it.
    if (field.empty()) throw WhatIf::Refused("what-if file holds a number too large for any field");
    Refuse(field, "must be a finite number");
  } catch (const Json::exception& e) {
    throw WhatIf::Refused(std::string("what-if file is not JSON: ") + e.what());
  }
}

void ReadFill(const Json& j, game::EconomyTables& t) {
  ObjectAt(j, "fill");
  OnlyKnown(j, "fill", {"belowLevel4", "level4to5", "rows", "otherwise"});
  if (j.contains("belowLevel4")) t.fillBelowLevel4 = Digits(j["belowLevel4"], "fill.belowLevel4", "01");
  if (j.contains("level4to5")) t.fillLevel4To5 = Digits(j["level4to5"], "fill.level4to5", "01");
  if (j.contains("otherwise")) t.fillOtherwise = Digits(j["otherwise"], "fill.otherwise", "01");
  // Without "rows" the default rows stay.
  if (!j.contains("rows")) return;
  const Json& rows = j["rows"];
  if (!rows.is_array()) Refuse("fill.rows", "must be a list of rows");
  // A given list replaces the default rows as a whole, and an empty one leaves no rows.
  t.fillRows.clear();
  // Lies below the lowest `upTo` allowed, -1, so the first row passes the order check.
  float last = -1e9f;
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string at = "fill.rows[" + std::to_string(i) + "]";
    ObjectAt(rows[i], at);
    OnlyKnown(rows[i], at, {"upTo", "fill"});
    if (!rows[i].contains("upTo")) Refuse(at + ".upTo", "is missing");
    if (!rows[i].contains("fill")) Refuse(at + ".fill", "is missing");
    // Narrowed before comparing, because the table holds floats: 0.5 and 0.50000000001 become the
    // same float, and the second is refused.
    const float upTo = static_cast<float>(Real(rows[i]["upTo"], at + ".upTo", -1, 1));
    if (upTo <= last) Refuse(at + ".upTo", "must be above the row before it");
    last = upTo;
    t.fillRows.push_back({upTo, Digits(rows[i]["fill"], at + ".fill", "01")});
  }
}

// Sets only the sizes that the file names; the others stay empty, which means the game's own. A
// size given as 0 is set and is not the same as one left out.
void ReadBonuses(const Json& j, RewardSizes& r) {
  ObjectAt(j, "bonuses");
  OnlyKnown(j, "bonuses", {"daily", "hourly", "periodReward"});
  if (j.contains("daily")) {
    const Json& d = ObjectAt(j["daily"], "bonuses.daily");
    OnlyKnown(d, "bonuses.daily", {"gemsOrTickets", "keysOrPowerups"});
    if (d.contains("gemsOrTickets"))
      r.dailyGemsOrTickets = Whole(d["gemsOrTickets"], "bonuses.daily.gemsOrTickets", 0, 100000);
    if (d.contains("keysOrPowerups"))
      r.dailyKeysOrPowerups = Whole(d["keysOrPowerups"], "bonuses.daily.keysOrPowerups", 0, 100000);
  }
  if (j.contains("hourly")) {
    const Json& h = ObjectAt(j["hourly"], "bonuses.hourly");
    OnlyKnown(h, "bonuses.hourly", {"tickets", "extraGems"});
    if (h.contains("tickets")) r.hourlyTickets = Whole(h["tickets"], "bonuses.hourly.tickets", 0, 100000);
    if (h.contains("extraGems"))
      r.hourlyExtraGems = Whole(h["extraGems"], "bonuses.hourly.extraGems", 0, 100000);
  }
  if (j.contains("periodReward")) {
    const Json& rows = j["periodReward"];
    if (!rows.is_array()) Refuse("bonuses.periodReward", "must be a list of rows");
    // Built aside, as the order check looks at the last row taken.
    std::vector<RewardSizes::PeriodRow> table;
    for (size_t i = 0; i < rows.size(); ++i) {
      const std::string at = "bonuses.periodReward[" + std::to_string(i) + "]";
      ObjectAt(rows[i], at);
      OnlyKnown(rows[i], at, {"atLeast", "gems", "tickets", "powerups"});
      if (!rows[i].contains("atLeast")) Refuse(at + ".atLeast", "is missing");
      // Only `atLeast` is required; an amount left out keeps the row's default.
      RewardSizes::PeriodRow row;
      row.atLeast = Whole(rows[i]["atLeast"], at + ".atLeast", 0, 2000000000);
      // Equal thresholds are refused too: 500 then 500 fails, 500 then 200 passes.
      if (!table.empty() && row.atLeast >= table.back().atLeast)
        Refuse(at + ".atLeast", "must be below the row before it (highest first)");
      if (rows[i].contains("gems")) row.gems = Whole(rows[i]["gems"], at + ".gems", 0, 100000);
      if (rows[i].contains("tickets")) row.tickets = Whole(rows[i]["tickets"], at + ".tickets", 0, 100000);
      if (rows[i].contains("powerups"))
        row.powerups = Whole(rows[i]["powerups"], at + ".powerups", 0, 100000);
      table.push_back(row);
    }
    // An empty list still counts as given and sets a table with no rows.
    r.periodReward = table;
  }
}

// As with the bonuses, an amount left out stays empty and 0 is a real choice.
void ReadStart(const Json& j, RewardSizes& r) {
  ObjectAt(j, "start");
  OnlyKnown(j, "start", {"tickets", "gems", "keys", "powerupsEach"});
  if (j.contains("tickets")) r.startTickets = Whole(j["tickets"], "start.tickets", 0, 1000000);
  if (j.contains("gems")) r.startGems = Whole(j["gems"], "start.gems", 0, 1000000);
  if (j.contains("keys")) r.startKeys = Whole(j["keys"], "start.keys", 0, 1000000);
  if (j.contains("powerupsEach"))
    r.startPowerupsEach = Whole(j["powerupsEach"], "start.powerupsEach", 0, 100000);
}

}  // namespace

// Every refusal throws before the tables are returned, so a caller never gets a half-read set.
WhatIf::Tables WhatIf::FromText(const std::string& text) {
  const Json j = Parse(text);
  if (!j.is_object()) throw Refused("what-if file must hold one JSON object");
  OnlyKnown(j, "",
            {"fill", "chestFill", "chestDraws", "levelupBonus", "prices", "bonuses", "start", "callSpeed"});
  Tables tables;
  game::EconomyTables& t = tables.economy;
  if (j.contains("fill")) ReadFill(j["fill"], t);
  if (j.contains("chestFill")) t.chestFill = Digits(j["chestFill"], "chestFill", "0123456");
  if (j.contains("chestDraws")) {
    const Json& c = ObjectAt(j["chestDraws"], "chestDraws");
    OnlyKnown(c, "chestDraws", {"extra"});
    if (c.contains("extra")) t.chestExtraDraws = Whole(c["extra"], "chestDraws.extra", 0, 100);
  }
  if (j.contains("levelupBonus")) {
    const Json& b = ObjectAt(j["levelupBonus"], "levelupBonus");
    OnlyKnown(b, "levelupBonus", {"share", "min", "max", "powerupsMin", "powerupsMax"});
    if (b.contains("share")) t.levelupShare = Real(b["share"], "levelupBonus.share", 0, 100);
    if (b.contains("min")) t.levelupMin = Whole(b["min"], "levelupBonus.min", 0, 100000);
    if (b.contains("max")) t.levelupMax = Whole(b["max"], "levelupBonus.max", 0, 100000);
    if (b.contains("powerupsMin"))
      t.levelupPowerupsMin = Whole(b["powerupsMin"], "levelupBonus.powerupsMin", 0, 1000);
    if (b.contains("powerupsMax"))
      t.levelupPowerupsMax = Whole(b["powerupsMax"], "levelupBonus.powerupsMax", 0, 1000);
    // Compared once both may have been read, so a file that gives only "min" is held against the
    // default maximum. Equal limits are allowed.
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
  if (j.contains("bonuses")) ReadBonuses(j["bonuses"], tables.rewards);
  if (j.contains("start")) ReadStart(j["start"], tables.rewards);
  if (j.contains("callSpeed")) tables.rewards.callSpeed = Whole(j["callSpeed"], "callSpeed", 0, 4);
  return tables;
}

// An empty file gives an empty text, which Parse refuses as not JSON.
WhatIf::Tables WhatIf::FromFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw Refused("what-if file \"" + path + "\" cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  return FromText(text.str());
}

// Writes the economy tables in full, defaults included, but reward sizes only where they are set.
// Reading the text back therefore keeps unset sizes unset.
std::string WhatIf::ToJson(const Tables& tables) {
  const game::EconomyTables& t = tables.economy;
  Json j;
  j["fill"] = {
      {"belowLevel4", t.fillBelowLevel4}, {"level4to5", t.fillLevel4To5}, {"otherwise", t.fillOtherwise}};
  // Made even when there are no rows: an empty list read back clears the default rows, while a
  // missing one would keep them.
  j["fill"]["rows"] = Json::array();
  // The float is written with its exact double value, so 0.1 appears as 0.10000000149011612 and
  // narrows to the same float when read.
  for (const auto& row : t.fillRows) j["fill"]["rows"].push_back({{"upTo", row.upTo}, {"fill", row.fill}});
  j["chestFill"] = t.chestFill;
  j["chestDraws"] = {{"extra", t.chestExtraDraws}};
  j["levelupBonus"] = {{"share", t.levelupShare},
                       {"min", t.levelupMin},
                       {"max", t.levelupMax},
                       {"powerupsMin", t.levelupPowerupsMin},
                       {"powerupsMax", t.levelupPowerupsMax}};
  j["prices"] = {{"extraBall", t.extraBallCost}, {"ticket", t.ticketPrice}, {"key", t.keyPrice}};
  // Reward sizes left to the game are left out.
  const RewardSizes& r = tables.rewards;
  Json bonuses = Json::object();
  // Indexing creates the inner "daily" object on first use, so it appears only if one of its sizes
  // is set.
  if (r.dailyGemsOrTickets) bonuses["daily"]["gemsOrTickets"] = *r.dailyGemsOrTickets;
  if (r.dailyKeysOrPowerups) bonuses["daily"]["keysOrPowerups"] = *r.dailyKeysOrPowerups;
  if (r.hourlyTickets) bonuses["hourly"]["tickets"] = *r.hourlyTickets;
  if (r.hourlyExtraGems) bonuses["hourly"]["extraGems"] = *r.hourlyExtraGems;
  if (r.periodReward) {
    // Set before the loop so that a table without rows is written as an empty list and not lost.
    bonuses["periodReward"] = Json::array();
    for (const auto& row : *r.periodReward)
      bonuses["periodReward"].push_back({{"atLeast", row.atLeast},
                                         {"gems", row.gems},
                                         {"tickets", row.tickets},
                                         {"powerups", row.powerups}});
  }
  // A group in which nothing is set is left out altogether.
  if (!bonuses.empty()) j["bonuses"] = bonuses;
  Json start = Json::object();
  if (r.startTickets) start["tickets"] = *r.startTickets;
  if (r.startGems) start["gems"] = *r.startGems;
  if (r.startKeys) start["keys"] = *r.startKeys;
  if (r.startPowerupsEach) start["powerupsEach"] = *r.startPowerupsEach;
  if (!start.empty()) j["start"] = start;
  if (r.callSpeed) j["callSpeed"] = *r.callSpeed;
  return j.dump(2);
}

}  // namespace sim
