// bingo-sim: the economy simulator. Many virtual players play the game's own rounds for days;
// the answers per day and per level go to CSV files and plots, with a short summary here.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <thread>

#include "engine/core/Debug.h"
#include "game/round/EconomyTables.h"
#include "sim/Report.h"
#include "sim/Simulator.h"
#include "sim/WhatIf.h"

namespace {

// One line redrawn in place: [#####.....] 50% 500/1000 players
void DrawProgress(int done, int all) {
  // Both strings below hold 40 characters, so width must not grow without them: the precision in
  // "%.*s" picks how much of each is printed.
  const int width = 40;
  // 500 of 1000 gives 500 * 40 / 1000 = 20 filled places. With no players at all the bar is drawn
  // full instead of dividing by zero.
  const int filled = all > 0 ? done * width / all : width;
  // The carriage return goes back to the line's start, so each call overwrites the last. done *
  // 100 stays within int because --players ends at 10000000, which gives 1000000000; a much higher
  // limit would need a wider type.
  std::fprintf(stderr, "\r[%.*s%.*s] %3d%% %d/%d players", filled, "########################################",
               width - filled, "........................................", all > 0 ? done * 100 / all : 100, done,
               all);
  // The newline comes only with the last update, so the summary starts on a line of its own.
  if (done >= all) std::fprintf(stderr, "\n");
  std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"bingo-sim: virtual players on the game's own round rules; answers per day and per level"};
  sim::Simulator::Run run;
  // A reference into run, so the options below fill the plan that Play receives without a copy
  // step.
  sim::PlayerPlan& plan = run.plan;
  std::string out = "sim-out";
  std::string whatIfPath;
  bool plots = true, quiet = false;
  int workers = 0;
  app.add_option("-n,--players", run.players, "Virtual players")->check(CLI::Range(1, 10000000));
  app.add_option("-d,--days", plan.days, "Days each player plays")->check(CLI::Range(1, 3650));
  app.add_option("-r,--rounds", plan.rounds, "Stop each player after this many rounds (0: all days)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--seed", run.seed, "Seed of the run; the same seed gives the same answers");
  app.add_option("-w,--workers", workers, "Worker processes (0: one per core)")->check(CLI::NonNegativeNumber);
  app.add_option("--rounds-per-day", plan.roundsPerDay, "Rounds a player plays each day")->check(CLI::Range(0, 1000));
  app.add_option("-c,--cards", plan.cards, "Cards wanted per round (fewer while locked or unaffordable)")
      ->check(CLI::IsMember({1, 2, 3, 4, 6, 8}));
  app.add_option("--room", plan.room, "Rooms played")->check(CLI::IsMember({"regular", "city", "mixed"}));
  app.add_option("--bet", plan.bet, "Tickets per card in city-tour rooms")->check(CLI::Range(2, 4));
  app.add_option("--claim-bonuses", plan.claimBonuses, "Claim the daily and hourly bonuses (true/false)");
  app.add_option("--extra-balls", plan.extraBallPurchases, "Extra-ball purchases per round at most")
      ->check(CLI::Range(0, 9));
  app.add_option("--use-powerups", plan.usePowerups, "Use the power-up bar when full (true/false)");
  app.add_option("--open-chests", plan.openChests, "Open chests with keys (true/false)");
  app.add_flag("--buy-tickets", plan.buyTickets, "Buy missing tickets with gems");
  app.add_flag("--pay-auto-daub", plan.payAutoDaub, "Pay for auto-daub on all cards but one");
  app.add_option("--play-hour", plan.playHour, "UTC hour each day's play starts")->check(CLI::Range(0, 23));
  app.add_option("--what-if", whatIfPath, "JSON file of economy tables to try instead of the game's");
  app.add_option("-o,--out", out, "Folder for days.csv, levels.csv and the plots");
  app.add_option("--plots", plots, "Make the PNG and SVG plots with gnuplot (true/false)");
  app.add_flag("-q,--quiet", quiet, "No progress bar");
  CLI11_PARSE(app, argc, argv);

  // Keeps the engine's log lines from the simulated rounds out of the progress bar and the
  // summary.
  engine::Debug::SetConsoleEnabled(false);
  // Lives in main because run only points at it; the tables must stay in place until Play has
  // returned.
  std::optional<game::EconomyTables> tables;
  if (!whatIfPath.empty()) {
    try {
      // A refused file ends the run with status 2 before any player is simulated, so answers never
      // come from half-read tables.
      tables = sim::WhatIf::FromFile(whatIfPath);
    } catch (const sim::WhatIf::Refused& e) {
      std::cerr << "bingo-sim: " << e.what() << "\n";
      return 2;
    }
    run.tables = &*tables;
  }
  // hardware_concurrency may answer 0 when the count is unknown, so at least one worker is asked
  // for.
  run.workers = workers > 0 ? workers : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // The bar redraws itself with carriage returns, which would only clutter a file or a pipe, so it
  // is drawn on a terminal only.
  if (!quiet && isatty(STDERR_FILENO)) run.progress = DrawProgress;

  // The steady clock is not moved by changes to the system time, so the measured duration stays
  // true.
  const auto start = std::chrono::steady_clock::now();
  sim::SimStats stats;
  try {
    stats = sim::Simulator::Play(run);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  // The CSV files go first: WritePlots is given only the folder and not the stats.
  sim::Report::WriteCsv(stats, out);
  std::cout << sim::Report::Summary(stats, run.players, seconds, run.workers);
  // The line is left open on purpose; the plots add to it, and one newline closes it on either
  // path.
  std::cout << "answers in " << out << "/days.csv and " << out << "/levels.csv";
  if (plots) {
    std::string error;
    if (sim::Report::WritePlots(out, error)) {
      std::cout << ", plots days.png/.svg and levels.png/.svg";
    } else {
      // Ends the open line before the error is printed. The CSV files are already written by then,
      // so status 1 here does not mean that the answers are lost.
      std::cout << "\n";
      std::cerr << "bingo-sim: " << error << "\n";
      return 1;
    }
  }
  std::cout << "\n";
  return 0;
}
