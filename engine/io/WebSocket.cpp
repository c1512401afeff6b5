#include "engine/io/WebSocket.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <string_view>

#include "engine/core/BackgroundWork.h"
#include "engine/core/MainThread.h"
#include "engine/core/RealTimeLinks.h"
#ifndef __EMSCRIPTEN__
#include "engine/io/BeastWebSocket.h"
#endif

namespace engine {
namespace {

// Which connections may still be heard. A plain global, so that an event drained after
// everything else is gone (at exit) can still check it.
std::atomic<uint64_t> g_generation{1};

std::shared_ptr<WebSocket::Transport> DefaultTransport() {
#ifndef __EMSCRIPTEN__
  return std::make_shared<BeastWebSocket::Transport>();
#else
  return nullptr;
#endif
}

std::mutex& TransportMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<WebSocket::Transport>& CurrentTransport() {
  static std::shared_ptr<WebSocket::Transport> transport;
  static bool made = false;
  if (!made) {
    made = true;
    transport = DefaultTransport();
  }
  return transport;
}

// A subprotocol travels in a header and the browser refuses anything but a token: letters, digits
// and !#$%&'*+-.^_`|~, never a space, a comma or a line break.
bool IsToken(const std::string& text) {
  if (text.empty()) return false;
  for (unsigned char c : text) {
    if (std::isalnum(c)) continue;
    if (std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) == std::string_view::npos)
      return false;
  }
  return true;
}

}  // namespace

struct WebSocket::Channel {
  uint64_t generation = g_generation.load();
  // Main thread only: the connection's owner while it lives, and its events.
  WebSocket* owner = nullptr;
  Events events;

  std::mutex mutex;
  bool ended = false;
  bool opening = true;  // counted as background work until the handshake's outcome is posted
  bool linked = true;   // counted as a real-time link until the end
  uint64_t linkToken = 0;

  // With the lock held.
  void FinishOpening() {
    if (!opening) return;
    opening = false;
    BackgroundWork::End();
  }
  void Unlink() {
    if (!linked) return;
    linked = false;
    RealTimeLinks::End(linkToken);
  }

  bool Heard() const { return owner && generation == g_generation.load(); }
};

namespace {

// Every connection not yet ended, for ResetStatics.
std::mutex g_registryMutex;
std::vector<std::weak_ptr<WebSocket::Channel>> g_registry;

void Register(const std::shared_ptr<WebSocket::Channel>& channel) {
  std::lock_guard lock(g_registryMutex);
  std::erase_if(g_registry, [](const auto& weak) { return weak.expired(); });
  g_registry.push_back(channel);
}

// A connection that fails as it starts: no transport here, or one that could not make it.
class Unconnectable : public WebSocket {
 public:
  using WebSocket::channel;
  using WebSocket::ReportClosed;
  using WebSocket::ReportFailure;

 protected:
  void SendNow(std::string) override {}
  void CloseNow(int, std::string) override {}
};

}  // namespace

WebSocket::WebSocket() : channel_(std::make_shared<Channel>()) {
  channel_->owner = this;
  BackgroundWork::Begin();
  channel_->linkToken = RealTimeLinks::Begin();
  Register(channel_);
}

WebSocket::~WebSocket() {
  channel_->owner = nullptr;
  std::lock_guard lock(channel_->mutex);
  channel_->ended = true;
  channel_->FinishOpening();
  channel_->Unlink();
}

void WebSocket::Start(Events events) { channel_->events = std::move(events); }

