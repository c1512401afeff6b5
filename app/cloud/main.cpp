// bingo-cloud: the operator's tool over the game cloud's data.
//
//   bingo-cloud STORE players [--offset N] [--limit N]
//   bingo-cloud STORE leaderboard [--stat NAME] [--start N] [--count N]
//   bingo-cloud STORE grant PLAYER_ID ITEM_ID [--uses N] [--annotation TEXT]
//   bingo-cloud STORE set-stat PLAYER_ID NAME VALUE
//   bingo-cloud STORE set-offer TEXT
//   bingo-cloud STORE show-offer
//   bingo-cloud STORE live
//
// STORE is `--db PATH` (the SQLite file, by default the game's own) or `--postgres URL --redis URL`
// (the data of a cloud served by several nodes). The game or the nodes may be running on the same
// data: it is shared safely, and they see the changes on their next request.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "ServeCommand.h"
#include "cloud/core/CloudLog.h"
#include "cloud/core/CloudService.h"
#include "cloud/core/ServerFunctions.h"
#include "cloud/core/ServicePool.h"
#include "cloud/core/TextRules.h"
#include "cloud/core/UtcTime.h"
#include "cloud/live/LiveRoundStateJson.h"
#include "cloud/storage/StorageError.h"

namespace {

// Every text that came from the database or from a player goes to the terminal through here, so
// that a stored name cannot carry escape sequences or bidirectional controls onto the screen.
std::string Safe(const std::string& text) { return cloud::TextRules::ForTerminal(text); }

template <class T>
bool Report(const cloud::Outcome<T>& outcome) {
  if (outcome.ok()) return true;
  const auto& error = outcome.error();
  std::cerr << "bingo-cloud: " << Safe(error.message) << " (" << Safe(error.code) << ", " << error.httpStatus
            << ")\n";
  for (const auto& [name, lines] : error.details) {
    for (const auto& line : lines) std::cerr << "  " << Safe(name) << ": " << Safe(line) << "\n";
  }
  return false;
}

std::string NameOrDash(const std::optional<std::string>& name) { return name ? Safe(*name) : "-"; }

// The game's data folder, where the embedded cloud keeps "cloud.db": $XDG_DATA_HOME/bingo, else
// ~/.local/share/bingo (a relative XDG_DATA_HOME is ignored, as the XDG rules ask).
std::string DefaultDatabasePath() {
  namespace fs = std::filesystem;
  // An unset and an empty variable count the same, here and for HOME.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "bingo" / "cloud.db").string();
  const char* home = std::getenv("HOME");
  if (home && *home) return (fs::path(home) / ".local" / "share" / "bingo" / "cloud.db").string();
  // With neither variable usable, the path is relative to the working directory.
  return "bingo-data/cloud.db";
}

void ShowLiveRound(const cloud::StoredLiveRound& stored) {
  std::string error;
  auto round = cloud::LiveRoundStateJson::Read(stored.state, &error);
  if (!round) {
    std::printf("%s  round %lld  unreadable: %s\n", Safe(stored.roomId).c_str(),
                static_cast<long long>(stored.roundNo), Safe(error).c_str());
    return;
  }
  const char* status = round->status == cloud::LiveRoundState::Status::Waiting   ? "waiting"
                       : round->status == cloud::LiveRoundState::Status::Calling ? "calling"
                                                                                 : "finished";
  std::printf("%s  round %lld  %s  calls %d of %zu  bingos left %d of %d  %zu players of %d\n",
              Safe(round->roomId).c_str(), static_cast<long long>(round->roundNo), status, round->calledCount,
              round->calls.size(), round->BingosLeft(), round->bingoPool, round->seats.size(), round->size);
  for (const auto& seat : round->seats) {
    std::string placings;
    for (const auto& standing : round->standings) {
      if (standing.real && standing.playerId == seat.playerId)
        placings += (placings.empty() ? "" : ",") + std::to_string(standing.placing);
    }
    // Their own extra balls (called of bought), and whether their part of the round is over.
    std::string extras;
    if (seat.extraBought > 0)
      extras += "  extra balls " + std::to_string(seat.extraCalled) + " of " +
                std::to_string(seat.extraDueMicros.size());
    if (seat.ended) extras += "  done";
    std::printf("  %-16s  %-15s  %zu cards  placings %s%s\n", Safe(seat.playerId).c_str(),
                Safe(seat.displayName).c_str(), seat.cards.size(), placings.empty() ? "-" : placings.c_str(),
                extras.c_str());
  }
  // Who joined while this round was called: seated in the next one.
  for (const auto& next : round->nextSeats) {
    std::printf("  %-16s  %-15s  %d cards  next round\n", Safe(next.playerId).c_str(),
                Safe(next.displayName).c_str(), next.cards);
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Operator's tool for the bingo game cloud"};
  app.require_subcommand(1);
  std::string dbPath = DefaultDatabasePath();
  auto* dbOption = app.add_option("--db", dbPath, "the cloud database file (SQLite)")->capture_default_str();
  bool create = false;
  app.add_flag("--create", create, "create the database file when it does not exist");
  std::string clock;
  app.add_option("--clock", clock,
                 "for tests and demonstrations: the day the boards are read for, as a UTC instant "
                 "(2027-03-10T14:00:00Z), instead of the machine's date");
  cloud::StoreOptions store;
  auto* postgresOption = app.add_option("--postgres", store.postgresUrl,
                                        "PostgreSQL URL of a cloud served by several nodes (with --redis)");
  auto* redisOption = app.add_option("--redis", store.redisUrl, "Redis URL that holds that cloud's boards");
  postgresOption->excludes(dbOption)->needs(redisOption);
  redisOption->needs(postgresOption);

  auto* players = app.add_subcommand("players", "list the players");
  int offset = 0, limit = 50;
  players->add_option("--offset", offset, "skip this many players")->check(CLI::NonNegativeNumber);
  players->add_option("--limit", limit, "list at most this many")->check(CLI::Range(1, 100000));

  auto* board = app.add_subcommand("leaderboard", "show a statistic's current board");
  std::string statName = "BingoPoints";
  int start = 0, count = 10;
  board->add_option("--stat", statName, "the statistic")->capture_default_str();
  board->add_option("--start", start, "first position, 0 = the top")->check(CLI::NonNegativeNumber);
  board->add_option("--count", count, "how many entries")->check(CLI::Range(1, 100));

  auto* grant = app.add_subcommand("grant", "put an item into a player's inventory");
  std::string playerId, itemId, annotation;
  int uses = 1;
  grant->add_option("PLAYER_ID", playerId)->required();
  grant->add_option("ITEM_ID", itemId, "for example ratingBonus")->required();
  grant->add_option("--uses", uses, "uses of the item")->check(CLI::Range(1, 1000000));
  grant->add_option("--annotation", annotation, "text shown with the item");

  auto* setStat = app.add_subcommand("set-stat", "set a player's statistic (for example AppVersion)");
  std::string setStatPlayer, setStatName;
  int setStatValue = 0;
  setStat->add_option("PLAYER_ID", setStatPlayer)->required();
  setStat->add_option("NAME", setStatName)->required();
  setStat->add_option("VALUE", setStatValue)->required();

  auto* setOffer = app.add_subcommand(
      "set-offer", "set the special-day offer text (\"live-Title-gems-powerups-price-percent\" or \"off\")");
  std::string offerText;
  setOffer->add_option("TEXT", offerText)->required();

  auto* showOffer = app.add_subcommand("show-offer", "show the special-day offer text");

  auto* live = app.add_subcommand("live", "list the live rooms, their rounds and their players");

  ServeCommand serve(app, dbPath);

  CLI11_PARSE(app, argc, argv);
  if (serve.chosen()) return serve.Run(dbPath, store.postgresUrl, store.redisUrl);

  auto Run = [&](cloud::CloudService& service) -> int {
    if (*players) {
      auto total = service.CountPlayers();
      auto list = service.ListPlayers(offset, limit);
      if (!Report(total) || !Report(list)) return 1;
      std::printf("%-16s  %-15s  %s\n", "player", "display name", "created (UTC)");
      for (const auto& p : list.value()) {
        std::printf("%-16s  %-15s  %s\n", Safe(p.playerId).c_str(), NameOrDash(p.displayName).c_str(),
                    cloud::ServerFunctions::IsoUtc(p.createdUnixSeconds).c_str());
      }
      std::printf("%zu of %lld players\n", list.value().size(), static_cast<long long>(total.value()));
    } else if (*board) {
      auto result = service.ShowLeaderboard(statName, start, count);
      if (!Report(result)) return 1;
      std::printf("%s, version %d\n", Safe(statName).c_str(), result.value().version);
      std::printf("%6s  %-16s  %-15s  %s\n", "rank", "player", "display name", "value");
      for (const auto& e : result.value().entries) {
        std::printf("%6d  %-16s  %-15s  %d\n", e.position + 1, Safe(e.playerId).c_str(),
                    NameOrDash(e.displayName).c_str(), e.statValue);
      }
      if (result.value().entries.empty()) std::printf("(no entries)\n");
    } else if (*grant) {
      auto result = service.GrantItem(playerId, itemId, annotation, uses);
      if (!Report(result)) return 1;
      std::printf("granted %s to %s: instance %s, %d uses\n", Safe(result.value().itemId).c_str(),
                  Safe(playerId).c_str(), Safe(result.value().itemInstanceId).c_str(),
                  result.value().remainingUses);
    } else if (*setStat) {
      if (!Report(service.SetStatistic(setStatPlayer, setStatName, setStatValue))) return 1;
      std::printf("%s of %s set to %d\n", Safe(setStatName).c_str(), Safe(setStatPlayer).c_str(),
                  setStatValue);
    } else if (*setOffer) {
      if (!Report(service.SetSpecialDayOffer(offerText))) return 1;
      std::printf("special-day offer set to \"%s\"\n", Safe(offerText).c_str());
    } else if (*showOffer) {
      auto result = service.SpecialDayOffer();
      if (!Report(result)) return 1;
      std::printf("%s\n", Safe(result.value()).c_str());
    } else if (*live) {
      auto result = service.LiveRounds();
      if (!Report(result)) return 1;
      for (const auto& stored : result.value()) ShowLiveRound(stored);
      if (result.value().empty()) std::printf("(no live rooms)\n");
    }
    return 0;
  };

  std::unique_ptr<cloud::ServicePool> pool;
  try {
    if (store.postgresUrl.empty()) {
      std::error_code ec;
      if (!create && !std::filesystem::exists(dbPath, ec)) {
        std::cerr << "bingo-cloud: no cloud database at " << Safe(dbPath) << " (use --create to make one)\n";
        return 2;
      }
      if (create) {
        auto folder = std::filesystem::path(dbPath).parent_path();
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
      }
      store.sqlitePath = dbPath;
      store.moveAsideIfCorrupt = false;  // the operator decides what to do with a damaged file
    }
    store.connections = 1;
    // The library's own error line would repeat the message printed below.
    cloud::CloudLog::Silence();
    std::function<int64_t()> now;
    if (!clock.empty()) {
      int64_t start = 0;
      if (!cloud::UtcTime::ParseIso(clock, start)) {
        std::cerr << "bingo-cloud: --clock wants a UTC instant such as 2027-03-10T14:00:00Z\n";
        return 2;
      }
      now = [start] { return start * 1'000'000; };
    }
    pool = cloud::ServicePool::Open(store, cloud::CloudSettings{}, now);
    cloud::CloudLog::SetSink({});
  } catch (const std::exception& error) {
    cloud::CloudLog::SetSink({});
    std::cerr << "bingo-cloud: " << Safe(error.what()) << "\n";
    return 1;
  }
  return pool->With([&](cloud::CloudService& service) { return Run(service); });
}
