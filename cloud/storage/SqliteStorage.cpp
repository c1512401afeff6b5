#include "cloud/storage/SqliteStorage.h"

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "cloud/core/CloudLog.h"
#include "cloud/storage/StorageError.h"

namespace cloud {
namespace {

// Each entry brings the schema from its index to the next version, inside one transaction.
// Never edit a shipped entry: add a new one.
const char* const kMigrations[] = {
    // 0 -> 1: accounts, logins, sessions, user data, statistics, inventory, settings.
    R"sql(
      CREATE TABLE accounts(
        id INTEGER PRIMARY KEY,
        player_id TEXT NOT NULL UNIQUE,
        display_name TEXT,
        created_at INTEGER NOT NULL);
      CREATE TABLE logins(
        kind TEXT NOT NULL,
        key TEXT NOT NULL,
        account_id INTEGER NOT NULL REFERENCES accounts(id),
        PRIMARY KEY(kind, key)) WITHOUT ROWID;
      CREATE TABLE sessions(
        ticket_hash TEXT PRIMARY KEY,
        account_id INTEGER NOT NULL REFERENCES accounts(id),
        expires_at INTEGER NOT NULL) WITHOUT ROWID;
      CREATE INDEX sessions_by_expiry ON sessions(expires_at);
      CREATE TABLE user_data(
        id INTEGER PRIMARY KEY,
        account_id INTEGER NOT NULL REFERENCES accounts(id),
        key TEXT NOT NULL,
        value TEXT NOT NULL,
        UNIQUE(account_id, key));
      CREATE TABLE statistics(
        account_id INTEGER NOT NULL REFERENCES accounts(id),
        name TEXT NOT NULL,
        value INTEGER NOT NULL,
        version INTEGER NOT NULL,
        reached_seq INTEGER NOT NULL,
        PRIMARY KEY(account_id, name)) WITHOUT ROWID;
      CREATE INDEX statistics_by_board ON statistics(name, version);
      CREATE TABLE inventory(
        instance_id TEXT PRIMARY KEY,
        account_id INTEGER NOT NULL REFERENCES accounts(id),
        item_id TEXT NOT NULL,
        annotation TEXT NOT NULL,
        remaining_uses INTEGER NOT NULL);
      CREATE INDEX inventory_by_owner ON inventory(account_id);
      CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;
      CREATE TABLE counters(name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
      INSERT INTO counters(name, value) VALUES('sequence', 0);
    )sql",
    // 1 -> 2: referrals, so a player is referred once and the operator can see by whom.
    R"sql(
      CREATE TABLE referrals(
        referee_id INTEGER PRIMARY KEY REFERENCES accounts(id),
        referrer_id INTEGER NOT NULL REFERENCES accounts(id),
        redeemed_at INTEGER NOT NULL);
    )sql",
    // 2 -> 3: the answers of writes sent with an idempotency key, so that a write sent again
    // (after a lost answer, a restart, a fault) gets its first answer instead of applying twice.
    R"sql(
      CREATE TABLE requests(
        key TEXT PRIMARY KEY,
        request_hash TEXT NOT NULL,
        status INTEGER NOT NULL,
        body TEXT NOT NULL,
        expires_at INTEGER NOT NULL) WITHOUT ROWID;
      CREATE INDEX requests_by_expiry ON requests(expires_at);
    )sql",
    // 3 -> 4: live rooms: each round's state under a revision (a save over a stale revision is
    // refused), and the rewards of a round, one row per round, player and card.
    R"sql(
      CREATE TABLE live_rounds(
        room_id TEXT NOT NULL,
        round_no INTEGER NOT NULL,
        revision INTEGER NOT NULL,
        state TEXT NOT NULL,
        PRIMARY KEY(room_id, round_no)) WITHOUT ROWID;
      CREATE TABLE live_rewards(
        room_id TEXT NOT NULL,
        round_no INTEGER NOT NULL,
        account_id INTEGER NOT NULL REFERENCES accounts(id),
        card INTEGER NOT NULL,
        points INTEGER NOT NULL,
        tickets INTEGER NOT NULL,
        gems INTEGER NOT NULL,
        granted_at INTEGER NOT NULL,
        PRIMARY KEY(room_id, round_no, account_id, card)) WITHOUT ROWID;
    )sql",
};
// The version equals the number of entries, so adding a script to the array raises it by itself.
// With the four entries here it is 4, and entry 3 is the one that leads to it.
constexpr int kLatestVersion = static_cast<int>(std::size(kMigrations));

