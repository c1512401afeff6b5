/*
 * Turns the sums in SimStats into two CSV tables, a gnuplot script run on them and a text summary.
 * Both tables begin with the same 21 columns, of which Flows writes the last 17 under the names in
 * kFlowHeader. The script addresses columns by number, so a column added or moved has to change in
 * the header, the row code and the script together. WritePlots reads the files WriteCsv leaves in
 * the same folder, so WriteCsv runs first.
 */
#include "sim/Report.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace sim {

namespace {

// The order is that of the win_ratio_N columns. Each count is also an offset from kCardsByCount
// and kWonByCount, so those blocks need room up to offset 8.
constexpr int kCardCounts[] = {1, 2, 3, 4, 6, 8};

std::string Number(double v) {
  // gnuplot takes NaN as an undefined point and leaves it out, where a 0 would be drawn as a real
  // value.
  if (!std::isfinite(v)) return "NaN";
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", v);
  return text;
}

// Without a denominator the answer is NAN, not 0: a card count nobody played has no win ratio. 3
// won of 8 prints as 0.3750.
double Ratio(int64_t a, int64_t b) { return b > 0 ? static_cast<double>(a) / static_cast<double>(b) : NAN; }

// The columns both tables share, from one row's sums; `per` divides the flows.
template <class Row>
void Flows(std::ostringstream& out, Row at, int64_t per) {
  using F = SimStats;
  // The win ratio over all cards is column 5, and those per card count are columns 6 to 11.
  out << ',' << Number(Ratio(at(F::kCardsWon), at(F::kCards)));
  for (int n : kCardCounts) out << ',' << Number(Ratio(at(F::kWonByCount + n), at(F::kCardsByCount + n)));
  out << ',' << Number(Ratio(at(F::kXp), at(F::kRounds))) << ',' << Number(Ratio(at(F::kPoints), at(F::kRounds)));
  // Columns 14 to 21, earned before spent for each kind, in the order of kFlowHeader.
  for (int f : {F::kTicketsEarned, F::kTicketsSpent, F::kGemsEarned, F::kGemsSpent, F::kKeysEarned, F::kKeysSpent,
                F::kPowerupsEarned, F::kPowerupsSpent})
    out << ',' << Number(Ratio(at(f), per));
}

const char* kFlowHeader =
    ",win_ratio,win_ratio_1_card,win_ratio_2_cards,win_ratio_3_cards,win_ratio_4_cards,win_ratio_6_cards,"
    "win_ratio_8_cards,xp_per_round,points_per_round,tickets_earned,tickets_spent,gems_earned,gems_spent,"
    "keys_earned,keys_spent,powerups_earned,powerups_spent";

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  // Binary mode keeps the line ends as written on every platform.
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("bingo-sim: cannot write " + path.string());
}

}  // namespace

std::string Report::DaysCsv(const SimStats& s) {
  std::ostringstream out;
  out << "day,players,rounds_per_player,cards_per_round" << kFlowHeader
      << ",tickets_balance,gems_balance,keys_balance,powerups_balance,level,out_of_tickets_share,level_ups,"
         "extra_ball_purchases\n";
  for (int d = 0; d < s.days(); ++d) {
    auto at = [&](int f) { return s.Day(d, f); };
    const int64_t players = at(SimStats::kPlayers);
    // A round limit can end the run before the planned days are over; days without players get no
    // row.
    if (players == 0) continue;
    // Days are stored from 0 and printed from 1, while levels are printed as stored.
    out << d + 1 << ',' << players << ',' << Number(Ratio(at(SimStats::kRounds), players)) << ','
        << Number(Ratio(at(SimStats::kCards), at(SimStats::kRounds)));
    // Flows per player and day.
    Flows(out, at, players);
    // Columns 22 to 29, averaged over the day's players. kOutOfTickets counts players, so its
    // average is a share: 5 of 20 gives 0.2500.
    for (int f : {SimStats::kTicketsHeld, SimStats::kGemsHeld, SimStats::kKeysHeld, SimStats::kPowerupsHeld,
                  SimStats::kLevelHeld, SimStats::kOutOfTickets, SimStats::kLevelUps, SimStats::kExtraBallPurchases})
      out << ',' << Number(Ratio(at(f), players));
    out << '\n';
  }
  return out.str();
}

std::string Report::LevelsCsv(const SimStats& s) {
  std::ostringstream out;
  out << "level,players,rounds_per_player,cards_per_round" << kFlowHeader
      << ",rounds_to_next_level,out_of_tickets_share,tickets_on_reaching,gems_on_reaching,keys_on_reaching,"
         "powerups_on_reaching\n";
  for (int l = 0; l < s.levels(); ++l) {
    auto at = [&](int f) { return s.Level(l, f); };
    const int64_t players = at(SimStats::kPlayers);
    // A level has players once somebody started at it or reached it. If no round followed, the row
    // stays and its per-round columns read NaN.
    if (players == 0) continue;
    out << l << ',' << players << ',' << Number(Ratio(at(SimStats::kRounds), players)) << ','
        << Number(Ratio(at(SimStats::kCards), at(SimStats::kRounds)));
    // Flows per round played at the level.
    Flows(out, at, at(SimStats::kRounds));
    // Averaged only over players who left the level: two who needed 10 and 14 rounds give 24 / 2 =
    // 12. A level nobody left shows NaN.
    out << ',' << Number(Ratio(at(SimStats::kRoundsToNext), at(SimStats::kLeftLevel))) << ','
        << Number(Ratio(at(SimStats::kOutOfTickets), players));
    // These sums were taken at the moment each player arrived at the level, so they divide by
    // players and not by rounds.
    for (int f : {SimStats::kTicketsHeld, SimStats::kGemsHeld, SimStats::kKeysHeld, SimStats::kPowerupsHeld})
      out << ',' << Number(Ratio(at(f), players));
    out << '\n';
  }
  return out.str();
}

