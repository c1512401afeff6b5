/*
 * Runs the cloud service on one worker thread and brings its answers back to the main thread. Each
 * public call wraps its arguments in a job, which Enqueue queues and Run executes against the
 * service; the job returns a closure holding the outcome, and that closure calls the caller's
 * callbacks. The closure travels either through a slot that an already posted main-thread task
 * waits for, or by a post once it is ready. The session is shared by pointer with these closures:
 * logins fill it, and an expired session or ForgetLogin clears it.
 */
#include "cloud/client/InProcessClient.h"

#include <filesystem>

#include "cloud/client/EngineCloudLog.h"
#include "cloud/core/CloudService.h"
#include "cloud/storage/SqliteStorage.h"
#include "cloud/storage/StorageError.h"
#include "engine/core/BackgroundWork.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "engine/platform/Platform.h"

namespace cloud {

std::unique_ptr<Client> Client::CreateInProcess(std::string databasePath, CloudSettings settings,
                                                std::function<int64_t()> nowUnixMicros) {
  // Comes before the client is made, because the constructor starts the worker at once and the
  // worker may log.
  EngineCloudLog::Connect();
  return std::make_unique<InProcessClient>(std::move(databasePath), std::move(settings),
                                           std::move(nowUnixMicros));
}

InProcessClient::InProcessClient(std::string databasePath, CloudSettings settings,
                                 std::function<int64_t()> nowUnixMicros) {
  engine::Engine* running = engine::Engine::Current();
  // Decided once for the client's whole life; with no engine running, answers are posted when they
  // are ready.
  answersOnNextFrame_ = running && running->platform().IsHeadless();
  // Started last: the worker uses the queue, its mutex and the stop flag from its first moments.
  worker_ = std::thread(&InProcessClient::Run, this, std::move(databasePath), std::move(settings),
                        std::move(nowUnixMicros));
}

InProcessClient::~InProcessClient() {
  {
    std::lock_guard lock(queueMutex_);
    // Set under the lock, so the worker cannot check the flag, miss the change and then sleep
    // through the notify.
    stopping_ = true;
  }
  queueChanged_.notify_all();
  worker_.join();
}

void InProcessClient::Run(std::string databasePath, CloudSettings settings,
                          std::function<int64_t()> nowUnixMicros) {
  // Opening (and migrating) happens here, off the main thread: a slow disk never holds a frame.
  std::unique_ptr<SqliteStorage> storage;
  // The service is built on *storage, so it is declared after it and also goes first if the
  // function is left early.
  std::unique_ptr<CloudService> service;
  CloudError unavailable;
  try {
    // A first start may find no data folder yet.
    std::error_code ignored;
    auto folder = std::filesystem::path(databasePath).parent_path();
    // A bare file name has an empty parent and needs no folder. A failure to create one does not
    // throw, so opening the database is still tried.
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    SqliteStorage::Options options;
    // Read before settings is moved into the service two steps below.
    options.integrityCheck = settings.integrityCheckOnOpen;
    storage = SqliteStorage::Open(databasePath, options);
    service = std::make_unique<CloudService>(*storage, std::move(settings), std::move(nowUnixMicros));
    service->PrepareBoards();
  } catch (const std::exception& error) {
    unavailable =
        CloudError{503, "StorageUnavailable", std::string("The cloud is not available: ") + error.what(), {}};
    engine::Debug::LogError("cloud: not available, playing offline: " + std::string(error.what()));
  }
  for (;;) {
    Queued next;
    {
      std::unique_lock lock(queueMutex_);
      queueChanged_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) break;  // stopping, and every call made has been answered
      next = std::move(queue_.front());
      queue_.pop_front();
    }
    // Runs without the queue lock, so the main thread can add calls while a slow one is in
    // progress. The caller's callbacks are not called here, only packed into the returned closure.
    std::function<void()> answer = next.job(service.get(), unavailable);
    if (next.slot) {
      {
        std::lock_guard lock(next.slot->mutex);
        next.slot->answer = std::move(answer);
        // Set together with the answer under the slot's lock, so the waiting main thread never
        // sees ready without its answer.
        next.slot->ready = true;
      }
      next.slot->filled.notify_all();
    } else {
      engine::MainThread::Post(std::move(answer));
    }
    // Matches the Begin in Enqueue. Ending only after the handover means the work still counts as
    // pending while its answer is on its way.
    engine::BackgroundWork::End();  // the job has handed over its answer
  }
  // Both are released on the worker, the service before the storage it uses, and so before the
  // destructor's join returns.
  service.reset();
  storage.reset();
}

