/*
 * Relays TCP connections on the loopback interface to a target port. One thread runs the
 * io_context: Accept takes a client, makes a Pair for it and arms itself again, and the Pair
 * connects to the target and copies bytes both ways. Once that thread runs, sockets are touched on
 * it alone, so CutAll and the destructor post their work to it. The mutex guards the count and the
 * list of pairs, which the test's threads also read.
 */
#include "support/ws/TcpProxy.h"

#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// One relayed connection: two sockets and a buffer each way, on the proxy's one thread.
struct Pair : std::enable_shared_from_this<Pair> {
  Pair(net::io_context& io, tcp::socket client) : client(std::move(client)), server(io) {}
  tcp::socket client, server;
  // One buffer per direction. A direction reads again only after its write is done, so bytes still
  // being sent are not overwritten.
  std::array<char, 16384> up{}, down{};

  void Start(int port) {
    server.async_connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)),
                         [self = shared_from_this()](boost::system::error_code ec) {
                           if (ec) return self->Cut();
                           self->Relay(self->client, self->server, self->up);
                           self->Relay(self->server, self->client, self->down);
                         });
  }

  void Relay(tcp::socket& from, tcp::socket& to, std::array<char, 16384>& buffer) {
    // The captured references point to members of the Pair, so they stay valid as long as self is
    // held.
    from.async_read_some(net::buffer(buffer), [self = shared_from_this(), &from, &to, &buffer](
                                                  boost::system::error_code ec, size_t n) {
      // An end of stream arrives as an error too, so when one side finishes, both sides are
      // closed.
      if (ec) return self->Cut();
      net::async_write(to, net::buffer(buffer.data(), n),
                       [self, &from, &to, &buffer](boost::system::error_code ec, size_t) {
                         if (ec) return self->Cut();
                         self->Relay(from, to, buffer);
                       });
    });
  }

  // Can run more than once: closing the sockets fails the other direction's pending operation,
  // whose handler calls Cut again. The error codes absorb calls on sockets already closed.
  void Cut() {
    boost::system::error_code ec;
    client.shutdown(tcp::socket::shutdown_both, ec);
    server.shutdown(tcp::socket::shutdown_both, ec);
    client.close(ec);
    server.close(ec);
  }
};

}  // namespace

struct TcpProxy::State {
  // Declared first so that it is destroyed last, after the acceptor that uses it.
  net::io_context io{1};
  tcp::acceptor acceptor{io};
  std::thread thread;
  int target = 0;
  int port = 0;
  mutable std::mutex mutex;
  int accepted = 0;
  std::vector<std::weak_ptr<Pair>> pairs;

  void Accept() {
    acceptor.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
      // Closing the acceptor ends up here, and not calling Accept again ends the chain.
      if (ec) return;
      auto pair = std::make_shared<Pair>(io, std::move(socket));
      {
        std::lock_guard lock(mutex);
        // Counted before the target is reached, so a client whose onward connection fails counts
        // as well.
        ++accepted;
        pairs.push_back(pair);
      }
      pair->Start(target);
      Accept();
    });
  }
};

TcpProxy::TcpProxy(int targetPort) : state_(std::make_shared<State>()) {
  state_->target = targetPort;
  // Port 0 lets the system choose; the real number can be read after bind. The first accept is
  // queued before the thread starts, as run() would return at once without work.
  tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), 0);
  state_->acceptor.open(endpoint.protocol());
  state_->acceptor.bind(endpoint);
  state_->acceptor.listen();
  state_->port = state_->acceptor.local_endpoint().port();
  state_->Accept();
  state_->thread = std::thread([s = state_.get()] { s->io.run(); });
}

TcpProxy::~TcpProxy() {
  // The single thread runs posted work in order: close the acceptor, cut the pairs, stop the loop.
  // The plain pointer is valid because the join comes before state_ is released.
  net::post(state_->io, [s = state_.get()] {
    boost::system::error_code ec;
    s->acceptor.close(ec);
  });
  CutAll();
  net::post(state_->io, [s = state_.get()] { s->io.stop(); });
  state_->thread.join();
}

int TcpProxy::port() const { return state_->port; }

int TcpProxy::Accepted() const {
  std::lock_guard lock(state_->mutex);
  return state_->accepted;
}

void TcpProxy::CutAll() {
  // Strong pointers are collected under the lock and used after it; connections that have already
  // ended fail to lock and are skipped.
  std::vector<std::shared_ptr<Pair>> pairs;
  {
    std::lock_guard lock(state_->mutex);
    for (auto& weak : state_->pairs)
      if (auto p = weak.lock()) pairs.push_back(std::move(p));
  }
  for (auto& p : pairs) net::post(state_->io, [p] { p->Cut(); });
}

}  // namespace testsupport
