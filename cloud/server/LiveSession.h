#pragma once

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "cloud/live/LiveConnection.h"
#include "cloud/live/LiveHost.h"
#include "cloud/live/LiveMessageCodec.h"
#include "cloud/server/Connection.h"
#include "cloud/server/ConnectionHost.h"

namespace cloud {

// One player's WebSocket to the live rooms, plain or TLS, taken over from the HTTP connection
// whose upgrade request asked for it. The server checks the request's ticket first and then
// either accepts the upgrade (Accept) or answers it with an HTTP error (Refuse).
//
// Once open it reads the player's messages one after the other and hands them to the node's
// live loop; what the loop hands back waits in a queue of at most 256 messages or 256 KiB and
// goes out one write at a time. A client that lets the queue fill is closed ("too slow"), never
// waited for; the socket's own send buffer is kept small so the queue is where it fills. Beast pings after 15
// s of silence and closes after 30 s with no answer.
template <class Stream>
class LiveSession : public LiveConnection,
                    public Connection,
                    public std::enable_shared_from_this<LiveSession<Stream>> {
  static constexpr bool kTls = !std::is_same_v<Stream, boost::beast::tcp_stream>;

 public:
  static constexpr size_t kMaxQueuedMessages = 256;
  static constexpr size_t kMaxQueuedBytes = 256 * 1024;
  static constexpr int kSendBufferBytes = 64 * 1024;

  // `unregister` is told once, from the destructor.
  LiveSession(Stream&& stream, LiveHost& host, std::function<void(const Connection*)> unregister)
      : ws_(std::move(stream)),
        executor_(ws_.get_executor()),
        host_(host),
        unregister_(std::move(unregister)),
        closeTimer_(executor_) {}

  ~LiveSession() override {
    if (unregister_) unregister_(this);
  }

  boost::asio::any_io_executor get_executor() const { return executor_; }

  // On the session's executor: the ticket was good; completes the upgrade.
  void Accept(HttpRequest request, std::string playerId, std::string displayName) {
    namespace websocket = boost::beast::websocket;
    if (closing_) return CloseSocket();
    playerId_ = std::move(playerId);
    displayName_ = std::move(displayName);
    request_ = std::move(request);
    // The WebSocket keeps its own deadlines from here on.
    Lowest().expires_never();
    // A fixed send buffer rather than one the system grows to megabytes: what a client does not
    // read piles up in the session's queue, where it is bounded, and thousands of connections
    // cost little memory in the kernel.
    boost::beast::error_code ignored;
    Lowest().socket().set_option(boost::asio::socket_base::send_buffer_size(kSendBufferBytes), ignored);
    websocket::stream_base::timeout timeout;
    timeout.handshake_timeout = std::chrono::seconds(10);
    timeout.idle_timeout = std::chrono::seconds(30);  // a ping at half of it
    timeout.keep_alive_pings = true;
    ws_.set_option(timeout);
    ws_.set_option(websocket::stream_base::decorator([](websocket::response_type& answer) {
      answer.set(boost::beast::http::field::server, "bingo-cloud");
      // Never the ticket the client offered beside it.
      answer.set(boost::beast::http::field::sec_websocket_protocol, "bingo-live.1");
    }));
    ws_.read_message_max(LiveMessageCodec::kMaxBytes);
    ws_.text(true);
    ws_.async_accept(*request_, Bind(&LiveSession::OnAccept));
  }

  // On the session's executor: the upgrade is refused with this HTTP answer.
  void Refuse(StringAnswer answer, int writeTimeoutSeconds) {
    refusal_.emplace(std::move(answer));
    refusal_->keep_alive(false);
    Lowest().expires_after(std::chrono::seconds(std::max(1, writeTimeoutSeconds)));
    boost::beast::http::async_write(
        ws_.next_layer(), *refusal_,
        [self = this->shared_from_this()](boost::beast::error_code, size_t) { self->CloseSocket(); });
  }

  // ---- LiveConnection (the loop's thread)

  const std::string& PlayerId() const override { return playerId_; }
  const std::string& DisplayName() const override { return displayName_; }

  void Send(std::shared_ptr<const std::string> text, int64_t sentAtUs) override {
    boost::asio::post(executor_, [self = this->shared_from_this(), text = std::move(text),
                                  sentAtUs]() mutable { self->Enqueue(std::move(text), sentAtUs); });
  }

  void Close(int code, const std::string& reason) override {
    boost::asio::post(executor_,
                      [self = this->shared_from_this(), code, reason] { self->CloseWith(code, reason); });
  }

  // ---- Connection (the server stopping)

  void Close() override {
    boost::asio::post(executor_, [self = this->shared_from_this()] {
      if (!self->open_) {
        self->closing_ = true;  // still being checked: closed when the check comes back
        return;
      }
      self->CloseWith(boost::beast::websocket::close_code::going_away, "the node is stopping");
    });
  }

 private:
  struct Queued {
    std::shared_ptr<const std::string> text;
    int64_t sentAtUs = 0;
  };

  boost::beast::tcp_stream& Lowest() { return boost::beast::get_lowest_layer(ws_); }

  template <class F>
  auto Bind(F method) {
    return boost::beast::bind_front_handler(method, this->shared_from_this());
  }

  static int64_t SystemMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

  void OnAccept(boost::beast::error_code ec) {
    request_.reset();              // not kept for the connection's life
    if (ec) return CloseSocket();  // Beast has answered a handshake it could not take
    open_ = true;
    attached_ = true;
    host_.Attach(this->shared_from_this());
    if (closing_) return CloseWith(boost::beast::websocket::close_code::going_away, "the node is stopping");
    Read();
  }

  void Read() { ws_.async_read(readBuffer_, Bind(&LiveSession::OnRead)); }

  void OnRead(boost::beast::error_code ec, size_t) {
    namespace websocket = boost::beast::websocket;
    // Closed by either side, a frame over the size (Beast closes with 1009), silence past the
    // deadline, or the socket cut.
    if (ec) return End();
    if (closing_) return Read();  // waiting for the close to complete
    if (!ws_.got_text()) return CloseWith(websocket::close_code::unknown_data, "text frames only");
    auto decoded = LiveMessageCodec::Decode(boost::beast::buffers_to_string(readBuffer_.data()));
    readBuffer_.consume(readBuffer_.size());
    if (!decoded.message) return CloseWith(websocket::close_code::bad_payload, "unreadable message");
    bool taken = false;
    const LiveMessage& message = *decoded.message;
    if (const auto* join = std::get_if<JoinMessage>(&message)) {
      taken = host_.Join(this, *join);
    } else if (std::holds_alternative<ClaimMessage>(message) ||
               std::holds_alternative<ExtraBallsMessage>(message) ||
               std::holds_alternative<DeclineExtraBallsMessage>(message) ||
               std::holds_alternative<PowerUpMessage>(message)) {
      taken = host_.Act(this, message);
    } else {
      // Only the cloud sends the others.
      return CloseWith(websocket::close_code::policy_error, "not a message for the cloud");
    }
    if (!taken) return CloseWith(websocket::close_code::policy_error, "too many messages");
    Read();
  }

  void Enqueue(std::shared_ptr<const std::string> text, int64_t sentAtUs) {
    if (!open_ || closing_ || ended_) return;
    if (queue_.size() >= kMaxQueuedMessages || queuedBytes_ + text->size() > kMaxQueuedBytes) {
      host_.SlowClientDropped();
      return CloseWith(boost::beast::websocket::close_code::policy_error, "too slow");
    }
    queuedBytes_ += text->size();
    queue_.push_back(Queued{std::move(text), sentAtUs});
    if (!writing_) WriteNext();
  }

  void WriteNext() {
    const Queued& next = queue_.front();
    writing_ = true;
    if (next.sentAtUs > 0) host_.FannedOut(static_cast<double>(SystemMicros() - next.sentAtUs) / 1e6);
    ws_.async_write(boost::asio::buffer(*next.text), Bind(&LiveSession::OnWrite));
  }

  void OnWrite(boost::beast::error_code ec, size_t) {
    writing_ = false;
    queuedBytes_ -= queue_.front().text->size();
    queue_.pop_front();
    if (ec) return End();
    if (closing_) return;
    if (!queue_.empty()) WriteNext();
  }

  // Starts the closing handshake; a client that does not complete it soon is cut off.
  void CloseWith(boost::beast::websocket::close_code code, const std::string& reason) {
    CloseWith(static_cast<int>(code), reason);
  }
  void CloseWith(int code, const std::string& reason) {
    if (closing_ || ended_) return;
    closing_ = true;
    // Whatever waits behind the write in flight is not sent.
    while (queue_.size() > (writing_ ? 1u : 0u)) {
      queuedBytes_ -= queue_.back().text->size();
      queue_.pop_back();
    }
    ws_.async_close(
        boost::beast::websocket::close_reason(static_cast<boost::beast::websocket::close_code>(code), reason),
        [self = this->shared_from_this()](boost::beast::error_code) {
          // The read in flight ends now too.
        });
    closeTimer_.expires_after(std::chrono::seconds(2));
    closeTimer_.async_wait([self = this->shared_from_this()](boost::beast::error_code ec) {
      if (!ec) self->End();
    });
  }

  // The connection is over: the player leaves the live loop, the socket closes.
  void End() {
    if (ended_) return;
    ended_ = true;
    if (attached_) host_.Detach(this);
    closeTimer_.cancel();
    CloseSocket();
  }

  void CloseSocket() {
    boost::beast::error_code ec;
    Lowest().socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ec);
    Lowest().close();
  }

  boost::beast::websocket::stream<Stream> ws_;
  boost::asio::any_io_executor executor_;
  LiveHost& host_;
  std::function<void(const Connection*)> unregister_;
  boost::asio::steady_timer closeTimer_;
  std::optional<HttpRequest> request_;
  std::optional<StringAnswer> refusal_;
  std::string playerId_;
  std::string displayName_;
  boost::beast::flat_buffer readBuffer_;
  std::deque<Queued> queue_;
  size_t queuedBytes_ = 0;
  bool open_ = false;
  bool attached_ = false;
  bool writing_ = false;
  bool closing_ = false;
  bool ended_ = false;
};

}  // namespace cloud
