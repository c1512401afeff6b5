#pragma once

#include <array>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/stream_base.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "cloud/server/Connection.h"
#include "cloud/server/ConnectionHost.h"

namespace cloud {

// One HTTP/1.1 connection, plain or TLS: it owns its socket, its read buffer, the parser of the
// request being read (with the head and body limits) and the deadline of what it is waiting for.
//
// Requests are read one after the other and answered in the order they came: a pipelined request
// waits in the buffer until the one before it has been answered. While the server works on an
// answer (on its worker threads) the connection reads nothing more, so a client can queue only
// what its socket buffers hold.
//
// Deadlines: `idleTimeoutSeconds` for the first byte of a request, `readTimeoutSeconds` for the
// rest of its head however slowly it trickles in, `bodyTimeoutSeconds` for the body,
// `writeTimeoutSeconds` (plus time for the size) for the answer. A body over `maxBodyBytes` is
// refused with 413 as soon as the declared length or the chunks read pass it.
template <class Stream>
class HttpSession : public Connection, public std::enable_shared_from_this<HttpSession<Stream>> {
  static constexpr bool kTls = !std::is_same_v<Stream, boost::beast::tcp_stream>;

 public:
  HttpSession(Stream&& stream, ConnectionHost& host, ConnectionPeer peer, bool refused)
      : stream_(std::move(stream)),
        executor_(stream_.get_executor()),
        host_(host),
        peer_(std::move(peer)),
        refused_(refused),
        buffer_(host.Options().maxBodyBytes + kHeaderLimit + kReadChunk) {}

  ~HttpSession() override { host_.Unregister(this, peer_, refused_); }

  // Starts serving; a refused connection is told 503 with Retry-After and closed.
  void Start() {
    if (!refused_) host_.Register(this->shared_from_this());
    boost::asio::dispatch(executor_, [self = this->shared_from_this()] { self->Begin(); });
  }

  void Close() override {
    boost::asio::post(executor_, [self = this->shared_from_this()] {
      self->closing_ = true;
      if (self->waitingForRequest_) self->Lowest().cancel();
    });
  }

 private:
  static constexpr size_t kHeaderLimit = 16 * 1024;
  static constexpr size_t kReadChunk = 4096;
  static constexpr size_t kDrainLimit = 1024 * 1024;

  boost::beast::tcp_stream& Lowest() { return boost::beast::get_lowest_layer(stream_); }
  const ServerOptions& Options() const { return host_.Options(); }
  static std::chrono::seconds Seconds(int seconds) { return std::chrono::seconds(std::max(1, seconds)); }

  template <class F>
  auto Bind(F method) {
    return boost::beast::bind_front_handler(method, this->shared_from_this());
  }

  void Begin() {
    if constexpr (kTls) {
      Lowest().expires_after(Seconds(Options().readTimeoutSeconds));
      stream_.async_handshake(boost::asio::ssl::stream_base::server, Bind(&HttpSession::OnHandshake));
    } else {
      Serve();
    }
  }

  void OnHandshake(boost::beast::error_code ec) {
    if (ec) return CloseNow();
    Serve();
  }

  void Serve() {
    if (refused_) return Refuse(503);
    WaitForRequest();
  }

  void WaitForRequest() {
    if (closing_ || host_.Stopping()) return Shutdown();
    parser_.emplace();
    parser_->header_limit(kHeaderLimit);
    parser_->body_limit(Options().maxBodyBytes);
    if (buffer_.size() > 0) return ReadHeader();  // pipelined: the next request is here already
    waitingForRequest_ = true;
    Lowest().expires_after(Seconds(Options().idleTimeoutSeconds));
    stream_.async_read_some(buffer_.prepare(kReadChunk), Bind(&HttpSession::OnFirstBytes));
  }

  void OnFirstBytes(boost::beast::error_code ec, size_t bytes) {
    if (ec) return CloseNow();  // idle too long, the client went, or the server is stopping
    buffer_.commit(bytes);
    ReadHeader();
  }

  void ReadHeader() {
    // The head's deadline runs from its first byte, not from each line.
    waitingForRequest_ = true;
    Lowest().expires_after(Seconds(Options().readTimeoutSeconds));
    boost::beast::http::async_read_header(stream_, buffer_, *parser_, Bind(&HttpSession::OnHeader));
  }

  void OnHeader(boost::beast::error_code ec, size_t) {
    waitingForRequest_ = false;
    if (ec) return Fail(ec);
    HttpRequest& request = parser_->get();
    target_ = std::string(request.target().substr(0, 200));
    if (parser_->is_done()) return Dispatch();
    if (boost::beast::iequals(request[boost::beast::http::field::expect], "100-continue")) {
      static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
      Lowest().expires_after(Seconds(Options().writeTimeoutSeconds));
      return boost::asio::async_write(stream_, boost::asio::buffer(kContinue, sizeof kContinue - 1),
                                      Bind(&HttpSession::OnContinue));
    }
    ReadBody();
  }

