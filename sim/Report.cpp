/*
 * Turns a simulation's sums and tallies into CSV tables, gnuplot charts and a short text summary.
 * The table builders read SimStats and return whole strings; WriteCsv puts them into a folder, and
 * WritePlots then writes a gnuplot script there and runs it as a child process. The script reads
 * the CSV files back, partly by column name and partly by column number, so WriteCsv has to run
 * first and the column order is a contract between the two halves. Sums are divided only when a
 * row is written, and a ratio with nothing to divide by comes out as NaN.
 */
#include "sim/Report.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "game/results/Summary.h"

namespace sim {

namespace {

using S = SimStats;
// Each count is added to a base field such as kCardsByCount to find its counter, so 6 reads the
// field six places after the base. The order must match the six win_ratio_N columns in
// kFlowHeader.
constexpr int kCardCounts[] = {1, 2, 3, 4, 6, 8};
// Bands prints its values in this order, and BandHeader and the days_to_level_10.csv header spell
// out the same three as p10, p50 and p90. A change here needs a change in both.
constexpr double kBands[] = {0.1, 0.5, 0.9};

// Four decimals, so 2 of 3 reads 0.6667. Infinities and NaN share the one spelling "NaN", which
// keeps a number column in place and which gnuplot leaves undrawn.
std::string Number(double v) {
  if (!std::isfinite(v)) return "NaN";
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", v);
  return text;
}

// Zero or negative b gives NAN instead of a division by zero; Number then writes "NaN". A card
// count nobody played therefore shows no win ratio, rather than a ratio of 0.
double Ratio(int64_t a, int64_t b) { return b > 0 ? static_cast<double>(a) / static_cast<double>(b) : NAN; }

// The columns both tables share, from one row's sums; `per` divides the flows.
template <class Row>
void Flows(std::ostringstream& out, Row at, int64_t per) {
  // Cards won over cards played, all card counts together: 30 won of 120 gives 0.2500. It is
  // weighted by cards, so it is not the average of the six ratios that follow.
  out << ',' << Number(Ratio(at(S::kCardsWon), at(S::kCards)));
  for (int n : kCardCounts) out << ',' << Number(Ratio(at(S::kWonByCount + n), at(S::kCardsByCount + n)));
  // Experience and points are always per round; `per` applies only to the earned and spent columns
  // below.
  out << ',' << Number(Ratio(at(S::kXp), at(S::kRounds))) << ','
      << Number(Ratio(at(S::kPoints), at(S::kRounds)));
  // Same order as the tickets_earned to powerups_spent names in kFlowHeader. Swapping two fields
  // here would mislabel the data without any error.
  for (int f : {S::kTicketsEarned, S::kTicketsSpent, S::kGemsEarned, S::kGemsSpent, S::kKeysEarned,
                S::kKeysSpent, S::kPowerupsEarned, S::kPowerupsSpent})
    out << ',' << Number(Ratio(at(f), per));
}

// Seventeen names for the seventeen values Flows writes. Both tables put four columns before them,
// so these are columns 5 to 21, and the plot script counts on that: 6 to 11 for the card counts,
// 12 for experience, 13 for points, 14 to 21 for earned and spent. The leading comma joins it to
// the columns before.
const char* kFlowHeader =
    ",win_ratio,win_ratio_1_card,win_ratio_2_cards,win_ratio_3_cards,win_ratio_4_cards,win_ratio_6_cards,"
    "win_ratio_8_cards,xp_per_round,points_per_round,tickets_earned,tickets_spent,gems_earned,gems_spent,"
    "keys_earned,keys_spent,powerups_earned,powerups_spent";

// p10, p50 and p90 of a tally, as columns.
void Bands(std::ostringstream& out, const Tally& t) {
  for (double b : kBands) {
    out << ',';
    // An empty tally leaves the field blank, but its comma is already out, so later columns keep
    // their positions.
    if (!t.Empty()) out << t.Percentile(b);
  }
}

// Adds three names such as level_p10, level_p50 and level_p90. Each starts with a comma, so at
// least one column must already stand in the header.
void BandHeader(std::ostringstream& out, const std::string& name) {
  for (const char* b : {"_p10", "_p50", "_p90"}) out << ',' << name << b;
}

// Every segment's tally of a measure on a day, merged.
Tally AllSegments(const SimStats& s, int day, int measure) {
  // Percentiles of separate segments cannot be averaged into one for all players, so the tallies
  // are merged first and the percentile is taken from the result.
  Tally all;
  for (int g = 0; g < s.segments(); ++g) all.Merge(s.Spread(g, day, measure));
  return all;
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  // If the file cannot be opened, the stream is already failed and the write does nothing, so the
  // check after it covers the opening too. Existing contents are replaced.
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("bingo-sim: cannot write " + path.string());
}

// Runs gnuplot on `script` inside `folder`, its messages into `log`; no shell is involved, so
// the folder's name is only ever a path. 127: gnuplot could not be started.
int RunGnuplot(const std::filesystem::path& folder, const std::string& script,
               const std::filesystem::path& log) {
  // The child redirects its output, changes folder and becomes gnuplot; the parent only waits and
  // reads the exit code.
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // Opened before chdir, so a relative log path would still mean the parent's folder. O_CLOEXEC
    // closes this descriptor when gnuplot starts, while the two copies dup2 makes stay open.
    // Without a log the messages go wherever this program's own output goes.
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
      dup2(fd, STDERR_FILENO);
      dup2(fd, STDOUT_FILENO);
    }
    // The script names its CSV files and images without a folder, so gnuplot has to run inside it.
    // The child leaves through _exit, which skips the parent's exit handlers and does not write
    // out its buffered output a second time.
    if (chdir(folder.c_str()) != 0) _exit(126);
    // Searches PATH and returns only on failure. The second "gnuplot" is the program's own
    // argv[0], and the cast makes the end marker a real pointer in a variadic call.
    execlp("gnuplot", "gnuplot", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  // A signal can interrupt the wait before the child has ended; EINTR means wait again, while
  // other errors give up.
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  // A child ended by a signal has no exit code and counts as -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// One row per day with at least one player, days numbered from 1. Means come from the day's sums,
// the bands at the end from the tallies of all segments together.
std::string Report::DaysCsv(const SimStats& s) {
  std::ostringstream out;
  // The script reads keys, power-ups and the out-of-tickets share of this table as columns 24, 25
  // and 27, so a new column belongs after those or the script's numbers must move with it.
  out << "day,players,rounds_per_player,cards_per_round" << kFlowHeader
      << ",tickets_balance,gems_balance,keys_balance,powerups_balance,level,out_of_tickets_share,level_ups,"
         "extra_ball_purchases";
  for (const char* m : {"level", "tickets", "gems", "points"}) BandHeader(out, m);
  out << '\n';
  for (int d = 0; d < s.days(); ++d) {
    // Binds the day, so that Flows can ask for a field without knowing whether its row is a day or
    // a level.
    auto at = [&](int f) { return s.Day(d, f); };
    const int64_t players = at(S::kPlayers);
    if (players == 0) continue;
    out << d + 1 << ',' << players << ',' << Number(Ratio(at(S::kRounds), players)) << ','
        << Number(Ratio(at(S::kCards), at(S::kRounds)));
    // Flows per player and day.
    Flows(out, at, players);
    // Means per player, in the order of the names from tickets_balance to extra_ball_purchases.
    for (int f : {S::kTicketsHeld, S::kGemsHeld, S::kKeysHeld, S::kPowerupsHeld, S::kLevelHeld,
                  S::kOutOfTickets, S::kLevelUps, S::kExtraBallPurchases})
      out << ',' << Number(Ratio(at(f), players));
    // Same order as the four names given to BandHeader above.
    for (int m : {S::kLevelNow, S::kTicketsNow, S::kGemsNow, S::kPointsToday})
      Bands(out, AllSegments(s, d, m));
    out << '\n';
  }
  return out.str();
}

// One row per level that has players, the level number written as it is, without the +1 that days
// get. Rounds to the next level is the experience needed times rounds, over experience earned: if
// a level needs 100 and 30 rounds there brought 600, it takes 100 * 30 / 600 = 5 rounds.
std::string Report::LevelsCsv(const SimStats& s) {
  std::ostringstream out;
  out << "level,players,rounds_per_player,cards_per_round" << kFlowHeader
      << ",rounds_to_next_level,out_of_tickets_share,tickets_on_reaching,gems_on_reaching,keys_on_reaching,"
         "powerups_on_reaching,level_ups\n";
  for (int l = 0; l < s.levels(); ++l) {
    auto at = [&](int f) { return s.Level(l, f); };
    const int64_t players = at(S::kPlayers);
    if (players == 0) continue;
    out << l << ',' << players << ',' << Number(Ratio(at(S::kRounds), players)) << ','
        << Number(Ratio(at(S::kCards), at(S::kRounds)));
    // Flows per round played at the level.
    Flows(out, at, at(S::kRounds));
    // The experience the level needs over what a round brings there. Every round played at the
    // level counts, also those of players still there when the run ended: averaging only the
    // players who left would count the fast ones alone, and rounds over level-ups would count
    // the first rounds of those who just arrived as rounds that failed to level up.
    out << ',' << Number(Ratio(game::Summary::CalculateXpsForNextLevel(l) * at(S::kRounds), at(S::kXp)))
        << ',' << Number(Ratio(at(S::kOutOfTickets), players));
    // The fields that fill the balance columns of days.csv go out here under the on_reaching
    // names, again as means per player.
    for (int f : {S::kTicketsHeld, S::kGemsHeld, S::kKeysHeld, S::kPowerupsHeld})
      out << ',' << Number(Ratio(at(f), players));
    // A plain count, not divided by players.
    out << ',' << at(S::kLeftLevel) << '\n';
  }
  return out.str();
}

// One row per segment and day, with the segment's name in the first column. The script picks a
// segment's rows by that name and finds the values by column name, so columns may move here but
// not be renamed.
std::string Report::SegmentsCsv(const SimStats& s, const std::vector<std::string>& segments) {
  std::ostringstream out;
  out << "segment,day,players";
  // Header and values both run over kMeasures, so a new measure gets its three columns in both
  // places.
  for (int m = 0; m < S::kMeasures; ++m) BandHeader(out, S::MeasureName(m));
  out << ",out_of_tickets_share\n";
  for (int g = 0; g < s.segments(); ++g)
    for (int d = 0; d < s.days(); ++d) {
      // The flag chooses the count: false gives the segment's players on that day, true those out
      // of tickets.
      const int64_t players = s.SegmentDay(g, d, false);
      if (players == 0) continue;
      // at() throws if fewer names were passed than the statistics have segments.
      out << segments.at(static_cast<size_t>(g)) << ',' << d + 1 << ',' << players;
      for (int m = 0; m < S::kMeasures; ++m) Bands(out, s.Spread(g, d, m));
      out << ',' << Number(Ratio(s.SegmentDay(g, d, true), players)) << '\n';
    }
  return out.str();
}

std::string Report::DaysToLevel10Csv(const SimStats& s, const std::vector<std::string>& segments) {
  // A player who did not reach level 10 within the run counts as one day past it, so the bands
  // stay true; a band past the run's last day reads "never" (not within the run).
  std::ostringstream out;
  out << "segment,players,reached_share,days_p10,days_p50,days_p90\n";
  // Runs one step past the last segment; that extra pass merges all of them into the "all" row.
  for (int g = 0; g <= s.segments(); ++g) {
    Tally t;
    if (g < s.segments()) {
      t = s.DaysToLevel10(g);
    } else {
      // With a single segment the "all" row would only repeat it.
      if (s.segments() == 1) break;
      for (int k = 0; k < s.segments(); ++k) t.Merge(s.DaysToLevel10(k));
    }
    if (t.Empty()) continue;
    // In a 30-day run where 3 of 10 players never got there, those 3 count as day 31.
    // CountAbove(30) is 3, the reached share is 0.7000, and p90 falls on 31 and is written as
    // "never".
    const int64_t never = t.CountAbove(s.days());
    out << (g < s.segments() ? segments.at(static_cast<size_t>(g)) : std::string("all")) << ',' << t.Count()
        << ',' << Number(1.0 - Ratio(never, t.Count()));
    for (double b : kBands) {
      const int v = t.Percentile(b);
      out << ',';
      if (v > s.days())
        out << "never";
      else
        out << v;
    }
    out << '\n';
  }
  return out.str();
}

// One row per player. Numbers start at 1 here, while PlayerRow counts from 0.
std::string Report::PlayersCsv(const SimStats& s, const std::vector<std::string>& segments) {
  std::ostringstream out;
  out << "player,segment,seed,rounds,cards,cards_won,level,xp,tickets,gems,keys,powerups,points,"
         "days_to_level_10,out_of_ticket_days\n";
  for (const PlayerRow& p : s.players()) {
    out << p.player + 1 << ',' << segments.at(static_cast<size_t>(p.segment)) << ',' << p.seed << ','
        << p.rounds << ',' << p.cards << ',' << p.cardsWon << ',' << p.level << ',' << p.xp << ','
        << p.tickets << ',' << p.gems << ',' << p.keys << ',' << p.powerups << ',' << p.points << ',';
    // Zero means level 10 was never reached; the field stays blank so that it cannot be read as a
    // day.
    if (p.daysToLevel10 > 0) out << p.daysToLevel10;
    out << ',' << p.outOfTicketDays << '\n';
  }
  return out.str();
}

// Lists what each flow earned and spent in each currency, as totals and per player-day. 100
// players on each of 7 days make 700 player-days, so 1400 tickets earned read 2.0000.
std::string Report::FlowsCsv(const SimStats& s) {
  int64_t playerDays = 0;
  for (int d = 0; d < s.days(); ++d) playerDays += s.Day(d, S::kPlayers);
  std::ostringstream out;
  out << "currency,index,flow,earned,spent,earned_per_player_day,spent_per_player_day\n";
  // Flows without any amount get a row too. The index starts again at 0 for each currency; the
  // script uses it as the bar's position and the flow's name as its label. Spent amounts stay
  // positive here, and the script turns them downwards.
  for (int c = 0; c < S::kCurrencies; ++c)
    for (int f = 0; f < S::kFlows; ++f) {
      const int64_t earned = s.Flowed(c, f, false), spent = s.Flowed(c, f, true);
      out << S::CurrencyName(c) << ',' << f << ',' << S::FlowName(f) << ',' << earned << ',' << spent << ','
          << Number(Ratio(earned, playerDays)) << ',' << Number(Ratio(spent, playerDays)) << '\n';
    }
  return out.str();
}

// Totals over the whole run, undivided. Earned and spent add up the same figures flows.csv lists
// one by one, so start plus earned minus spent can be compared with the end.
std::string Report::BalancesCsv(const SimStats& s) {
  std::ostringstream out;
  out << "currency,held_at_start,earned,spent,held_at_end\n";
  for (int c = 0; c < S::kCurrencies; ++c) {
    int64_t earned = 0, spent = 0;
    for (int f = 0; f < S::kFlows; ++f) {
      earned += s.Flowed(c, f, false);
      spent += s.Flowed(c, f, true);
    }
    out << S::CurrencyName(c) << ',' << s.Held(c, false) << ',' << earned << ',' << spent << ','
        << s.Held(c, true) << '\n';
  }
  return out.str();
}

// The order is that of the tables array in WriteCsv, which pairs names and texts by index.
// RemoveCsv deletes by this list, so a file left out of it would stay behind.
const std::vector<std::string>& Report::CsvFiles() {
  static const std::vector<std::string> kFiles = {
      "days.csv",    "levels.csv", "segments.csv", "days_to_level_10.csv",
      "players.csv", "flows.csv",  "balances.csv"};
  return kFiles;
}

void Report::WriteCsv(const SimStats& stats, const std::vector<std::string>& segments,
                      const std::string& folder) {
  const std::filesystem::path dir(folder);
  std::filesystem::create_directories(dir);
  // All tables are built before the first file is written, so a missing segment name throws while
  // the old files are still untouched.
  const std::string tables[] = {DaysCsv(stats),
                                LevelsCsv(stats),
                                SegmentsCsv(stats, segments),
                                DaysToLevel10Csv(stats, segments),
                                PlayersCsv(stats, segments),
                                FlowsCsv(stats),
                                BalancesCsv(stats)};
  // The loop's length comes from CsvFiles, so a name added there needs its table at the same place
  // above, or the loop reads past the array.
  for (size_t i = 0; i < CsvFiles().size(); ++i) WriteFile(dir / CsvFiles()[i], tables[i]);
}

// Missing files are no error. The folder itself goes only when nothing else is left in it, so one
// that holds run.json or plots stays. If is_empty fails, it returns false and nothing more is
// removed.
void Report::RemoveCsv(const std::string& folder) {
  std::error_code ignored;
  for (const std::string& file : CsvFiles())
    std::filesystem::remove(std::filesystem::path(folder) / file, ignored);
  if (std::filesystem::is_empty(folder, ignored)) std::filesystem::remove(folder, ignored);
}

// run.json is in neither file list, so RemoveCsv and RemovePlots leave it alone.
void Report::WriteRecord(const std::string& folder, const std::string& json) {
  std::filesystem::create_directories(folder);
  WriteFile(std::filesystem::path(folder) / "run.json", json + "\n");
}

// Five charts in two formats plus the script, eleven names, built once on first use. The chart
// names repeat the script's "set output" lines and have to follow them.
const std::vector<std::string>& Report::PlotFiles() {
  static const std::vector<std::string> kFiles = [] {
    std::vector<std::string> files;
    for (const char* name : {"days", "levels", "segments", "flows", "compare"})
      for (const char* ext : {".png", ".svg"}) files.push_back(std::string(name) + ext);
    files.push_back("economy.gp");
    return files;
  }();
  return kFiles;
}

void Report::RemovePlots(const std::string& folder) {
  std::error_code ignored;
  for (const std::string& file : PlotFiles())
    std::filesystem::remove(std::filesystem::path(folder) / file, ignored);
}

// Writes the script, runs it and returns true when gnuplot succeeds. A gnuplot failure returns
// false with `error` filled in, but a script that cannot be written throws from WriteFile. The
// folder must already hold the CSV files.
bool Report::WritePlots(const std::string& folder, const std::vector<std::string>& segments,
                        bool withBaseline, std::string& error) {
  // Segment names are the simulator's own words (letters, digits, '_'), safe inside the script.
  std::string names;
  // Joined with single spaces because gnuplot's words() and word() split the list there; a name
  // containing a space would become two segments.
  for (const std::string& s : segments) names += (names.empty() ? "" : " ") + s;
  // The whole body sits in a loop over png and svg, so each chart is drawn twice. Where several
  // segments or currencies share a CSV file, rows that do not match become NaN and are not drawn.
  // Settings such as yrange, y2tics and xtics are put back after use, as they would otherwise
  // carry over into the next chart and the second pass.
  std::string script = R"gp(# Made by bingo-sim from the CSV files beside it.
set datafile separator ","
set datafile columnheaders
set key outside right top
set grid
set style data linespoints
segments = ")gp" + names +
                       R"gp("
currencies = "tickets gems keys powerups xp"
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
  set multiplot layout 2,2 title "Per day (all players): means, and p10 to p90 bands"
  set xlabel "day"
  set title "Tickets and gems held at the end of the day"
  set ylabel "held"
  plot "days.csv" using "day":"tickets_p10":"tickets_p90" with filledcurves fs transparent solid 0.2 title "tickets p10-p90", \
       "" using "day":"tickets_p50" title "tickets p50", \
       "" using "day":"gems_p10":"gems_p90" with filledcurves fs transparent solid 0.2 title "gems p10-p90", \
       "" using "day":"gems_p50" title "gems p50", \
       "" using 1:24 title "keys (mean)", "" using 1:25 title "power-ups (mean)"
  set title "Earned and spent per player"
  set ylabel "per day"
  plot for [c=14:21] "days.csv" using 1:c title columnheader(c)
  set title "Share of players out of tickets"
  set ylabel "share"
  set yrange [0:1]
  plot "days.csv" using 1:27 title "out of tickets"
  set autoscale y
  set title "Level (p10 to p90) and win ratio"
  set ylabel "level"
  set y2label "win ratio"
  set y2tics
  plot "days.csv" using "day":"level_p10":"level_p90" with filledcurves fs transparent solid 0.2 title "level p10-p90", \
       "" using "day":"level_p50" title "level p50", "" using 1:5 axes x1y2 title "win ratio"
  unset y2tics
  unset y2label
  unset multiplot

  set output "segments.".format
  set multiplot layout 2,2 title "Per segment: p50 lines, p10 to p90 bands"
  set xlabel "day"
  set title "Level"
  set ylabel "level"
  plot for [i=1:words(segments)] "segments.csv" using "day":(strcol("segment") eq word(segments,i) ? column("level_p10") : NaN):(strcol("segment") eq word(segments,i) ? column("level_p90") : NaN) with filledcurves fs transparent solid 0.15 lc i title word(segments,i)." p10-p90", \
       for [i=1:words(segments)] "" using "day":(strcol("segment") eq word(segments,i) ? column("level_p50") : NaN) lc i title word(segments,i)." p50"
  set title "Tickets held"
  set ylabel "tickets"
  plot for [i=1:words(segments)] "segments.csv" using "day":(strcol("segment") eq word(segments,i) ? column("tickets_p10") : NaN):(strcol("segment") eq word(segments,i) ? column("tickets_p90") : NaN) with filledcurves fs transparent solid 0.15 lc i title word(segments,i)." p10-p90", \
       for [i=1:words(segments)] "" using "day":(strcol("segment") eq word(segments,i) ? column("tickets_p50") : NaN) lc i title word(segments,i)." p50"
  set title "Gems held"
  set ylabel "gems"
  plot for [i=1:words(segments)] "segments.csv" using "day":(strcol("segment") eq word(segments,i) ? column("gems_p10") : NaN):(strcol("segment") eq word(segments,i) ? column("gems_p90") : NaN) with filledcurves fs transparent solid 0.15 lc i title word(segments,i)." p10-p90", \
       for [i=1:words(segments)] "" using "day":(strcol("segment") eq word(segments,i) ? column("gems_p50") : NaN) lc i title word(segments,i)." p50"
  set title "Share out of tickets"
  set ylabel "share"
  set yrange [0:1]
  plot for [i=1:words(segments)] "segments.csv" using "day":(strcol("segment") eq word(segments,i) ? column("out_of_tickets_share") : NaN) lc i title word(segments,i)
  set autoscale y
  unset multiplot

  set output "flows.".format
  set multiplot layout 2,3 title "Sources (up) and sinks (down) per player-day"
  set style fill solid 0.7
  set boxwidth 0.8
  set xtics rotate by -45 font ",8"
  unset xlabel
  do for [c in currencies] {
    set title sprintf("%s", c)
    set ylabel "per player-day"
    plot "flows.csv" using "index":(strcol("currency") eq c ? column("earned_per_player_day") : NaN):xtic(strcol("flow")) with boxes lc rgb "#2e8b57" title "earned", \
         "" using "index":(strcol("currency") eq c ? -column("spent_per_player_day") : NaN) with boxes lc rgb "#c0392b" title "spent"
  }
  unset multiplot
  set xtics norotate font ",10"
  set style fill empty
)gp";
  // Still inside the format loop. It needs a second segments.csv in the subfolder "baseline", and
  // pairs its lines with the new ones by color, since both take their color from the segment's
  // index.
  if (withBaseline)
    script += R"gp(
  set output "compare.".format
  set multiplot layout 1,2 title "Baseline (dashed) and what-if (solid), p50 per segment"
  set xlabel "day"
  set title "Level"
  set ylabel "level"
  plot for [i=1:words(segments)] "baseline/segments.csv" using "day":(strcol("segment") eq word(segments,i) ? column("level_p50") : NaN) dt 2 lc i title word(segments,i)." baseline", \
       for [i=1:words(segments)] "segments.csv" using "day":(strcol("segment") eq word(segments,i) ? column("level_p50") : NaN) lc i title word(segments,i)." what-if"
  set title "Tickets held"
  set ylabel "tickets"
  plot for [i=1:words(segments)] "baseline/segments.csv" using "day":(strcol("segment") eq word(segments,i) ? column("tickets_p50") : NaN) dt 2 lc i title word(segments,i)." baseline", \
       for [i=1:words(segments)] "segments.csv" using "day":(strcol("segment") eq word(segments,i) ? column("tickets_p50") : NaN) lc i title word(segments,i)." what-if"
  unset multiplot
)gp";
  // Closes the format loop opened at the top of the script, with or without the comparison.
  script += "}\n";
  const std::filesystem::path dir(folder);
  // Clears the last run's images first: without a baseline, an old compare.png would otherwise
  // remain beside the new charts.
  RemovePlots(folder);
  WriteFile(dir / "economy.gp", script);
  const std::filesystem::path log = dir / "gnuplot.log";
  // The script goes by its bare name because the child runs inside the folder; the log's path is
  // made absolute and does not depend on it.
  const int rc = RunGnuplot(dir, "economy.gp", std::filesystem::absolute(log));
  if (rc == 127 || rc == -1) {
    error = "gnuplot could not be started; is gnuplot-nox installed?";
    return false;
  }
  // The log is kept on failure, as the message points to it, and removed only after success.
  if (rc != 0) {
    error = "gnuplot failed (see " + log.string() + ")";
    return false;
  }
  std::filesystem::remove(log);
  return true;
}

// Builds three lines: the run's size and speed, its overall averages, and the mean state of the
// players on the last day played.
std::string Report::Summary(const SimStats& s, int players, double seconds, int workers) {
  int64_t rounds = 0, cards = 0, won = 0, xp = 0;
  for (int d = 0; d < s.days(); ++d) {
    rounds += s.Day(d, S::kRounds);
    cards += s.Day(d, S::kCards);
    won += s.Day(d, S::kCardsWon);
    xp += s.Day(d, S::kXp);
  }
  // Steps back over days without players, as when a limit on rounds ends play early. In a 7-day
  // run where play stopped on day 3, `last` goes from 6 to 2 and the text says "after day 3".
  int last = s.days() - 1;
  while (last > 0 && s.Day(last, S::kPlayers) == 0) --last;
  // Mean per player on that last day, not over the run.
  auto held = [&](int f) { return Number(Ratio(s.Day(last, f), s.Day(last, S::kPlayers))); };
  std::ostringstream out;
  // The lower bound on seconds keeps the speed finite when the run took no measurable time.
  out << players << " players, " << rounds << " rounds (" << cards << " cards) in " << Number(seconds)
      << " s with " << workers << (workers == 1 ? " worker" : " workers") << ": "
      << Number(rounds / std::max(seconds, 1e-9)) << " rounds/s\n";
  out << "cards won " << Number(Ratio(won, cards)) << ", xp per round " << Number(Ratio(xp, rounds)) << '\n';
  out << "after day " << last + 1 << ": level " << held(S::kLevelHeld) << ", tickets "
      << held(S::kTicketsHeld) << ", gems " << held(S::kGemsHeld) << ", keys " << held(S::kKeysHeld)
      << ", power-ups " << held(S::kPowerupsHeld) << ", out of tickets " << held(S::kOutOfTickets) << '\n';
  return out.str();
}

}  // namespace sim
