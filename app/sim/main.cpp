// bingo-sim: the economy simulator. Many virtual players play the game's own rounds for days;
// the answers per day, level, segment, player and flow go to CSV files and plots, with a short
// summary here and a record of the run beside them.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "cloud/live/LiveReward.h"
#include "cloud/live/LiveRoomSettings.h"
#include "engine/core/Debug.h"
#include "sim/Report.h"
#include "sim/SimPlayer.h"
#include "sim/Simulator.h"
#include "sim/WhatIf.h"

namespace {

using Json = nlohmann::json;

// One line redrawn in place: [#####.....] 50% 500/1000 players
void DrawProgress(int done, int all) {
  // The width is tied to the two literals below: "%.*s" cuts a piece from each, so a wider bar
  // also needs strings of at least that many characters.
  const int width = 40;
  // Integer arithmetic, so 500 of 1000 gives 500 * 40 / 1000 = 20 filled marks and 20 dots. The
  // products fit in an int even at the 10,000,000 players the command line allows, where done *
  // 100 reaches 1,000,000,000. With nothing to do the division is skipped and the bar is drawn
  // full.
  const int filled = all > 0 ? done * width / all : width;
  std::fprintf(stderr, "\r[%.*s%.*s] %3d%% %d/%d players", filled, "########################################",
               width - filled, "........................................", all > 0 ? done * 100 / all : 100,
               done, all);
  // The line break comes only at the end. Until then "\r" takes the next call back to the start of
  // the same line.
  if (done >= all) std::fprintf(stderr, "\n");
  std::fflush(stderr);
}

// The kinds of player a run may mix, each a change of the command line's plan.
std::optional<sim::PlayerPlan> SegmentPlan(const std::string& name, sim::PlayerPlan plan) {
  // The plan arrives by value, so the caller's copy stays as it was and serves as the base for the
  // next segment. Fields set here win over the command line: with --cards 8, a casual player still
  // wants 2. Fields not named here, such as days, room or bet, keep the command line's values.
  if (name == "casual") {
    plan.roundsPerDay = 6;
    plan.cards = 2;
    plan.extraBallPurchases = 0;
    plan.buyTickets = plan.buyKeys = plan.payAutoDaub = false;
    plan.gemPack = 0;
    plan.buyMonthlyOffer = plan.buySpecialOfferOne = 0;
    plan.powerupOffer = false;
  } else if (name == "engaged") {
    // Unlike the other two kinds, this one leaves the two offer chances alone, so
    // --buy-monthly-offer and --buy-special-offer-one still reach engaged players.
    plan.roundsPerDay = 20;
    plan.cards = 4;
    plan.extraBallPurchases = 0;
    plan.buyTickets = true;
    plan.buyKeys = plan.payAutoDaub = false;
    plan.gemPack = 0;
    plan.powerupOffer = true;
  } else if (name == "spender") {
    plan.roundsPerDay = 30;
    plan.cards = 8;
    plan.extraBallPurchases = 2;
    plan.buyTickets = plan.buyKeys = plan.payAutoDaub = true;
    plan.gemPack = 3;
    // These are chances, so 1 means the offer is bought each time it comes up.
    plan.buyMonthlyOffer = plan.buySpecialOfferOne = 1;
    plan.powerupOffer = true;
  } else {
    // An unknown name gives an empty result rather than an exception. ParseSegments turns it into
    // a message that quotes the name.
    return std::nullopt;
  }
  return plan;
}

// "casual=50,engaged=35,spender=15": names and shares; throws with the reason.
std::vector<sim::Simulator::Segment> ParseSegments(const std::string& text, const sim::PlayerPlan& plan) {
  std::vector<sim::Simulator::Segment> segments;
  std::stringstream list(text);
  std::string item;
  // A comma at the very end adds no item, but an empty item between two commas has an empty name
  // and is refused. Spaces are not trimmed either: "casual, engaged" fails on " engaged".
  while (std::getline(list, item, ',')) {
    const auto eq = item.find('=');
    sim::Simulator::Segment s;
    // Without "=", eq is npos and substr takes the whole item as the name.
    s.name = item.substr(0, eq);
    const auto p = SegmentPlan(s.name, plan);
    if (!p) throw std::invalid_argument("--segments: \"" + s.name + "\" is not casual, engaged or spender");
    // The names later label the segments in the reports and the record, so each may occur once.
    for (const auto& other : segments)
      if (other.name == s.name) throw std::invalid_argument("--segments: \"" + s.name + "\" is named twice");
    s.plan = *p;
    // A bare name weighs 1: "casual,engaged=3" gives shares of 1 and 3. Nothing here asks the
    // shares to add up to 100.
    s.share = 1;
    if (eq != std::string::npos) {
      const std::string share = item.substr(eq + 1);
      size_t used = 0;
      try {
        s.share = std::stod(share, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      // stod stops at the first character it can't read, so "50%" gives 50 with used = 2 of 3
      // characters and is refused by the length test. The isfinite test is needed for "nan", which
      // passes both comparisons.
      if (used != share.size() || !std::isfinite(s.share) || s.share <= 0 || s.share > 1e9)
        throw std::invalid_argument("--segments: the share of \"" + s.name + "\" must be a positive number");
    }
    segments.push_back(s);
  }
  if (segments.empty())
    throw std::invalid_argument("--segments: name at least one of casual, engaged, spender");
  return segments;
}

// A chance, 0 to 1; "nan" is no number and is refused (a range check alone lets it through).
std::string Chance(const std::string& text) {
  // The result follows the rule of CLI11 checks: an empty string accepts the value, and other text
  // is the reason for refusing it. "0.5x" is refused because stod uses 3 of its 4 characters, and
  // "1.5" because it is out of range.
  size_t used = 0;
  double v = 0;
  try {
    v = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size() || !std::isfinite(v) || v < 0 || v > 1)
    return "not a chance from 0 to 1";
  return {};
}

// Used for the command line's plan and again for each segment's. Two settings are written as what
// they mean rather than as typed: a negative call speed becomes the text "game default", and a
// live payout of 0 becomes the live rooms' own number, so the record still tells what was played
// if that default changes later.
Json PlanJson(const sim::PlayerPlan& p) {
  return {{"days", p.days},
          {"rounds", p.rounds},
          {"roundsPerDay", p.roundsPerDay},
          {"cards", p.cards},
          {"room", p.room},
          {"bet", p.bet},
          {"claimBonuses", p.claimBonuses},
          {"claimAtDayStart", p.claimAtDayStart},
          {"hourlyGems", p.hourlyGems},
          {"periodReward", p.periodReward},
          {"extraBallPurchases", p.extraBallPurchases},
          {"usePowerups", p.usePowerups},
          {"openChests", p.openChests},
          {"buyTickets", p.buyTickets},
          {"buyKeys", p.buyKeys},
          {"gemPack", p.gemPack},
          {"payAutoDaub", p.payAutoDaub},
          {"idleManualCard", p.idleManualCard},
          {"playHour", p.playHour},
          {"ballCallSpeed", p.ballCallSpeed < 0 ? Json("game default") : Json(p.ballCallSpeed)},
          {"firstDay", p.firstDay},
          {"buyMonthlyOffer", p.buyMonthlyOffer},
          {"buySpecialOfferOne", p.buySpecialOfferOne},
          {"powerupOffer", p.powerupOffer},
          {"liveCards", p.liveCards},
          {"livePayout", p.livePayout > 0 ? p.livePayout : cloud::LiveRoomSettings{}.winningCardPayout}};
}

}  // namespace

// Exit status: 0 for success or help, 2 when the command line, the what-if file or the segments
// are refused, 1 when playing, writing or plotting fails.
int main(int argc, char** argv) {
  CLI::App app{
      "bingo-sim: virtual players on the game's own round rules; answers per day, level, segment, player "
      "and flow"};
  sim::Simulator::Run run;
  // A reference, so the options below write straight into run, and ParseSegments later starts from
  // the same values.
  sim::PlayerPlan& plan = run.plan;
  std::string out = "sim-out";
  std::string whatIfPath, segmentsText;
  bool plots = true, quiet = false;
  // Left empty unless the option is given, which lets the default of true be applied later,
  // together with the test for a what-if file.
  std::optional<bool> baseline;
  // Kept apart from run.workers because 0 is only a request for one per core. The real number is
  // worked out after parsing.
  int workers = 0;
  app.add_option("-n,--players", run.players, "Virtual players")->check(CLI::Range(1, 10000000));
  app.add_option("-d,--days", plan.days, "Days each player plays")->check(CLI::Range(1, 3650));
  app.add_option("-r,--rounds", plan.rounds, "Stop each player after this many rounds (0: all days)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--seed", run.seed, "Seed of the run; the same seed gives the same answers");
  app.add_option("-w,--workers", workers, "Worker processes (0: one per core)")->check(CLI::Range(0, 1024));
  app.add_option("--rounds-per-day", plan.roundsPerDay, "Rounds a player plays each day")
      ->check(CLI::Range(0, 1000));
  app.add_option("-c,--cards", plan.cards, "Cards wanted per round (fewer while locked or unaffordable)")
      ->check(CLI::IsMember({1, 2, 3, 4, 6, 8}));
  app.add_option("--room", plan.room, "Rooms played")->check(CLI::IsMember({"regular", "city", "mixed"}));
  app.add_option("--bet", plan.bet, "Tickets per card in city-tour rooms")->check(CLI::Range(2, 4));
  app.add_option("--claim-bonuses", plan.claimBonuses,
                 "Claim the daily and hourly bonuses and the leaderboard's reward (true/false)");
  app.add_flag("--claim-at-day-start", plan.claimAtDayStart,
               "Claim the bonuses only before each day's first round (not whenever one is due)");
  app.add_option("--hourly-gems", plan.hourlyGems, "Press the hourly claim's +10 gems button (true/false)");
  app.add_option("--period-reward", plan.periodReward,
                 "Send each round's points and claim the daily leaderboard's reward (true/false)");
  app.add_option("--extra-balls", plan.extraBallPurchases, "Extra-ball purchases per round at most")
      ->check(CLI::Range(0, 9));
  app.add_option("--use-powerups", plan.usePowerups, "Use the power-up bar when full (true/false)");
  app.add_option("--open-chests", plan.openChests, "Open chests with keys (true/false)");
  app.add_flag("--buy-tickets", plan.buyTickets,
               "Buy the smallest ticket pack that pays for the round, with gems");
  app.add_flag("--buy-keys", plan.buyKeys, "Buy the smallest key pack that opens every chest won, with gems");
  app.add_option("--gem-pack", plan.gemPack,
                 "Buy this gem pack (1-6) for money when gems run short for tickets")
      ->check(CLI::Range(0, 6));
  app.add_flag("--pay-auto-daub", plan.payAutoDaub, "Pay for auto-daub on all cards but one");
  app.add_flag(
      "--idle-manual-card", plan.idleManualCard,
      "Leave the card without auto-daub undaubed (as a player who only watches the auto-daub cards)");
  app.add_flag("--live-cards", plan.liveCards, "Cards dealt at random as live rooms deal them, not planned");
  app.add_option(
         "--live-payout", plan.livePayout,
         "With --live-cards: a winning card brings its price back this many times (0: the live rooms' "
         "rule, " +
             std::to_string(cloud::LiveRoomSettings{}.winningCardPayout) + ")")
      ->check(CLI::Range(0, cloud::LiveReward::kMaxPayout));
  app.add_option("--play-hour", plan.playHour, "UTC hour each day's play starts")->check(CLI::Range(0, 23));
  app.add_option("--call-speed", plan.ballCallSpeed,
                 "Ball-call speed setting, 0 (relaxed) to 4 (-1: the game's)")
      ->check(CLI::Range(-1, 4));
  // The check uses the simulator's own date reader, so a date that reader can't take is stopped
  // here, before any play.
  app.add_option("--first-day", plan.firstDay,
                 "UTC date of the first day of play, YYYY-MM-DD (the offers' calendar)")
      ->check([](const std::string& text) {
        return sim::SimPlayer::FirstDay(text) ? std::string() : std::string("not a date YYYY-MM-DD");
      });
  app.add_option("--buy-monthly-offer", plan.buyMonthlyOffer,
                 "Chance of buying the monthly offer (200 gems, 20 power-ups) each time it is shown, 0 to 1")
      ->check(Chance);
  app.add_option(
         "--buy-special-offer-one", plan.buySpecialOfferOne,
         "Chance of buying the special offer one (100 gems, 15 power-ups) each time it is proposed, 0 to 1")
      ->check(Chance);
  app.add_option("--powerup-offer", plan.powerupOffer,
                 "Start the free 30-minute power-up offer whenever the lobby offers it (true/false)");
  app.add_option(
      "--segments", segmentsText,
      "Mix kinds of player: casual, engaged, spender with shares, e.g. casual=50,engaged=35,spender=15");
  app.add_option("--what-if", whatIfPath,
                 "JSON file of economy tables and reward sizes to try instead of the game's");
  app.add_option("--baseline", baseline,
                 "With --what-if: also play the game's own tables and plot both (true/false, default true)");
  app.add_option("-o,--out", out, "Folder for the CSV files, the plots and run.json");
  app.add_option("--plots", plots, "Make the PNG and SVG plots with gnuplot (true/false)");
  app.add_flag("-q,--quiet", quiet, "No progress bar");
  // CallForHelp derives from ParseError, so it must be caught first, or asking for help would end
  // with status 2. For real errors app.exit prints the message and its own code is dropped in
  // favour of 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return 2;
  }

  engine::Debug::SetConsoleEnabled(false);
  // Lives in main because run.tables will point into it. It must stay in place until the last Play
  // has returned.
  std::optional<sim::WhatIf::Tables> tables;
  if (!whatIfPath.empty()) {
    try {
      tables = sim::WhatIf::FromFile(whatIfPath);
    } catch (const sim::WhatIf::Refused& e) {
      std::cerr << "bingo-sim: " << e.what() << "\n";
      return 2;
    }
  }
  if (!segmentsText.empty()) {
    try {
      // Must come after parsing, since each segment starts from the finished plan.
      run.segments = ParseSegments(segmentsText, plan);
    } catch (const std::invalid_argument& e) {
      std::cerr << "bingo-sim: " << e.what() << "\n";
      return 2;
    }
  }
  // Without a what-if file there is nothing to compare, so --baseline then has no effect.
  const bool withBaseline = tables && baseline.value_or(true);
  // hardware_concurrency may return 0 when the count is unknown; max turns that into one worker.
  run.workers = workers > 0 ? workers : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // The bar redraws itself with "\r", which would only clutter a log, so it is shown only when
  // stderr is a terminal.
  if (!quiet && isatty(STDERR_FILENO)) run.progress = DrawProgress;
  // Asked for after run.segments is filled. The resulting names label both the baseline's and the
  // what-if's reports.
  const std::vector<sim::Simulator::Segment> segments = sim::Simulator::SegmentsOf(run);
  std::vector<std::string> names;
  for (const auto& s : segments) names.push_back(s.name);

  const auto start = std::chrono::steady_clock::now();
  sim::SimStats stats, base;
  try {
    // The baseline has to be played before run.tables is set below, as both games use the same run
    // object. Seed, players and segments are therefore equal, and only the tables differ.
    if (withBaseline) {
      if (!quiet) std::cerr << "baseline (the game's tables):\n";
      base = sim::Simulator::Play(run);
      if (!quiet) std::cerr << "what-if:\n";
    }
    run.tables = tables ? &*tables : nullptr;
    stats = sim::Simulator::Play(run);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  // Covers both games when a baseline is played, but not the writing of files or plots.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  Json record;
  record["program"] = "bingo-sim";
  record["build"] = BINGO_SIM_BUILD;
  std::vector<std::string> command(argv, argv + argc);
  record["command"] = command;
  record["seed"] = run.seed;
  record["players"] = run.players;
  record["workers"] = run.workers;
  record["plan"] = PlanJson(plan);
  record["segments"] = Json::array();
  for (const auto& s : segments)
    record["segments"].push_back({{"name", s.name}, {"share", s.share}, {"plan", PlanJson(s.plan)}});
  // ToJson gives text. Parsing it back nests the tables as an object in the record instead of one
  // long quoted string. Without a what-if file the entry is null.
  record["whatIf"] =
      tables ? Json{{"file", whatIfPath}, {"tables", Json::parse(sim::WhatIf::ToJson(*tables))}} : Json();
  // Holds the name of the subfolder with the baseline's CSV files, or null when there is none.
  record["baseline"] = withBaseline ? Json("baseline") : Json();
  record["seconds"] = seconds;
  try {
    sim::Report::WriteCsv(stats, names, out);
    // The baseline of an earlier what-if run would no longer belong to these answers.
    const std::string baselineFolder = (std::filesystem::path(out) / "baseline").string();
    if (withBaseline)
      sim::Report::WriteCsv(base, names, baselineFolder);
    else
      sim::Report::RemoveCsv(baselineFolder);
    // Written after the CSV files, so an exception while writing those leaves no new record for
    // this run.
    sim::Report::WriteRecord(out, record.dump(2));
  } catch (const std::exception& e) {
    std::cerr << "bingo-sim: " << e.what() << "\n";
    return 1;
  }
  std::cout << sim::Report::Summary(stats, run.players, seconds, run.workers);
  // The line is left open here; the plots' names or a plain line break finish it below.
  std::cout << "answers in " << out
            << " (days, levels, segments, days_to_level_10, players, flows, balances .csv; "
            << "run.json)";
  if (plots) {
    std::string error;
    if (sim::Report::WritePlots(out, names, withBaseline, error)) {
      std::cout << ", plots days, levels, segments, flows" << (withBaseline ? ", compare" : "")
                << " .png/.svg";
    } else {
      // Ends the open line on stdout before the error goes to stderr. The CSV files and run.json
      // are already written and stay, though the status is 1.
      std::cout << "\n";
      std::cerr << "bingo-sim: " << error << "\n";
      return 1;
    }
  } else {
    // Pictures of an earlier run would no longer match the answers beside them.
    sim::Report::RemovePlots(out);
  }
  std::cout << "\n";
  return 0;
}
