/*
 * Runs WebSocket client connections, plain or over TLS, on a background thread owned by the
 * transport. Open reads the address, builds a Connection and posts its Start; from there the
 * handlers chain through resolve, connect, the TLS handshake where wanted and the upgrade, then a
 * loop of reads beside a queue of writes. The socket object holds a weak reference and posts its
 * calls to the worker, while pending handlers keep the Connection alive. Events go out through the
 * shared Channel, and finished_ ensures that the end is reported once.
 */
#include "engine/io/BeastWebSocket.h"

#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <deque>
#include <optional>
#include <thread>
#include <vector>

namespace engine {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

namespace {

struct Address {
  bool tls = false;
  std::string host;        // without brackets
  std::string port;        // always set
  std::string hostHeader;  // as the Host header names it
  std::string target;      // path and query, at least "/"
};

// "ws://host[:port][/path][?query]" or "wss://...", the host a name, an IPv4 address or an IPv6
// one in brackets. Anything else answers nullopt.
std::optional<Address> ReadAddress(const std::string& url) {
  Address a;
  size_t rest;
  if (url.rfind("ws://", 0) == 0) {
    rest = 5;
  } else if (url.rfind("wss://", 0) == 0) {
    a.tls = true;
    rest = 6;
  } else {
    return std::nullopt;
  }
  // With host:9000/a?b#c after the scheme, the authority is host:9000 and the target becomes /a?b,
  // without the fragment.
  const size_t end = url.find_first_of("/?#", rest);
  const std::string authority = url.substr(rest, end == std::string::npos ? std::string::npos : end - rest);
  if (authority.empty() || authority.find('@') != std::string::npos) return std::nullopt;
  std::string port;
  if (authority.front() == '[') {
    const size_t close = authority.find(']');
    if (close == std::string::npos || close == 1) return std::nullopt;
    a.host = authority.substr(1, close - 1);
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') return std::nullopt;
      port = authority.substr(close + 2);
    }
  } else {
    // An IPv6 address without brackets is refused: the first colon cuts it, and the rest either
    // leaves the host empty or fails the digit check below.
    const size_t colon = authority.find(':');
    a.host = authority.substr(0, colon);
    if (colon != std::string::npos) port = authority.substr(colon + 1);
  }
  if (a.host.empty()) return std::nullopt;
  if (!port.empty()) {
    // Checking for at most five digits first means std::stoi can neither throw nor overflow; 99999
    // gets past this line and is refused by the range test.
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const int n = std::stoi(port);
    if (n < 1 || n > 65535) return std::nullopt;
  }
  a.port = port.empty() ? (a.tls ? "443" : "80") : port;
  a.hostHeader = authority;
  if (end == std::string::npos || url[end] == '#') {
    a.target = "/";
  } else {
    a.target = url.substr(end, url.find('#', end) - end);
    // A query straight after the host still needs a path: ?x=1 becomes /?x=1.
    if (a.target.front() == '?') a.target.insert(0, "/");
  }
  return a;
}

bool IsIpAddress(const std::string& host) {
  boost::system::error_code ec;
  net::ip::make_address(host, ec);
  return !ec;
}

std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& item : items) {
    if (!out.empty()) out += ", ";
    out += item;
  }
  return out;
}

}  // namespace

// One worker thread running every connection of its transport.
struct BeastWebSocket::Transport::Worker {
  std::mutex mutex;
  std::unique_ptr<net::io_context> io = std::make_unique<net::io_context>(1);
  // Keeps run() from returning while no connection has work. The thread below starts in its own
  // initialiser and uses io at once, so io and guard must stay declared above it.
  std::optional<net::executor_work_guard<net::io_context::executor_type>> guard{io->get_executor()};
  std::thread thread{[this] { Run(); }};
  bool stopped = false;
  std::vector<std::weak_ptr<Session>> sessions;

  ~Worker() { Stop(); }

  void Run() {
    for (;;) {
      try {
        io->run();
        return;
      } catch (const std::exception&) {
        // A handler that threw ends only its own connection; the others run on.
      }
    }
  }

