#include "game/live/LiveClient.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cloud/client/Client.h"
#include "cloud/live/LiveMessageCodec.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "engine/core/RealTimeLinks.h"
#include "engine/core/Time.h"
#include "engine/io/WebSocket.h"
#include "game/backend/CloudService.h"
#include "game/live/LiveRound.h"

namespace game {

namespace {

constexpr const char* kProtocol = "bingo-live.1";
constexpr const char* kTicketPrefix = "ticket.";
// Waits before each new attempt after a lost connection: doubled each time, up to the last.
constexpr double kFirstRetrySeconds = 0.5;
constexpr double kLongestRetrySeconds = 8;

std::unique_ptr<LiveClient> g_client;

}  // namespace

struct LiveClient::Impl {
  State state = State::Idle;
  Listener* listener = nullptr;
  std::optional<cloud::RoundStartMessage> round;
  std::optional<cloud::RoundEndMessage> roundEnd;

  std::string room;
  int cards = 1;
  bool wanted = false;  // between Join and Leave (or a refusal)
  std::unique_ptr<engine::WebSocket> socket;
  bool socketOpen = false;
  bool refused = false;                     // the cloud said no at the upgrade: no point in trying again
  std::vector<cloud::ClaimMessage> claims;  // made while the connection was down

  // The player's requests about their own part of the round, kept until the cloud answers (or
  // the round ends): one of each at a time. `...Sent`: it went on the connection now open;
  // otherwise it waits for the rejoin.
  std::optional<int64_t> purchase;  // the round of a purchase of extra balls
  bool purchaseSent = false;
  std::optional<cloud::PowerUpMessage> powerUp;
  bool powerUpSent = false;
  std::optional<int64_t> decline;  // the round whose extra balls the player declined
  bool declineSent = false;

  int attempts = 0;  // failed connections since the last round message
  bool retrying = false;
  double retryAt = 0;
  // Goes with the client: a retry posted for a later frame checks it first.
  std::shared_ptr<bool> life = std::make_shared<bool>(true);

  // A headless run keeps its clock with real time while the player is in a live room, also
  // between two connections (the back-off is real time too).
  bool linked = false;
  uint64_t linkToken = 0;

  ~Impl() {
    socket.reset();
    Unlink();
  }

  void Link() {
    if (linked) return;
    linked = true;
    linkToken = engine::RealTimeLinks::Begin();
  }
  void Unlink() {
    if (!linked) return;
    linked = false;
    engine::RealTimeLinks::End(linkToken);
  }

  void SetState(State s) {
    if (state == s) return;
    state = s;
    if (listener) listener->OnLiveState(s);
  }

  void Fail(const std::string& why) {
    engine::Debug::LogWarning("LiveClient: " + why);
    wanted = false;
    retrying = false;
    socket.reset();
    socketOpen = false;
    claims.clear();
    ForgetRequests();
    Unlink();
    SetState(State::Failed);
  }

  void Connect() {
    retrying = false;
    cloud::Client* client = CloudService::Get();
    std::optional<cloud::LiveAddress> address = client ? client->LiveRooms() : std::nullopt;
    if (!address) return Fail("no live rooms: the game is not logged in to a served cloud");
    if (!engine::WebSocket::Supported()) return Fail("no live rooms: this build has no WebSocket");
    engine::WebSocket::Options options;
    options.subprotocols = {kProtocol, kTicketPrefix + address->ticket};
    options.caFile = address->caFile;
    options.maxMessageBytes = cloud::LiveMessageCodec::kMaxBytes;
    engine::WebSocket::Events events;
    events.onOpen = [this](const std::string& protocol) { OnOpen(protocol); };
    events.onMessage = [this](const std::string& text) { OnText(text); };
    events.onError = [this](const engine::WebSocket::Failure& failure) { OnFailure(failure); };
    events.onClosed = [this](int code, const std::string& reason) { OnClosed(code, reason); };
    // The address carries no secret; the ticket travels only among the subprotocols.
    engine::Debug::Log("LiveClient: connecting to " + address->url);
    Link();
    refused = false;
    socketOpen = false;
    if (state != State::Reconnecting) SetState(State::Connecting);
    socket = engine::WebSocket::Open(address->url, std::move(options), std::move(events));
  }