  void OnContinue(boost::beast::error_code ec, size_t) {
    if (ec) return CloseNow();
    ReadBody();
  }

  void ReadBody() {
    Lowest().expires_after(Seconds(Options().bodyTimeoutSeconds));
    boost::beast::http::async_read(stream_, buffer_, *parser_, Bind(&HttpSession::OnBody));
  }

  void OnBody(boost::beast::error_code ec, size_t) {
    if (ec) return Fail(ec);
    Dispatch();
  }

  void Fail(boost::beast::error_code ec) {
    namespace http = boost::beast::http;
    if (ec == http::error::body_limit) return Refuse(413);
    if (ec == http::error::header_limit) return Refuse(431);
    // A timeout has closed the socket already; the client gone or the server stopping: nothing
    // to answer.
    if (ec == boost::beast::error::timeout || ec == http::error::end_of_stream ||
        ec == http::error::partial_message || ec == boost::asio::error::operation_aborted ||
        ec.category() != http::make_error_code(http::error::bad_target).category()) {
      return CloseNow();
    }
    Refuse(400);  // a head or chunk that is not HTTP
  }

  void Dispatch() {
    HttpRequest request = parser_->release();
    parser_.reset();
    keepAlive_ = request.keep_alive();
    version_ = request.version();
    if (host_.TakesUpgrade(request)) {
      host_.Upgrade(std::move(stream_), std::move(request));
      return;
    }
    auto self = this->shared_from_this();
    // The work keeps Run going while the answer is made on a worker thread.
    auto work = boost::asio::make_work_guard(executor_);
    host_.Handle(std::move(request), peer_, [self, work](HttpAnswer answer) mutable {
      boost::asio::post(self->executor_,
                        [self, answer = std::move(answer)]() mutable { self->Write(std::move(answer)); });
      work.reset();
    });
  }

  // The answer to a request that is not read on: the connection closes after it.
  void Refuse(int status) {
    keepAlive_ = false;
    Write(HttpAnswer(host_.Refusal(status, peer_, target_)));
  }

  void Write(HttpAnswer answer) {
    answer_.emplace(std::move(answer));
    std::visit(
        [&](auto& message) {
          message.version(version_);
          bool keep = keepAlive_ && message.keep_alive() && !closing_ && !host_.Stopping() && !refused_;
          message.keep_alive(keep);
          closeAfter_ = !keep;
          uint64_t size = message.payload_size().value_or(0);
          // Time for the bytes too: a large file to a slow phone is not a stalled client.
          Lowest().expires_after(Seconds(Options().writeTimeoutSeconds) +
                                 std::chrono::seconds(size / (64 * 1024)));
          boost::beast::http::async_write(stream_, message, Bind(&HttpSession::OnWrite));
        },
        *answer_);
  }

  void OnWrite(boost::beast::error_code ec, size_t) {
    answer_.reset();
    if (ec) return CloseNow();
    if (closeAfter_) return Shutdown();
    WaitForRequest();
  }

  // Closes so the client reads the last answer: our side's end is sent first, and whatever the
  // client still sends is read and dropped for a moment (closing on unread bytes would reset the
  // connection and could discard the answer on its way).
  void Shutdown() {
    if constexpr (kTls) {
      Lowest().expires_after(std::chrono::seconds(1));
      stream_.async_shutdown(
          [self = this->shared_from_this()](boost::beast::error_code) { self->CloseNow(); });
    } else {
      boost::beast::error_code ec;
      Lowest().socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ec);
      if (ec) return CloseNow();
      Lowest().expires_after(std::chrono::seconds(1));
      Drain();
    }
  }

  void Drain() {
    if (!scratch_) scratch_ = std::make_unique<std::array<char, 16 * 1024>>();
    Lowest().async_read_some(boost::asio::buffer(*scratch_),
                             [self = this->shared_from_this()](boost::beast::error_code ec, size_t bytes) {
                               self->drained_ += bytes;
                               if (ec || self->drained_ > kDrainLimit) return self->CloseNow();
                               self->Drain();
                             });
  }

  void CloseNow() {
    boost::beast::error_code ec;
    Lowest().socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ec);
    Lowest().close();
  }

  Stream stream_;
  boost::asio::any_io_executor executor_;
  ConnectionHost& host_;
  ConnectionPeer peer_;
  bool refused_ = false;
  boost::beast::flat_buffer buffer_;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
  std::optional<HttpAnswer> answer_;
  std::string target_;
  unsigned version_ = 11;
  bool keepAlive_ = false;
  bool closeAfter_ = false;
  bool closing_ = false;
  bool waitingForRequest_ = false;
  size_t drained_ = 0;
  std::unique_ptr<std::array<char, 16 * 1024>> scratch_;
};

}  // namespace cloud