// The low byte of an extended result code is its primary code, so every specific form of a
// corruption error is matched too. KindOf maps the same two codes to Corrupt; keep both lists in
// step.
bool IsCorruption(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Sorts a result code by what the caller can do about it. Extended codes are on for the
// connection, so the code is masked first: a unique-key violation arrives as 2067, and 2067 & 0xff
// is 19, SQLITE_CONSTRAINT.
StorageError::Kind KindOf(int code) {
  switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return StorageError::Kind::Corrupt;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return StorageError::Kind::Busy;
    case SQLITE_CONSTRAINT:
      return StorageError::Kind::Constraint;
    // A full disk or a failing device may come back; the write was rolled back, so asking again
    // later is safe.
    case SQLITE_FULL:
    case SQLITE_IOERR:
      return StorageError::Kind::Unavailable;
    default:
      return StorageError::Kind::Failed;
  }
}

// Gives 16 characters such as eight digits, T, six digits and Z, well within the buffer. It has no
// colons, so it can go into a file name.
std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
  return text;
}

// Renames the database and its journal files out of the way; answers where it went.
std::string MoveAside(const std::string& path) {
  namespace fs = std::filesystem;
  // The time in the name lets copies from different incidents stand side by side.
  std::string aside = path + ".corrupt-" + UtcStamp();
  std::error_code ec;
  fs::rename(path, aside, ec);
  // The main file goes first. If it cannot be renamed, the journals stay next to it, because a
  // database separated from its journal may lose commits that are still in there.
  if (ec) return "";
  // SQLite finds these files by adding the suffix to the database's name, so they must follow the
  // new name for the copy to open with its journal. They may not exist after a clean close, and a
  // failure here does not undo the main rename.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ignored;
    if (fs::exists(path + suffix, ignored)) fs::rename(path + suffix, aside + suffix, ignored);
  }
  return aside;
}

}  // namespace

// One use of a cached statement: binds by position, steps, and resets when it goes out of scope so
// the statement is ready for the next caller.
class SqliteStorage::Query {
 public:
  // The statement belongs to the owner's cache and is only borrowed here. Two live Query objects
  // over the same SQL would share one statement and disturb each other, so let one go out of scope
  // before making the next.
  Query(SqliteStorage& owner, const char* sql) : owner_(owner), stmt_(owner.Prepare(sql)) {}
  ~Query() {
    // Resetting also ends a read that stopped before its last row, as the single-row lookups do;
    // otherwise the statement would keep its read open. Clearing the bindings releases the copied
    // text and stops old values from reaching the next use.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Query& Bind(int64_t value) {
    // SQLite numbers parameters from 1, hence the increment before use. The order of the Bind
    // calls must follow ?1, ?2 and so on, not the order in which the placeholders appear in the
    // SQL.
    Check(sqlite3_bind_int64(stmt_, ++index_, value));
    return *this;
  }
  Query& Bind(const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's string may be gone by the
    // time of the step. The explicit length keeps text with zero bytes inside whole.
    Check(sqlite3_bind_text(stmt_, ++index_, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
    return *this;
  }
  // True while there is a row to read.
  bool Step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Fail throws in every case, so no path leaves this function without a value.
    owner_.Fail(rc, "step");
  }
  // Steps to the end and drops any rows; used for writes whose result is not needed.
  void Run() {
    while (Step()) {
    }
  }
  // SQLite reads a NULL column as 0 here, so ask IsNull first where the difference matters.
  int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  std::string Text(int column) const {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // The pointer is valid only until the next step or reset, so the text is copied out. The
    // length is asked for after the text, since fetching the text may convert the value. NULL
    // becomes an empty string.
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
  }
  bool IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) owner_.Fail(rc, "bind");
  }
  SqliteStorage& owner_;
  sqlite3_stmt* stmt_;
  int index_ = 0;
};

int SqliteStorage::LatestSchemaVersion() { return kLatestVersion; }