  void Send(const cloud::LiveMessage& message) {
    if (socket && socketOpen) socket->Send(cloud::LiveMessageCodec::Encode(message));
  }

  bool CanSend() const { return socket && socketOpen && state == State::Open; }

  // The connection went: what was sent on it may never have reached the cloud, or its answer
  // may be lost. A purchase and a decline are asked again after the rejoin (the cloud tells the
  // truth about both then); a power-up is given up, as the cloud may have used it.
  void ConnectionGone() {
    purchaseSent = false;
    declineSent = false;
    if (powerUp && powerUpSent) PowerUpLost();
  }

  void PowerUpLost() {
    cloud::PowerUpResultMessage lost;
    lost.round = powerUp->round;
    lost.kind = powerUp->kind;
    lost.accepted = false;
    lost.reason = "ConnectionLost";
    powerUp.reset();
    powerUpSent = false;
    engine::Debug::Log("LiveClient: the answer to a power-up was lost with the connection");
    if (listener) listener->OnPowerUpResult(lost);
  }

  void ForgetRequests(bool tell = true) {
    if (tell && powerUp && powerUpSent) PowerUpLost();
    purchase.reset();
    powerUp.reset();
    decline.reset();
    purchaseSent = powerUpSent = declineSent = false;
  }

  // After a (re)join: the requests still waiting go if they still mean something in the round
  // the cloud handed back.
  void SendWaitingRequests(const cloud::RoundStartMessage& m) {
    if (purchase && !purchaseSent) {
      const int calls = static_cast<int>(m.calls.size());
      const bool open = m.round == *purchase && m.calling && calls >= LiveRound::kSharedCalls &&
                        (calls - LiveRound::kSharedCalls) % LiveRound::kBallsPerPurchase == 0;
      if (open) {
        Send(cloud::ExtraBallsMessage{*purchase});
        purchaseSent = true;
      } else {
        // Another round, or balls of a purchase already coming: the cloud took it.
        purchase.reset();
      }
    }
    if (decline && !declineSent) {
      if (m.round == *decline && m.calling) {
        Send(cloud::DeclineExtraBallsMessage{*decline});
        declineSent = true;
      } else {
        decline.reset();
      }
    }
    if (powerUp && !powerUpSent) {
      if (m.round == powerUp->round && m.calling) {
        Send(*powerUp);
        powerUpSent = true;
      } else {
        powerUpSent = true;  // told as lost: it never went
        PowerUpLost();
      }
    }
  }

  void SendJoin() {
    engine::Debug::Log("LiveClient: joining room " + room + " with " + std::to_string(cards) + " cards");
    Send(cloud::JoinMessage{room, cards});
  }

  void OnOpen(const std::string& protocol) {
    socketOpen = true;
    if (protocol != kProtocol)
      engine::Debug::LogWarning("LiveClient: the cloud did not answer the live protocol");
    SendJoin();
  }

  // The cloud's answer to the upgrade when it is final: no login it accepts (401, 403), no live
  // rooms there (404, or a cloud from before them: 405, 426), and other requests it will never
  // take. A busy or restarting node (408, 429, 5xx) is tried again.
  static bool Final(int status) { return status >= 400 && status < 500 && status != 408 && status != 429; }

  void OnFailure(const engine::WebSocket::Failure& failure) {
    if (Final(failure.httpStatus)) {
      refused = true;
      engine::Debug::LogWarning("LiveClient: the cloud refused the live connection (HTTP " +
                                std::to_string(failure.httpStatus) + ")");
    } else {
      engine::Debug::LogWarning("LiveClient: " + failure.message);
    }
  }

