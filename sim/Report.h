#pragma once

#include <string>

#include "sim/SimStats.h"

namespace sim {

// The answers of a run for operators: per day and per level as CSV, the plots gnuplot makes of
// them (PNG and SVG), and a short summary for the terminal.
class Report {
 public:
  // Writes days.csv and levels.csv into `folder` (created when missing).
  static void WriteCsv(const SimStats& stats, const std::string& folder);
  // Writes economy.gp beside the CSV files and runs gnuplot on it: days.png, days.svg,
  // levels.png, levels.svg. False, with the reason in `error`, when gnuplot cannot be run.
  static bool WritePlots(const std::string& folder, std::string& error);
  static std::string Summary(const SimStats& stats, int players, double seconds, int workers);

  static std::string DaysCsv(const SimStats& stats);
  static std::string LevelsCsv(const SimStats& stats);
};

}  // namespace sim