  // Runs fn on the worker; nothing once it has stopped.
  void Post(std::function<void()> fn) {
    // The check and the post happen under one lock, so Stop cannot take the context away between
    // them.
    std::lock_guard lock(mutex);
    if (stopped) return;
    net::post(*io, std::move(fn));
  }

  void Stop();
};

// What the worker holds of one connection; the plain and the TLS kind differ only in their stream.
struct BeastWebSocket::Session : std::enable_shared_from_this<BeastWebSocket::Session> {
  virtual ~Session() = default;
  virtual void Start() = 0;
  virtual void Send(std::string text) = 0;
  virtual void Close(int code, std::string reason) = 0;
  // Cuts the connection at once; only while the worker does not run.
  virtual void Cut() = 0;

  // The Report functions are found through the enclosing BeastWebSocket. Connection is defined
  // outside that class, so it reaches them through these forwarders.
  static void Opened(const std::shared_ptr<Channel>& c, std::string protocol) {
    ReportOpen(c, std::move(protocol));
  }
  static void Heard(const std::shared_ptr<Channel>& c, std::string text) {
    ReportMessage(c, std::move(text));
  }
  static void Failed(const std::shared_ptr<Channel>& c, Failure f) { ReportFailure(c, std::move(f)); }
  static void Ended(const std::shared_ptr<Channel>& c, int code, std::string reason) {
    ReportClosed(c, code, std::move(reason));
  }
};

namespace {

template <bool kTls>
class Connection : public BeastWebSocket::Session {
  using Lowest = beast::tcp_stream;
  using Next = std::conditional_t<kTls, beast::ssl_stream<Lowest>, Lowest>;
  using Stream = websocket::stream<Next>;

 public:
  Connection(net::io_context& io, Address address, WebSocket::Options options,
             std::shared_ptr<WebSocket::Channel> channel)
      : address_(std::move(address)),
        options_(std::move(options)),
        channel_(std::move(channel)),
        resolver_(io) {
    if constexpr (kTls) {
      tls_.emplace(ssl::context::tls_client);
      tls_->set_default_verify_paths();
      if (!options_.caFile.empty()) {
        // The constructor runs on the thread that called Open, so a load error is kept here and
        // Start reports it from the worker, like other connection failures. The file adds to the
        // default certificates rather than replacing them.
        boost::system::error_code ec;
        tls_->load_verify_file(options_.caFile, ec);
        if (ec) caFileError_ = "the CA file " + options_.caFile + " cannot be read: " + ec.message();
      }
      tls_->set_verify_mode(ssl::verify_peer);
      ws_ = std::make_unique<Stream>(io, *tls_);
    } else {
      ws_ = std::make_unique<Stream>(io);
    }
  }

  void Start() override {
    if (!caFileError_.empty()) return Fail(caFileError_);
    resolver_.async_resolve(address_.host, address_.port,
                            [self = Self()](beast::error_code ec, tcp::resolver::results_type results) {
                              self->OnResolve(ec, std::move(results));
                            });
  }

  // Texts sent before the upgrade wait in the queue until OnUpgrade starts writing. Once a close
  // has been asked for, further texts are dropped.
  void Send(std::string text) override {
    if (finished_ || closing_) return;
    queue_.push_back(std::move(text));
    if (open_ && !writing_) Write();
  }

  // On an open connection, texts already queued go out first: while a write is under way the
  // reason is only stored, and the write handler calls CloseNow when the queue is empty.
  void Close(int code, std::string reason) override {
    if (finished_ || closing_) return;
    closing_ = true;
    if (!open_) {
      // Gives up connecting: whatever step is under way ends with operation_aborted, unheard.
      finished_ = true;
      resolver_.cancel();
      Cut();
      Ended(channel_, WebSocket::kAbnormalClosure, {});
      return;
    }
    closeReason_ = websocket::close_reason(static_cast<websocket::close_code>(code), reason);
    if (!writing_) CloseNow();
  }

