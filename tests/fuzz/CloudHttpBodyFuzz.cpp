// The request bodies of the served cloud (`bingo-cloud serve`): the wire readers on their own, and
// the same bytes posted to a real server on loopback.
// Properties: a body the readers accept writes back as JSON that reads to the same values, and a
// refused one is refused as a WireError, nothing else; the server answers every body with 200 or
// a 4xx JSON error, never a failure of its own, and a refused write leaves the player's data as
// it was; the bytes as a server function's parameters are answered the same way.
#include <httplib.h>

#include <chrono>
#include <memory>
#include <thread>

#include "FuzzSupport.h"
#include "cloud/core/CloudLog.h"
#include "cloud/core/CloudService.h"
#include "cloud/core/WireJson.h"
#include "cloud/server/CloudBackend.h"
#include "cloud/server/CloudServer.h"
#include "cloud/server/ServerOptions.h"

using cloud::wire::Json;

namespace {

// Made once and never destroyed: the server's threads must stop before anything they use goes, so
// an exit handler stops it and waits; the objects stay for whatever runs after.
cloud::CloudBackend* g_backend = nullptr;
cloud::CloudServer* g_server = nullptr;
std::thread* g_serving = nullptr;
httplib::Client* g_client = nullptr;
std::string g_ticket;

// Reads the body as each operation would; false when the readers refuse it.
template <class F>
bool Reads(F read) {
  try {
    read();
    return true;
  } catch (const cloud::WireError&) {
    return false;
  }
}

void CheckReaders(const std::string& text) {
  Json body;
  if (!Reads([&] { body = cloud::wire::ParseObject(text); })) return;
  FUZZ_CHECK(body.is_object());

  std::vector<cloud::UserDataEntry> data;
  if (Reads([&] { data = cloud::wire::ListFromJson<cloud::UserDataEntry>(body, "data"); })) {
    const Json again{{"data", cloud::wire::ListToJson(data)}};
    const auto back = cloud::wire::ListFromJson<cloud::UserDataEntry>(again, "data");
    FUZZ_CHECK(back.size() == data.size());
    for (size_t i = 0; i < data.size(); ++i)
      FUZZ_CHECK(back[i].key == data[i].key && back[i].value == data[i].value);
  }
  std::vector<cloud::StatisticUpdate> stats;
  if (Reads([&] { stats = cloud::wire::ListFromJson<cloud::StatisticUpdate>(body, "statistics"); })) {
    const Json again{{"statistics", cloud::wire::ListToJson(stats)}};
    const auto back = cloud::wire::ListFromJson<cloud::StatisticUpdate>(again, "statistics");
    FUZZ_CHECK(back.size() == stats.size());
    for (size_t i = 0; i < stats.size(); ++i)
      FUZZ_CHECK(back[i].name == stats[i].name && back[i].value == stats[i].value);
  }
  cloud::FunctionCall call;
  if (Reads([&] { cloud::wire::FromJson(body, call); })) {
    cloud::FunctionCall back;
    cloud::wire::FromJson(cloud::wire::ToJson(call), back);
    FUZZ_CHECK(cloud::wire::ToJson(back) == cloud::wire::ToJson(call));
  }
}

std::string StoredData() {
  auto outcome = g_backend->service().GetUserData(g_ticket, "");
  FUZZ_CHECK(outcome.ok());
  return cloud::wire::ListToJson(outcome.value()).dump();
}

void CheckServer(const std::string& text) {
  const httplib::Headers headers{{"Authorization", "Bearer " + g_ticket}};
  for (const char* operation : {"UpdateUserData", "UpdatePlayerStatistics", "ExecuteFunction",
                                "UpdateDisplayName", "GetLeaderboard", "LoginWithDeviceId"}) {
    const std::string before = StoredData();
    auto res = g_client->Post(std::string("/v1/") + operation, headers, text, "application/json");
    FUZZ_CHECK(res);
    FUZZ_CHECK(res->status == 200 || (res->status >= 400 && res->status < 500));
    const Json answer = Json::parse(res->body, nullptr, false);
    FUZZ_CHECK(answer.is_object());
    if (res->status != 200) {
      FUZZ_CHECK(answer.contains("error"));
      FUZZ_CHECK(StoredData() == before);
    }
  }
  // The same bytes as the parameter object of each server function, so the functions' own
  // readers get the input past the request's JSON.
  for (const char* function : {"updateBotStat", "RedeemReferral", "getTimeAndOffer"}) {
    const Json call{{"functionName", function}, {"parameterJson", text}};
    auto res = g_client->Post("/v1/ExecuteFunction", headers,
                              call.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
    FUZZ_CHECK(res);
    FUZZ_CHECK(res->status == 200 || (res->status >= 400 && res->status < 500));
    FUZZ_CHECK(Json::parse(res->body, nullptr, false).is_object());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  cloud::CloudLog::Silence();
  cloud::BackendOptions backend;
  backend.dbPath = fuzz::Scratch() + "/served.db";
  backend.clock = [] { return int64_t{1'700'000'000'000'000}; };
  g_backend = cloud::CloudBackend::Open(backend).release();
  cloud::ServerOptions options;
  options.host = "127.0.0.1";
  options.port = 0;
  options.playerRequestsPerSecond = 0;
  options.addressRequestsPerSecond = 0;
  options.accessLog = false;
  g_server = new cloud::CloudServer(g_backend->service(), options);
  std::string error;
  if (!g_server->Bind(&error)) std::abort();
  g_serving = new std::thread([] { g_server->Run(); });
  while (!g_server->IsServing()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  g_client = new httplib::Client("127.0.0.1", g_server->Port());
  g_client->set_keep_alive(true);
  // One request before the exit handler is registered: the statics it makes on the server's side
  // (the metrics' buckets) are then destroyed after the handler has stopped the server, not while
  // its thread still counts the last answer.
  if (!g_client->Get("/health")) std::abort();
  std::atexit([] {
    g_server->Stop();
    g_serving->join();
  });
  g_client->set_tcp_nodelay(true);  // without it every request waits on a delayed acknowledgement
  g_ticket = g_backend->service().LoginWithDeviceId("fuzz-device", true).value().sessionTicket;
  if (!g_backend->service().UpdateUserData(g_ticket, {{"nGems", "100"}}).ok()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::Text(data, size);
  CheckReaders(text);
  CheckServer(text);
  return 0;
}
