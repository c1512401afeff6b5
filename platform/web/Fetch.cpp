/*
 * Keeps each request's callback in a map under a number, gives that number to the page with the
 * request, and looks the callback up again when the page calls bingo_fetch_done with it. An entry
 * lives from Send until its answer arrives, and Pending counts those entries. InstallForHttp puts
 * the engine's own Http on the same path.
 */
#include "platform/web/Fetch.h"

#include <emscripten/emscripten.h>

#include <map>
#include <nlohmann/json.hpp>

#include "engine/io/Http.h"
#include "platform/web/JsBridge.h"

namespace engine {
namespace {

std::map<int, Fetch::Done>& Waiting() {
  static std::map<int, Fetch::Done> waiting;
  return waiting;
}
int g_nextId = 1;

}  // namespace

void Fetch::Send(const Request& request, Done done) {
  const int id = g_nextId++;
  Waiting()[id] = std::move(done);
  // Starting from an array makes an empty header list come out as "[]" rather than "null".
  nlohmann::json headers = nlohmann::json::array();
  for (const auto& [name, value] : request.headers) headers.push_back({name, value});
  bingo_fetch(id, request.method.c_str(), request.url.c_str(), headers.dump().c_str(), request.body.data(),
              static_cast<int>(request.body.size()), request.timeoutSeconds * 1000.0);
}

int Fetch::Pending() { return static_cast<int>(Waiting().size()); }

void Fetch::InstallForHttp() {
  Http::SetAsyncTransport([](const std::string& url, std::function<void(HttpResponse)> done) {
    Request request;
    request.url = url;
    Send(request, [done = std::move(done)](Response r) {
      HttpResponse answer;
      answer.status = r.status;
      answer.body = std::move(r.body);
      answer.error = std::move(r.error);
      done(std::move(answer));
    });
  });
}

}  // namespace engine

// The page's answer to bingo_fetch. `headers` is a JSON array of [name, value] pairs.
extern "C" EMSCRIPTEN_KEEPALIVE void bingo_fetch_done(int id, int status, const char* body, int bodyLength,
                                                      const char* headers, const char* error) {
  auto& waiting = engine::Waiting();
  auto it = waiting.find(id);
  if (it == waiting.end()) return;
  engine::Fetch::Done done = std::move(it->second);
  // Removed before the callback runs, so the callback may send again and a second answer with this
  // id is ignored.
  waiting.erase(it);
  engine::Fetch::Response r;
  r.status = status;
  if (body && bodyLength > 0) r.body.assign(body, static_cast<std::size_t>(bodyLength));
  if (error) r.error = error;
  // Bad JSON gives a discarded value instead of an exception, so the answer still arrives, only
  // without headers.
  auto parsed = nlohmann::json::parse(headers ? headers : "[]", nullptr, false);
  if (parsed.is_array())
    for (const auto& pair : parsed)
      if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string())
        r.headers.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
  if (done) done(std::move(r));
}
