/*
 * Runs a WebSocket server, plain or TLS, inside the test process and records what clients do. One
 * thread runs the io_context: State::Accept makes a ServerPeer per connection, which does the TLS
 * handshake if needed, reads the HTTP request, then refuses it or upgrades it and loops over
 * messages. Test threads read the records under the mutex, and act on connections by posting to
 * the loop. Callbacks from the options run on the loop's thread. Stop closes the connections and
 * joins the thread.
 */
#include "support/ws/WebSocketTestServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

namespace testsupport {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

// Connections hold the state by a plain pointer: they live in the context's handlers, which go
// with the context, before the rest of the state.
// (Members go in reverse order: the context after the records its connections write to, so a
// connection whose handler the context destroys can still count itself out.)
struct WebSocketTestServer::State {
  Options options;
  std::optional<ssl::context> tls;

  mutable std::mutex mutex;
  // One entry per request read, refused ones included.
  std::vector<std::vector<std::string>> offers;
  std::vector<std::string> targets;
  std::vector<std::string> received;
  std::vector<int> closes;
  // Weak, so that a connection lives as long as its handlers and not as long as this list.
  std::vector<std::weak_ptr<Peer>> peers;
  int open = 0;

  net::io_context io{1};
  tcp::acceptor acceptor{io};
  std::thread thread;
  int port = 0;

  void Accept();
  // Returns strong pointers so that callers can use the peers without holding the mutex, which
  // Ended takes itself.
  std::vector<std::shared_ptr<Peer>> Peers() {
    std::lock_guard lock(mutex);
    std::vector<std::shared_ptr<Peer>> out;
    for (auto& weak : peers)
      if (auto p = weak.lock()) out.push_back(std::move(p));
    return out;
  }
};

namespace {

// The comma added at the end flushes the last item: "a, b" is read as "a, b," and gives "a" and
// "b". Empty items are dropped, so an empty header gives an empty list.
std::vector<std::string> SplitProtocols(const std::string& header) {
  std::vector<std::string> out;
  std::string item;
  for (char c : header + ",") {
    if (c == ',') {
      if (!item.empty()) out.push_back(item);
      item.clear();
    } else if (c != ' ') {
      item.push_back(c);
    }
  }
  return out;
}

// kTls picks the stream type at compile time. The branches use `if constexpr` because the
// handshake call does not exist on the plain stream.
template <bool kTls>
class ServerPeer : public WebSocketTestServer::Peer, public std::enable_shared_from_this<ServerPeer<kTls>> {
  using Lowest = beast::tcp_stream;
  using Next = std::conditional_t<kTls, beast::ssl_stream<Lowest>, Lowest>;

 public:
  // MakeStream reads state_, which works because state_ is declared before ws_ and so is
  // initialised first.
  ServerPeer(WebSocketTestServer::State* state, tcp::socket socket)
      : state_(state), ws_(MakeStream(std::move(socket))) {}

  // Kept apart from the constructor, since shared_from_this needs a shared_ptr that already owns
  // the object.
  void Start() {
    if constexpr (kTls) {
      ws_->next_layer().async_handshake(ssl::stream_base::server,
                                        [self = this->shared_from_this()](beast::error_code ec) {
                                          // On a failed handshake nothing new is started, so the
                                          // last reference goes with this handler and the socket
                                          // closes.
                                          if (!ec) self->ReadRequest();
                                        });
    } else {
      ReadRequest();
    }
  }

  // Can be called from other threads, as the work is posted to the loop. Text sent before the
  // upgrade is done, or after the connection has ended, is dropped.
  void Send(const std::string& text) override {
    net::post(state_->io, [self = this->shared_from_this(), text] {
      if (!self->open_) return;
      self->queue_.push_back(text);
      // A size of 1 means no write was under way. For two quick sends, the first starts Write and
      // the second waits in the queue until the first write's handler goes on to it.
      if (self->queue_.size() == 1) self->Write();
    });
  }

  void Close(int code, const std::string& reason) override {
    net::post(state_->io, [self = this->shared_from_this(), code, reason] {
      if (!self->open_) return;
      // The pending read also ends when the connection closes, so Ended can be reached from both
      // places; it counts once.
      self->ws_->async_close(websocket::close_reason(static_cast<websocket::close_code>(code), reason),
                             [self](beast::error_code) { self->Ended(); });
    });
  }

  // Drops the socket without a close frame, as a lost network would. It does not check open_, so
  // it also ends connections still in their handshake.
  void Cut() override {
    net::post(state_->io, [self = this->shared_from_this()] {
      beast::error_code ec;
      beast::get_lowest_layer(*self->ws_).socket().shutdown(tcp::socket::shutdown_both, ec);
      beast::get_lowest_layer(*self->ws_).socket().close(ec);
      self->Ended();
    });
  }

  // Filled in before onOpen is called and not changed afterwards.
  const std::vector<std::string>& offered() const override { return offered_; }

 private:
  std::unique_ptr<websocket::stream<Next>> MakeStream(tcp::socket socket) {
    if constexpr (kTls)
      return std::make_unique<websocket::stream<Next>>(std::move(socket), *state_->tls);
    else
      return std::make_unique<websocket::stream<Next>>(std::move(socket));
  }