void Report::WriteCsv(const SimStats& stats, const std::string& folder) {
  std::filesystem::create_directories(folder);
  WriteFile(std::filesystem::path(folder) / "days.csv", DaysCsv(stats));
  WriteFile(std::filesystem::path(folder) / "levels.csv", LevelsCsv(stats));
}

bool Report::WritePlots(const std::string& folder, std::string& error) {
  // The loop runs the whole script once per format. Columns 1 to 21 mean the same in both files;
  // from 22 on they differ: rounds to the next level in levels.csv, balances (22 to 25), level
  // (26) and the out-of-tickets share (27) in days.csv. The noenhanced option keeps underscores in
  // the column names from turning into subscripts.
  static const char* kScript = R"(# Made by bingo-sim from days.csv and levels.csv beside it.
set datafile separator ","
set key outside right top
set grid
set style data linespoints
do for [format in "png svg"] {
  if (format eq "png") { set terminal pngcairo noenhanced size 1280,800 font ",10" } else { set terminal svg noenhanced size 1280,800 font ",10" }

  set output "levels.".format
  set multiplot layout 2,2 title "Per level"
  set xlabel "level"
  set title "Win ratio per card count"
  set ylabel "cards won / cards played"
  plot for [c=6:11] "levels.csv" using 1:c title columnheader(c)
  set title "Experience per round and rounds to the next level"
  set ylabel "xp per round"
  set y2label "rounds"
  set y2tics
  plot "levels.csv" using 1:12 title "xp per round", "" using 1:22 axes x1y2 title "rounds to next level"
  unset y2tics
  unset y2label
  set title "Earned and spent per round"
  set ylabel "per round"
  plot for [c=14:21] "levels.csv" using 1:c title columnheader(c)
  set title "Leaderboard points per round"
  set ylabel "points"
  plot "levels.csv" using 1:13 title "points per round"
  unset multiplot

  set output "days.".format
  set multiplot layout 2,2 title "Per day"
  set xlabel "day"
  set title "Balance at the end of the day"
  set ylabel "held"
  plot for [c=22:25] "days.csv" using 1:c title columnheader(c)
  set title "Earned and spent per player"
  set ylabel "per day"
  plot for [c=14:21] "days.csv" using 1:c title columnheader(c)
  set title "Share of players out of tickets"
  set ylabel "share"
  set yrange [0:1]
  plot "days.csv" using 1:27 title "out of tickets"
  set autoscale y
  set title "Level and win ratio"
  set ylabel "level"
  set y2label "win ratio"
  set y2tics
  plot "days.csv" using 1:26 title "level", "" using 1:5 axes x1y2 title "win ratio"
  unset y2tics
  unset y2label
  unset multiplot
}
)";
  const std::filesystem::path dir(folder);
  WriteFile(dir / "economy.gp", kScript);
  // The script uses bare file names, so gnuplot has to run inside the folder. Its error output
  // goes to gnuplot.log, which is kept on failure and removed on success.
  const std::string command = "cd '" + dir.string() + "' && gnuplot economy.gp 2>gnuplot.log";
  const int rc = std::system(command.c_str());
  // A failed cd, a missing gnuplot and an error in the script all end here with a nonzero status.
  if (rc != 0) {
    error = "gnuplot failed (see " + (dir / "gnuplot.log").string() + "); is gnuplot-nox installed?";
    return false;
  }
  std::filesystem::remove(dir / "gnuplot.log");
  return true;
}

std::string Report::Summary(const SimStats& s, int players, double seconds, int workers) {
  int64_t rounds = 0, cards = 0, won = 0, xp = 0;
  // Sums first and divides later, so the ratios below weigh every round alike instead of every
  // day.
  for (int d = 0; d < s.days(); ++d) {
    rounds += s.Day(d, SimStats::kRounds);
    cards += s.Day(d, SimStats::kCards);
    won += s.Day(d, SimStats::kCardsWon);
    xp += s.Day(d, SimStats::kXp);
  }
  // Steps back over days nobody played: if a 7-day run stopped during its third day, last is 2 and
  // the text says "after day 3".
  int last = s.days() - 1;
  while (last > 0 && s.Day(last, SimStats::kPlayers) == 0) --last;
  // The average is over the players active on that last day, which can be fewer than `players`.
  auto held = [&](int f) { return Number(Ratio(s.Day(last, f), s.Day(last, SimStats::kPlayers))); };
  std::ostringstream out;
  // The floor of 1e-9 s keeps a run too short to measure from dividing by zero.
  out << players << " players, " << rounds << " rounds (" << cards << " cards) in " << Number(seconds) << " s with "
      << workers << (workers == 1 ? " worker" : " workers") << ": " << Number(rounds / std::max(seconds, 1e-9))
      << " rounds/s\n";
  out << "cards won " << Number(Ratio(won, cards)) << ", xp per round " << Number(Ratio(xp, rounds)) << '\n';
  out << "after day " << last + 1 << ": level " << held(SimStats::kLevelHeld) << ", tickets "
      << held(SimStats::kTicketsHeld) << ", gems " << held(SimStats::kGemsHeld) << ", keys "
      << held(SimStats::kKeysHeld) << ", power-ups " << held(SimStats::kPowerupsHeld) << ", out of tickets "
      << held(SimStats::kOutOfTickets) << '\n';
  return out.str();
}

}  // namespace sim
