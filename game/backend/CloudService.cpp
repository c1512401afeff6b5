#include "game/backend/CloudService.h"

#include <filesystem>

#include "cloud/client/Client.h"
#include "cloud/client/HttpClient.h"
#ifndef __EMSCRIPTEN__
#include "cloud/client/HttplibCloudTransport.h"
#endif
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/io/Clock.h"
#include "engine/platform/Platform.h"
#include "game/player/SaveSystem.h"
#include "game/session/BuildSettings.h"

namespace game {

namespace {

std::unique_ptr<cloud::Client> g_client;
bool g_triedToCreate = false;
CloudService::TransportFactory g_transportFactory;

bool IsServedCloud(const std::string& which) {
  return which.starts_with("http://") || which.starts_with("https://");
}

std::shared_ptr<cloud::HttpTransport> MakeTransport(const std::string& url, const std::string& caFile) {
  if (g_transportFactory) return g_transportFactory(url, caFile);
#ifndef __EMSCRIPTEN__
  return std::make_shared<cloud::HttplibCloudTransport>(url, caFile);
#else
  return nullptr;
#endif
}

}  // namespace

std::string CloudService::DatabasePath() {
  // The data folder the running platform was given (where the preferences and the save file
  // live); without a running engine, the save file's folder.
  engine::Engine* e = engine::Engine::Current();
  const std::filesystem::path folder = e && !e->platform().DataFolder().empty()
                                           ? std::filesystem::path(e->platform().DataFolder())
                                           : std::filesystem::path(SaveSystem::SavePath()).parent_path();
  return (folder / "cloud.db").string();
}

cloud::Client* CloudService::Get() {
  if (g_client || g_triedToCreate) return g_client.get();
  g_triedToCreate = true;
  const std::string& which = BuildSettings::Current().cloud;
  if (which != "embedded" && !IsServedCloud(which)) {
    engine::Debug::LogError("CloudService: the cloud \"" + which +
                            "\" cannot be reached by this build; playing with the device's values only");
    return nullptr;
  }
  if (!engine::Engine::Current()) {
    // Its answers arrive on the frame loop; with no game running there is nobody to hear them.
    engine::Debug::LogWarning("CloudService: no game is running, the cloud is not started");
    return nullptr;
  }
  if (IsServedCloud(which)) {
    auto transport = MakeTransport(which, BuildSettings::Current().cloudCaFile);
    if (!transport) {
      engine::Debug::LogError("CloudService: this build has no way to reach \"" + which +
                              "\"; playing with the device's values only");
      return nullptr;
    }
    engine::Debug::Log("CloudService: playing against the cloud at " + which);
    g_client = std::make_unique<cloud::HttpClient>(std::move(transport));
  } else {
#ifdef __EMSCRIPTEN__
    // The browser build carries no database: its cloud is the one that served the page.
    engine::Debug::LogError("CloudService: this build has no embedded cloud; playing with the device's values only");
    return nullptr;
#else
    // The cloud in the game reads the device's clock, so a run pinned to an instant (tests, demos)
    // keeps its boards, days and server time on that same clock.
    g_client = cloud::Client::CreateInProcess(DatabasePath(), {}, [] { return engine::Clock::NowUnixMicros(); });
#endif
  }
  // The client's worker answers through this engine's frame loop: it stops with the engine, and a
  // later engine starts its own.
  engine::Engine::Current()->OnShutdown([] { ResetStatics(); });
  return g_client.get();
}

void CloudService::SetTransportFactory(TransportFactory factory) { g_transportFactory = std::move(factory); }

void CloudService::Use(std::unique_ptr<cloud::Client> client) {
  g_client = std::move(client);
  g_triedToCreate = true;
}

void CloudService::Shutdown() {
  g_client.reset();
  g_triedToCreate = true;
}

void CloudService::ResetStatics() {
  g_client.reset();
  g_triedToCreate = false;
}

}  // namespace game
