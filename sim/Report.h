#pragma once

#include <string>
#include <vector>

#include "sim/SimStats.h"

namespace sim {

// The answers of a run for operators: CSV tables per day, per level, per segment, per player and
// per flow of each currency; the plots gnuplot makes of them (PNG and SVG); a short summary for
// the terminal; and the record of how the run was made.
class Report {
 public:
  // Writes every CSV table into `folder` (created when missing). `segments` names the
  // segments of `stats` in order.
  static void WriteCsv(const SimStats& stats, const std::vector<std::string>& segments,
                       const std::string& folder);
  // Writes economy.gp beside the CSV files and runs gnuplot on it: days, levels, segments and
  // flows as .png and .svg, and compare when `withBaseline` (the baseline's CSV files in the
  // "baseline" folder beside them). False, with the reason in `error`, when gnuplot fails.
  static bool WritePlots(const std::string& folder, const std::vector<std::string>& segments,
                         bool withBaseline, std::string& error);
  // Removes the pictures and the plot script an earlier run left in `folder`.
  static void RemovePlots(const std::string& folder);
  // Removes the CSV tables an earlier run left in `folder`, and the folder when that empties it.
  static void RemoveCsv(const std::string& folder);
  // Writes run.json, the record of the run's options, beside the answers.
  static void WriteRecord(const std::string& folder, const std::string& json);
  static std::string Summary(const SimStats& stats, int players, double seconds, int workers);

  static std::string DaysCsv(const SimStats& stats);
  static std::string LevelsCsv(const SimStats& stats);
  static std::string SegmentsCsv(const SimStats& stats, const std::vector<std::string>& segments);
  static std::string DaysToLevel10Csv(const SimStats& stats, const std::vector<std::string>& segments);
  static std::string PlayersCsv(const SimStats& stats, const std::vector<std::string>& segments);
  static std::string FlowsCsv(const SimStats& stats);
  static std::string BalancesCsv(const SimStats& stats);
  // Every picture and every table a run makes, by file name.
  static const std::vector<std::string>& PlotFiles();
  static const std::vector<std::string>& CsvFiles();
};

}  // namespace sim
