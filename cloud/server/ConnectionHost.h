#pragma once

#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/file_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "cloud/server/ServerOptions.h"

namespace cloud {

class Connection;

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using StringAnswer = boost::beast::http::response<boost::beast::http::string_body>;
using FileAnswer = boost::beast::http::response<boost::beast::http::file_body>;
using HttpAnswer = std::variant<StringAnswer, FileAnswer>;
using TlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;

// Where a connection came from: the socket's peer and which of the server's ports it reached.
struct ConnectionPeer {
  std::string address;       // the socket's peer ("192.0.2.7", "::1")
  bool metricsPort = false;  // the operators' own address for /metrics
};

// What an HTTP connection asks of the server that accepted it. The connection reads requests
// and writes answers in order; the server decides what each request gets.
class ConnectionHost {
 public:
  virtual ~ConnectionHost() = default;
  virtual const ServerOptions& Options() const = 0;
  // The answer to one whole request, handed to `reply` now or later on any thread.
  virtual void Handle(HttpRequest request, const ConnectionPeer& peer,
                      std::function<void(HttpAnswer)> reply) = 0;
  // The answer to a request the connection could not read whole (413, 431, 400, 408), or to a
  // connection beyond the cap (503). Counted and logged like any other.
  virtual StringAnswer Refusal(int status, const ConnectionPeer& peer, const std::string& target) = 0;
  // True once the server is stopping: answers go out with "Connection: close".
  virtual bool Stopping() const = 0;
  virtual void Register(const std::shared_ptr<Connection>& connection) = 0;
  // From the connection's destructor; `refused` for one that was only told 503.
  virtual void Unregister(const Connection* connection, const ConnectionPeer& peer, bool refused) = 0;

  // A request to upgrade to WebSocket at `target`: a host that takes it gets the stream and the
  // request and the HTTP connection ends there. None is taken yet (they are answered as
  // ordinary requests).
  virtual bool TakesUpgrade(const HttpRequest&) const { return false; }
  virtual void Upgrade(boost::beast::tcp_stream&&, HttpRequest&&) {}
  virtual void Upgrade(TlsStream&&, HttpRequest&&) {}
};

}  // namespace cloud
