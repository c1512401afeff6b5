/*
 * Turns a Redis URL into the fields a connection needs. Parse deals with a socket URL first and
 * returns; the host form is then peeled from the outside in: the database after the first slash,
 * the credentials before the last '@', and what remains is host and port. Each piece is cut off
 * `rest`, so the order matters: the port's colon is looked for only once the password's colon is
 * gone. Parts the URL leaves out keep the struct's defaults. ForConnecting builds on Parse and
 * adds what the process itself must provide.
 */
#include "cloud/rank/RedisAddress.h"

#include <signal.h>

#include <cstdlib>

#include "cloud/storage/StorageError.h"

namespace cloud {
namespace {

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

RedisAddress RedisAddress::Parse(const std::string& url) {
  RedisAddress address;
  auto bad = [&] {
    throw StorageError(StorageError::Kind::Failed,
                       "Redis address not understood (redis://[:password@]host[:port][/db] or unix:///path)");
  };
  // The cap on the length keeps atoi from overflowing, and the digits-only test refuses signs and
  // spaces that atoi would accept.
  auto number = [&](const std::string& text, int low, int high) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) bad();
    int value = std::atoi(text.c_str());
    if (value < low || value > high) bad();
    return value;
  };
  if (StartsWith(url, "unix://") || StartsWith(url, "unix:")) {
    std::string rest = url.substr(StartsWith(url, "unix://") ? 7 : 5);
    auto query = rest.find('?');
    if (query != std::string::npos) {
      std::string parameter = rest.substr(query + 1);
      rest.resize(query);
      if (!StartsWith(parameter, "db=")) bad();
      address.db = number(parameter.substr(3), 0, 1'000'000);
    }
    if (rest.empty() || rest[0] != '/') bad();
    address.socket = rest;
    return address;
  }
  if (!StartsWith(url, "redis://")) bad();
  std::string rest = url.substr(8);
  auto slash = rest.find('/');
  if (slash != std::string::npos) {
    std::string db = rest.substr(slash + 1);
    rest.resize(slash);
    if (!db.empty()) address.db = number(db, 0, 1'000'000);
  }
  // The last '@' ends the credentials, so a password may contain one: ":a@b@host" gives the
  // password "a@b" and the host "host".
  auto at = rest.rfind('@');
  if (at != std::string::npos) {
    std::string credentials = rest.substr(0, at);
    rest = rest.substr(at + 1);
    auto colon = credentials.find(':');
    address.password = colon == std::string::npos ? credentials : credentials.substr(colon + 1);
  }
  if (!rest.empty() && rest[0] == '[') {  // [::1]:6379
    auto close = rest.find(']');
    if (close == std::string::npos) bad();
    address.host = rest.substr(1, close - 1);
    rest = rest.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':') bad();
      address.port = number(rest.substr(1), 1, 65535);
    }
  } else {
    auto colon = rest.rfind(':');
    // Without a colon `colon` is npos, so substr takes all of `rest` as the host and the port
    // keeps its default.
    address.host = rest.substr(0, colon);
    if (colon != std::string::npos) address.port = number(rest.substr(colon + 1), 1, 65535);
  }
  if (address.host.empty()) bad();
  return address;
}

RedisAddress RedisAddress::ForConnecting(const std::string& url) {
  struct sigaction current {};
  if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) signal(SIGPIPE, SIG_IGN);
  RedisAddress address = Parse(url);
  if (address.password.empty()) {
    if (const char* password = std::getenv("BINGO_REDIS_PASSWORD")) address.password = password;
  }
  return address;
}

std::string RedisAddress::Describe() const {
  return socket.empty() ? host + ":" + std::to_string(port) : socket;
}

}  // namespace cloud