  // Reads the request itself instead of leaving that to the WebSocket accept, so it can be
  // recorded, and refused with an ordinary HTTP response.
  void ReadRequest() {
    http::async_read(ws_->next_layer(), buffer_, request_,
                     [self = this->shared_from_this()](beast::error_code ec, size_t) {
                       if (!ec) self->OnRequest();
                     });
  }

  void OnRequest() {
    // A missing header reads as empty and records an empty list of offers.
    offered_ = SplitProtocols(std::string(request_[http::field::sec_websocket_protocol]));
    {
      std::lock_guard lock(state_->mutex);
      state_->offers.push_back(offered_);
      state_->targets.push_back(std::string(request_.target()));
    }
    const auto& options = state_->options;
    // With refuseStatus 401 a request gets 401; with 0, one that asks for no upgrade gets 400.
    // Both carry refuseBody.
    if (options.refuseStatus != 0 || !websocket::is_upgrade(request_)) {
      // Shared with the write's handler, because the response must outlive the asynchronous write.
      auto response = std::make_shared<http::response<http::string_body>>(
          static_cast<http::status>(options.refuseStatus != 0 ? options.refuseStatus : 400),
          request_.version());
      response->set(http::field::content_type, "application/json");
      response->body() = options.refuseBody;
      response->keep_alive(false);
      // Works out the content length, so it has to come after the body is set.
      response->prepare_payload();
      http::async_write(
          ws_->next_layer(), *response,
          [self = this->shared_from_this(), response](beast::error_code, size_t) {
            // Closing the sending side alone lets the client read the whole response and then see
            // the end of the stream.
            beast::error_code ec;
            beast::get_lowest_layer(*self->ws_).socket().shutdown(tcp::socket::shutdown_send, ec);
          });
      return;
    }
    // Takes the first match in the client's order: with the prefix "v1.", the offers "json",
    // "v1.a", "v1.b" give "v1.a". Without a match the upgrade still goes ahead, and the response
    // names no protocol.
    std::string chosen;
    if (!options.choosePrefix.empty())
      for (const auto& p : offered_)
        if (p.rfind(options.choosePrefix, 0) == 0) {
          chosen = p;
          break;
        }
    // Must be set before async_accept, which builds the response. The lambda holds its own copy of
    // `chosen`, as the local is gone by then.
    ws_->set_option(websocket::stream_base::decorator([chosen](websocket::response_type& response) {
      if (!chosen.empty()) response.set(http::field::sec_websocket_protocol, chosen);
    }));
    // The request is handed over because it has already been taken off the stream.
    ws_->async_accept(request_, [self = this->shared_from_this()](beast::error_code ec) {
      if (ec) return;
      self->open_ = true;
      {
        // The lock ends before onOpen runs, so the callback can call methods such as
        // OpenConnections without a deadlock.
        std::lock_guard lock(self->state_->mutex);
        ++self->state_->open;
      }
      if (self->state_->options.onOpen) self->state_->options.onOpen(*self);
      self->Read();
    });
  }

  void Read() {
    ws_->async_read(read_, [self = this->shared_from_this()](beast::error_code ec, size_t) {
      if (ec) {
        // This error means a proper closing handshake, so there is a code to record. A connection
        // that was cut fails with a different error and leaves no entry.
        if (ec == websocket::error::closed) {
          std::lock_guard lock(self->state_->mutex);
          self->state_->closes.push_back(self->ws_->reason().code);
        }
        self->Ended();
        return;
      }
      std::string text = beast::buffers_to_string(self->read_.data());
      // async_read appends to the buffer, so without this the next message would begin with the
      // text of this one.
      self->read_.consume(self->read_.size());
      {
        std::lock_guard lock(self->state_->mutex);
        self->state_->received.push_back(text);
      }
      // Without a callback the server echoes. The lock is already released, so a callback may read
      // the records.
      if (self->state_->options.onMessage)
        self->state_->options.onMessage(*self, text);
      else
        self->Send(text);
      self->Read();
    });
  }

  void Write() {
    ws_->text(true);
    // The write uses the string's own storage, so the entry stays at the front until the handler
    // pops it. Adding to the back of a deque does not move it.
    ws_->async_write(net::buffer(queue_.front()),
                     [self = this->shared_from_this()](beast::error_code ec, size_t) {
                       if (ec) return;
                       self->queue_.pop_front();
                       if (!self->queue_.empty()) self->Write();
                     });
  }

  // Runs on the loop's thread. The check of open_ makes repeated calls harmless, and keeps
  // connections that were not upgraded from lowering the count.
  void Ended() {
    if (!open_) return;
    open_ = false;
    std::lock_guard lock(state_->mutex);
    --state_->open;
  }