void InProcessClient::Enqueue(Job job) {
  // Counted before the job is queued; otherwise a fast worker could reach End first.
  engine::BackgroundWork::Begin();
  std::shared_ptr<Slot> slot;
  if (answersOnNextFrame_) {
    // Posted now, from the caller's frame: it runs at the start of the next one, in call order.
    slot = std::make_shared<Slot>();
    // The task holds the slot by shared pointer and touches nothing of the client, so it can still
    // run after the client is gone.
    engine::MainThread::Post([slot] {
      std::function<void()> answer;
      {
        std::unique_lock lock(slot->mutex);
        slot->filled.wait(lock, [&] { return slot->ready; });
        // Moved out so that the callback runs without the slot's lock.
        answer = std::move(slot->answer);
      }
      if (answer) answer();
    });
  }
  {
    std::lock_guard lock(queueMutex_);
    // Calls made one after another on a thread keep their order here, and the single worker takes
    // them from the front. With calls A, B and C in one frame, B's task waits only for B, which
    // cannot finish before A.
    queue_.push_back({std::move(job), std::move(slot)});
  }
  // One notify is enough, since the worker is the only thread that waits on this.
  queueChanged_.notify_one();
}

std::string InProcessClient::Ticket() const {
  // Returns a copy, so the lock is not held while the caller uses the ticket.
  std::lock_guard lock(session_->mutex);
  return session_->ticket;
}

template <class T, class Operation>
void InProcessClient::Call(Operation operation, Answer<T> onSuccess, Failed onError) {
  // The ticket is taken now, on the caller's thread, so the call carries the session it was made in.
  Enqueue([session = session_, ticket = Ticket(), operation = std::move(operation),
           onSuccess = std::move(onSuccess),
           onError = std::move(onError)](CloudService* service, const CloudError& unavailable) mutable {
    // The decltype is never evaluated, so it only names the outcome type and a null service is not
    // dereferenced; the outcome then carries the unavailable error.
    auto outcome = service ? operation(*service, ticket) : decltype(operation(*service, ticket))(unavailable);
    return std::function<void()>([session, ticket, outcome = std::move(outcome),
                                  onSuccess = std::move(onSuccess), onError = std::move(onError)] {
      if (outcome.ok()) {
        if (onSuccess) onSuccess(outcome.value());
        return;
      }
      if (outcome.error().code == "SessionExpired") {
        // The lock ends with this block, before onError runs: the callback may call IsLoggedIn or
        // log in again, which takes the same mutex, and it already finds the session cleared.
        std::lock_guard lock(session->mutex);
        // A newer login may have replaced the ticket meanwhile; that one stays.
        if (session->ticket == ticket) {
          session->ticket.clear();
          session->playerId.clear();
        }
      }
      if (onError) onError(outcome.error());
    });
  });
}

template <class Operation>
void InProcessClient::Login(Operation operation, Answer<LoginResult> onSuccess, Failed onError) {
  // Unlike Call, this carries no ticket, as a login does not depend on an earlier session.
  Enqueue([session = session_, operation = std::move(operation), onSuccess = std::move(onSuccess),
           onError = std::move(onError)](CloudService* service, const CloudError& unavailable) mutable {
    Outcome<LoginGrant> outcome = service ? operation(*service) : Outcome<LoginGrant>(unavailable);
    return std::function<void()>([session, outcome = std::move(outcome), onSuccess = std::move(onSuccess),
                                  onError = std::move(onError)] {
      // A failed login leaves the session as it was, so an earlier login stays in force.
      if (!outcome.ok()) {
        if (onError) onError(outcome.error());
        return;
      }
      {
        std::lock_guard lock(session->mutex);
        // Stored when the answer runs, before onSuccess, so calls made inside that callback carry
        // the new ticket. Calls made while the login was still pending took whatever ticket was
        // there at the time.
        session->ticket = outcome.value().sessionTicket;
        session->playerId = outcome.value().result.playerId;
      }
      if (onSuccess) onSuccess(outcome.value().result);
    });
  });
}

void InProcessClient::LoginWithDeviceId(const std::string& deviceId, bool createAccount,
                                        Answer<LoginResult> onSuccess, Failed onError) {
  // Captured by value, because the worker runs this after the caller's references may have gone.
  Login([deviceId, createAccount](CloudService& s) { return s.LoginWithDeviceId(deviceId, createAccount); },
        std::move(onSuccess), std::move(onError));
}

void InProcessClient::LoginWithFacebook(const std::string& accessToken, bool createAccount,
                                        Answer<LoginResult> onSuccess, Failed onError) {
  Login([accessToken,
         createAccount](CloudService& s) { return s.LoginWithFacebook(accessToken, createAccount); },
        std::move(onSuccess), std::move(onError));
}

void InProcessClient::LoginWithApple(const std::string& identityToken, bool createAccount,
                                     Answer<LoginResult> onSuccess, Failed onError) {
  Login([identityToken,
         createAccount](CloudService& s) { return s.LoginWithApple(identityToken, createAccount); },
        std::move(onSuccess), std::move(onError));
}

// Tells only whether a ticket is held. A session that has expired still counts as logged in until
// some call is answered with SessionExpired.
bool InProcessClient::IsLoggedIn() const { return !Ticket().empty(); }

std::string InProcessClient::PlayerId() const {
  std::lock_guard lock(session_->mutex);
  return session_->playerId;
}

void InProcessClient::ForgetLogin() {
  // Only local state changes and nothing is queued. Calls already made keep their own copy of the
  // ticket and still run with it.
  std::lock_guard lock(session_->mutex);
  session_->ticket.clear();
  session_->playerId.clear();
}