  void OnClosed(int code, const std::string& reason) {
    // This runs inside the connection's own event; it may go now.
    socket.reset();
    socketOpen = false;
    ConnectionGone();
    if (refused) {
      return Fail(std::string("no live rooms for this player") +
                  (code == engine::WebSocket::kAbnormalClosure ? "" : " (" + std::to_string(code) + ")"));
    }
    if (!wanted) return;
    const double wait =
        std::min(kLongestRetrySeconds, kFirstRetrySeconds * std::pow(2.0, std::min(attempts, 8)));
    ++attempts;
    engine::Debug::Log("LiveClient: the live connection closed (" + std::to_string(code) +
                       (reason.empty() ? "" : " " + reason) + "); trying again in " + Seconds(wait) + " s");
    SetState(State::Reconnecting);
    RetryAfter(wait);
  }

  static std::string Seconds(double s) {
    std::string text = std::to_string(s);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  }

  // The wait runs on the engine's real clock, checked once a frame from the main thread's queue
  // (the same in the browser, which has no threads to sleep on).
  void RetryAfter(double seconds) {
    retrying = true;
    retryAt = engine::Time::unscaledTime + seconds;
    PostRetryCheck();
  }

  void PostRetryCheck() {
    engine::MainThread::Post([this, life = std::weak_ptr<bool>(life)] {
      if (life.expired() || !retrying) return;
      if (engine::Time::unscaledTime + 1e-9 >= retryAt) {
        if (wanted) Connect();
        return;
      }
      PostRetryCheck();
    });
  }

  void OnText(const std::string& text) {
    auto decoded = cloud::LiveMessageCodec::Decode(text);
    if (!decoded.message) {
      engine::Debug::LogWarning("LiveClient: ignored a message from the cloud: " + decoded.error);
      return;
    }
    std::visit([this](const auto& m) { On(m); }, *decoded.message);
  }

  void On(const cloud::RoundStartMessage& m) {
    if (m.room != room) return;
    if (roundEnd && roundEnd->round != m.round) roundEnd.reset();
    round = m;
    attempts = 0;
    if (state != State::Open)
      engine::Debug::Log("LiveClient: in room " + room + ", round " + std::to_string(m.round));
    SetState(State::Open);
    if (listener) listener->OnRoundStart(*round);
    // Claims made while the connection was down go now, if their round is still this one.
    std::vector<cloud::ClaimMessage> waiting;
    waiting.swap(claims);
    for (const auto& claim : waiting)
      if (claim.round == m.round) Send(claim);
    SendWaitingRequests(m);
  }

  void On(const cloud::CallMessage& m) {
    if (!round || m.round != round->round) return;
    const int known = static_cast<int>(round->calls.size());
    if (m.index <= known) return;  // already had it (a catch-up brought it first)
    if (m.index > known + 1) {
      // A call went missing: the round as the cloud has it brings every call so far.
      engine::Debug::LogWarning("LiveClient: call " + std::to_string(m.index) + " came after call " +
                                std::to_string(known) + "; asking for the round again");
      SendJoin();
      return;
    }
    round->calls.push_back(m.number);
    if (listener) listener->OnCall(m);
  }

  void On(const cloud::ClaimResultMessage& m) {
    if (listener) listener->OnClaimResult(m);
  }

  void On(const cloud::StandingsMessage& m) {
    if (!round || m.round != round->round) return;
    round->standings = m.entries;
    round->players = m.players;
    round->size = m.size;
    round->bingosLeft = m.bingosLeft;
    if (listener) listener->OnStandings(m);
  }

  void On(const cloud::RoundEndMessage& m) {
    if (!round || m.round != round->round) return;
    // A player whose part ended first has had their own round end; the room's for the same
    // round comes later and is not theirs any more.
    if (roundEnd && roundEnd->round == m.round) return;
    round->calling = false;
    if (purchase == m.round) purchase.reset();
    if (decline == m.round) decline.reset();
    if (powerUp && powerUp->round == m.round) powerUp.reset();
    roundEnd = m;
    if (listener) listener->OnRoundEnd(m);
  }

  // The player's own messages never come back from the cloud.
  void On(const cloud::JoinMessage&) {}
  void On(const cloud::ClaimMessage&) {}
  void On(const cloud::ExtraBallsMessage&) {}
  void On(const cloud::DeclineExtraBallsMessage&) {}
  void On(const cloud::PowerUpMessage&) {}

