/*
 * Performs one blocking GET with cpp-httplib. The URL is checked and cut in two: scheme, host and
 * port build the client, path and query form the request. Each call makes its own client, so
 * concurrent calls share no connection. A refused URL, an unusable client, a failed request or a
 * standard exception comes back as status 0 with an error text, while an HTTP status such as 404
 * is an ordinary answer with its body.
 */
#include "engine/io/HttplibTransport.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

struct SplitUrl {
  std::string schemeHostPort;  // "https://example.org:8443"
  std::string pathAndQuery;    // "/a/b?c=d"
};

// Checks the URL before it reaches the library, which assumes it is well formed.
bool Split(const std::string& url, SplitUrl& out, std::string& error) {
  // Bytes are taken as unsigned so that UTF-8 bytes, 0x80 and up, do not compare as negative and
  // get refused.
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7F; })) {
    error = "malformed URL (spaces or control characters): " + url;
    return false;
  }
  const auto sep = url.find("://");
  if (sep == std::string::npos) {
    error = "malformed URL (no scheme): " + url;
    return false;
  }
  std::string scheme = url.substr(0, sep);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  if (scheme != "http" && scheme != "https") {
    error = "unsupported URL scheme \"" + scheme + "\": " + url;
    return false;
  }
  const auto hostStart = sep + 3;
  const auto hostEnd = url.find_first_of("/?#", hostStart);
  const std::string host =
      url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
  if (host.empty() || host.find('@') != std::string::npos) {
    error = "malformed URL (bad host): " + url;
    return false;
  }
  // A port, when given, is all digits and fits; "[::1]:8080" keeps its brackets for the library.
  const auto colon = host.rfind(':');
  const auto bracket = host.rfind(']');
  // A last colon before the closing bracket belongs to the IPv6 address: "[::1]" has no port,
  // "[::1]:8080" does.
  if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
    const std::string port = host.substr(colon + 1);
    // The order matters: stoi runs only on one to five digits, so it can neither throw nor
    // overflow. "99999" gets that far and is then refused by value.
    if (port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c) != 0; }) ||
        std::stoi(port) > 65535 || colon == 0) {
      error = "malformed URL (bad port): " + url;
      return false;
    }
  }
  out.schemeHostPort = scheme + "://" + host;
  std::string rest = hostEnd == std::string::npos ? "" : url.substr(hostEnd);
  rest = rest.substr(0, rest.find('#'));  // the fragment never goes to the server
  if (rest.empty() || rest[0] != '/') rest = "/" + rest;
  out.pathAndQuery = rest;
  return true;
}

}  // namespace

HttpResponse HttplibTransport::Get(const std::string& url) {
  HttpResponse response;
  SplitUrl parts;
  if (!Split(url, parts, response.error)) return response;
  try {
    httplib::Client client(parts.schemeHostPort);
    if (!client.is_valid()) {
      response.error = "cannot make a client for " + parts.schemeHostPort;
      return response;
    }
    client.set_connection_timeout(timeoutSeconds_);
    client.set_read_timeout(timeoutSeconds_);
    client.set_write_timeout(timeoutSeconds_);
    client.set_follow_location(true);
    auto result = client.Get(parts.pathAndQuery);
    if (!result) {
      response.error = "request failed: " + httplib::to_string(result.error());
      return response;
    }
    response.status = result->status;
    response.body = result->body;
  } catch (const std::exception& e) {
    // Clears a status or body already filled in, so a failure never looks like an answer.
    response = HttpResponse{};
    response.error = std::string("request failed: ") + e.what();
  }
  return response;
}

}  // namespace engine