  void Cut() override {
    beast::error_code ec;
    beast::get_lowest_layer(*ws_).socket().close(ec);
  }

 private:
  std::shared_ptr<Connection> Self() { return std::static_pointer_cast<Connection>(shared_from_this()); }

  void OnResolve(beast::error_code ec, tcp::resolver::results_type results) {
    // Cancelling does not recall a handler that is already queued with a successful result, so
    // each step checks finished_ before it goes on.
    if (finished_) return;
    if (ec) return Fail("cannot find " + address_.host + ": " + ec.message());
    auto& lowest = beast::get_lowest_layer(*ws_);
    // This limit is not renewed before the TLS handshake, so connecting and the handshake share
    // it. The upgrade then gets a fresh period of the same length.
    lowest.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(options_.openTimeoutSeconds)));
    lowest.async_connect(
        results, [self = Self()](beast::error_code ec, const tcp::endpoint&) { self->OnConnect(ec); });
  }

  void OnConnect(beast::error_code ec) {
    if (finished_) return;
    if (ec) return Fail("cannot connect to " + address_.hostHeader + ": " + ec.message());
    if constexpr (kTls) {
      auto& tls = ws_->next_layer();
      // The server name extension carries host names, not IP addresses, so it is left out for the
      // latter.
      if (!IsIpAddress(address_.host) &&
          !SSL_set_tlsext_host_name(tls.native_handle(), const_cast<char*>(address_.host.c_str()))) {
        return Fail("the TLS server name cannot be set");
      }
      // verify_peer alone accepts a valid certificate issued for some other host; this callback
      // also compares the certificate with the host that was asked for.
      tls.set_verify_callback(ssl::host_name_verification(address_.host));
      tls.async_handshake(ssl::stream_base::client, [self = Self()](beast::error_code ec) {
        if (self->finished_) return;
        if (ec)
          return self->Fail("the TLS handshake with " + self->address_.hostHeader +
                            " failed: " + ec.message());
        self->Upgrade();
      });
    } else {
      Upgrade();
    }
  }

  void Upgrade() {
    // From here the WebSocket's own timeouts take over from the connection's.
    beast::get_lowest_layer(*ws_).expires_never();
    websocket::stream_base::timeout timeouts;
    timeouts.handshake_timeout = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(options_.openTimeoutSeconds));
    // With pings on, a quiet but living connection stays open, because the peer's pong counts as
    // activity. At an idle timeout of 30 seconds, a ping goes out after about 15 quiet seconds.
    if (options_.idleTimeoutSeconds > 0) {
      timeouts.idle_timeout = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(options_.idleTimeoutSeconds));
      timeouts.keep_alive_pings = true;
    } else {
      timeouts.idle_timeout = websocket::stream_base::none();
      timeouts.keep_alive_pings = false;
    }
    ws_->set_option(timeouts);
    ws_->set_option(websocket::stream_base::decorator(
        [protocols = Joined(options_.subprotocols)](websocket::request_type& request) {
          request.set(http::field::user_agent, "bingo");
          if (!protocols.empty()) request.set(http::field::sec_websocket_protocol, protocols);
        }));
    ws_->read_message_max(options_.maxMessageBytes);
    // response_ is a member because it must outlive this call: OnUpgrade reads the status, the
    // body and the chosen subprotocol from it.
    ws_->async_handshake(response_, address_.hostHeader, address_.target,
                         [self = Self()](beast::error_code ec) { self->OnUpgrade(ec); });
  }

  void OnUpgrade(beast::error_code ec) {
    if (finished_) return;
    if (ec) {
      const int status = response_.result_int();
      if (status != 0 && status != 101) {
        return Fail(WebSocket::Failure{"the server refused the upgrade with HTTP " + std::to_string(status),
                                       status, response_.body()});
      }
      return Fail("the upgrade failed: " + ec.message());
    }
    const std::string chosen(response_[http::field::sec_websocket_protocol]);
    // An empty choice is accepted even when subprotocols were offered; a name outside the offered
    // list ends the connection.
    if (!chosen.empty() && std::find(options_.subprotocols.begin(), options_.subprotocols.end(), chosen) ==
                               options_.subprotocols.end()) {
      return Fail("the server chose a subprotocol that was not offered");
    }
    ws_->text(true);
    open_ = true;
    // Reported before the first read starts, so the channel hears of the opening before any
    // message.
    Opened(channel_, chosen);
    Read();
    if (!queue_.empty()) Write();
  }

  void Read() {
    // A read stays pending for as long as the connection is open, since Beast also handles
    // incoming pings and close frames inside it.
    ws_->async_read(buffer_, [self = Self()](beast::error_code ec, size_t) { self->OnRead(ec); });
  }

  void OnRead(beast::error_code ec) {
    if (finished_) return;
    // This handler and the one in CloseNow can both see the closing handshake end. Whichever runs
    // first sets finished_ and reports; the other then returns early.
    if (ec == websocket::error::closed) {
      finished_ = true;
      const auto& reason = ws_->reason();
      Ended(channel_, reason.code == websocket::close_code::none ? WebSocket::kNormalClosure : reason.code,
            std::string(reason.reason.c_str()));
      return;
    }
    if (ec) {
      if (closing_) {
        // Our own close while a read was waiting: the close handler reports the end.
        if (ec == net::error::operation_aborted) return;
      }
      if (ec == websocket::error::message_too_big) {
        return Fail("a message was longer than " + std::to_string(options_.maxMessageBytes) + " bytes",
                    WebSocket::kMessageTooBig);
      }
      return Fail("the connection was lost: " + ec.message());
    }
    // Binary messages are not passed on, but they are consumed like the rest; otherwise the next
    // message would be appended to the old bytes.
    if (ws_->got_text()) Heard(channel_, beast::buffers_to_string(buffer_.data()));
    buffer_.consume(buffer_.size());
    Read();
  }

  // Beast allows one write at a time, which writing_ enforces. The buffer points into the front
  // string without copying it, so that string stays queued until the handler runs; pushing to the
  // back of a deque does not move it.
  void Write() {
    writing_ = true;
    ws_->async_write(net::buffer(queue_.front()), [self = Self()](beast::error_code ec, size_t) {
      self->writing_ = false;
      if (self->finished_) return;
      // A failed write also ends the read that waits, which reports it.
      if (ec) return;
      self->queue_.pop_front();
      if (!self->queue_.empty())
        self->Write();
      else if (self->closing_)
        self->CloseNow();
    });
  }

  void CloseNow() {
    // After a failed write its text is still at the front of the queue, so there can be something
    // to drop here.
    queue_.clear();
    ws_->async_close(closeReason_, [self = Self()](beast::error_code ec) {
      if (self->finished_) return;
      self->finished_ = true;
      const auto& reason = self->ws_->reason();
      // error::closed means the handshake was completed, so it counts as success. If the peer's
      // close frame carried no code, our own is reported: closing with 1000 then ends with 1000.
      if (ec && ec != websocket::error::closed) {
        Ended(self->channel_, WebSocket::kAbnormalClosure, {});
      } else {
        Ended(self->channel_,
              reason.code == websocket::close_code::none ? self->closeReason_.code : reason.code,
              std::string(reason.reason.c_str()));
      }
      self->Cut();
    });
  }

  void Fail(std::string message, int code = WebSocket::kAbnormalClosure) {
    Fail(WebSocket::Failure{std::move(message), 0, {}}, code);
  }

  // Sets finished_ before anything is reported, so handlers woken by Cut stay silent. The channel
  // hears the failure first and then the end.
  void Fail(WebSocket::Failure failure, int code = WebSocket::kAbnormalClosure) {
    if (finished_) return;
    finished_ = true;
    Failed(channel_, std::move(failure));
    Ended(channel_, code, {});
    Cut();
  }

  Address address_;
  WebSocket::Options options_;
  std::shared_ptr<WebSocket::Channel> channel_;
  std::string caFileError_;
  tcp::resolver resolver_;
  // Filled for TLS connections only. The stream is built on this context, so it must stay declared
  // above ws_, which is then destroyed first.
  std::optional<ssl::context> tls_;
  std::unique_ptr<Stream> ws_;
  websocket::response_type response_;
  beast::flat_buffer buffer_;
  std::deque<std::string> queue_;
  websocket::close_reason closeReason_;
  // Needs no lock: after construction, these flags and the queue are used on the worker thread.
  bool open_ = false, writing_ = false, closing_ = false, finished_ = false;
};

}  // namespace

