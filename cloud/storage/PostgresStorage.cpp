#include "cloud/storage/PostgresStorage.h"

#include <libpq-fe.h>

#include <cstring>
#include <map>

#include "cloud/core/CloudLog.h"
#include "cloud/storage/StorageError.h"

namespace cloud {
namespace {

// Each entry brings the schema from its index to the next version, inside the migrating
// transaction. Never edit a shipped entry: add a new one.
const char* const kMigrations[] = {
    // 0 -> 1: the same data as the SQLite file. User data values are bytes, so any text the
    // game stores comes back exactly as it went in.
    R"sql(
      CREATE SEQUENCE cloud_sequence;
      CREATE TABLE accounts(
        id bigserial PRIMARY KEY,
        player_id text NOT NULL UNIQUE,
        display_name text,
        created_at bigint NOT NULL);
      CREATE TABLE logins(
        kind text NOT NULL,
        key text NOT NULL,
        account_id bigint NOT NULL REFERENCES accounts(id),
        PRIMARY KEY(kind, key));
      CREATE TABLE sessions(
        ticket_hash text PRIMARY KEY,
        account_id bigint NOT NULL REFERENCES accounts(id),
        expires_at bigint NOT NULL);
      CREATE INDEX sessions_by_expiry ON sessions(expires_at);
      CREATE TABLE user_data(
        id bigserial PRIMARY KEY,
        account_id bigint NOT NULL REFERENCES accounts(id),
        key text NOT NULL,
        value bytea NOT NULL,
        UNIQUE(account_id, key));
      CREATE TABLE statistics(
        account_id bigint NOT NULL REFERENCES accounts(id),
        name text NOT NULL,
        value bigint NOT NULL,
        version integer NOT NULL,
        reached_seq bigint NOT NULL,
        PRIMARY KEY(account_id, name));
      CREATE INDEX statistics_by_board ON statistics(name, version);
      CREATE TABLE inventory(
        id bigserial NOT NULL,
        instance_id text PRIMARY KEY,
        account_id bigint NOT NULL REFERENCES accounts(id),
        item_id text NOT NULL,
        annotation text NOT NULL,
        remaining_uses integer NOT NULL);
      CREATE INDEX inventory_by_owner ON inventory(account_id, id);
      CREATE TABLE referrals(
        referee_id bigint PRIMARY KEY REFERENCES accounts(id),
        referrer_id bigint NOT NULL REFERENCES accounts(id),
        redeemed_at bigint NOT NULL);
      CREATE TABLE settings(key text PRIMARY KEY, value text NOT NULL);
    )sql",
    // 1 -> 2: the answers of writes sent with an idempotency key, so that a write sent again to
    // any node (after a lost answer, a node's crash, a fault of either server) gets its first
    // answer instead of applying twice.
    R"sql(
      CREATE TABLE requests(
        key text PRIMARY KEY,
        request_hash text NOT NULL,
        status integer NOT NULL,
        body bytea NOT NULL,
        expires_at bigint NOT NULL);
      CREATE INDEX requests_by_expiry ON requests(expires_at);
    )sql",
    // 2 -> 3: a player's statistics post in one statement (one round trip): the window's cap,
    // every change, the window's count and the idempotency key with its answer, all or nothing.
    // Rows are locked as the row-by-row path locks them (the row, or the account while the row
    // is missing), so both paths may run side by side. Over the cap: SQLSTATE BG001; a value
    // beyond its range: BG002; nothing is written then.
    R"sql(
      CREATE FUNCTION cloud_post_statistics(
          p_account bigint, p_names text[], p_values bigint[], p_summing boolean[], p_versions integer[],
          p_window_name text, p_window integer, p_window_points bigint, p_window_cap bigint, p_max_value bigint,
          p_key text, p_hash text, p_expires bigint, p_status integer, p_body bytea)
        RETURNS TABLE(outcome text, name text, value bigint, version integer, reached_seq bigint,
                      kept_hash text, kept_status integer, kept_body bytea)
        LANGUAGE plpgsql AS $$
      #variable_conflict use_column
      DECLARE
        i integer;
        old_value bigint;
        old_version integer;
        new_value bigint;
        seq bigint;
        used bigint := 0;
      BEGIN
        IF p_key <> '' THEN
          INSERT INTO requests(key, request_hash, status, body, expires_at)
            VALUES(p_key, p_hash, 0, ''::bytea, p_expires) ON CONFLICT(key) DO NOTHING;
          IF NOT FOUND THEN
            RETURN QUERY SELECT 'replayed'::text, NULL::text, NULL::bigint, NULL::integer, NULL::bigint,
                                r.request_hash, r.status, r.body FROM requests r WHERE r.key = p_key;
            IF FOUND THEN RETURN; END IF;
            RAISE EXCEPTION 'an idempotency key went away while it was claimed' USING ERRCODE = '40001';
          END IF;
        END IF;
        IF p_window_points > 0 THEN
          SELECT s.value, s.version INTO old_value, old_version FROM statistics s
            WHERE s.account_id = p_account AND s.name = p_window_name FOR NO KEY UPDATE;
          IF NOT FOUND THEN
            PERFORM 1 FROM accounts a WHERE a.id = p_account FOR NO KEY UPDATE;
            SELECT s.value, s.version INTO old_value, old_version FROM statistics s
              WHERE s.account_id = p_account AND s.name = p_window_name FOR NO KEY UPDATE;
          END IF;
          IF FOUND AND old_version = p_window THEN used := old_value; END IF;
          IF used + p_window_points > p_window_cap THEN
            RAISE EXCEPTION 'over the window''s cap' USING ERRCODE = 'BG001';
          END IF;
        END IF;
        FOR i IN 1 .. coalesce(array_length(p_names, 1), 0) LOOP
          SELECT s.value, s.version INTO old_value, old_version FROM statistics s
            WHERE s.account_id = p_account AND s.name = p_names[i] FOR NO KEY UPDATE;
          IF NOT FOUND THEN
            PERFORM 1 FROM accounts a WHERE a.id = p_account FOR NO KEY UPDATE;
            SELECT s.value, s.version INTO old_value, old_version FROM statistics s
              WHERE s.account_id = p_account AND s.name = p_names[i] FOR NO KEY UPDATE;
            IF NOT FOUND THEN
              old_value := NULL;
              old_version := NULL;
            END IF;
          END IF;
          IF p_summing[i] THEN
            new_value := (CASE WHEN old_version = p_versions[i] THEN old_value ELSE 0 END) + p_values[i];
          ELSE
            new_value := p_values[i];
          END IF;
          IF new_value > p_max_value OR new_value < -p_max_value THEN
            RAISE EXCEPTION '% would leave the range of a statistic value', p_names[i] USING ERRCODE = 'BG002';
          END IF;
          -- An unchanged value keeps its sequence, so the player keeps their place among equals.
          CONTINUE WHEN old_version = p_versions[i] AND old_value = new_value;
          INSERT INTO statistics AS s(account_id, name, value, version, reached_seq)
            VALUES(p_account, p_names[i], new_value, p_versions[i], nextval('cloud_sequence'))
            ON CONFLICT(account_id, name) DO UPDATE SET value = excluded.value, version = excluded.version,
              reached_seq = excluded.reached_seq
            RETURNING s.reached_seq INTO seq;
          RETURN QUERY SELECT 'applied'::text, p_names[i], new_value, p_versions[i], seq,
                              NULL::text, NULL::integer, NULL::bytea;
        END LOOP;
        IF p_window_points > 0 THEN
          INSERT INTO statistics AS s(account_id, name, value, version, reached_seq)
            VALUES(p_account, p_window_name, used + p_window_points, p_window, nextval('cloud_sequence'))
            ON CONFLICT(account_id, name) DO UPDATE SET value = excluded.value, version = excluded.version,
              reached_seq = excluded.reached_seq;
        END IF;
        IF p_key <> '' THEN
          UPDATE requests r SET status = p_status, body = p_body WHERE r.key = p_key;
        END IF;
        RETURN QUERY SELECT 'done'::text, NULL::text, NULL::bigint, NULL::integer, NULL::bigint,
                            NULL::text, NULL::integer, NULL::bytea;
      END
      $$;
    )sql",
    // 3 -> 4: live rooms: each round's state under a revision (a save over a stale revision is
    // refused), and the rewards of a round, one row per round, player and card.
    R"sql(
      CREATE TABLE live_rounds(
        room_id text NOT NULL,
        round_no bigint NOT NULL,
        revision bigint NOT NULL,
        state text NOT NULL,
        PRIMARY KEY(room_id, round_no));
      CREATE TABLE live_rewards(
        room_id text NOT NULL,
        round_no bigint NOT NULL,
        account_id bigint NOT NULL REFERENCES accounts(id),
        card integer NOT NULL,
        points bigint NOT NULL,
        tickets integer NOT NULL,
        gems integer NOT NULL,
        granted_at bigint NOT NULL,
        PRIMARY KEY(room_id, round_no, account_id, card));
    )sql",
};
// One entry makes this 1. Migrate compares it with the stored version, so adding an entry is
// enough to have it run.
constexpr int kLatestVersion = static_cast<int>(std::size(kMigrations));
// Held by the migrating transaction, so that nodes starting together migrate one after another.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(4242016001)";