  WebSocketTestServer::State* state_;
  std::unique_ptr<websocket::stream<Next>> ws_;
  beast::flat_buffer buffer_, read_;
  http::request<http::string_body> request_;
  std::vector<std::string> offered_;
  std::deque<std::string> queue_;
  bool open_ = false;
};

}  // namespace

void WebSocketTestServer::State::Accept() {
  acceptor.async_accept([self = this](beast::error_code ec, tcp::socket socket) {
    // Closing the acceptor completes the pending accept with an error, which ends the chain.
    if (ec) return;
    std::shared_ptr<Peer> peer;
    if (self->tls) {
      auto p = std::make_shared<ServerPeer<true>>(self, std::move(socket));
      p->Start();
      peer = p;
    } else {
      auto p = std::make_shared<ServerPeer<false>>(self, std::move(socket));
      p->Start();
      peer = p;
    }
    {
      std::lock_guard lock(self->mutex);
      // Drops connections that have ended, so the list does not grow with each reconnect.
      std::erase_if(self->peers, [](const auto& weak) { return weak.expired(); });
      self->peers.push_back(peer);
    }
    self->Accept();
  });
}

WebSocketTestServer::WebSocketTestServer(Options options) : state_(std::make_shared<State>()) {
  state_->options = std::move(options);
  // A certificate file switches the server to TLS. It is loaded before the first accept, and a
  // file that cannot be used throws here, before the thread exists.
  if (!state_->options.certFile.empty()) {
    state_->tls.emplace(ssl::context::tls_server);
    state_->tls->use_certificate_chain_file(state_->options.certFile);
    state_->tls->use_private_key_file(state_->options.keyFile, ssl::context::pem);
  }
  tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), 0);
  state_->acceptor.open(endpoint.protocol());
  state_->acceptor.set_option(net::socket_base::reuse_address(true));
  state_->acceptor.bind(endpoint);
  state_->acceptor.listen();
  // Bound to port 0, so the number the system chose has to be read back.
  state_->port = state_->acceptor.local_endpoint().port();
  state_->Accept();
  state_->thread = std::thread([state = state_] { state->io.run(); });
}

WebSocketTestServer::~WebSocketTestServer() { Stop(); }

void WebSocketTestServer::Stop() {
  // After the first Stop the thread is joined, so a second call, such as the destructor's, returns
  // here.
  if (!state_->thread.joinable()) return;
  // Plain pointers: a handler still queued when the loop ends must not keep the state alive (the
  // state owns the context that holds the handler).
  State* state = state_.get();
  net::post(state->io, [state] {
    beast::error_code ec;
    state->acceptor.close(ec);
  });
  CutAll();
  // Lets the cuts run, then ends the loop whatever is still pending.
  net::post(state->io, [state] { state->io.stop(); });
  state->thread.join();
  // The loop may have ended before those ran (nothing left to do), or with connections' handlers
  // still queued: run what is ready here, so every connection is closed and let go now.
  beast::error_code ec;
  state->acceptor.close(ec);
  // Catches connections accepted after CutAll took its list. Cut only posts its work, which the
  // poll below carries out on this thread, now the only one using the context.
  for (auto& p : state->Peers()) p->Cut();
  // A stopped context would return from poll at once without running anything.
  state->io.restart();
  state->io.poll();
}

int WebSocketTestServer::port() const { return state_->port; }

// The path is appended as it is, so it should begin with a slash.
std::string WebSocketTestServer::url(const std::string& path) const {
  return std::string(state_->tls ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(state_->port) + path;
}

// This and the other record getters return copies made under the lock, so a test can inspect them
// while the loop goes on adding.
std::vector<std::vector<std::string>> WebSocketTestServer::Offers() const {
  std::lock_guard lock(state_->mutex);
  return state_->offers;
}

std::vector<std::string> WebSocketTestServer::Targets() const {
  std::lock_guard lock(state_->mutex);
  return state_->targets;
}

std::vector<std::string> WebSocketTestServer::Received() const {
  std::lock_guard lock(state_->mutex);
  return state_->received;
}

std::vector<int> WebSocketTestServer::ClosesReceived() const {
  std::lock_guard lock(state_->mutex);
  return state_->closes;
}

int WebSocketTestServer::OpenConnections() const {
  std::lock_guard lock(state_->mutex);
  return state_->open;
}

// Returns before anything is sent, as each peer posts its own write. Peers that are not open yet
// skip the text.
void WebSocketTestServer::SendToAll(const std::string& text) {
  for (auto& p : state_->Peers()) p->Send(text);
}

void WebSocketTestServer::CloseAll(int code, const std::string& reason) {
  for (auto& p : state_->Peers()) p->Close(code, reason);
}

void WebSocketTestServer::CutAll() {
  for (auto& p : state_->Peers()) p->Cut();
}

// Writes a self-signed certificate and its key, valid for two days and naming the loopback address
// that url() uses. The folder must exist, and its path must hold no single quote, since the shell
// command quotes it that way. Answers false when openssl is missing or fails.
bool WebSocketTestServer::MakeCertificate(const std::string& folder) {
  const std::string key = (std::filesystem::path(folder) / "key.pem").string();
  const std::string cert = (std::filesystem::path(folder) / "cert.pem").string();
  const std::string command =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=127.0.0.1 "
      "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
      key + "' -out '" + cert + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

}  // namespace testsupport
