#include "LiveSocket.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <future>
#include <thread>

#include "cloud/live/LiveMessageCodec.h"

namespace cloud {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

struct LiveSocket::Impl {
  net::io_context io;
  std::optional<net::executor_work_guard<net::io_context::executor_type>> work{io.get_executor()};
  websocket::stream<beast::tcp_stream> ws{io};
  beast::flat_buffer buffer;
  std::deque<std::pair<std::string, bool>> writes;
  bool reading = true;
  std::thread thread;

  mutable std::mutex mutex;
  std::condition_variable changed;
  std::vector<LiveMessage> messages;
  bool ended = false;
  int closeCode = 0;

  void Read() {
    ws.async_read(buffer, [this](beast::error_code ec, size_t) {
      if (ec) {
        std::lock_guard lock(mutex);
        ended = true;
        closeCode = ws.reason().code;
        changed.notify_all();
        return;
      }
      auto decoded = LiveMessageCodec::Decode(beast::buffers_to_string(buffer.data()));
      buffer.consume(buffer.size());
      {
        std::lock_guard lock(mutex);
        if (decoded.message) messages.push_back(std::move(*decoded.message));
        changed.notify_all();
      }
      if (reading) Read();
    });
  }

  void Write() {
    ws.binary(writes.front().second);
    ws.async_write(net::buffer(writes.front().first), [this](beast::error_code ec, size_t) {
      writes.pop_front();
      if (!ec && !writes.empty()) Write();
    });
  }
};

LiveSocket::LiveSocket(int port, const Options& options) : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  beast::error_code ec;
  auto& socket = s.ws.next_layer().socket();
  socket.open(tcp::v4(), ec);
  if (options.receiveBufferBytes > 0)
    socket.set_option(net::socket_base::receive_buffer_size(options.receiveBufferBytes), ec);
  socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)), ec);
  if (ec) return;
  s.thread = std::thread([&s] { s.io.run(); });

  std::promise<void> done;
  websocket::response_type answer;
  net::post(s.io, [&] {
    s.ws.set_option(websocket::stream_base::decorator([&options](websocket::request_type& request) {
      std::string offered;
      for (const auto& p : options.subprotocols) offered += (offered.empty() ? "" : ", ") + p;
      if (!offered.empty()) request.set(beast::http::field::sec_websocket_protocol, offered);
    }));
    beast::get_lowest_layer(s.ws).expires_after(std::chrono::seconds(20));
    s.ws.async_handshake(answer, "127.0.0.1:" + std::to_string(port), "/v1/live", [&](beast::error_code) {
      beast::get_lowest_layer(s.ws).expires_never();
      done.set_value();
    });
  });
  done.get_future().wait();
  status_ = static_cast<int>(answer.result_int());
  body_ = answer.body();
  protocol_ = std::string(answer[beast::http::field::sec_websocket_protocol]);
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
    beast::error_code ec;
    beast::get_lowest_layer(s.ws).close();
    s.work.reset();
  });
  if (s.thread.joinable()) s.thread.join();
}

void LiveSocket::Send(const LiveMessage& message) { SendText(LiveMessageCodec::Encode(message)); }

void LiveSocket::SendText(const std::string& text, bool binary) {
  Impl& s = *impl_;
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
  s.changed.wait_for(lock, timeout, [&] { return done(s.messages) || s.ended; });
  return done(s.messages);
}

int LiveSocket::WaitClosed(std::chrono::milliseconds timeout) {
  Impl& s = *impl_;
  std::unique_lock lock(s.mutex);
  if (!s.changed.wait_for(lock, timeout, [&] { return s.ended; })) return -1;
  return s.closeCode;
}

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
    beast::error_code ec;
    beast::get_lowest_layer(s.ws).socket().shutdown(tcp::socket::shutdown_both, ec);
    beast::get_lowest_layer(s.ws).close();
    done.set_value();
  });
  done.get_future().wait();
}

}  // namespace cloud