std::unique_ptr<WebSocket> WebSocket::Open(const std::string& url, Options options, Events events) {
  std::shared_ptr<Transport> transport;
  {
    std::lock_guard lock(TransportMutex());
    transport = CurrentTransport();
  }
  std::unique_ptr<WebSocket> socket;
  // The address itself stays out of the reason: it is the caller's to log or not.
  std::string why = transport ? "not a ws:// or wss:// address" : "this platform has no WebSocket";
  const bool tokens = std::all_of(options.subprotocols.begin(), options.subprotocols.end(), IsToken);
  if (!tokens) why = "a subprotocol is not a token";
  if (transport && tokens) {
    try {
      socket = transport->Open(url, options);
    } catch (const std::exception& e) {
      why = std::string("the connection could not start: ") + e.what();
    }
  }
  if (!socket) {
    auto failed = std::make_unique<Unconnectable>();
    ReportFailure(failed->channel(), Failure{why, 0, {}});
    ReportClosed(failed->channel(), kAbnormalClosure, {});
    socket = std::move(failed);
  }
  socket->Start(std::move(events));
  return socket;
}

bool WebSocket::Supported() {
  std::lock_guard lock(TransportMutex());
  return CurrentTransport() != nullptr;
}

void WebSocket::Send(std::string text) {
  if (state_ == State::Closing || state_ == State::Closed) return;
  SendNow(std::move(text));
}

void WebSocket::Close(int code, std::string reason) {
  if (state_ == State::Closing || state_ == State::Closed) return;
  state_ = State::Closing;
  CloseNow(code, std::move(reason));
}

void WebSocket::ReportOpen(const std::shared_ptr<Channel>& channel, std::string protocol) {
  std::lock_guard lock(channel->mutex);
  if (channel->ended) return;
  MainThread::Post([channel, protocol = std::move(protocol)] {
    if (!channel->Heard()) return;
    WebSocket* owner = channel->owner;
    if (owner->state_ == State::Connecting) owner->state_ = State::Open;
    if (channel->events.onOpen) channel->events.onOpen(protocol);
  });
  channel->FinishOpening();
}

void WebSocket::ReportMessage(const std::shared_ptr<Channel>& channel, std::string text) {
  std::lock_guard lock(channel->mutex);
  if (channel->ended) return;
  MainThread::Post([channel, text = std::move(text)] {
    if (channel->Heard() && channel->events.onMessage) channel->events.onMessage(text);
  });
}

void WebSocket::ReportFailure(const std::shared_ptr<Channel>& channel, Failure failure) {
  std::lock_guard lock(channel->mutex);
  if (channel->ended) return;
  MainThread::Post([channel, failure = std::move(failure)] {
    if (channel->Heard() && channel->events.onError) channel->events.onError(failure);
  });
  channel->FinishOpening();
}

void WebSocket::ReportClosed(const std::shared_ptr<Channel>& channel, int code, std::string reason) {
  std::lock_guard lock(channel->mutex);
  if (channel->ended) return;
  channel->ended = true;
  MainThread::Post([channel, code, reason = std::move(reason)] {
    if (!channel->Heard()) return;
    channel->owner->state_ = State::Closed;
    // The owner may destroy the connection from inside its own onClosed.
    auto onClosed = channel->events.onClosed;
    if (onClosed) onClosed(code, reason);
  });
  channel->FinishOpening();
  channel->Unlink();
}

void WebSocket::SetTransport(std::shared_ptr<Transport> transport) {
  std::lock_guard lock(TransportMutex());
  CurrentTransport() = transport ? std::move(transport) : DefaultTransport();
}

void WebSocket::ResetStatics() {
  g_generation.fetch_add(1);
  std::vector<std::shared_ptr<Channel>> channels;
  {
    std::lock_guard lock(g_registryMutex);
    for (auto& weak : g_registry)
      if (auto channel = weak.lock()) channels.push_back(std::move(channel));
    g_registry.clear();
  }
  for (auto& channel : channels) {
    std::lock_guard lock(channel->mutex);
    channel->ended = true;
    channel->FinishOpening();
    channel->Unlink();
  }
  std::shared_ptr<Transport> old;
  {
    std::lock_guard lock(TransportMutex());
    old = CurrentTransport();
    CurrentTransport() = DefaultTransport();
  }
  if (old) old->Shutdown();
}

}  // namespace engine