void BeastWebSocket::Transport::Worker::Stop() {
  {
    // The lock covers the flag and the stop but not the join below: a handler waiting for this
    // mutex in Post could not finish, and the join would never return. A second call finds stopped
    // set and leaves.
    std::lock_guard lock(mutex);
    if (stopped) return;
    stopped = true;
    guard.reset();
    io->stop();
  }
  if (thread.joinable()) thread.join();
  // With the thread joined, no handler can be using the sockets while they are closed from here.
  for (auto& weak : sessions)
    if (auto session = weak.lock()) session->Cut();
  sessions.clear();
  // The handlers still queued own their connections: they go with the context.
  io.reset();
}

BeastWebSocket::Transport::~Transport() { Shutdown(); }

// Answers nullptr for an address that cannot be read or a worker that has stopped meanwhile. The
// first call starts the worker, and a call after Shutdown starts a new one.
std::unique_ptr<WebSocket> BeastWebSocket::Transport::Open(const std::string& url, const Options& options) {
  auto address = ReadAddress(url);
  if (!address) return nullptr;
  std::shared_ptr<Worker> worker;
  {
    std::lock_guard lock(mutex_);
    if (!worker_) worker_ = std::make_shared<Worker>();
    worker = worker_;
  }
  std::unique_ptr<BeastWebSocket> socket(new BeastWebSocket());
  std::shared_ptr<Session> session;
  {
    std::lock_guard lock(worker->mutex);
    if (worker->stopped) return nullptr;
    if (address->tls)
      session = std::make_shared<Connection<true>>(*worker->io, *address, options, socket->channel());
    else
      session = std::make_shared<Connection<false>>(*worker->io, *address, options, socket->channel());
    // Drops the entries of connections that are gone, so the list does not grow with every
    // connection made.
    std::erase_if(worker->sessions, [](const auto& weak) { return weak.expired(); });
    worker->sessions.push_back(session);
  }
  socket->worker_ = worker;
  socket->session_ = session;
  // Posted after the lock is released, because Post takes the same mutex. The captured pointer
  // keeps the session alive until Start hands ownership to its first handler.
  worker->Post([session] { session->Start(); });
  return socket;
}

void BeastWebSocket::Transport::Shutdown() {
  std::shared_ptr<Worker> worker;
  {
    // The worker is taken out under the lock but stopped outside it, so another thread calling
    // Open need not wait for the join.
    std::lock_guard lock(mutex_);
    worker.swap(worker_);
  }
  if (worker) worker->Stop();
}

// Does not wait for the close: the worker carries on the closing handshake after this object is
// gone. worker_ is empty when Open gave up before setting it.
BeastWebSocket::~BeastWebSocket() {
  if (worker_)
    worker_->Post([weak = session_] {
      if (auto session = weak.lock()) session->Close(kNormalClosure, {});
    });
}

// Calls posted from one thread run in the order they were made, so a text sent before a close is
// queued before it. If the session is gone or the worker has stopped, the text is dropped.
void BeastWebSocket::SendNow(std::string text) {
  worker_->Post([weak = session_, text = std::move(text)]() mutable {
    if (auto session = weak.lock()) session->Send(std::move(text));
  });
}

void BeastWebSocket::CloseNow(int code, std::string reason) {
  worker_->Post([weak = session_, code, reason = std::move(reason)]() mutable {
    if (auto session = weak.lock()) session->Close(code, std::move(reason));
  });
}

}  // namespace engine
