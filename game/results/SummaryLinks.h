#pragma once

#include <functional>
#include <string>

namespace game {

// The few things the score sheet needs from the session, the collections, the offers and the
// auto-daub choice, reached through these links so that tests can stand in for each of them.
// ResetStatics connects them to the real session and collections.
class SummaryLinks {
 public:
  // The player record's level and the experience collected inside that level.
  struct PlayerRecord {
    int* level = nullptr;
    int* xp = nullptr;
  };

  static std::function<PlayerRecord()> playerRecord;  // the session's record; none without a session
  static std::function<void()> savePlayer;            // the session's WritePlayer (flushed with the values)
  static std::function<bool()> isCityTourRound;       // the session's room type is a city
  // Adds the round's items to the current city's collection (the collections service).
  static std::function<void(const std::string&)> addCollectionToCurrentCity;
  static std::function<bool()> isOfferPowerupActive;  // the power-up offer is running
  static std::function<int()> autoDaubCards;          // the round's auto-daub cards

  // Back to the defaults.
  static void ResetStatics();
};

}  // namespace game
