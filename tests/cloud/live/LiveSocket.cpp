/*
 * Runs one WebSocket client over plain TCP or TLS, with every stream operation after the connect
 * on a thread that runs its io_context. The constructor blocks through the handshakes, stores the
 * answer and starts the read loop only on status 101. Callers reach the stream by posting
 * handlers; the read loop hands messages back under a mutex and wakes the waiters. The destructor
 * closes the stream, lets the io_context run dry and joins the thread before anything is freed.
 */
#include "LiveSocket.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <future>
#include <thread>
#include <type_traits>

#include "cloud/live/LiveMessageCodec.h"

namespace cloud {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

// What the socket's owner shares with its thread, whatever the stream.
struct LiveSocket::Impl {
  virtual ~Impl() = default;
  net::io_context io;
  // Keeps io.run() from returning while no operation is pending; the destructor resets it so the
  // thread can end.
  std::optional<net::executor_work_guard<net::io_context::executor_type>> work{io.get_executor()};
  std::thread thread;
  // This flag and the write queue have no lock because only handlers on the socket's thread touch
  // them.
  bool reading = true;
  std::deque<std::pair<std::string, bool>> writes;

  // Guards the messages, the ended flag and the close code, which callers read from their own
  // threads.
  mutable std::mutex mutex;
  std::condition_variable changed;
  std::vector<LiveMessage> messages;
  bool ended = false;
  int closeCode = 0;

  // On the socket's thread.
  virtual void Read() = 0;
  virtual void Write() = 0;
  virtual void CloseNow() = 0;

  void Ended(int code) {
    std::lock_guard lock(mutex);
    ended = true;
    closeCode = code;
    changed.notify_all();
  }
  // Decodes before taking the lock; text that does not decode adds no message.
  void Heard(const std::string& text) {
    auto decoded = LiveMessageCodec::Decode(text);
    std::lock_guard lock(mutex);
    if (decoded.message) messages.push_back(std::move(*decoded.message));
    changed.notify_all();
  }
};

template <class Stream>
struct LiveSocket::StreamImpl : LiveSocket::Impl {
  template <class... Args>
  explicit StreamImpl(Args&&... args) : ws(io, std::forward<Args>(args)...) {}
  websocket::stream<Stream> ws;
  beast::flat_buffer buffer;

  void Read() override {
    ws.async_read(buffer, [this](beast::error_code ec, size_t) {
      // The first failed read ends the loop. The code is 0 when no close frame gave one.
      if (ec) return Ended(ws.reason().code);
      Heard(beast::buffers_to_string(buffer.data()));
      // Without this the next message would be appended to the bytes of this one.
      buffer.consume(buffer.size());
      if (reading) Read();
    });
  }
  void Write() override {
    ws.binary(writes.front().second);
    // The buffer only points at the queued text, so the entry stays at the front until the write
    // completes; later pushes to the back of a deque do not move it.
    ws.async_write(net::buffer(writes.front().first), [this](beast::error_code ec, size_t) {
      writes.pop_front();
      if (!ec && !writes.empty()) Write();
    });
  }
  void CloseNow() override {
    beast::error_code ec;
    beast::get_lowest_layer(ws).socket().shutdown(tcp::socket::shutdown_both, ec);
    beast::get_lowest_layer(ws).close();
  }