// Sorts an SQLSTATE by what the caller can do about it. Class 23 is a broken constraint; 40001
// (serialization), 40P01 (deadlock), 55P03 (lock not available) and 53300 (too many connections)
// may pass when tried again; class 08 and 57P01 to 57P03 mean the server is away. A null or
// unlisted code is Failed.
StorageError::Kind KindOf(const char* state) {
  std::string code = state ? state : "";
  if (code.rfind("23", 0) == 0) return StorageError::Kind::Constraint;
  if (code == "40001" || code == "40P01" || code == "55P03" || code == "53300")
    return StorageError::Kind::Busy;
  if (code.rfind("08", 0) == 0 || code == "57P01" || code == "57P02" || code == "57P03")
    return StorageError::Kind::Unavailable;
  return StorageError::Kind::Failed;
}

// libpq ends its messages with a newline, which would split a log line. Null gives an empty
// string.
std::string Trimmed(const char* text) {
  std::string s = text ? text : "";
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// Binary results carry integers in network byte order, 2, 4 or 8 bytes wide. A zero length, as a
// NULL column has, gives 0.
int64_t ReadBigEndian(const char* bytes, int length) {
  uint64_t value = 0;
  for (int i = 0; i < length; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  // Sign-extend the 2- and 4-byte integer types.
  if (length < 8 && length > 0 && (static_cast<unsigned char>(bytes[0]) & 0x80)) {
    // The two bytes FF FE read as 0xFFFE; setting every bit above 16 makes that -2. Eight bytes
    // must skip this, since a shift by 64 is undefined.
    value |= ~uint64_t{0} << (length * 8);
  }
  return static_cast<int64_t>(value);
}

}  // namespace

// One run of a prepared statement: integers go as text, strings as raw bytes with their length
// (so no value is ever cut at a NUL or read as SQL); results come back in binary.
class PostgresStorage::Query {
 public:
  // Keeps only the pointer to the SQL, so the text must outlive the query; the callers here pass
  // string literals.
  Query(PostgresStorage& owner, const char* sql) : owner_(owner), sql_(sql) {}
  ~Query() { PQclear(result_); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  Query& Bind(int64_t value) {
    values_.push_back(std::to_string(value));
    formats_.push_back(0);
    return *this;
  }
  Query& Bind(const std::string& value) {
    values_.push_back(value);
    formats_.push_back(1);
    return *this;
  }
  // A value in PostgreSQL's text form (an array literal built from numbers here, never from input).
  Query& BindText(const std::string& value) {
    values_.push_back(value);
    formats_.push_back(0);
    return *this;
  }
  // The statement writes although it reads like a plain SELECT: never sent a second time.
  Query& Once() {
    once_ = true;
    return *this;
  }
  Query& Run() {
    // A server that restarted since the last call is noticed only when a statement fails. The
    // statement is sent once more on a new connection when that cannot do anything twice: the
    // first statement of a transaction (nothing of it committed) or a read outside one.
    bool plainRead = !once_ && owner_.transactionDepth_ == 0 && std::strncmp(sql_, "SELECT", 6) == 0;
    try {
      return RunOnce();
    } catch (const StorageError& error) {
      // A BEGIN still pending went nowhere: the server answered none of the pipeline.
      bool repeatable = plainRead || owner_.pendingBegin_ != nullptr;
      if (!repeatable || error.kind() != StorageError::Kind::Unavailable ||
          PQstatus(owner_.conn_) == CONNECTION_OK)
        throw;
      return RunOnce();
    }
  }
  int Rows() const { return PQntuples(result_); }
  bool IsNull(int row, int column) const { return PQgetisnull(result_, row, column) != 0; }
  int64_t Int(int row, int column) const {
    return ReadBigEndian(PQgetvalue(result_, row, column), PQgetlength(result_, row, column));
  }
  std::string Text(int row, int column) const {
    return std::string(PQgetvalue(result_, row, column),
                       static_cast<size_t>(PQgetlength(result_, row, column)));
  }

 private:
  Query& RunOnce() {
    owner_.EnsureConnected();
    PQclear(result_);
    result_ = nullptr;
    std::vector<const char*> pointers;
    std::vector<int> lengths;
    for (const auto& value : values_) {
      pointers.push_back(value.data());
      lengths.push_back(static_cast<int>(value.size()));
    }
    if (owner_.pendingBegin_) {
      RunAfterBegin(pointers, lengths);
      return *this;
    }
    const std::string& name = owner_.StatementName(sql_, static_cast<int>(values_.size()));
    ++owner_.roundTrips_;
    result_ = PQexecPrepared(owner_.conn_, name.c_str(), static_cast<int>(values_.size()), pointers.data(),
                             lengths.data(), formats_.data(), 1);
    Check(result_);
    return *this;
  }

  // Returns only when the statement succeeded. On failure Fail frees the result and throws, so
  // result_ must let go of it first or the destructor would free it twice.
  void Check(pg_result* result) {
    ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
      if (result == result_) result_ = nullptr;  // Fail clears it
      owner_.Fail(result, "statement");
    }
  }

  // The transaction's BEGIN, the statement's preparation when it is new, and the statement, sent
  // together in one pipeline; the answers are read in order.
  void RunAfterBegin(const std::vector<const char*>& pointers, const std::vector<int>& lengths) {
    pg_conn* conn = owner_.conn_;
    int count = static_cast<int>(values_.size());
    auto found = owner_.prepared_.find(sql_);
    bool prepare = found == owner_.prepared_.end();
    std::string name = prepare ? "s" + std::to_string(owner_.prepared_.size()) : found->second;
    bool sent =
        PQenterPipelineMode(conn) == 1 &&
        PQsendQueryParams(conn, owner_.pendingBegin_, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1 &&
        (!prepare || PQsendPrepare(conn, name.c_str(), sql_, count, nullptr) == 1) &&
        PQsendQueryPrepared(conn, name.c_str(), count, pointers.data(), lengths.data(), formats_.data(), 1) ==
            1 &&
        PQpipelineSync(conn) == 1;
    std::vector<pg_result*> answers;  // BEGIN, [PREPARE], the statement
    ++owner_.roundTrips_;
    if (sent) {
      for (int nulls = 0; nulls < 2;) {
        pg_result* r = PQgetResult(conn);
        if (!r) {
          ++nulls;
          continue;
        }
        nulls = 0;
        if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
          PQclear(r);
          break;
        }
        answers.push_back(r);
      }
    }
    PQexitPipelineMode(conn);
    size_t expected = prepare ? 3 : 2;
    if (!sent || answers.size() != expected) {
      for (auto* r : answers) PQclear(r);
      throw StorageError(
          PQstatus(conn) == CONNECTION_OK ? StorageError::Kind::Failed : StorageError::Kind::Unavailable,
          "PostgreSQL (pipeline): " + Trimmed(PQerrorMessage(conn)));
    }
    owner_.pendingBegin_ = nullptr;
    bool begun = PQresultStatus(answers[0]) == PGRES_COMMAND_OK;
    owner_.began_ = begun;
    bool prepared = !prepare || PQresultStatus(answers[1]) == PGRES_COMMAND_OK;
    if (prepare && prepared) owner_.prepared_.emplace(sql_, name);
    // The first failure is the one to report; the answers after it only say "aborted".
    pg_result* failure = !begun ? answers[0] : !prepared ? answers[1] : nullptr;
    for (size_t i = 0; i + 1 < answers.size(); ++i)
      if (answers[i] != failure) PQclear(answers[i]);
    if (failure) {
      PQclear(answers.back());
      owner_.Fail(failure, "begin");
    }
    result_ = answers.back();
    Check(result_);
  }

  PostgresStorage& owner_;
  const char* sql_;
  std::vector<std::string> values_;
  std::vector<int> formats_;
  pg_result* result_ = nullptr;
  bool once_ = false;
};

int PostgresStorage::LatestSchemaVersion() { return kLatestVersion; }

// Connects, brings the schema up to date and only then hands the storage out, so a caller never
// holds one with an old schema. Throws StorageError when the server cannot be reached or its
// schema is newer than this code.
std::unique_ptr<PostgresStorage> PostgresStorage::Open(const std::string& url) {
  // The URL's own settings win over these defaults (later keywords override earlier ones).
  // Notices ("already exists, skipping") are not worth a line in the server's log.
  const char* keywords[] = {"connect_timeout", "application_name", "options", "dbname", nullptr};
  const char* values[] = {"3", "bingo-cloud", "-c client_min_messages=warning", url.c_str(), nullptr};
  // The 1 lets dbname hold a whole connection URL, which libpq expands into its separate settings.
  pg_conn* conn = PQconnectdbParams(keywords, values, 1);
  if (!conn) throw StorageError(StorageError::Kind::Failed, "PostgreSQL: out of memory");
  // Takes the connection over before its status is checked, so a failed one is closed too when the
  // exception leaves.
  std::unique_ptr<PostgresStorage> storage(new PostgresStorage(conn));
  if (PQstatus(conn) != CONNECTION_OK) {
    throw StorageError(StorageError::Kind::Unavailable,
                       "cannot reach PostgreSQL: " + Trimmed(PQerrorMessage(conn)));
  }
  storage->Migrate();
  return storage;
}

PostgresStorage::PostgresStorage(pg_conn* conn) : conn_(conn) {}

PostgresStorage::~PostgresStorage() { PQfinish(conn_); }

// Gives host:port/database for logs and errors, and leaves out the user and password that a
// connection URL may carry.
std::string PostgresStorage::Describe() const {
  const char* host = PQhost(conn_);
  const char* port = PQport(conn_);
  const char* db = PQdb(conn_);
  return std::string(host ? host : "?") + ":" + (port ? port : "?") + "/" + (db ? db : "?");
}

// Reads the answer to the COMMIT that ReadSnapshot sent without waiting. libpq wants results read
// until null before the connection is idle again, and a pipeline cannot start before that. A
// failure is only logged, since the read it ended has already returned its data.
void PostgresStorage::SettleDeferred() {
  if (!deferredResult_) return;
  deferredResult_ = false;
  while (pg_result* result = PQgetResult(conn_)) {
    if (PQresultStatus(result) != PGRES_COMMAND_OK) {
      CloudLog::Warning("cloud: PostgreSQL: ending a read: " + Trimmed(PQresultErrorMessage(result)));
    }
    PQclear(result);
  }
}

void PostgresStorage::EnsureConnected() {
  if (PQstatus(conn_) == CONNECTION_OK) {
    // Reading the late answer may be what reveals a lost connection, so the status is looked at
    // again afterwards.
    SettleDeferred();
    if (PQstatus(conn_) == CONNECTION_OK) return;
  }
  deferredResult_ = false;
  // Before its BEGIN has gone, a transaction may still move to a new connection.
  if (transactionDepth_ > 0 && began_) {
    // What the transaction did so far died with the old connection. Going on with a new one would
    // commit only the later half.
    throw StorageError(StorageError::Kind::Unavailable, "PostgreSQL connection lost during a transaction");
  }
  // Opens a new connection with the settings of the old one, and blocks until that succeeds or
  // fails.
  PQreset(conn_);
  prepared_.clear();  // a new session knows none of the old statements
  if (PQstatus(conn_) != CONNECTION_OK) {
    throw StorageError(StorageError::Kind::Unavailable,
                       "cannot reach PostgreSQL at " + Describe() + ": " + Trimmed(PQerrorMessage(conn_)));
  }
  CloudLog::Info("cloud: connected to PostgreSQL at " + Describe() + " again");
}

const std::string& PostgresStorage::StatementName(const char* sql, int parameters) {
  auto found = prepared_.find(sql);
  if (found != prepared_.end()) return found->second;
  std::string name = "s" + std::to_string(prepared_.size());
  ++roundTrips_;
  pg_result* result = PQprepare(conn_, name.c_str(), sql, parameters, nullptr);
  if (PQresultStatus(result) != PGRES_COMMAND_OK) Fail(result, "prepare");
  PQclear(result);
  return prepared_.emplace(sql, std::move(name)).first->second;
}

void PostgresStorage::Fail(pg_result* result, const std::string& what) {
  StorageError::Kind kind = PQstatus(conn_) == CONNECTION_OK
                                ? KindOf(PQresultErrorField(result, PG_DIAG_SQLSTATE))
                                : StorageError::Kind::Unavailable;
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  lastErrorState_ = state ? state : "";
  std::string message = Trimmed(result ? PQresultErrorMessage(result) : PQerrorMessage(conn_));
  if (message.empty()) message = Trimmed(PQerrorMessage(conn_));
  PQclear(result);
  throw StorageError(kind, "PostgreSQL (" + what + "): " + message);
}

void PostgresStorage::SendPendingBegin() {
  const char* begin = pendingBegin_;
  pendingBegin_ = nullptr;
  ++roundTrips_;
  pg_result* result = PQexec(conn_, begin);
  if (PQresultStatus(result) != PGRES_COMMAND_OK) Fail(result, "begin");
  PQclear(result);
  began_ = true;
}

void PostgresStorage::Exec(const char* sql) {
  EnsureConnected();
  if (pendingBegin_) SendPendingBegin();
  ++roundTrips_;
  pg_result* result = PQexec(conn_, sql);
  ExecStatusType status = PQresultStatus(result);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail(result, "exec");
  PQclear(result);
}

int PostgresStorage::SchemaVersion() {
  Query query(*this, "SELECT version FROM cloud_schema_version");
  query.Run();
  return query.Rows() > 0 ? static_cast<int>(query.Int(0, 0)) : 0;
}

void PostgresStorage::Migrate() {
  Transaction([&] {
    Exec(kMigrationLock);
    Exec("CREATE TABLE IF NOT EXISTS cloud_schema_version(version integer NOT NULL)");
    Query read(*this, "SELECT version FROM cloud_schema_version");
    read.Run();
    int version = 0;
    if (read.Rows() == 0) {
      Exec("INSERT INTO cloud_schema_version(version) VALUES(0)");
    } else {
      version = static_cast<int>(read.Int(0, 0));
    }
    if (version > kLatestVersion) {
      throw StorageError(StorageError::Kind::TooNew, "PostgreSQL database " + Describe() +
                                                         " has schema version " + std::to_string(version) +
                                                         ", newer than this cloud's " +
                                                         std::to_string(kLatestVersion));
    }
    for (; version < kLatestVersion; ++version) {
      Exec(kMigrations[version]);
      Query(*this, "UPDATE cloud_schema_version SET version = $1").Bind(version + 1).Run();
    }
  });
}

void PostgresStorage::Transaction(const std::function<void()>& body) {
  if (transactionDepth_ > 0) {
    if (readOnly_)
      throw StorageError(StorageError::Kind::Failed, "PostgreSQL: a write inside a read snapshot");
    body();
    return;
  }
  transactionDepth_ = 1;
  pendingBegin_ = "BEGIN";
  began_ = false;
  afterCommit_.clear();
  auto end = [&] {
    transactionDepth_ = 0;
    pendingBegin_ = nullptr;
    bool began = began_;
    began_ = false;
    return began;
  };
  try {
    body();
    // A body that ran no statement has nothing to commit. Otherwise straight to the connection:
    // a connection lost by now must fail the commit, never be opened again for a COMMIT that
    // would find no transaction and answer "done".
    if (end()) {
      ++roundTrips_;
      pg_result* result = PQexec(conn_, "COMMIT");
      if (PQresultStatus(result) != PGRES_COMMAND_OK) Fail(result, "commit");
      PQclear(result);
    }
  } catch (...) {
    bool began = end();
    afterCommit_.clear();
    if (began && PQstatus(conn_) == CONNECTION_OK) PQclear(PQexec(conn_, "ROLLBACK"));
    throw;
  }
  auto actions = std::move(afterCommit_);
  afterCommit_.clear();
  for (auto& action : actions) action();
}

// Holds back effects outside the database until the write is certain. A rollback drops the queued
// actions; when nothing is being written there is nothing to wait for.
void PostgresStorage::AfterCommit(std::function<void()> action) {
  if (Writing()) {
    afterCommit_.push_back(std::move(action));
  } else {
    action();
  }
}

// Gives all the reads in the body one view of the data: at REPEATABLE READ every statement sees
// what the first one saw. Inside an open transaction the body simply joins it and keeps that
// transaction's isolation level.
void PostgresStorage::ReadSnapshot(const std::function<void()>& body) {
  if (transactionDepth_ > 0) {
    body();
    return;
  }
  transactionDepth_ = 1;
  // Makes a Transaction call inside the body throw instead of joining a transaction that cannot
  // write.
  readOnly_ = true;
  pendingBegin_ = "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";
  began_ = false;
  auto finish = [&](bool failed) {
    bool began = began_;
    transactionDepth_ = 0;
    readOnly_ = false;
    pendingBegin_ = nullptr;
    began_ = false;
    // If no BEGIN reached the server, or its connection is gone, there is no transaction to end.
    if (!began || PQstatus(conn_) != CONNECTION_OK) return;
    if (failed) {
      PQclear(PQexec(conn_, "ROLLBACK"));
    } else if (PQsendQuery(conn_, "COMMIT") == 1) {
      // Nothing was written: the answer need not hold up this call.
      deferredResult_ = true;
    }
  };
  try {
    body();
  } catch (...) {
    finish(true);
    throw;
  }
  finish(false);
}

// Draws the next number of the shared sequence. A rollback does not give a number back, so expect
// gaps and rely only on the order.
int64_t PostgresStorage::NextSequence() {
  Query query(*this, "SELECT nextval('cloud_sequence')");
  query.Run();
  return query.Int(0, 0);
}

// Nothing read from PostgreSQL is kept in this process between calls (the boards live in the
// shared rank index), so there is nothing to reload.
int64_t PostgresStorage::ExternalChangeCounter() { return 0; }

// Kind and key form the primary key, so there is at most one row.
std::optional<int64_t> PostgresStorage::FindLogin(const std::string& kind, const std::string& key) {
  Query query(*this, "SELECT account_id FROM logins WHERE kind = $1 AND key = $2");
  query.Bind(kind).Bind(key).Run();
  if (query.Rows() == 0) return std::nullopt;
  return query.Int(0, 0);
}

// Answers the row id the other tables refer to. A player id that is already taken breaks the
// UNIQUE rule and throws a Constraint error.
int64_t PostgresStorage::CreateAccount(const std::string& playerId, int64_t createdUnixSeconds) {
  Query query(*this, "INSERT INTO accounts(player_id, created_at) VALUES($1, $2) RETURNING id");
  query.Bind(playerId).Bind(createdUnixSeconds).Run();
  if (query.Rows() == 0) throw StorageError(StorageError::Kind::Failed, "account insert returned nothing");
  return query.Int(0, 0);
}

// A plain INSERT on purpose of the key: a login already linked throws a Constraint error instead
// of moving to another account. So does an account id that does not exist.
void PostgresStorage::LinkLogin(const std::string& kind, const std::string& key, int64_t accountRowId) {
  Query(*this, "INSERT INTO logins(kind, key, account_id) VALUES($1, $2, $3)")
      .Bind(kind)
      .Bind(key)
      .Bind(accountRowId)
      .Run();
}

namespace {
// Expects the columns in the order id, player_id, display_name, created_at, which every query
// passed to it must select. A template because Query is a nested type that a free function does
// not name. A NULL name leaves displayName unset.
template <class Q>
StoredAccount ReadAccount(const Q& query, int row) {
  StoredAccount account;
  account.rowId = query.Int(row, 0);
  account.playerId = query.Text(row, 1);
  if (!query.IsNull(row, 2)) account.displayName = query.Text(row, 2);
  account.createdUnixSeconds = query.Int(row, 3);
  return account;
}
}  // namespace

std::optional<StoredAccount> PostgresStorage::GetAccount(int64_t accountRowId) {
  Query query(*this, "SELECT id, player_id, display_name, created_at FROM accounts WHERE id = $1");
  query.Bind(accountRowId).Run();
  if (query.Rows() == 0) return std::nullopt;
  return ReadAccount(query, 0);
}

std::optional<StoredAccount> PostgresStorage::FindAccountByPlayerId(const std::string& playerId) {
  Query query(*this, "SELECT id, player_id, display_name, created_at FROM accounts WHERE player_id = $1");
  query.Bind(playerId).Run();
  if (query.Rows() == 0) return std::nullopt;
  return ReadAccount(query, 0);
}

std::vector<StoredAccount> PostgresStorage::GetAccounts(const std::vector<int64_t>& accountRowIds) {
  std::vector<StoredAccount> accounts;
  if (accountRowIds.empty()) return accounts;
  // One round trip for a whole board: the ids go as one array parameter, written from numbers.
  std::string list = "{";
  for (size_t i = 0; i < accountRowIds.size(); ++i) list += (i ? "," : "") + std::to_string(accountRowIds[i]);
  list += "}";
  Query query(*this,
              "SELECT id, player_id, display_name, created_at FROM accounts WHERE id = ANY($1::bigint[])");
  query.BindText(list).Run();
  for (int row = 0; row < query.Rows(); ++row) accounts.push_back(ReadAccount(query, row));
  return accounts;
}

void PostgresStorage::SetDisplayName(int64_t accountRowId, const std::string& displayName) {
  Query(*this, "UPDATE accounts SET display_name = $2 WHERE id = $1")
      .Bind(accountRowId)
      .Bind(displayName)
      .Run();
}

// Pages through the accounts by row id; offset 100 with limit 50 gives the 101st to the 150th.
// Without ORDER BY, pages could overlap or miss rows.
std::vector<StoredAccount> PostgresStorage::ListAccounts(int offset, int limit) {
  Query query(*this,
              "SELECT id, player_id, display_name, created_at FROM accounts ORDER BY id LIMIT $2 OFFSET $1");
  query.Bind(offset).Bind(limit).Run();
  std::vector<StoredAccount> accounts;
  for (int row = 0; row < query.Rows(); ++row) accounts.push_back(ReadAccount(query, row));
  return accounts;
}

int64_t PostgresStorage::CountAccounts() {
  Query query(*this, "SELECT COUNT(*) FROM accounts");
  query.Run();
  return query.Rows() > 0 ? query.Int(0, 0) : 0;
}

std::optional<StoredAccount> PostgresStorage::StartSession(const std::string& kind, const std::string& key,
                                                           const std::string& ticketHash,
                                                           int64_t expiresUnixSeconds) {
  if (transactionDepth_ > 0) return Storage::StartSession(kind, key, ticketHash, expiresUnixSeconds);
  // One statement, one round trip: the account found and its session stored, or neither.
  Query query(*this,
              "WITH found AS (SELECT a.id, a.player_id, a.display_name, a.created_at FROM logins l "
              "JOIN accounts a ON a.id = l.account_id WHERE l.kind = $1 AND l.key = $2), "
              "started AS (INSERT INTO sessions(ticket_hash, account_id, expires_at) "
              "SELECT $3, id, $4 FROM found) "
              "SELECT id, player_id, display_name, created_at FROM found");
  query.Once().Bind(kind).Bind(key).Bind(ticketHash).Bind(expiresUnixSeconds).Run();
  if (query.Rows() == 0) return std::nullopt;
  return ReadAccount(query, 0);
}

void PostgresStorage::PutSession(const std::string& ticketHash, const StoredSession& session) {
  Query(*this,
        "INSERT INTO sessions(ticket_hash, account_id, expires_at) VALUES($1, $2, $3) "
        "ON CONFLICT(ticket_hash) DO UPDATE SET account_id = excluded.account_id, expires_at = "
        "excluded.expires_at")
      .Bind(ticketHash)
      .Bind(session.accountRowId)
      .Bind(session.expiresUnixSeconds)
      .Run();
}

// Returns a session even when its time has passed, so the caller has to compare expiresUnixSeconds
// with the clock.
std::optional<StoredSession> PostgresStorage::FindSession(const std::string& ticketHash) {
  Query query(*this, "SELECT account_id, expires_at FROM sessions WHERE ticket_hash = $1");
  query.Bind(ticketHash).Run();
  if (query.Rows() == 0) return std::nullopt;
  return StoredSession{query.Int(0, 0), query.Int(0, 1)};
}

void PostgresStorage::DeleteSessionsExpiredBefore(int64_t unixSeconds, int limit) {
  // SKIP LOCKED: nodes clearing at the same moment take different rows instead of queueing.
  Query(*this,
        "DELETE FROM sessions WHERE ticket_hash IN (SELECT ticket_hash FROM sessions WHERE expires_at < $1 "
        "ORDER BY expires_at LIMIT $2 FOR UPDATE SKIP LOCKED)")
      .Bind(unixSeconds)
      .Bind(limit)
      .Run();
}

std::vector<UserDataEntry> PostgresStorage::GetUserData(int64_t accountRowId) {
  // Read for a write (a versioned update checks the version it reads here): the player's account
  // row is held until the transaction ends, so two nodes writing one player's data take turns and
  // the second reads what the first committed instead of passing the same version check.
  if (Writing()) Query(*this, "SELECT 1 FROM accounts WHERE id = $1 FOR NO KEY UPDATE").Bind(accountRowId).Run();
  Query query(*this, "SELECT key, value FROM user_data WHERE account_id = $1 ORDER BY id");
  query.Bind(accountRowId).Run();
  std::vector<UserDataEntry> entries;
  for (int row = 0; row < query.Rows(); ++row) entries.push_back({query.Text(row, 0), query.Text(row, 1)});
  return entries;
}

int PostgresStorage::CountUserDataKeys(int64_t accountRowId) {
  Query query(*this, "SELECT COUNT(*) FROM user_data WHERE account_id = $1");
  query.Bind(accountRowId).Run();
  return query.Rows() > 0 ? static_cast<int>(query.Int(0, 0)) : 0;
}

// Selects a constant, so a large value is not fetched just to learn that its key exists.
bool PostgresStorage::HasUserDataKey(int64_t accountRowId, const std::string& key) {
  Query query(*this, "SELECT 1 FROM user_data WHERE account_id = $1 AND key = $2");
  query.Bind(accountRowId).Bind(key).Run();
  return query.Rows() > 0;
}

void PostgresStorage::PutUserData(int64_t accountRowId, const UserDataEntry& entry) {
  // The upsert keeps the row (and so the key's place in the order) when the key exists.
  Query(*this,
        "INSERT INTO user_data(account_id, key, value) VALUES($1, $2, $3) "
        "ON CONFLICT(account_id, key) DO UPDATE SET value = excluded.value")
      .Bind(accountRowId)
      .Bind(entry.key)
      .Bind(entry.value)
      .Run();
}

namespace {
// Expects account_id, name, value, version, reached_seq, in that order.
template <class Q>
StoredStatistic ReadStatistic(const Q& query, int row) {
  StoredStatistic s;
  s.accountRowId = query.Int(row, 0);
  s.name = query.Text(row, 1);
  s.value = query.Int(row, 2);
  s.version = static_cast<int>(query.Int(row, 3));
  s.reachedSeq = query.Int(row, 4);
  return s;
}
}  // namespace

// The "C" collation sorts by bytes, so the order does not depend on the database's locale: "Zoo"
// comes before "apple".
std::vector<StoredStatistic> PostgresStorage::GetStatistics(int64_t accountRowId) {
  Query query(*this,
              "SELECT account_id, name, value, version, reached_seq FROM statistics WHERE account_id = $1 "
              "ORDER BY name COLLATE \"C\"");
  query.Bind(accountRowId).Run();
  std::vector<StoredStatistic> rows;
  for (int row = 0; row < query.Rows(); ++row) rows.push_back(ReadStatistic(query, row));
  return rows;
}

std::optional<StoredStatistic> PostgresStorage::GetStatistic(int64_t accountRowId, const std::string& name) {
  auto read = [&](const char* sql) -> std::optional<StoredStatistic> {
    Query query(*this, sql);
    query.Bind(accountRowId).Bind(name).Run();
    if (query.Rows() == 0) return std::nullopt;
    return ReadStatistic(query, 0);
  };
  if (!Writing()) {
    return read(
        "SELECT account_id, name, value, version, reached_seq FROM statistics WHERE account_id = $1 AND name "
        "= $2");
  }
  // Read for a write, the row stays locked until the transaction ends, so another node adding to
  // the same sum waits for this one and then reads its result instead of overwriting it.
  const char* locked =
      "SELECT account_id, name, value, version, reached_seq FROM statistics WHERE account_id = $1 AND name = "
      "$2 "
      "FOR NO KEY UPDATE";
  if (auto row = read(locked)) return row;
  // No row yet: whoever creates it first holds the player's account row, and a second creator
  // reads again once it has the account (a new statement sees what the first committed). NO KEY
  // UPDATE does not conflict with the key-share locks that references take.
  Query(*this, "SELECT 1 FROM accounts WHERE id = $1 FOR NO KEY UPDATE").Bind(accountRowId).Run();
  return read(locked);
}

// Stores reachedSeq as given, unlike PutStatisticReachedNow, which draws a new one.
void PostgresStorage::PutStatistic(const StoredStatistic& s) {
  Query(*this,
        "INSERT INTO statistics(account_id, name, value, version, reached_seq) VALUES($1, $2, $3, $4, $5) "
        "ON CONFLICT(account_id, name) DO UPDATE SET value = excluded.value, version = excluded.version, "
        "reached_seq = excluded.reached_seq")
      .Bind(s.accountRowId)
      .Bind(s.name)
      .Bind(s.value)
      .Bind(s.version)
      .Bind(s.reachedSeq)
      .Run();
}

int64_t PostgresStorage::PutStatisticReachedNow(StoredStatistic s) {
  // The sequence is drawn inside the statement: one round trip instead of two.
  Query query(
      *this,
      "INSERT INTO statistics(account_id, name, value, version, reached_seq) "
      "VALUES($1, $2, $3, $4, nextval('cloud_sequence')) "
      "ON CONFLICT(account_id, name) DO UPDATE SET value = excluded.value, version = excluded.version, "
      "reached_seq = excluded.reached_seq RETURNING reached_seq");
  query.Bind(s.accountRowId).Bind(s.name).Bind(s.value).Bind(s.version).Run();
  if (query.Rows() == 0) throw StorageError(StorageError::Kind::Failed, "statistic upsert returned nothing");
  return query.Int(0, 0);
}

StatisticPost::Result PostgresStorage::PostStatistics(const StatisticPost& post) {
  if (transactionDepth_ > 0) {
    throw StorageError(StorageError::Kind::Failed, "PostgreSQL: a one-step post inside a transaction");
  }
  // Array literals from numbers and from the names of the cloud's own statistics (never a
  // player's text: the core has checked every name against its definitions).
  std::string names = "{", values = "{", summing = "{", versions = "{";
  for (size_t i = 0; i < post.changes.size(); ++i) {
    const auto& change = post.changes[i];
    const char* comma = i ? "," : "";
    names += comma + ("\"" + change.name + "\"");
    values += comma + std::to_string(change.value);
    summing += comma + std::string(change.summing ? "t" : "f");
    versions += comma + std::to_string(change.version);
  }
  names += "}";
  values += "}";
  summing += "}";
  versions += "}";
  Query query(
      *this,
      "SELECT outcome, name, value, version, reached_seq, kept_hash, kept_status, kept_body "
      "FROM cloud_post_statistics($1::bigint, $2::text[], $3::bigint[], $4::boolean[], $5::integer[], "
      "$6::text, $7::integer, $8::bigint, $9::bigint, $10::bigint, $11::text, $12::text, $13::bigint, "
      "$14::integer, $15::bytea)");
  query.Once()
      .Bind(post.accountRowId)
      .BindText(names)
      .BindText(values)
      .BindText(summing)
      .BindText(versions)
      .Bind(post.windowName)
      .Bind(post.window)
      .Bind(post.windowPoints)
      .Bind(post.windowCap)
      .Bind(post.maxValue)
      .Bind(post.key)
      .Bind(post.requestHash)
      .Bind(post.keyExpiresUnixSeconds)
      .Bind(post.answerStatus)
      .Bind(post.answerBody);
  StatisticPost::Result result;
  try {
    query.Run();
  } catch (const StorageError&) {
    if (lastErrorState_ == "BG001" || lastErrorState_ == "BG002") {
      result.outcome = StatisticPost::Result::Outcome::Refused;
      return result;
    }
    throw;
  }
  bool done = false;
  for (int row = 0; row < query.Rows(); ++row) {
    std::string outcome = query.Text(row, 0);
    if (outcome == "replayed") {
      result.outcome = StatisticPost::Result::Outcome::Replayed;
      result.kept =
          StoredRequest{query.Text(row, 5), static_cast<int>(query.Int(row, 6)), query.Text(row, 7)};
      return result;
    }
    if (outcome == "applied") {
      result.written.push_back(StoredStatistic{post.accountRowId, query.Text(row, 1), query.Int(row, 2),
                                               static_cast<int>(query.Int(row, 3)), query.Int(row, 4)});
    }
    if (outcome == "done") done = true;
  }
  if (!done)
    throw StorageError(StorageError::Kind::Failed, "PostgreSQL: the statistics post answered nothing");
  result.outcome = StatisticPost::Result::Outcome::Applied;
  return result;
}

void PostgresStorage::ScanBoard(const std::string& name, int version,
                                const std::function<void(int64_t, int64_t, int64_t)>& visit) {
  Query query(*this,
              "SELECT account_id, value, reached_seq FROM statistics WHERE name = $1 AND version = $2");
  query.Bind(name).Bind(version).Run();
  for (int row = 0; row < query.Rows(); ++row) visit(query.Int(row, 0), query.Int(row, 1), query.Int(row, 2));
}

namespace {
// Expects instance_id, account_id, item_id, annotation, remaining_uses, in that order.
template <class Q>
StoredItem ReadItem(const Q& query, int row) {
  return StoredItem{query.Text(row, 0), query.Int(row, 1), query.Text(row, 2), query.Text(row, 3),
                    static_cast<int>(query.Int(row, 4))};
}
}  // namespace

// Oldest item first: the id is given at the first insert and PutItem does not change it.
std::vector<StoredItem> PostgresStorage::GetItems(int64_t accountRowId) {
  Query query(*this,
              "SELECT instance_id, account_id, item_id, annotation, remaining_uses FROM inventory "
              "WHERE account_id = $1 ORDER BY id");
  query.Bind(accountRowId).Run();
  std::vector<StoredItem> items;
  for (int row = 0; row < query.Rows(); ++row) items.push_back(ReadItem(query, row));
  return items;
}

std::optional<StoredItem> PostgresStorage::FindItem(const std::string& itemInstanceId) {
  // Read for a write, the item stays locked until the transaction ends: two nodes consuming the
  // last use of one item take turns, and the second finds it gone.
  Query query(*this, Writing() ? "SELECT instance_id, account_id, item_id, annotation, remaining_uses "
                                 "FROM inventory WHERE instance_id = $1 FOR UPDATE"
                               : "SELECT instance_id, account_id, item_id, annotation, remaining_uses "
                                 "FROM inventory WHERE instance_id = $1");
  query.Bind(itemInstanceId).Run();
  if (query.Rows() == 0) return std::nullopt;
  return ReadItem(query, 0);
}

void PostgresStorage::PutItem(const StoredItem& item) {
  Query(*this,
        "INSERT INTO inventory(instance_id, account_id, item_id, annotation, remaining_uses) "
        "VALUES($1, $2, $3, $4, $5) ON CONFLICT(instance_id) DO UPDATE SET "
        "item_id = excluded.item_id, annotation = excluded.annotation, remaining_uses = "
        "excluded.remaining_uses")
      .Bind(item.itemInstanceId)
      .Bind(item.accountRowId)
      .Bind(item.itemId)
      .Bind(item.annotation)
      .Bind(item.remainingUses)
      .Run();
}

// Deleting an item that is already gone is not an error.
void PostgresStorage::DeleteItem(const std::string& itemInstanceId) {
  Query(*this, "DELETE FROM inventory WHERE instance_id = $1").Bind(itemInstanceId).Run();
}

std::optional<int64_t> PostgresStorage::FindReferrer(int64_t refereeRowId) {
  Query query(*this, "SELECT referrer_id FROM referrals WHERE referee_id = $1");
  query.Bind(refereeRowId).Run();
  if (query.Rows() == 0) return std::nullopt;
  return query.Int(0, 0);
}

bool PostgresStorage::PutReferral(int64_t refereeRowId, int64_t referrerRowId, int64_t unixSeconds) {
  // A redemption racing this one waits on the key until this transaction ends, then does nothing.
  Query query(*this,
              "INSERT INTO referrals(referee_id, referrer_id, redeemed_at) VALUES($1, $2, $3) "
              "ON CONFLICT(referee_id) DO NOTHING RETURNING referee_id");
  query.Bind(refereeRowId).Bind(referrerRowId).Bind(unixSeconds).Run();
  return query.Rows() > 0;
}

std::optional<StoredRequest> PostgresStorage::ClaimRequest(const std::string& key,
                                                           const std::string& requestHash,
                                                           int64_t expiresUnixSeconds) {
  // A copy of the write running on another node holds the key until its transaction ends: the
  // insert waits for it, then finds its answer (committed) or takes the key (rolled back).
  for (int attempt = 0; attempt < 3; ++attempt) {
    Query claim(
        *this,
        "INSERT INTO requests(key, request_hash, status, body, expires_at) VALUES($1, $2, 0, ''::bytea, $3) "
        "ON CONFLICT(key) DO NOTHING RETURNING 1");
    claim.Bind(key).Bind(requestHash).Bind(expiresUnixSeconds).Run();
    if (claim.Rows() > 0) return std::nullopt;
    Query kept(*this, "SELECT request_hash, status, body FROM requests WHERE key = $1");
    kept.Bind(key).Run();
    if (kept.Rows() > 0)
      return StoredRequest{kept.Text(0, 0), static_cast<int>(kept.Int(0, 1)), kept.Text(0, 2)};
    // Expired and cleared in between: claim again.
  }
  throw StorageError(StorageError::Kind::Busy, "PostgreSQL: an idempotency key could not be claimed");
}

void PostgresStorage::KeepAnswer(const std::string& key, int status, const std::string& body) {
  Query(*this, "UPDATE requests SET status = $2, body = $3 WHERE key = $1")
      .Bind(key)
      .Bind(status)
      .Bind(body)
      .Run();
}

void PostgresStorage::DeleteRequestsExpiredBefore(int64_t unixSeconds, int limit) {
  Query(*this,
        "DELETE FROM requests WHERE key IN (SELECT key FROM requests WHERE expires_at < $1 "
        "ORDER BY expires_at LIMIT $2 FOR UPDATE SKIP LOCKED)")
      .Bind(unixSeconds)
      .Bind(limit)
      .Run();
}

// nullopt means the key was never stored, which differs from a stored empty value.
std::optional<std::string> PostgresStorage::GetSetting(const std::string& key) {
  Query query(*this, "SELECT value FROM settings WHERE key = $1");
  query.Bind(key).Run();
  if (query.Rows() == 0) return std::nullopt;
  return query.Text(0, 0);
}

void PostgresStorage::PutSetting(const std::string& key, const std::string& value) {
  Query(
      *this,
      "INSERT INTO settings(key, value) VALUES($1, $2) ON CONFLICT(key) DO UPDATE SET value = excluded.value")
      .Bind(key)
      .Bind(value)
      .Run();
}

std::optional<StoredLiveRound> PostgresStorage::GetLatestLiveRound(const std::string& roomId) {
  Query query(*this,
              "SELECT round_no, revision, state FROM live_rounds WHERE room_id = $1 "
              "ORDER BY round_no DESC LIMIT 1");
  query.Bind(roomId).Run();
  if (query.Rows() == 0) return std::nullopt;
  return StoredLiveRound{roomId, query.Int(0, 0), query.Int(0, 1), query.Text(0, 2)};
}

bool PostgresStorage::PutLiveRound(const StoredLiveRound& round) {
  if (round.revision <= 1) {
    Query insert(*this,
                 "INSERT INTO live_rounds(room_id, round_no, revision, state) VALUES($1, $2, 1, $3) "
                 "ON CONFLICT(room_id, round_no) DO NOTHING RETURNING 1");
    insert.Bind(round.roomId).Bind(round.roundNo).Bind(round.state).Run();
    return insert.Rows() > 0;
  }
  // A save racing this one on another node waits for the row, then finds the revision moved on.
  Query update(*this,
               "UPDATE live_rounds SET revision = $3, state = $4 "
               "WHERE room_id = $1 AND round_no = $2 AND revision = $3 - 1 RETURNING 1");
  update.Bind(round.roomId).Bind(round.roundNo).Bind(round.revision).Bind(round.state).Run();
  return update.Rows() > 0;
}

bool PostgresStorage::PutLiveReward(const StoredLiveReward& reward) {
  Query insert(*this,
               "INSERT INTO live_rewards(room_id, round_no, account_id, card, points, tickets, gems, "
               "granted_at) VALUES($1, $2, $3, $4, $5, $6, $7, $8) "
               "ON CONFLICT(room_id, round_no, account_id, card) DO NOTHING RETURNING 1");
  insert.Bind(reward.roomId)
      .Bind(reward.roundNo)
      .Bind(reward.accountRowId)
      .Bind(static_cast<int64_t>(reward.card))
      .Bind(reward.points)
      .Bind(static_cast<int64_t>(reward.tickets))
      .Bind(static_cast<int64_t>(reward.gems))
      .Bind(reward.grantedUnixSeconds)
      .Run();
  return insert.Rows() > 0;
}

std::vector<StoredLiveReward> PostgresStorage::GetLiveRewards(const std::string& roomId, int64_t roundNo) {
  Query query(*this,
              "SELECT account_id, card, points, tickets, gems, granted_at FROM live_rewards "
              "WHERE room_id = $1 AND round_no = $2 ORDER BY account_id, card");
  query.Bind(roomId).Bind(roundNo).Run();
  std::vector<StoredLiveReward> rewards;
  for (int row = 0; row < query.Rows(); ++row) {
    rewards.push_back(StoredLiveReward{
        roomId, roundNo, query.Int(row, 0), static_cast<int>(query.Int(row, 1)), query.Int(row, 2),
        static_cast<int>(query.Int(row, 3)), static_cast<int>(query.Int(row, 4)), query.Int(row, 5)});
  }
  return rewards;
}

std::vector<StoredLiveRound> PostgresStorage::ListLiveRounds() {
  Query query(*this,
              "SELECT DISTINCT ON (room_id) room_id, round_no, revision, state FROM live_rounds "
              "ORDER BY room_id, round_no DESC");
  query.Run();
  std::vector<StoredLiveRound> rounds;
  for (int row = 0; row < query.Rows(); ++row)
    rounds.push_back(
        StoredLiveRound{query.Text(row, 0), query.Int(row, 1), query.Int(row, 2), query.Text(row, 3)});
  return rounds;
}

}  // namespace cloud