  void On(const cloud::ExtraBallsResultMessage& m) {
    if (purchase == m.round) {
      purchase.reset();
      purchaseSent = false;
    }
    if (listener) listener->OnExtraBallsResult(m);
  }

  void On(const cloud::PowerUpResultMessage& m) {
    if (powerUp && powerUp->round == m.round) {
      powerUp.reset();
      powerUpSent = false;
    }
    if (listener) listener->OnPowerUpResult(m);
  }
};

LiveClient::LiveClient() : impl_(std::make_unique<Impl>()) {}

LiveClient::~LiveClient() = default;

bool LiveClient::Available() {
  cloud::Client* client = CloudService::Get();
  return client && engine::WebSocket::Supported() && client->LiveRooms().has_value();
}

LiveClient& LiveClient::Get() {
  if (!g_client) {
    g_client.reset(new LiveClient());
    // Its events come through the running engine's frames: it goes when that engine does.
    if (auto* engine = engine::Engine::Current()) engine->OnShutdown([] { ResetStatics(); });
  }
  return *g_client;
}

void LiveClient::Join(const std::string& roomId, int cards) {
  Impl& s = *impl_;
  if (roomId != s.room) {
    // Another room: the seat in the old one goes with its connection.
    s.socket.reset();
    s.socketOpen = false;
    s.round.reset();
    s.roundEnd.reset();
    s.claims.clear();
    s.ForgetRequests();
  }
  s.room = roomId;
  s.cards = cards;
  s.wanted = true;
  if (s.socket) {
    // Open: asks again at once; still opening: the join goes once it is open.
    if (s.socketOpen) s.SendJoin();
    return;
  }
  s.attempts = 0;
  s.Connect();
}

void LiveClient::Claim(int64_t round, int card, int pattern, bool instant) {
  Impl& s = *impl_;
  if (!s.wanted) return;
  cloud::ClaimMessage claim{round, card, pattern, instant};
  if (s.CanSend())
    s.Send(claim);
  else
    s.claims.push_back(claim);
}

void LiveClient::BuyExtraBalls(int64_t round) {
  Impl& s = *impl_;
  if (!s.wanted || (s.purchase == round)) return;  // one purchase at a time
  s.purchase = round;
  s.purchaseSent = s.CanSend();
  if (s.purchaseSent) s.Send(cloud::ExtraBallsMessage{round});
}

void LiveClient::DeclineExtraBalls(int64_t round) {
  Impl& s = *impl_;
  if (!s.wanted || s.decline == round) return;
  s.decline = round;
  s.declineSent = s.CanSend();
  if (s.declineSent) s.Send(cloud::DeclineExtraBallsMessage{round});
}

void LiveClient::UsePowerUp(int64_t round, cloud::PowerUpMessage::Kind kind) {
  Impl& s = *impl_;
  if (!s.wanted || s.powerUp) return;  // the bar waits for the answer to the one before
  s.powerUp = cloud::PowerUpMessage{round, kind};
  s.powerUpSent = s.CanSend();
  if (s.powerUpSent) s.Send(*s.powerUp);
}

void LiveClient::Leave() {
  Impl& s = *impl_;
  if (s.wanted || s.socket) engine::Debug::Log("LiveClient: leaving room " + s.room);
  s.wanted = false;
  s.retrying = false;
  s.claims.clear();
  s.ForgetRequests(false);  // the player left: no answer is theirs any more
  if (s.socket) s.socket->Close();
  // Destroying it after the close was asked for: the close goes out, nothing more is heard.
  s.socket.reset();
  s.socketOpen = false;
  s.Unlink();
  s.SetState(State::Idle);
}

LiveClient::State LiveClient::state() const { return impl_->state; }

void LiveClient::SetListener(Listener* listener) { impl_->listener = listener; }

const std::optional<cloud::RoundStartMessage>& LiveClient::Round() const { return impl_->round; }

const std::optional<cloud::RoundEndMessage>& LiveClient::RoundEnd() const { return impl_->roundEnd; }

const std::string& LiveClient::room() const { return impl_->room; }

void LiveClient::ResetStatics() { g_client.reset(); }

}  // namespace game
