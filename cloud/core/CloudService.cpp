/*
 * Answers the cloud's player and operator calls by joining accounts, session tickets, statistics,
 * items and settings over one Storage. An operation enters Guard, or GuardRead when it only reads;
 * these take the lock, run the body and turn exceptions into error answers. Player calls first
 * have their ticket checked, which gives the account's row id that later storage calls use.
 * Changes that depend on stored values read and write inside one storage transaction. WriteOnce
 * wraps another operation so that a repeated request gets its kept answer, and for statistics it
 * hands its key to UpdatePlayerStatistics through oneStepKey_ and gets a replay back through
 * oneStepKept_. Both fields rely on the lock being held across the two calls.
 */
#include "cloud/core/CloudService.h"

#include <optional>
#include <set>

#include "cloud/core/Accounts.h"
#include "cloud/core/AppleIdentityTokens.h"
#include "cloud/core/CloudFailure.h"
#include "cloud/core/CloudLog.h"
#include "cloud/core/Crypto.h"
#include "cloud/core/DevFacebookTokens.h"
#include "cloud/core/ServerFunctions.h"
#include "cloud/core/SessionTickets.h"
#include "cloud/core/Statistics.h"
#include "cloud/core/TextRules.h"
#include "cloud/core/TicketCache.h"
#include "cloud/core/UtcTime.h"
#include "cloud/rank/MemoryRankIndex.h"
#include "cloud/storage/Storage.h"
#include "cloud/storage/StorageError.h"