void InProcessClient::GetUserData(const std::string& playerId, Answer<std::vector<UserDataEntry>> onSuccess,
                                  Failed onError) {
  Call<std::vector<UserDataEntry>>(
      [playerId](CloudService& s, const std::string& ticket) { return s.GetUserData(ticket, playerId); },
      std::move(onSuccess), std::move(onError));
}

void InProcessClient::UpdateUserData(const std::vector<UserDataEntry>& data, Done onSuccess, Failed onError) {
  Call<Empty>([data](CloudService& s, const std::string& ticket) { return s.UpdateUserData(ticket, data); },
              [onSuccess = std::move(onSuccess)](const Empty&) {
                // Call checks its callback for null, but it sees this wrapper, which is always
                // set; an empty Done has to be caught here.
                if (onSuccess) onSuccess();
              },
              std::move(onError));
}

void InProcessClient::GetPlayerProfile(const std::string& playerId, Answer<PlayerProfile> onSuccess,
                                       Failed onError) {
  Call<PlayerProfile>(
      [playerId](CloudService& s, const std::string& ticket) { return s.GetPlayerProfile(ticket, playerId); },
      std::move(onSuccess), std::move(onError));
}

void InProcessClient::UpdateDisplayName(const std::string& displayName, Answer<std::string> onSuccess,
                                        Failed onError) {
  Call<std::string>(
      [displayName](CloudService& s, const std::string& ticket) {
        return s.UpdateDisplayName(ticket, displayName);
      },
      std::move(onSuccess), std::move(onError));
}

void InProcessClient::GetPlayerStatistics(Answer<std::vector<StatisticValue>> onSuccess, Failed onError) {
  Call<std::vector<StatisticValue>>(
      [](CloudService& s, const std::string& ticket) { return s.GetPlayerStatistics(ticket); },
      std::move(onSuccess), std::move(onError));
}

void InProcessClient::UpdatePlayerStatistics(const std::vector<StatisticUpdate>& updates, Done onSuccess,
                                             Failed onError) {
  Call<Empty>([updates](CloudService& s,
                        const std::string& ticket) { return s.UpdatePlayerStatistics(ticket, updates); },
              [onSuccess = std::move(onSuccess)](const Empty&) {
                if (onSuccess) onSuccess();
              },
              std::move(onError));
}

void InProcessClient::GetLeaderboard(const std::string& statisticName, int startPosition, int maxResultsCount,
                                     Answer<Leaderboard> onSuccess, Failed onError) {
  // Capturing with [=] copies the string itself, not the reference parameter, so the job owns its
  // arguments.
  Call<Leaderboard>(
      [=](CloudService& s, const std::string& ticket) {
        return s.GetLeaderboard(ticket, statisticName, startPosition, maxResultsCount);
      },
      std::move(onSuccess), std::move(onError));
}

void InProcessClient::GetLeaderboardAroundPlayer(const std::string& statisticName, int maxResultsCount,
                                                 Answer<Leaderboard> onSuccess, Failed onError) {
  Call<Leaderboard>(
      [=](CloudService& s, const std::string& ticket) {
        return s.GetLeaderboardAroundPlayer(ticket, statisticName, maxResultsCount);
      },
      std::move(onSuccess), std::move(onError));
}

void InProcessClient::GetUserInventory(Answer<std::vector<ItemInstance>> onSuccess, Failed onError) {
  Call<std::vector<ItemInstance>>(
      [](CloudService& s, const std::string& ticket) { return s.GetUserInventory(ticket); },
      std::move(onSuccess), std::move(onError));
}

void InProcessClient::ConsumeItem(const std::string& itemInstanceId, int consumeCount,
                                  Answer<ConsumeResult> onSuccess, Failed onError) {
  Call<ConsumeResult>(
      [=](CloudService& s, const std::string& ticket) {
        return s.ConsumeItem(ticket, itemInstanceId, consumeCount);
      },
      std::move(onSuccess), std::move(onError));
}

void InProcessClient::ExecuteFunction(const FunctionCall& call, Answer<FunctionResult> onSuccess,
                                      Failed onError) {
  // The whole call is copied into the job, so the caller may change or drop its own at once.
  Call<FunctionResult>(
      [call](CloudService& s, const std::string& ticket) { return s.ExecuteFunction(ticket, call); },
      std::move(onSuccess), std::move(onError));
}

void InProcessClient::IsReachable(std::function<void(bool)> onAnswer) {
  // Goes to Enqueue directly, since it needs no ticket and has no error path: a missing service is
  // itself the answer, false. It still takes its turn in the queue, so it is answered only after
  // the database opening and the earlier calls are done.
  Enqueue([onAnswer = std::move(onAnswer)](CloudService* service, const CloudError&) mutable {
    bool reachable = service != nullptr;
    return std::function<void()>([onAnswer = std::move(onAnswer), reachable] {
      if (onAnswer) onAnswer(reachable);
    });
  });
}

}  // namespace cloud