  // Connects, shakes hands (TLS first when it is TLS) and asks for the upgrade.
  websocket::response_type Open(int port, const Options& options) {
    websocket::response_type answer;
    beast::error_code ec;
    auto& socket = beast::get_lowest_layer(ws).socket();
    socket.open(tcp::v4(), ec);
    // Set before connecting, because TCP settles its window scaling during the connection
    // handshake.
    if (options.receiveBufferBytes > 0)
      socket.set_option(net::socket_base::receive_buffer_size(options.receiveBufferBytes), ec);
    socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)), ec);
    if (ec) return answer;
    thread = std::thread([this] { io.run(); });
    std::promise<void> done;
    // The handlers use this function's locals by reference, so it waits for the promise before
    // returning.
    net::post(io, [&] {
      ws.set_option(websocket::stream_base::decorator([&options](websocket::request_type& request) {
        std::string offered;
        for (const auto& p : options.subprotocols) offered += (offered.empty() ? "" : ", ") + p;
        if (!offered.empty()) request.set(beast::http::field::sec_websocket_protocol, offered);
      }));
      // One limit covers both handshakes. It is lifted afterwards, or it would also cut off later
      // reads.
      beast::get_lowest_layer(ws).expires_after(std::chrono::seconds(20));
      auto upgrade = [&] {
        ws.async_handshake(answer, "127.0.0.1:" + std::to_string(port), "/v1/live", [&](beast::error_code) {
          beast::get_lowest_layer(ws).expires_never();
          done.set_value();
        });
      };
      if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
        upgrade();
      } else {
        // Takes a copy of upgrade, since the posted handler that holds it has returned by the time
        // TLS finishes.
        ws.next_layer().async_handshake(net::ssl::stream_base::client, [&, upgrade](beast::error_code ec) {
          if (ec) {
            beast::get_lowest_layer(ws).expires_never();
            return done.set_value();
          }
          upgrade();
        });
      }
    });
    done.get_future().wait();
    return answer;
  }
};

LiveSocket::LiveSocket(int port, const Options& options) {
  websocket::response_type answer;
  if (options.tlsCaFile.empty()) {
    auto plain = std::make_unique<StreamImpl<beast::tcp_stream>>();
    answer = plain->Open(port, options);
    impl_ = std::move(plain);
  } else {
    tls_ = std::make_unique<net::ssl::context>(net::ssl::context::tls_client);
    tls_->load_verify_file(options.tlsCaFile);
    tls_->set_verify_mode(net::ssl::verify_peer);
    auto secure = std::make_unique<StreamImpl<beast::ssl_stream<beast::tcp_stream>>>(*tls_);
    answer = secure->Open(port, options);
    impl_ = std::move(secure);
  }
  status_ = static_cast<int>(answer.result_int());
  body_ = answer.body();
  protocol_ = std::string(answer[beast::http::field::sec_websocket_protocol]);
  Impl& s = *impl_;
  // A refused upgrade counts as ended at once, so the waits return without using up their timeout.
  if (status_ == 101) {
    net::post(s.io, [&s] { s.Read(); });
  } else {
    std::lock_guard lock(s.mutex);
    s.ended = true;
  }
}

LiveSocket::~LiveSocket() {
  Impl& s = *impl_;
  net::post(s.io, [&s] {
    s.CloseNow();
    s.work.reset();
  });
  if (s.thread.joinable()) s.thread.join();
}

void LiveSocket::Send(const LiveMessage& message) { SendText(LiveMessageCodec::Encode(message)); }

void LiveSocket::SendText(const std::string& text, bool binary) {
  Impl& s = *impl_;
  // Size 1 means no write was in flight. A second text makes it 2 and is started by the first
  // one's completion, as a stream allows one write at a time.
  net::post(s.io, [&s, text, binary] {
    s.writes.emplace_back(text, binary);
    if (s.writes.size() == 1) s.Write();
  });
}

std::vector<LiveMessage> LiveSocket::Messages() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->messages;
}

bool LiveSocket::WaitFor(const std::function<bool(const std::vector<LiveMessage>&)>& done,
                         std::chrono::milliseconds timeout) {
  Impl& s = *impl_;
  std::unique_lock lock(s.mutex);
  // The predicate runs with the mutex held, so it must not call Messages() or another wait on this
  // socket.
  s.changed.wait_for(lock, timeout, [&] { return done(s.messages) || s.ended; });
  return done(s.messages);
}

int LiveSocket::WaitClosed(std::chrono::milliseconds timeout) {
  Impl& s = *impl_;
  std::unique_lock lock(s.mutex);
  if (!s.changed.wait_for(lock, timeout, [&] { return s.ended; })) return -1;
  return s.closeCode;
}

// A read already pending still completes and keeps its message; only the next one is not started.
void LiveSocket::StopReading() {
  Impl& s = *impl_;
  std::promise<void> done;
  net::post(s.io, [&] {
    s.reading = false;
    done.set_value();
  });
  done.get_future().wait();
}

void LiveSocket::Cut() {
  Impl& s = *impl_;
  std::promise<void> done;
  net::post(s.io, [&] {
    s.CloseNow();
    done.set_value();
  });
  done.get_future().wait();
}

}  // namespace cloud