namespace cloud {
namespace {
// Both length limits count bytes, as size() does, so 64 two-byte characters already fill a device
// id.
constexpr size_t kMaxDeviceIdLength = 128;
constexpr size_t kMaxIdArgumentLength = 64;
constexpr int kMaxItemUses = 1'000'000;
// Expired sessions and idempotency keys are cleared in small steps, every so many logins or
// writes, so that the tables stay bounded without any call paying for a backlog.
constexpr int kClearEvery = 64;
// Four times kClearEvery: between two clearings about 64 rows are added while one clearing may
// remove 256, so a backlog shrinks over time although each step stays bounded.
constexpr int kClearAtMost = 256;

// The wire form of an answer without a value ({} with status 200), as a served cloud sends it: what a
// statistics post kept in one step answers when it is sent again.
const char kEmptyAnswer[] = "{}";

// Rolls back a write whose answer was a refusal or a failure, carrying that answer out.
struct NotApplied {
  WriteAnswer answer;
};

// Builds the exception without throwing it, so each caller writes the throw and the end of its
// control flow stays visible. The details map an argument's name to its faults.
CloudFailure InvalidParams(const std::string& message,
                           std::map<std::string, std::vector<std::string>> details = {}) {
  return CloudFailure(CloudError{400, "InvalidParams", message, std::move(details)});
}

// Public ids coming in as arguments: bounded before they reach a query.
void CheckIdArgument(const char* name, const std::string& value) {
  if (value.size() > kMaxIdArgumentLength || !TextRules::IsUtf8(value) ||
      TextRules::HasControlCharacter(value)) {
    throw InvalidParams(std::string(name) + " is not a valid id.", {{name, {"not a valid id"}}});
  }
}

// A user-data version: a plain decimal count.
bool ReadVersion(const std::string& text, int64_t& out) {
  // Eighteen digits stay below 10^18, which fits int64_t, so the sum below cannot overflow and the
  // later version + 1 cannot either.
  if (text.empty() || text.size() > 18) return false;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

// Copies only the public fields; the internal row id stays behind.
PlayerProfile ProfileOf(const StoredAccount& account) {
  return PlayerProfile{account.playerId, account.displayName, account.createdUnixSeconds};
}
}  // namespace

// The storage, and a rank index passed in, belong to the caller and must outlive the service. The
// settings are moved into the member first, so everything built below has to use settings_, not
// the emptied parameter.
CloudService::CloudService(Storage& storage, CloudSettings settings, Clock clock, RankIndex* rank)
    : storage_(storage), settings_(std::move(settings)), clock_(std::move(clock)) {
  // Without a shared index the service owns one in memory; ownRank_ keeps it alive for Statistics,
  // which is given a reference.
  if (!rank) {
    ownRank_ = std::make_unique<MemoryRankIndex>();
    rank = ownRank_.get();
  }
  if (!clock_) {
    clock_ = [] { return UtcTime::NowMicros(); };
  }
  // The order matters: tickets need the cache, and the server functions take references to the
  // accounts and statistics made before them.
  accounts_ = std::make_unique<Accounts>(storage_);
  ownTicketCache_ = std::make_unique<TicketCache>();
  tickets_ =
      std::make_unique<SessionTickets>(storage_, settings_.sessionLifetimeSeconds, ownTicketCache_.get());
  statistics_ = std::make_unique<Statistics>(storage_, *rank, settings_);
  functions_ = std::make_unique<ServerFunctions>(storage_, *accounts_, *statistics_, settings_);
}

// Defined here because destroying the unique_ptr members needs the complete types, which this file
// includes.
CloudService::~CloudService() = default;

// Replaces the service's own ticket cache with one the caller owns, which must stay alive as long
// as the service uses it.
void CloudService::ShareTicketCache(TicketCache* cache) {
  std::lock_guard lock(mutex_);
  // Switched before the own cache is destroyed; the other way round, tickets_ would hold a
  // dangling pointer in between.
  tickets_->UseCache(cache);
  ownTicketCache_.reset();
}

// The clock counts microseconds, while sessions, keys and statistics here are timed in seconds.
int64_t CloudService::NowSeconds() const { return UtcTime::SecondsOfMicros(clock_()); }

// Runs one operation under the lock and turns whatever stopped it into an error answer. A failed
// storage write may have left the in-memory boards ahead of the file, so they are rebuilt.
template <class F>
auto CloudService::Guard(const char* operation, F&& body) -> Outcome<decltype(body())> {
  // Operations nest: WriteOnce holds this lock while its `write` callback enters another operation
  // on the same thread, so the mutex has to allow re-entry.
  std::lock_guard lock(mutex_);
  try {
    // Done before the body, so that the operation sees changes made to the storage by others, and
    // inside the try, so that a storage failure here also becomes an answer.
    statistics_->NoticeOutsideChanges();
    return body();
  } catch (const CloudFailure& failure) {
    // Must stay ahead of the std::exception handler, from which CloudFailure derives; otherwise
    // each refusal would be logged and answered as a 500. A refusal is an ordinary answer, so the
    // boards are kept and nothing is logged here.
    return failure.error();
  } catch (const StorageError& error) {
    statistics_->ForgetBoards();
    CloudLog::Error(std::string("cloud: ") + operation + " failed: " + error.what());
    // A corrupt, busy or unavailable storage answers 503, the other kinds 500. WriteOnce keeps
    // neither under its key, so the same request sent again is run afresh.
    bool unavailable = error.kind() == StorageError::Kind::Corrupt ||
                       error.kind() == StorageError::Kind::Busy ||
                       error.kind() == StorageError::Kind::Unavailable;
    return CloudError{
        unavailable ? 503 : 500, unavailable ? "StorageUnavailable" : "StorageFailed", error.what(), {}};
  } catch (const std::exception& error) {
    statistics_->ForgetBoards();
    CloudLog::Error(std::string("cloud: ") + operation + " failed: " + error.what());
    return CloudError{500, "InternalError", error.what(), {}};
  }
}

// Runs a read under the lock with its storage reads inside one snapshot, so that a board's ranks
// and the names fetched after them belong to the same state.
template <class F>
auto CloudService::GuardRead(const char* operation, F&& body) -> Outcome<decltype(body())> {
  return Guard(operation, [&] {
    // The snapshot callback returns nothing, so the value is carried out through an optional,
    // which spares answer types a default constructor. Exceptions pass through the snapshot to
    // Guard.
    std::optional<decltype(body())> answer;
    storage_.ReadSnapshot([&] { answer.emplace(body()); });
    return std::move(*answer);
  });
}

// Shared by the three login forms. `kind` and `key` together name the identity, and callers have
// validated or verified the key already. Returns a ticket whose plain text goes to the player,
// while StartSession is given only its hash.
Outcome<LoginGrant> CloudService::Login(const char* kind, const std::string& key, bool createAccount) {
  return Guard("login", [&] {
    int64_t now = NowSeconds();
    // The 64th login clears and starts the count again. The counter needs no atomics because the
    // lock is held.
    if (++loginsSinceClearing_ >= kClearEvery) {
      loginsSinceClearing_ = 0;
      storage_.DeleteSessionsExpiredBefore(now, kClearAtMost);
    }
    LoginGrant grant;
    Accounts::Found found;
    // A returning player: the account and the new session in one step.
    std::string ticket = SessionTickets::NewTicket();
    if (auto account =
            storage_.StartSession(kind, key, SessionTickets::HashOf(ticket), tickets_->ExpiryFor(now))) {
      found = {*account, false};
      grant.sessionTicket = ticket;
    } else {
      // No session was started for this identity, so the account is looked up or made here and
      // Issue supplies the ticket; the one prepared above is dropped.
      found = accounts_->FindOrCreate(kind, key, createAccount, now);
      grant.sessionTicket = tickets_->Issue(found.account.rowId, now);
    }
    grant.result = LoginResult{found.account.playerId, found.created, found.account.displayName};
    // Names the public player id and the kind of login, not the key, which would put a device id
    // or a provider's subject into the log.
    if (found.created) CloudLog::Info("cloud: new account " + found.account.playerId + " (" + kind + ")");
    return grant;
  });
}

// Lets a host do the board work ahead of the first player's request.
Outcome<Empty> CloudService::PrepareBoards() {
  return GuardRead("prepare boards", [&] {
    int64_t now = NowSeconds();
    // The sizes are thrown away; the calls matter for the work Statistics does to answer them.
    for (const auto& definition : statistics_->Definitions()) statistics_->BoardSize(definition, now);
    return Empty{};
  });
}

Outcome<LoginGrant> CloudService::LoginWithDeviceId(const std::string& deviceId, bool createAccount) {
  // Checked before Login, so a malformed id neither takes the lock nor reaches a query.
  if (deviceId.empty() || deviceId.size() > kMaxDeviceIdLength || !TextRules::IsUtf8(deviceId) ||
      TextRules::HasControlCharacter(deviceId)) {
    return CloudError{400, "InvalidParams", "The device id must be 1 to 128 printable characters.", {}};
  }
  return Login("device", deviceId, createAccount);
}

Outcome<LoginGrant> CloudService::LoginWithFacebook(const std::string& accessToken, bool createAccount) {
  // Verified before the lock is taken, so checking a token does not hold up other operations.
  VerifiedIdentity identity = DevFacebookTokens::Verify(accessToken, settings_, NowSeconds());
  if (!identity.ok) {
    CloudLog::Warning("cloud: Facebook login refused: " + identity.reason);
    return CloudError{401, "InvalidToken", "The Facebook token was refused: " + identity.reason + ".", {}};
  }
  return Login("facebook", identity.subject, createAccount);
}

Outcome<LoginGrant> CloudService::LoginWithApple(const std::string& identityToken, bool createAccount) {
  VerifiedIdentity identity = AppleIdentityTokens::Verify(identityToken, settings_, NowSeconds());
  if (!identity.ok) {
    CloudLog::Warning("cloud: Apple login refused: " + identity.reason);
    return CloudError{
        401, "InvalidToken", "The Apple identity token was refused: " + identity.reason + ".", {}};
  }
  // The subject proved by the token is the key, not the token itself, so a player comes back to
  // the same account with each new token.
  return Login("apple", identity.subject, createAccount);
}

Outcome<std::vector<UserDataEntry>> CloudService::GetUserData(const std::string& ticket,
                                                              const std::string& playerId) {
  return GuardRead("get user data", [&] {
    int64_t rowId = tickets_->Check(ticket, NowSeconds());
    // An empty player id means the caller's own data. A given id must match the ticket's account;
    // it is compared, not used to look up another player.
    if (!playerId.empty()) {
      auto self = storage_.GetAccount(rowId);
      if (!self || self->playerId != playerId) {
        throw CloudFailure(403, "NotAllowed", "A player can read only their own user data.");
      }
    }
    return storage_.GetUserData(rowId);
  });
}

// Writes a batch of keys all or nothing. An entry under kVersionKey is not data but the version
// the writer last read, used to detect that another writer came in between.
Outcome<Empty> CloudService::UpdateUserData(const std::string& ticket,
                                            const std::vector<UserDataEntry>& data) {
  return Guard("update user data", [&] {
    int64_t rowId = tickets_->Check(ticket, NowSeconds());
    std::map<std::string, std::vector<std::string>> problems;
    // The version the writer based its values on, when it says.
    std::optional<int64_t> basedOn;
    std::vector<UserDataEntry> values;
    // Splits the version from the data. A second version entry is a fault even if well formed,
    // because basedOn is already set.
    for (const auto& entry : data) {
      if (entry.key != UserDataEntry::kVersionKey) {
        values.push_back(entry);
      } else if (int64_t v = 0; !basedOn && ReadVersion(entry.value, v)) {
        basedOn = v;
      } else {
        problems[entry.key].push_back("one version, a count");
      }
    }
    // Also catches a post that holds only a version. Faults are gathered rather than thrown one at
    // a time, so the caller learns of them together.
    if (values.empty()) problems["Data"].push_back("no key given");
    if (values.size() > static_cast<size_t>(settings_.maxUserDataKeysPerUpdate)) {
      problems["Data"].push_back("at most " + std::to_string(settings_.maxUserDataKeysPerUpdate) +
                                 " keys at once");
    }
    for (const auto& entry : values) {
      if (!TextRules::IsPlainKey(entry.key, settings_.maxUserDataKeyLength)) {
        problems["Data"].push_back("a key must be 1 to " + std::to_string(settings_.maxUserDataKeyLength) +
                                   " characters of A-Z, a-z, 0-9, '_', '.', '-'");
      } else if (entry.value.size() > static_cast<size_t>(settings_.maxUserDataValueBytes)) {
        problems[entry.key].push_back("the value is longer than " +
                                      std::to_string(settings_.maxUserDataValueBytes) + " bytes");
      } else if (!TextRules::IsUtf8(entry.value)) {
        problems[entry.key].push_back("the value is not UTF-8 text");
      }
    }
    if (!problems.empty()) throw InvalidParams("The user data is not acceptable.", problems);
    // The version test, the room test and the writes share one transaction; apart, another writer
    // could slip in between a test and the write it permits.
    storage_.Transaction([&] {
      int64_t version = 0;
      bool hasVersion = false;
      for (const auto& entry : storage_.GetUserData(rowId)) {
        // A missing or unreadable version leaves 0 and hasVersion false, so a first writer may
        // name version 0.
        if (entry.key == UserDataEntry::kVersionKey) hasVersion = ReadVersion(entry.value, version);
      }
      // With version 4 stored, a post based on 4 passes and stores 5, while one based on 3 gets
      // 409 with "4" in the details. A post that names no version skips this test.
      if (basedOn && *basedOn != version) {
        throw CloudFailure(CloudError{409,
                                      "StaleUserData",
                                      "The user data changed since this copy was read.",
                                      {{UserDataEntry::kVersionKey, {std::to_string(version)}}}});
      }
      // A set, so a new key given twice in one post takes only one place.
      std::set<std::string> added;
      for (const auto& entry : values) {
        if (!storage_.HasUserDataKey(rowId, entry.key)) added.insert(entry.key);
      }
      // The version is the cloud's own key; it does not count against the player's.
      const int kept = storage_.CountUserDataKeys(rowId) - (hasVersion ? 1 : 0);
      // Keeping 9 of at most 10 keys, a post adding 2 new ones makes 11 and is refused. A post
      // that only changes existing keys passes even for a player already over a limit that was
      // lowered.
      if (!added.empty() && kept + static_cast<int>(added.size()) > settings_.maxUserDataKeys) {
        throw InvalidParams(
            "Too many user data keys.",
            {{"Data", {"a player keeps at most " + std::to_string(settings_.maxUserDataKeys) + " keys"}}});
      }
      for (const auto& entry : values) storage_.PutUserData(rowId, entry);
      // Versions start with the first write that names one; from then on every write raises it.
      if (basedOn || hasVersion)
        storage_.PutUserData(rowId, {UserDataEntry::kVersionKey, std::to_string(version + 1)});
    });
    return Empty{};
  });
}

Outcome<PlayerProfile> CloudService::GetPlayerProfile(const std::string& ticket,
                                                      const std::string& playerId) {
  return GuardRead("get player profile", [&] {
    int64_t rowId = tickets_->Check(ticket, NowSeconds());
    if (playerId.empty()) {
      auto self = storage_.GetAccount(rowId);
      if (!self) throw CloudFailure(404, "AccountNotFound", "The account no longer exists.");
      return ProfileOf(*self);
    }
    CheckIdArgument("PlayerId", playerId);
    // An id that names no account is left to ByPlayerId, whose result is used without a test here.
    return ProfileOf(accounts_->ByPlayerId(playerId));
  });
}

Outcome<std::string> CloudService::UpdateDisplayName(const std::string& ticket,
                                                     const std::string& displayName) {
  return Guard("update display name", [&] {
    int64_t rowId = tickets_->Check(ticket, NowSeconds());
    // Blanks at the ends are cut; what is left is counted in characters, as the game counts them,
    // and must show: no hidden controls, not only zero-width characters.
    const std::string name = TextRules::TrimBlanks(displayName);
    if (TextRules::CheckDisplayName(name, settings_.displayNameMinLength, settings_.displayNameMaxLength) !=
        TextRules::NameFault::None) {
      throw CloudFailure(CloudError{400,
                                    "InvalidDisplayName",
                                    "A display name has " + std::to_string(settings_.displayNameMinLength) +
                                        " to " + std::to_string(settings_.displayNameMaxLength) +
                                        " characters.",
                                    {{"DisplayName", {"length or characters not allowed"}}}});
    }
    if (TextRules::IsRefusedName(name, settings_.refusedDisplayNames)) {
      throw CloudFailure(CloudError{
          400, "NameNotAllowed", "This display name is not allowed.", {{"DisplayName", {"refused name"}}}});
    }
    storage_.SetDisplayName(rowId, name);
    // Answers the stored form, since trimming may have changed it: a name sent as " Ann " comes
    // back as "Ann".
    return name;
  });
}

Outcome<std::vector<StatisticValue>> CloudService::GetPlayerStatistics(const std::string& ticket) {
  return GuardRead("get statistics", [&] {
    int64_t now = NowSeconds();
    int64_t rowId = tickets_->Check(ticket, now);
    return statistics_->Read(rowId, now);
  });
}

// Posts statistics by one storage statement where the storage can, otherwise by a checked
// transaction. With a key from WriteOnce, the post and its kept answer are stored together, and a
// repeat is reported through oneStepKept_ instead of being counted again.
Outcome<Empty> CloudService::UpdatePlayerStatistics(const std::string& ticket,
                                                    const std::vector<StatisticUpdate>& updates) {
  return Guard("update statistics", [&] {
    // The key of a post that WriteOnce (holding the lock) left to this call, taken at once so no
    // later call sees it.
    const WriteKey* key = oneStepKey_;
    // Cleared before anything can throw. The pointer refers to WriteOnce's argument, which stays
    // valid because that call is still waiting for this one.
    oneStepKey_ = nullptr;
    int64_t now = NowSeconds();
    int64_t rowId = tickets_->Check(ticket, now);
    auto problems = statistics_->CheckPlayerPost(updates);
    if (!problems.empty()) {
      throw CloudFailure(
          CloudError{400, "InvalidStatistic", "The statistics posted are not acceptable.", problems});
    }
    // At least one second, so a setting of 0 or less does not make a key that has expired on
    // arrival: at 1000 with a setting of 0 it expires at 1001.
    const int64_t expires = now + std::max<int64_t>(1, settings_.idempotencyKeepSeconds);
    if (storage_.PostsStatisticsInOneStep()) {
      StatisticPost keyed;
      if (key) {
        keyed.key = key->key;
        keyed.requestHash = key->requestHash;
        keyed.keyExpiresUnixSeconds = expires;
        keyed.answerStatus = 200;
        keyed.answerBody = kEmptyAnswer;
      }
      auto result = statistics_->PostInOneStep(rowId, updates, now, std::move(keyed));
      if (result.outcome == StatisticPost::Result::Outcome::Applied) return Empty{};
      if (result.outcome == StatisticPost::Result::Outcome::Replayed) {
        // The empty answer returned next is only a signal; WriteOnce sees oneStepKept_ and answers
        // with the kept request.
        oneStepKept_ = result.kept;
        return Empty{};
      }
      // Refused: the checked path below finds why and says it in the answer's words.
    }
    storage_.Transaction([&] {
      if (key) {
        // A copy of this request may have been stored meanwhile. Its answer is passed on and the
        // transaction ends without posting a second time.
        if (auto kept = storage_.ClaimRequest(key->key, key->requestHash, expires)) {
          oneStepKept_ = *kept;
          return;
        }
      }
      // Checked inside the transaction, so two posts at once cannot both take the last room.
      auto tooMuch = statistics_->CheckPlayerWindow(rowId, updates, now);
      if (!tooMuch.empty()) {
        throw CloudFailure(
            CloudError{400, "InvalidStatistic", "The statistics posted are not acceptable.", tooMuch});
      }
      // Find is dereferenced without a test, which rests on CheckPlayerPost above having refused
      // names without a definition.
      for (const auto& update : updates)
        statistics_->Post(rowId, *statistics_->Find(update.name), update.value, now);
      statistics_->CountInWindow(rowId, updates, now);
      // Kept in the same transaction as the values, so there is no moment when the post counts but
      // its key is unknown.
      if (key) storage_.KeepAnswer(key->key, 200, kEmptyAnswer);
    });
    return Empty{};
  });
}

// Builds a page of a board, either from startPosition or, when a row id is given, around that
// account, where startPosition plays no part in the choice. Takes no lock and no snapshot itself,
// so it must run inside GuardRead. Refusals leave as CloudFailure.
Leaderboard CloudService::Board(const std::string& statisticName, int startPosition, int maxResultsCount,
                                const int64_t* aroundAccountRowId) {
  int64_t now = NowSeconds();
  const Statistics::Definition* definition = statistics_->Find(statisticName);
  if (!definition) throw CloudFailure(404, "StatisticNotFound", "The cloud keeps no statistic of that name.");
  std::map<std::string, std::vector<std::string>> problems;
  if (startPosition < 0) problems["StartPosition"].push_back("must not be negative");
  if (maxResultsCount < 1 || maxResultsCount > settings_.maxLeaderboardResults) {
    problems["MaxResultsCount"].push_back("must be from 1 to " +
                                          std::to_string(settings_.maxLeaderboardResults));
  }
  if (!problems.empty()) throw InvalidParams("The leaderboard request is not acceptable.", problems);

  auto ranked = aroundAccountRowId
                    ? statistics_->Around(*definition, *aroundAccountRowId, maxResultsCount, now)
                    : statistics_->Top(*definition, startPosition, maxResultsCount, now);
  Leaderboard board;
  board.version = statistics_->CurrentVersion(*definition, now);
  board.entries.reserve(ranked.size());
  std::vector<int64_t> rowIds;
  // The accounts are fetched in one query for the whole page instead of one per entry.
  for (const auto& entry : ranked) rowIds.push_back(entry.key.accountRowId);
  std::map<int64_t, StoredAccount> accounts;
  for (auto& account : storage_.GetAccounts(rowIds)) accounts.emplace(account.rowId, std::move(account));
  // Walks the ranking, not the accounts, so the order holds whatever order the accounts came in.
  for (const auto& entry : ranked) {
    auto found = accounts.find(entry.key.accountRowId);
    // An entry whose account is not found keeps its position, with an empty player id and no name,
    // so the positions below it do not shift.
    const StoredAccount* account = found != accounts.end() ? &found->second : nullptr;
    board.entries.push_back(LeaderboardEntry{entry.position, account ? account->playerId : std::string(),
                                             account ? account->displayName : std::nullopt,
                                             static_cast<int>(entry.key.value)});
  }
  return board;
}

Outcome<Leaderboard> CloudService::GetLeaderboard(const std::string& ticket, const std::string& statisticName,
                                                  int startPosition, int maxResultsCount) {
  return GuardRead("get leaderboard", [&] {
    tickets_->Check(ticket, NowSeconds());
    return Board(statisticName, startPosition, maxResultsCount, nullptr);
  });
}

Outcome<Leaderboard> CloudService::GetLeaderboardAroundPlayer(const std::string& ticket,
                                                              const std::string& statisticName,
                                                              int maxResultsCount) {
  return GuardRead("get leaderboard around player", [&] {
    int64_t rowId = tickets_->Check(ticket, NowSeconds());
    // The ticket's own account is the centre, so a player can ask only for their own surroundings.
    return Board(statisticName, 0, maxResultsCount, &rowId);
  });
}

Outcome<std::vector<ItemInstance>> CloudService::GetUserInventory(const std::string& ticket) {
  return GuardRead("get inventory", [&] {
    int64_t rowId = tickets_->Check(ticket, NowSeconds());
    std::vector<ItemInstance> items;
    for (const auto& item : storage_.GetItems(rowId)) {
      items.push_back({item.itemId, item.itemInstanceId, item.annotation, item.remainingUses});
    }
    return items;
  });
}

// Takes uses from an item the player owns and answers how many are left. The item is removed with
// its last use.
Outcome<ConsumeResult> CloudService::ConsumeItem(const std::string& ticket, const std::string& itemInstanceId,
                                                 int consumeCount) {
  return Guard("consume item", [&] {
    int64_t rowId = tickets_->Check(ticket, NowSeconds());
    // Without this a negative count would add uses in the subtraction below.
    if (consumeCount < 1)
      throw InvalidParams("Consume at least one use.", {{"ConsumeCount", {"must be at least 1"}}});
    CheckIdArgument("ItemInstanceId", itemInstanceId);
    ConsumeResult result{itemInstanceId, 0};
    // Reading and writing in one transaction keeps two calls from both spending the same uses.
    storage_.Transaction([&] {
      auto item = storage_.FindItem(itemInstanceId);
      // Someone else's item is answered as missing, so ids of other players' items are not confirmed.
      if (!item || item->accountRowId != rowId) {
        throw CloudFailure(404, "ItemNotFound", "The player has no item with that instance id.");
      }
      if (item->remainingUses < consumeCount) {
        throw CloudFailure(400, "NotEnoughUses", "The item has fewer uses left than asked for.");
      }
      item->remainingUses -= consumeCount;
      // An item with 5 uses less 2 is stored with 3; taking those 3 as well deletes it and answers
      // 0.
      if (item->remainingUses == 0) {
        storage_.DeleteItem(itemInstanceId);
      } else {
        storage_.PutItem(*item);
      }
      result.remainingUses = item->remainingUses;
    });
    return result;
  });
}

Outcome<FunctionResult> CloudService::ExecuteFunction(const std::string& ticket, const FunctionCall& call) {
  return Guard("execute function", [&] {
    int64_t now = NowSeconds();
    int64_t rowId = tickets_->Check(ticket, now);
    return functions_->Run(rowId, call, now);
  });
}

// Runs `write` at most once per key while the key is kept, and answers a repeat with the stored
// status and body. The key is bound to a hash of its request, so reusing it for different content
// is refused. `write` runs with the lock held.
Outcome<WriteAnswer> CloudService::WriteOnce(const WriteKey& key, const std::function<WriteAnswer()>& write) {
  return Guard("idempotent write", [&] {
    int64_t now = NowSeconds();
    int64_t expires = now + std::max<int64_t>(1, settings_.idempotencyKeepSeconds);
    auto replay = [&](const StoredRequest& kept) {
      if (kept.requestHash != key.requestHash) {
        throw CloudFailure(CloudError{422,
                                      "IdempotencyKeyReused",
                                      "This idempotency key came with another request; use a new key.",
                                      {{"Idempotency-Key", {"already used for another request"}}}});
      }
      // The last field marks the answer as a replay.
      return WriteAnswer{kept.status, kept.body, true};
    };
    std::optional<WriteAnswer> answer;
    // Sets `answer` first, so the dereference after it holds whether or not the refusal is stored.
    // A 400 or 409 is kept and repeated; a 429 or 503 is not, because the same request may succeed
    // later.
    auto keepRefusal = [&](const WriteAnswer& refused) {
      answer = refused;
      if (refused.status < 400 || refused.status >= 500 || refused.status == 429) return;
      // Nothing of the write committed: the refusal is kept on its own, unless a copy that ran
      // meanwhile was applied, whose answer is then the one to give.
      storage_.Transaction([&] {
        if (auto kept = storage_.ClaimRequest(key.key, key.requestHash, expires)) {
          answer = replay(*kept);
          return;
        }
        storage_.KeepAnswer(key.key, refused.status, refused.body);
      });
    };
    if (++writesSinceClearing_ >= kClearEvery) {
      writesSinceClearing_ = 0;
      storage_.DeleteRequestsExpiredBefore(now, kClearAtMost);
    }
    if (key.operation == "UpdatePlayerStatistics" && storage_.PostsStatisticsInOneStep()) {
      // The post keeps its key itself, in the same statement as its writes (one round trip).
      struct Release {
        const WriteKey*& key;
        ~Release() { key = nullptr; }  // whatever `write` did, thrown or not
      } release{oneStepKey_};
      // Hands the key to UpdatePlayerStatistics, which `write` is expected to reach. Release
      // clears the pointer on each way out, so a later post without a key cannot pick it up.
      oneStepKey_ = &key;
      // Drops a leftover from an earlier call, which would otherwise be taken for this request's
      // replay.
      oneStepKept_.reset();
      WriteAnswer applied = write();
      oneStepKey_ = nullptr;
      if (oneStepKept_) {
        // Copied and cleared before replay, which throws if the hashes differ and would then leave
        // the old request behind.
        StoredRequest kept = *oneStepKept_;
        oneStepKept_.reset();
        return replay(kept);
      }
      // Needs no KeepAnswer: the post stored its own answer along with its values.
      if (applied.status >= 200 && applied.status < 300) return applied;
      keepRefusal(applied);
      return *answer;
    }
    try {
      // The claim, the write and the kept answer commit together. A failure part way leaves the
      // key unclaimed, so the request can be tried again.
      storage_.Transaction([&] {
        if (auto kept = storage_.ClaimRequest(key.key, key.requestHash, expires)) {
          answer = replay(*kept);
          return;
        }
        WriteAnswer applied = write();
        // A refusal may come after some of the write's statements ran: none of them may stay.
        if (applied.status < 200 || applied.status >= 300) throw NotApplied{applied};
        storage_.KeepAnswer(key.key, applied.status, applied.body);
        answer = applied;
      });
    } catch (const NotApplied& refused) {
      // Runs after the rollback, in a transaction of its own; stored in the first one, the refusal
      // would have been undone along with the write.
      keepRefusal(refused.answer);
    }
    return *answer;
  });
}

Outcome<std::string> CloudService::SessionPlayerId(const std::string& ticket) {
  return GuardRead("check session", [&] {
    // A ticket can still check out when its account is gone, hence the separate 404.
    auto account = storage_.GetAccount(tickets_->Check(ticket, NowSeconds()));
    if (!account) throw CloudFailure(404, "AccountNotFound", "The account no longer exists.");
    return account->playerId;
  });
}

Outcome<std::vector<PlayerProfile>> CloudService::ListPlayers(int offset, int limit) {
  return GuardRead("list players", [&] {
    std::vector<PlayerProfile> players;
    // A negative offset or limit is treated as 0 rather than refused.
    for (const auto& account : storage_.ListAccounts(std::max(0, offset), std::max(0, limit))) {
      players.push_back(ProfileOf(account));
    }
    return players;
  });
}

Outcome<int64_t> CloudService::CountPlayers() {
  return GuardRead("count players", [&] { return storage_.CountAccounts(); });
}

// The same page GetLeaderboard gives, without a session ticket, for the cloud's host.
Outcome<Leaderboard> CloudService::ShowLeaderboard(const std::string& statisticName, int startPosition,
                                                   int maxResultsCount) {
  return GuardRead("show leaderboard",
                   [&] { return Board(statisticName, startPosition, maxResultsCount, nullptr); });
}

// Gives a player a new item under a random instance id, which the player later names in
// ConsumeItem. At least one use is required, in line with ConsumeItem, which deletes items that
// reach 0.
Outcome<ItemInstance> CloudService::GrantItem(const std::string& playerId, const std::string& itemId,
                                              const std::string& annotation, int uses) {
  return Guard("grant item", [&] {
    StoredAccount account = accounts_->ByPlayerId(playerId);
    if (!TextRules::IsPlainKey(itemId, 64)) {
      throw InvalidParams("An item id is 1 to 64 characters of A-Z, a-z, 0-9, '_', '.', '-'.");
    }
    if (uses < 1 || uses > kMaxItemUses) throw InvalidParams("An item has 1 to 1000000 uses.");
    if (!TextRules::IsUtf8(annotation) || annotation.size() > 1000) {
      throw InvalidParams("An annotation is UTF-8 text of at most 1000 bytes.");
    }
    StoredItem item{Crypto::RandomHex(8), account.rowId, itemId, annotation, uses};
    storage_.PutItem(item);
    return ItemInstance{item.itemId, item.itemInstanceId, item.annotation, item.remainingUses};
  });
}

// Sets a value directly by player id; the checks and the window count that UpdatePlayerStatistics
// applies to a player's posts are not run here.
Outcome<Empty> CloudService::SetStatistic(const std::string& playerId, const std::string& statisticName,
                                          int value) {
  return Guard("set statistic", [&] {
    StoredAccount account = accounts_->ByPlayerId(playerId);
    const Statistics::Definition* definition = statistics_->Find(statisticName);
    if (!definition)
      throw CloudFailure(404, "StatisticNotFound", "The cloud keeps no statistic of that name.");
    storage_.Transaction([&] { statistics_->Set(account.rowId, *definition, value, NowSeconds()); });
    return Empty{};
  });
}

Outcome<Empty> CloudService::SetSpecialDayOffer(const std::string& text) {
  return Guard("set special-day offer", [&] {
    // An empty text is refused, so this call can replace the offer but not clear it.
    if (text.empty() || text.size() > 1000 || !TextRules::IsUtf8(text) ||
        TextRules::HasControlCharacter(text)) {
      throw InvalidParams("The offer text must be 1 to 1000 bytes of printable UTF-8.");
    }
    storage_.PutSetting("specialDayOffer", text);
    return Empty{};
  });
}

Outcome<std::string> CloudService::SpecialDayOffer() {
  return GuardRead("read special-day offer", [&] { return functions_->SpecialDayOffer(); });
}

Outcome<std::vector<StoredLiveRound>> CloudService::LiveRounds() {
  return GuardRead("list live rooms", [&] { return storage_.ListLiveRounds(); });
}

}  // namespace cloud