std::unique_ptr<SqliteStorage> SqliteStorage::Open(const std::string& path, const Options& options) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    // SQLite can hand back a handle even when opening fails, and it must still be closed. The
    // message is copied before that because it lives in the handle.
    sqlite3_close(db);
    throw StorageError(StorageError::Kind::Failed, "cannot open cloud database " + path + ": " + message);
  }
  // From here the object owns the handle, so any exception below closes the connection on its way
  // out.
  std::unique_ptr<SqliteStorage> storage(new SqliteStorage(db, path));
  try {
    // Waits up to 5000 ms for another connection's lock before a call fails as Busy.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_extended_result_codes(db, 1);
    // Reading the schema version is the first touch of the file: garbage fails here as NOTADB.
    storage->SchemaVersion();
    if (options.integrityCheck) {
      // A healthy file answers with a single row, "ok"; anything else is the first problem found.
      // When the verdict throws, this Query is destroyed during unwinding, before the handler
      // below closes the connection it uses.
      Query check(*storage, "PRAGMA quick_check");
      std::string verdict = check.Step() ? check.Text(0) : "no answer";
      if (verdict != "ok") throw StorageError(StorageError::Kind::Corrupt, "integrity check: " + verdict);
    }
    // With a write-ahead log, readers do not block the writer and the writer does not block them,
    // which lets a ReadSnapshot run beside another connection's write.
    storage->Exec("PRAGMA journal_mode=WAL");
    // In WAL mode this syncs at checkpoints rather than at each commit: a power loss may drop the
    // latest commits but leaves the file consistent.
    storage->Exec("PRAGMA synchronous=NORMAL");
    // SQLite applies this setting per connection and ignores it inside a transaction, so it is set
    // on each open and before Migrate begins one. Without it the REFERENCES clauses would not be
    // enforced.
    storage->Exec("PRAGMA foreign_keys=ON");
    // Zero or less leaves SQLite's own limit. Once the limit is reached, writes fail with
    // SQLITE_FULL, which KindOf reports as Unavailable.
    if (options.maxPageCount > 0)
      storage->Exec(("PRAGMA max_page_count=" + std::to_string(options.maxPageCount)).c_str());
    // A requested version is capped at the latest and zero or less means the latest: with four
    // migrations, 2 stops at 2 and 7 becomes 4.
    storage->Migrate(options.schemaVersion > 0 ? std::min(options.schemaVersion, kLatestVersion)
                                               : kLatestVersion);
  } catch (const StorageError& error) {
    // Only damage leads to the file being moved. A busy, full or too-new database is intact, so
    // its error passes through and the file stays where it is.
    if (error.kind() != StorageError::Kind::Corrupt) throw;
    storage.reset();  // closes the file before it moves
    std::string message = "cloud database " + path + " is damaged (" + error.what() + ")";
    if (options.moveAsideIfCorrupt) {
      std::string aside = MoveAside(path);
      message += aside.empty() ? "; it could not be moved aside" : "; kept aside as " + aside;
    }
    CloudLog::Error(message);
    // The call throws even after the file was moved. A caller that wants to go on with an empty
    // database must call Open again, which creates a new file at the path.
    throw StorageError(StorageError::Kind::Corrupt, message);
  }
  return storage;
}

