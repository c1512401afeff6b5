#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cloud/core/CloudSettings.h"
#include "cloud/core/ConsumeResult.h"
#include "cloud/core/FunctionCall.h"
#include "cloud/core/FunctionResult.h"
#include "cloud/core/ItemInstance.h"
#include "cloud/core/Leaderboard.h"
#include "cloud/core/LoginGrant.h"
#include "cloud/core/Outcome.h"
#include "cloud/core/PlayerProfile.h"
#include "cloud/core/StatisticUpdate.h"
#include "cloud/core/StatisticValue.h"
#include "cloud/core/UserDataEntry.h"
#include "cloud/core/WriteAnswer.h"
#include "cloud/core/WriteKey.h"
#include "cloud/storage/StoredLiveRound.h"
#include "cloud/storage/StoredRequest.h"

namespace cloud {

class Accounts;
class RankIndex;
class ServerFunctions;
class SessionTickets;
class TicketCache;
class Statistics;
class Storage;

// The game cloud itself, transport-neutral: each operation takes plain values and answers an
// Outcome, synchronously. Every player operation first checks the session ticket, and works only
// on the data of the player it was issued to. Operations are serialised by a lock, so one service
// may be called from any thread.
//
// The operator's operations at the end need no ticket: whoever can open the database file is the
// operator.
class CloudService {
 public:
  // Unix microseconds now; the cloud's clock.
  using Clock = std::function<int64_t()>;

  // `clock` empty means the system's real clock. `rank` null means boards held in this process
  // (right for one process on its own file); several nodes share one index.
  CloudService(Storage& storage, CloudSettings settings = {}, Clock clock = {}, RankIndex* rank = nullptr);
  ~CloudService();
  CloudService(const CloudService&) = delete;
  CloudService& operator=(const CloudService&) = delete;

  // The node's cache of looked-up sessions, shared by its services (each service has its own
  // until then). `cache` must outlive the service.
  void ShareTicketCache(TicketCache* cache);

  // Builds the boards held in memory from the stored statistics now, so that the first board
  // request or post does not pay for it. Optional: boards are built on first use otherwise.
  Outcome<Empty> PrepareBoards();

  Outcome<LoginGrant> LoginWithDeviceId(const std::string& deviceId, bool createAccount);
  Outcome<LoginGrant> LoginWithFacebook(const std::string& accessToken, bool createAccount);
  Outcome<LoginGrant> LoginWithApple(const std::string& identityToken, bool createAccount);

  Outcome<std::vector<UserDataEntry>> GetUserData(const std::string& ticket, const std::string& playerId);
  Outcome<Empty> UpdateUserData(const std::string& ticket, const std::vector<UserDataEntry>& data);

  Outcome<PlayerProfile> GetPlayerProfile(const std::string& ticket, const std::string& playerId);
  Outcome<std::string> UpdateDisplayName(const std::string& ticket, const std::string& displayName);

  Outcome<std::vector<StatisticValue>> GetPlayerStatistics(const std::string& ticket);
  Outcome<Empty> UpdatePlayerStatistics(const std::string& ticket,
                                        const std::vector<StatisticUpdate>& updates);

  Outcome<Leaderboard> GetLeaderboard(const std::string& ticket, const std::string& statisticName,
                                      int startPosition, int maxResultsCount);
  Outcome<Leaderboard> GetLeaderboardAroundPlayer(const std::string& ticket, const std::string& statisticName,
                                                  int maxResultsCount);

  Outcome<std::vector<ItemInstance>> GetUserInventory(const std::string& ticket);
  Outcome<ConsumeResult> ConsumeItem(const std::string& ticket, const std::string& itemInstanceId,
                                     int consumeCount);

  Outcome<FunctionResult> ExecuteFunction(const std::string& ticket, const FunctionCall& call);

  // Runs `write` at most once per key, whichever node and whatever fault a copy of it meets:
  // `write` makes one call of this service's write operations and answers what its client is
  // told. The key and that answer are stored in the write's own transaction, so a copy sent
  // again later gets the first answer (`replayed`) and a copy racing it waits for it. A refusal
  // (4xx) changed nothing and is kept on its own; a failure (5xx) is not kept, since nothing of
  // it committed, so a copy sent again is applied then. The same key with another request is
  // refused with 422 "IdempotencyKeyReused". Keys are kept for settings' idempotencyKeepSeconds.
  Outcome<WriteAnswer> WriteOnce(const WriteKey& key, const std::function<WriteAnswer()>& write);

  // The player a session ticket was issued to (checked like every player operation): what a
  // server in front of the core limits and counts per player.
  Outcome<std::string> SessionPlayerId(const std::string& ticket);

  // Operator's operations.
  Outcome<std::vector<PlayerProfile>> ListPlayers(int offset, int limit);
  Outcome<int64_t> CountPlayers();
  Outcome<Leaderboard> ShowLeaderboard(const std::string& statisticName, int startPosition,
                                       int maxResultsCount);
  Outcome<ItemInstance> GrantItem(const std::string& playerId, const std::string& itemId,
                                  const std::string& annotation, int uses);
  Outcome<Empty> SetStatistic(const std::string& playerId, const std::string& statisticName, int value);
  Outcome<Empty> SetSpecialDayOffer(const std::string& text);
  Outcome<std::string> SpecialDayOffer();
  // The newest stored round of every live room (its state as the live room stores it).
  Outcome<std::vector<StoredLiveRound>> LiveRounds();

 private:
  template <class F>
  auto Guard(const char* operation, F&& body) -> Outcome<decltype(body())>;
  // For operations that only read: the same, inside one read snapshot.
  template <class F>
  auto GuardRead(const char* operation, F&& body) -> Outcome<decltype(body())>;
  int64_t NowSeconds() const;
  Outcome<LoginGrant> Login(const char* kind, const std::string& key, bool createAccount);
  Leaderboard Board(const std::string& statisticName, int startPosition, int maxResultsCount,
                    const int64_t* aroundAccountRowId);

  Storage& storage_;
  CloudSettings settings_;
  Clock clock_;
  // Recursive: WriteOnce holds it around the write operation it runs.
  std::recursive_mutex mutex_;
  int writesSinceClearing_ = 0;
  // A statistics post run by WriteOnce over a storage that posts in one step: its key, and the
  // kept answer when the key had one already.
  const WriteKey* oneStepKey_ = nullptr;
  std::optional<StoredRequest> oneStepKept_;
  int loginsSinceClearing_ = 0;
  std::unique_ptr<RankIndex> ownRank_;
  std::unique_ptr<Accounts> accounts_;
  std::unique_ptr<TicketCache> ownTicketCache_;
  std::unique_ptr<SessionTickets> tickets_;
  std::unique_ptr<Statistics> statistics_;
  std::unique_ptr<ServerFunctions> functions_;
};

}  // namespace cloud
