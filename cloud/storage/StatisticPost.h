#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cloud/storage/StoredRequest.h"
#include "cloud/storage/StoredStatistic.h"

namespace cloud {

// A player's statistics post as one step of the storage, for a storage that can check, write and
// answer it in one round trip: the cap of the window, every change, the window's count and the
// idempotency key with its answer, atomically.
struct StatisticPost {
  struct Change {
    std::string name;
    int64_t value = 0;
    bool summing = false;  // added to the value of the same version; otherwise replaces it
    int version = 0;
  };
  int64_t accountRowId = 0;
  std::vector<Change> changes;
  // The window the points count against: its row, its number, the points posted, the cap.
  std::string windowName;
  int window = 0;
  int64_t windowPoints = 0;
  int64_t windowCap = 0;
  // A value beyond ±maxValue refuses the post.
  int64_t maxValue = 0;
  // The idempotency key (empty: none), kept with `answerStatus` and `answerBody` on success.
  std::string key;
  std::string requestHash;
  int64_t keyExpiresUnixSeconds = 0;
  int answerStatus = 200;
  std::string answerBody;

  struct Result {
    enum class Outcome {
      Applied,   // every change written; `written` holds the rows that changed
      Replayed,  // the key was kept already: `kept`, nothing written
      Refused,   // over the window's cap or a value's range: nothing written
    };
    Outcome outcome = Outcome::Refused;
    StoredRequest kept;
    std::vector<StoredStatistic> written;
  };
};

}  // namespace cloud