SqliteStorage::SqliteStorage(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

SqliteStorage::~SqliteStorage() {
  // SQLite refuses to close a connection that still has prepared statements, so all of them are
  // finalized first.
  for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

// Must be called right after the failing call: sqlite3_errmsg describes the connection's most
// recent error, and another SQLite call in between could replace it.
void SqliteStorage::Fail(int code, const std::string& what) {
  throw StorageError(KindOf(code), "cloud database (" + what + "): " + sqlite3_errmsg(db_) +
                                       (IsCorruption(code) ? " (the file is damaged)" : ""));
}

// Compiles each SQL text once per connection and returns the same statement from then on. A failed
// compile throws before anything is stored, so the cache holds only usable statements, which the
// destructor finalizes.
sqlite3_stmt* SqliteStorage::Prepare(const char* sql) {
  auto found = statements_.find(sql);
  if (found != statements_.end()) return found->second;
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  if (rc != SQLITE_OK) Fail(rc, "prepare");
  statements_.emplace(sql, stmt);
  return stmt;
}

// For statements without parameters that run once (pragmas, schema scripts).
void SqliteStorage::Exec(const char* sql) {
  char* error = nullptr;
  // sqlite3_exec runs every statement in the string, which the migration scripts need; a prepared
  // statement covers just the first. Nothing enters the statement cache, so SQL put together in a
  // temporary string is fine here.
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    std::string message = error ? error : sqlite3_errstr(rc);
    // SQLite allocated this text, so it is copied above and then released before the throw.
    sqlite3_free(error);
    throw StorageError(KindOf(rc), "cloud database: " + message);
  }
}

// The number is kept in the database header and is 0 in a new file, so a fresh database runs
// through every migration.
int SqliteStorage::SchemaVersion() {
  Query query(*this, "PRAGMA user_version");
  return query.Step() ? static_cast<int>(query.Int(0)) : 0;
}

void SqliteStorage::Migrate(int target) {
  int version = SchemaVersion();
  // Compared with the latest version, not the target: a file already past the target but known to
  // this code is left as it is, since the loop below then does nothing.
  if (version > kLatestVersion) {
    throw StorageError(StorageError::Kind::TooNew,
                       "cloud database " + path_ + " has schema version " + std::to_string(version) +
                           ", newer than this cloud's " + std::to_string(kLatestVersion));
  }
  // Each step commits its script together with its new version number, so an interrupted upgrade
  // resumes at the first step not yet done. From version 2 to target 4, entry 2 runs and stamps 3,
  // then entry 3 runs and stamps 4.
  for (; version < target; ++version) {
    Transaction([&] {
      Exec(kMigrations[version]);
      // The pragma takes no parameters; the number is ours, not input.
      Exec(("PRAGMA user_version=" + std::to_string(version + 1)).c_str());
    });
  }
}

// Runs the body in a write transaction and then the actions queued by AfterCommit. If taking the
// lock fails, the exception leaves before any state has changed.
void SqliteStorage::Transaction(const std::function<void()>& body) {
  if (transactionDepth_ > 0) {
    if (readOnly_)
      throw StorageError(StorageError::Kind::Failed, "cloud database: a write inside a read snapshot");
    // A nested call joins the outer transaction: it has no commit or rollback of its own. Its
    // writes are undone only if the exception also leaves the outermost body.
    body();
    return;
  }
  // IMMEDIATE takes the write lock at once, so a read-then-write body never meets a writer that
  // slipped in between (the operator's tool may hold the same file).
  Exec("BEGIN IMMEDIATE");
  transactionDepth_ = 1;
  afterCommit_.clear();
  try {
    body();
    Exec("COMMIT");
    transactionDepth_ = 0;
  } catch (...) {
    transactionDepth_ = 0;
    afterCommit_.clear();
    // Called directly rather than through Exec, so that a failing rollback cannot replace the
    // exception being passed on. SQLite may have rolled back by itself already, for example on a
    // full disk, and then this statement reports an error that does not matter.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  // The list is moved out before running it because an action may start a Transaction of its own,
  // which clears afterCommit_. The depth is already 0, so such a call begins a real transaction.
  auto actions = std::move(afterCommit_);
  afterCommit_.clear();
  for (auto& action : actions) action();
}

// Inside a write transaction the action waits for the commit and is dropped on rollback. Outside
// one, or in a read snapshot, there is no commit to wait for and it runs at once.
void SqliteStorage::AfterCommit(std::function<void()> action) {
  if (transactionDepth_ > 0 && !readOnly_) {
    afterCommit_.push_back(std::move(action));
  } else {
    action();
  }
}

void SqliteStorage::ReadSnapshot(const std::function<void()>& body) {
  if (transactionDepth_ > 0) {
    // Inside a transaction the body simply joins it. Within a write transaction it therefore sees
    // that transaction's uncommitted changes, and nested writes stay allowed.
    body();
    return;
  }
  // A deferred transaction takes no write lock, and its view of the data is fixed by the first
  // read rather than by this statement. All reads after that see the same state.
  Exec("BEGIN DEFERRED");
  transactionDepth_ = 1;
  // Makes a Transaction started inside the body throw instead of joining the snapshot.
  readOnly_ = true;
  // The flags are cleared before the statement runs, so the object is ready for its next
  // transaction whatever the statement returns.
  auto finish = [&](const char* sql) {
    transactionDepth_ = 0;
    readOnly_ = false;
    sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  };
  try {
    body();
  } catch (...) {
    finish("ROLLBACK");
    throw;
  }
  finish("COMMIT");
}

// Raises the counter and reads it back in one statement, so two connections cannot get the same
// committed number. The counter starts at 0, so the first call gives 1. Inside a transaction that
// rolls back, the increase is undone and the number is given out again.
int64_t SqliteStorage::NextSequence() {
  Query query(*this, "UPDATE counters SET value = value + 1 WHERE name = 'sequence' RETURNING value");
  if (!query.Step()) throw StorageError(StorageError::Kind::Corrupt, "cloud database has no sequence");
  return query.Int(0);
}

// The value changes when another connection commits to the file, not through this connection's own
// writes. It has meaning only when compared with an earlier value from the same connection.
int64_t SqliteStorage::ExternalChangeCounter() {
  Query query(*this, "PRAGMA data_version");
  return query.Step() ? query.Int(0) : 0;
}

std::optional<int64_t> SqliteStorage::FindLogin(const std::string& kind, const std::string& key) {
  Query query(*this, "SELECT account_id FROM logins WHERE kind = ?1 AND key = ?2");
  query.Bind(kind).Bind(key);
  if (!query.Step()) return std::nullopt;
  return query.Int(0);
}

int64_t SqliteStorage::CreateAccount(const std::string& playerId, int64_t createdUnixSeconds) {
  // The name is left NULL until SetDisplayName. A player id already in use violates the unique key
  // and throws as Constraint.
  Query query(*this, "INSERT INTO accounts(player_id, created_at) VALUES(?1, ?2) RETURNING id");
  query.Bind(playerId).Bind(createdUnixSeconds);
  if (!query.Step()) throw StorageError(StorageError::Kind::Failed, "account insert returned nothing");
  return query.Int(0);
}

void SqliteStorage::LinkLogin(const std::string& kind, const std::string& key, int64_t accountRowId) {
  // A plain insert on purpose of the key: a login already linked throws as Constraint instead of
  // moving to another account, and so does an account id that does not exist.
  Query(*this, "INSERT INTO logins(kind, key, account_id) VALUES(?1, ?2, ?3)")
      .Bind(kind)
      .Bind(key)
      .Bind(accountRowId)
      .Run();
}

namespace {
// Relies on the column order id, player_id, display_name, created_at; each SELECT that feeds it
// must keep that order.
template <class Q>
StoredAccount ReadAccount(const Q& query) {
  StoredAccount account;
  account.rowId = query.Int(0);
  account.playerId = query.Text(1);
  // An account with no name leaves the field unset, which differs from a name that is an empty
  // string.
  if (!query.IsNull(2)) account.displayName = query.Text(2);
  account.createdUnixSeconds = query.Int(3);
  return account;
}
}  // namespace

std::optional<StoredAccount> SqliteStorage::GetAccount(int64_t accountRowId) {
  Query query(*this, "SELECT id, player_id, display_name, created_at FROM accounts WHERE id = ?1");
  query.Bind(accountRowId);
  if (!query.Step()) return std::nullopt;
  return ReadAccount(query);
}

std::optional<StoredAccount> SqliteStorage::FindAccountByPlayerId(const std::string& playerId) {
  Query query(*this, "SELECT id, player_id, display_name, created_at FROM accounts WHERE player_id = ?1");
  query.Bind(playerId);
  if (!query.Step()) return std::nullopt;
  return ReadAccount(query);
}

void SqliteStorage::SetDisplayName(int64_t accountRowId, const std::string& displayName) {
  Query(*this, "UPDATE accounts SET display_name = ?2 WHERE id = ?1")
      .Bind(accountRowId)
      .Bind(displayName)
      .Run();
}

std::vector<StoredAccount> SqliteStorage::ListAccounts(int offset, int limit) {
  Query query(*this,
              "SELECT id, player_id, display_name, created_at FROM accounts ORDER BY id LIMIT ?2 OFFSET ?1");
  // The offset is ?1 and is bound first, although LIMIT ?2 comes first in the SQL.
  query.Bind(offset).Bind(limit);
  std::vector<StoredAccount> accounts;
  while (query.Step()) accounts.push_back(ReadAccount(query));
  return accounts;
}

int64_t SqliteStorage::CountAccounts() {
  Query query(*this, "SELECT COUNT(*) FROM accounts");
  return query.Step() ? query.Int(0) : 0;
}

void SqliteStorage::PutSession(const std::string& ticketHash, const StoredSession& session) {
  Query(*this, "INSERT OR REPLACE INTO sessions(ticket_hash, account_id, expires_at) VALUES(?1, ?2, ?3)")
      .Bind(ticketHash)
      .Bind(session.accountRowId)
      .Bind(session.expiresUnixSeconds)
      .Run();
}

// Returns the row even when its expiry has passed, because expired rows stay until the cleanup
// reaches them. The caller must compare the expiry with the current time.
std::optional<StoredSession> SqliteStorage::FindSession(const std::string& ticketHash) {
  Query query(*this, "SELECT account_id, expires_at FROM sessions WHERE ticket_hash = ?1");
  query.Bind(ticketHash);
  if (!query.Step()) return std::nullopt;
  return StoredSession{query.Int(0), query.Int(1)};
}

// Removes at most limit rows, oldest expiry first, so one cleanup keeps the write lock only
// briefly. The bound is strict: with a cutoff of 1000, an expiry of 999 goes and 1000 stays. The
// subquery is there because a standard SQLite build has no LIMIT on DELETE.
void SqliteStorage::DeleteSessionsExpiredBefore(int64_t unixSeconds, int limit) {
  Query(*this,
        "DELETE FROM sessions WHERE ticket_hash IN "
        "(SELECT ticket_hash FROM sessions WHERE expires_at < ?1 ORDER BY expires_at LIMIT ?2)")
      .Bind(unixSeconds)
      .Bind(limit)
      .Run();
}

std::vector<UserDataEntry> SqliteStorage::GetUserData(int64_t accountRowId) {
  // Ordering by id returns the keys in the order they were first written.
  Query query(*this, "SELECT key, value FROM user_data WHERE account_id = ?1 ORDER BY id");
  query.Bind(accountRowId);
  std::vector<UserDataEntry> entries;
  while (query.Step()) entries.push_back({query.Text(0), query.Text(1)});
  return entries;
}

int SqliteStorage::CountUserDataKeys(int64_t accountRowId) {
  Query query(*this, "SELECT COUNT(*) FROM user_data WHERE account_id = ?1");
  query.Bind(accountRowId);
  return query.Step() ? static_cast<int>(query.Int(0)) : 0;
}

bool SqliteStorage::HasUserDataKey(int64_t accountRowId, const std::string& key) {
  Query query(*this, "SELECT 1 FROM user_data WHERE account_id = ?1 AND key = ?2");
  query.Bind(accountRowId).Bind(key);
  return query.Step();
}

void SqliteStorage::PutUserData(int64_t accountRowId, const UserDataEntry& entry) {
  // The upsert keeps the row (and so the key's place in the order) when the key exists.
  Query(*this,
        "INSERT INTO user_data(account_id, key, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(account_id, key) DO UPDATE SET value = excluded.value")
      .Bind(accountRowId)
      .Bind(entry.key)
      .Bind(entry.value)
      .Run();
}

namespace {
// Expects the columns account_id, name, value, version, reached_seq in that order.
template <class Q>
StoredStatistic ReadStatistic(const Q& query) {
  StoredStatistic s;
  s.accountRowId = query.Int(0);
  s.name = query.Text(1);
  s.value = query.Int(2);
  s.version = static_cast<int>(query.Int(3));
  s.reachedSeq = query.Int(4);
  return s;
}
}  // namespace

std::vector<StoredStatistic> SqliteStorage::GetStatistics(int64_t accountRowId) {
  Query query(*this,
              "SELECT account_id, name, value, version, reached_seq FROM statistics WHERE account_id = ?1 "
              "ORDER BY name");
  query.Bind(accountRowId);
  std::vector<StoredStatistic> rows;
  while (query.Step()) rows.push_back(ReadStatistic(query));
  return rows;
}

std::optional<StoredStatistic> SqliteStorage::GetStatistic(int64_t accountRowId, const std::string& name) {
  Query query(*this,
              "SELECT account_id, name, value, version, reached_seq FROM statistics "
              "WHERE account_id = ?1 AND name = ?2");
  query.Bind(accountRowId).Bind(name);
  if (!query.Step()) return std::nullopt;
  return ReadStatistic(query);
}

void SqliteStorage::PutStatistic(const StoredStatistic& s) {
  // Replaces the whole row for this account and name. All five columns are supplied, so nothing of
  // the old row is left or lost by accident.
  Query(*this,
        "INSERT OR REPLACE INTO statistics(account_id, name, value, version, reached_seq) "
        "VALUES(?1, ?2, ?3, ?4, ?5)")
      .Bind(s.accountRowId)
      .Bind(s.name)
      .Bind(s.value)
      .Bind(s.version)
      .Bind(s.reachedSeq)
      .Run();
}

// Calls visit for each row while the statement is still open, so visit must not call ScanBoard on
// the same storage: both would use the same cached statement. The rows come in no promised order;
// any ranking is up to the caller.
void SqliteStorage::ScanBoard(const std::string& name, int version,
                              const std::function<void(int64_t, int64_t, int64_t)>& visit) {
  Query query(*this,
              "SELECT account_id, value, reached_seq FROM statistics WHERE name = ?1 AND version = ?2");
  query.Bind(name).Bind(version);
  while (query.Step()) visit(query.Int(0), query.Int(1), query.Int(2));
}

namespace {
template <class Q>
StoredItem ReadItem(const Q& query) {
  return StoredItem{query.Text(0), query.Int(1), query.Text(2), query.Text(3),
                    static_cast<int>(query.Int(4))};
}
}  // namespace

std::vector<StoredItem> SqliteStorage::GetItems(int64_t accountRowId) {
  // New rows get a higher rowid than those present, so items come back in the order they were
  // added.
  Query query(*this,
              "SELECT instance_id, account_id, item_id, annotation, remaining_uses FROM inventory "
              "WHERE account_id = ?1 ORDER BY rowid");
  query.Bind(accountRowId);
  std::vector<StoredItem> items;
  while (query.Step()) items.push_back(ReadItem(query));
  return items;
}

std::optional<StoredItem> SqliteStorage::FindItem(const std::string& itemInstanceId) {
  Query query(*this,
              "SELECT instance_id, account_id, item_id, annotation, remaining_uses FROM inventory "
              "WHERE instance_id = ?1");
  query.Bind(itemInstanceId);
  if (!query.Step()) return std::nullopt;
  return ReadItem(query);
}

// For an existing instance the update leaves account_id alone, so this call cannot move an item to
// another owner. Updating in place also keeps the rowid, and with it the item's position in
// GetItems.
void SqliteStorage::PutItem(const StoredItem& item) {
  Query(*this,
        "INSERT INTO inventory(instance_id, account_id, item_id, annotation, remaining_uses) "
        "VALUES(?1, ?2, ?3, ?4, ?5) ON CONFLICT(instance_id) DO UPDATE SET "
        "item_id = excluded.item_id, annotation = excluded.annotation, remaining_uses = "
        "excluded.remaining_uses")
      .Bind(item.itemInstanceId)
      .Bind(item.accountRowId)
      .Bind(item.itemId)
      .Bind(item.annotation)
      .Bind(item.remainingUses)
      .Run();
}

void SqliteStorage::DeleteItem(const std::string& itemInstanceId) {
  Query(*this, "DELETE FROM inventory WHERE instance_id = ?1").Bind(itemInstanceId).Run();
}

std::optional<int64_t> SqliteStorage::FindReferrer(int64_t refereeRowId) {
  Query query(*this, "SELECT referrer_id FROM referrals WHERE referee_id = ?1");
  query.Bind(refereeRowId);
  if (!query.Step()) return std::nullopt;
  return query.Int(0);
}

bool SqliteStorage::PutReferral(int64_t refereeRowId, int64_t referrerRowId, int64_t unixSeconds) {
  // A player can have one referrer. On a conflict nothing is written and RETURNING yields no row,
  // so the first referrer stays and the result is false.
  Query query(*this,
              "INSERT INTO referrals(referee_id, referrer_id, redeemed_at) VALUES(?1, ?2, ?3) "
              "ON CONFLICT(referee_id) DO NOTHING RETURNING referee_id");
  query.Bind(refereeRowId).Bind(referrerRowId).Bind(unixSeconds);
  bool added = query.Step();
  query.Run();
  return added;
}

// One writer at a time holds the file (BEGIN IMMEDIATE), so a read then an insert is the claim.
std::optional<StoredRequest> SqliteStorage::ClaimRequest(const std::string& key,
                                                         const std::string& requestHash,
                                                         int64_t expiresUnixSeconds) {
  {
    // Any row with this key counts, whatever its hash, status or expiry. The stored hash is
    // returned so the caller can tell a repeat of the same request from a different one under the
    // same key. The inner block resets the lookup before the insert.
    Query query(*this, "SELECT request_hash, status, body FROM requests WHERE key = ?1");
    query.Bind(key);
    if (query.Step()) return StoredRequest{query.Text(0), static_cast<int>(query.Int(1)), query.Text(2)};
  }
  // Status 0 marks a request that is claimed but not yet answered; KeepAnswer fills in the rest.
  // When claim and work share one transaction, a rollback removes the claim too, and a retry can
  // start afresh.
  Query(*this, "INSERT INTO requests(key, request_hash, status, body, expires_at) VALUES(?1, ?2, 0, '', ?3)")
      .Bind(key)
      .Bind(requestHash)
      .Bind(expiresUnixSeconds)
      .Run();
  return std::nullopt;
}

// Only updates a row made by ClaimRequest; with no such row it changes nothing and reports no
// error. The expiry set by the claim is kept.
void SqliteStorage::KeepAnswer(const std::string& key, int status, const std::string& body) {
  Query(*this, "UPDATE requests SET status = ?2, body = ?3 WHERE key = ?1")
      .Bind(key)
      .Bind(status)
      .Bind(body)
      .Run();
}

void SqliteStorage::DeleteRequestsExpiredBefore(int64_t unixSeconds, int limit) {
  Query(*this,
        "DELETE FROM requests WHERE key IN "
        "(SELECT key FROM requests WHERE expires_at < ?1 ORDER BY expires_at LIMIT ?2)")
      .Bind(unixSeconds)
      .Bind(limit)
      .Run();
}

std::optional<std::string> SqliteStorage::GetSetting(const std::string& key) {
  Query query(*this, "SELECT value FROM settings WHERE key = ?1");
  query.Bind(key);
  if (!query.Step()) return std::nullopt;
  return query.Text(0);
}

void SqliteStorage::PutSetting(const std::string& key, const std::string& value) {
  Query(*this, "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)").Bind(key).Bind(value).Run();
}

std::optional<StoredLiveRound> SqliteStorage::GetLatestLiveRound(const std::string& roomId) {
  Query query(*this,
              "SELECT round_no, revision, state FROM live_rounds WHERE room_id = ?1 "
              "ORDER BY round_no DESC LIMIT 1");
  query.Bind(roomId);
  if (!query.Step()) return std::nullopt;
  return StoredLiveRound{roomId, query.Int(0), query.Int(1), query.Text(2)};
}

// Saves a round only if nobody saved it in between; round.revision is the number the row is to
// have afterwards. False means nothing was written, and the caller's state is out of date.
bool SqliteStorage::PutLiveRound(const StoredLiveRound& round) {
  // The first save creates the row at revision 1, whatever lower number was passed. If the round
  // exists already, it is left untouched and no row comes back.
  if (round.revision <= 1) {
    Query insert(*this,
                 "INSERT INTO live_rounds(room_id, round_no, revision, state) VALUES(?1, ?2, 1, ?3) "
                 "ON CONFLICT(room_id, round_no) DO NOTHING RETURNING 1");
    insert.Bind(round.roomId).Bind(round.roundNo).Bind(round.state);
    return insert.Step();
  }
  // The stored revision must be exactly one lower. With 4 stored, a save as 5 matches 5 - 1 and
  // succeeds; a second save as 5 then finds 5 instead of 4 and returns false. A round that does
  // not exist gives false as well.
  Query update(*this,
               "UPDATE live_rounds SET revision = ?3, state = ?4 "
               "WHERE room_id = ?1 AND round_no = ?2 AND revision = ?3 - 1 RETURNING 1");
  update.Bind(round.roomId).Bind(round.roundNo).Bind(round.revision).Bind(round.state);
  return update.Step();
}

// True only for the first reward of this round, player and card. A repeat keeps the stored amounts
// and returns false, so a caller can tie the payout to the result and not pay twice.
bool SqliteStorage::PutLiveReward(const StoredLiveReward& reward) {
  Query insert(*this,
               "INSERT INTO live_rewards(room_id, round_no, account_id, card, points, tickets, gems, "
               "granted_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) "
               "ON CONFLICT(room_id, round_no, account_id, card) DO NOTHING RETURNING 1");
  insert.Bind(reward.roomId)
      .Bind(reward.roundNo)
      .Bind(reward.accountRowId)
      .Bind(static_cast<int64_t>(reward.card))
      .Bind(reward.points)
      .Bind(static_cast<int64_t>(reward.tickets))
      .Bind(static_cast<int64_t>(reward.gems))
      .Bind(reward.grantedUnixSeconds);
  return insert.Step();
}

std::vector<StoredLiveReward> SqliteStorage::GetLiveRewards(const std::string& roomId, int64_t roundNo) {
  Query query(*this,
              "SELECT account_id, card, points, tickets, gems, granted_at FROM live_rewards "
              "WHERE room_id = ?1 AND round_no = ?2 ORDER BY account_id, card");
  query.Bind(roomId).Bind(roundNo);
  std::vector<StoredLiveReward> rewards;
  while (query.Step()) {
    // The room and round come from the arguments, since the query does not select them; the column
    // numbers start at account_id.
    rewards.push_back(StoredLiveReward{roomId, roundNo, query.Int(0), static_cast<int>(query.Int(1)),
                                       query.Int(2), static_cast<int>(query.Int(3)),
                                       static_cast<int>(query.Int(4)), query.Int(5)});
  }
  return rewards;
}

std::vector<StoredLiveRound> SqliteStorage::ListLiveRounds() {
  // The inner query finds each room's highest round, so a room with rounds 1, 2 and 3 appears
  // once, with round 3.
  Query query(*this,
              "SELECT r.room_id, r.round_no, r.revision, r.state FROM live_rounds r "
              "WHERE r.round_no = (SELECT MAX(n.round_no) FROM live_rounds n WHERE n.room_id = r.room_id) "
              "ORDER BY r.room_id");
  std::vector<StoredLiveRound> rounds;
  while (query.Step())
    rounds.push_back(StoredLiveRound{query.Text(0), query.Int(1), query.Int(2), query.Text(3)});
  return rounds;
}

}  // namespace cloud
