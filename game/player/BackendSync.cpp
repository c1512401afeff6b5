/*
 * Logs the player in to the cloud and keeps the values in MasterDataSaver and GameState in step
 * with the account's user data. A login to a new account uploads the device's values; one to an
 * existing account downloads the cloud's copy, compares five counts and lets the winner replace
 * the loser. Each upload of the values raises knownDataVersion when it is sent, not when it is
 * answered, so a refusal as stale leads to a fresh read, a merge and possibly another write. A
 * save or load asked for while logged out starts a login instead and is not queued. The login,
 * upload and download handlers end in DoAfterBackendLogin, which acts only on the start scene.
 */
#include "game/player/BackendSync.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "cloud/client/Client.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Clock.h"
#include "engine/io/Device.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Platform.h"
#include "game/backend/CloudService.h"
#include "game/lobby/CollectionManager.h"
#include "game/player/MasterDataSaver.h"
#include "game/round/OnlinePlayers.h"
#include "game/session/GameState.h"
#include "game/social/FBController.h"

namespace game {

bool BackendSync::isLoggingIn = false;
long long BackendSync::knownDataVersion = -1;
int BackendSync::staleRefusals = 0;

void BackendSync::ResetStatics() {
  isLoggingIn = false;
  knownDataVersion = -1;
  staleRefusals = 0;
}

namespace {

using MDS = MasterDataSaver;

// Gives nullptr both when there is no client and when it is not logged in, so callers need a
// single test before they send a request.
cloud::Client* LoggedInClient() {
  cloud::Client* client = CloudService::Get();
  return client && client->IsLoggedIn() ? client : nullptr;
}

// Without a client at all the login fails the way an unreachable cloud does, one frame later, so
// the start screen still moves on.
void FailWithoutCloud() {
  cloud::CloudError error;
  error.httpStatus = 503;
  error.code = "CloudUnavailable";
  error.message = "No game cloud is available";
  // The error is captured by value because the lambda runs after this function has returned. The
  // callers come here before they set isLoggingIn, so there is no flag to clear.
  engine::MainThread::Post([error] { BackendSync::OnLoginFailure(error); });
}

cloud::Client::Answer<cloud::LoginResult> LoginAnswered() {
  return [](const cloud::LoginResult& r) {
    // Cleared before the handler runs: the handler may find the client logged out and call
    // TryLoginToBackend, which turns back while the flag is set.
    BackendSync::isLoggingIn = false;
    BackendSync::OnLoginSuccess(r);
  };
}

cloud::Client::Failed LoginFailed() {
  return [](const cloud::CloudError& e) {
    BackendSync::isLoggingIn = false;
    BackendSync::OnLoginFailure(e);
  };
}

// A stored count: a plain non-negative decimal integer, nothing else.
bool ReadCount(const std::string& text, int& out) {
  int value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [ptr, ec] = std::from_chars(first, last, value);
  // from_chars takes neither leading spaces nor a plus sign and reports overflow through ec; the
  // ptr test catches trailing text, so "12a" fails although 12 was parsed. On failure out keeps
  // its old value, and ApplyCount relies on that.
  if (text.empty() || ec != std::errc() || ptr != last || value < 0) return false;
  out = value;
  return true;
}

// Counts code points by skipping UTF-8 continuation bytes, which have the form 10xxxxxx. The two
// bytes C3 A9 ("é") count as one, while a letter followed by a separate combining accent counts as
// two.
int CharacterCount(const std::string& utf8) {
  int n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The version a write is based on goes with it when the device knows it; the next write (sent
// before this one's answer, calls keep their order) is based on the version this one makes.
// Answers the version sent, -1 when none was.
long long AddVersion(std::vector<cloud::UserDataEntry>& data) {
  // With knownDataVersion at 7 the entry says "7" and the field becomes 8, so a second write sent
  // before the first answer carries "8". At -1 nothing is added and the write goes out without a
  // version.
  const long long sent = BackendSync::knownDataVersion;
  if (sent < 0) return -1;
  data.push_back({cloud::UserDataEntry::kVersionKey, std::to_string(sent)});
  BackendSync::knownDataVersion = sent + 1;
  return sent;
}

// A write that did not go through leaves the cloud at the version it was based on.
void WriteFailed(long long sent) {
  // Steps back only if no later write has raised the number since. After sending 7 the field holds
  // 8 and returns to 7; if another write has already made it 9, it stays.
  if (sent >= 0 && BackendSync::knownDataVersion == sent + 1) BackendSync::knownDataVersion = sent;
}

// Both the status and the code must match; another kind of 409 is handled as an ordinary failed
// write.
bool IsStale(const cloud::CloudError& e) { return e.httpStatus == 409 && e.code == "StaleUserData"; }

// The version in a copy read from the cloud; 0 when it has none yet.
long long VersionIn(const std::vector<cloud::UserDataEntry>& data) {
  for (const auto& entry : data) {
    if (entry.key != cloud::UserDataEntry::kVersionKey) continue;
    long long v = 0;
    const auto [ptr, ec] = std::from_chars(entry.value.data(), entry.value.data() + entry.value.size(), v);
    // An unreadable or negative version gives -1, the same as not known, so the next upload
    // carries none.
    return ec == std::errc() && ptr == entry.value.data() + entry.value.size() && v >= 0 ? v : -1;
  }
  return 0;
}

const std::string& StartSceneName() {
  // Static because the function returns a reference, which must outlive the call when there is no
  // GameState.
  static const std::string kStart = "Start";
  return GameState::instance ? GameState::instance->scenes.start : kStart;
}

const std::string& LobbySceneName() {
  static const std::string kLobby = "RoomSelection";
  return GameState::instance ? GameState::instance->scenes.loby : kLobby;
}

}  // namespace

// --- logins

void BackendSync::TryLoginToBackend() {
  // Only this entry looks at isLoggingIn; the login methods below set it but do not test it, so
  // automatic callers have to come through here to avoid overlapping logins.
  if (isLoggingIn) {
    engine::Debug::Log("BackendSync: a login is already under way");
    return;
  }
  if (FBController::IsLoggedIn())
    LoginToBackendWithFB();
  else
    LoginToBackend();
}

void BackendSync::LoginToBackend() {
  engine::Engine* e = engine::Engine::Current();
  const bool headless = e && e->platform().IsHeadless();
  engine::Debug::Log(std::string("Platform: ") + (headless ? "Desktop (headless)" : "Desktop"));
  cloud::Client* client = CloudService::Get();
  if (!client) return FailWithoutCloud();
  isLoggingIn = true;
  client->LoginWithDeviceId(engine::Device::deviceUniqueIdentifier(), true, LoginAnswered(), LoginFailed());
}

void BackendSync::LoginToBackendWithFB() {
  cloud::Client* client = CloudService::Get();
  if (!client) return FailWithoutCloud();
  isLoggingIn = true;
  client->LoginWithFacebook(FBController::AccessToken(), true, LoginAnswered(), LoginFailed());
}

void BackendSync::LoginToBackendWithApple() {
  // Without a session or a token no request is made and neither login handler runs.
  if (!GameState::instance || GameState::instance->player.appleToken.empty()) return;
  cloud::Client* client = CloudService::Get();
  if (!client) return FailWithoutCloud();
  isLoggingIn = true;
  client->LoginWithApple(GameState::instance->player.appleToken, true, LoginAnswered(), LoginFailed());
}

void BackendSync::OnLoginSuccess(const cloud::LoginResult& result) {
  // Must be stored before the requests below, since the user data and the profile are both asked
  // for by this id.
  MDS::BackendId = result.playerId;
  engine::Debug::Log("Backend login: " + result.playerId);
  MDS::isBackendLoggedIn = true;
  if (result.newlyCreated) {
    knownDataVersion = 0;  // a new account has no user data yet
    engine::Debug::Log("(new account)");
    engine::Prefs::SetInt("appVersionCode", 39);
    // This first upload carries version 0 and leaves knownDataVersion at 1.
    SaveUserDataToBackend();
  } else {
    engine::Debug::Log("(existing account)");
    GetUserDataFromBackend();
    CheckServerDisplayName();
  }
}

void BackendSync::OnLoginFailure(const cloud::CloudError& error) {
  MDS::isBackendLoggedIn = false;
  engine::Debug::Log(error.message);
  // A failed login also ends the login step, so the start screen moves on and play continues with
  // the device's values.
  DoAfterBackendLogin();
}

void BackendSync::DoAfterBackendLogin() {
  engine::Scene* active = engine::SceneManager::GetActiveScene();
  // Uploads made later in the game end here too, so without this test an ordinary save in another
  // scene would throw the player back to the lobby.
  if (!active || active->name != StartSceneName()) return;
  // Several answers of one login step may land in the same frame; the lobby opens once.
  if (engine::SceneManager::IsLoadPending()) return;
  engine::Device::SetBusyIndicator(false);
  engine::SceneManager::LoadScene(LobbySceneName());
}

// --- upload

std::vector<cloud::UserDataEntry> BackendSync::UserDataForUpload() {
  // The keys have to match those in ApplyUserData, and the plain counts also those in
  // ReadBackendCounts: a key renamed only here would read as 0 in the merge. nPowerUps travels as
  // "nBoosts". Without a session the list has nine entries instead of ten.
  std::vector<cloud::UserDataEntry> data;
  data.push_back({"xp-Level-DaubsPlayBingoBoost", MDS::GetXpsAsString()});
  data.push_back({"boosts-S-D-Ins-gem-chest", MDS::GetBoostsAsString()});
  data.push_back({"nGems", std::to_string(MDS::nGems)});
  data.push_back({"nTickets", std::to_string(MDS::nBingoTickets)});
  data.push_back({"nKeys", std::to_string(MDS::nKeys)});
  if (GameState::instance) {
    data.push_back({"aPlayerData", GameState::instance->player.GetPlayerDataAsJsonString()});
  } else {
    // An empty record would overwrite the account's; leave the cloud's copy as it is.
    engine::Debug::LogWarning("BackendSync: no session, the player record is not uploaded");
  }
  data.push_back({"aDayOfferConsumeAsStr", MDS::specialDayOfferConsumeAsStr});
  data.push_back({"xps", std::to_string(MDS::nXps)});
  data.push_back({"akenaKata", MDS::bosta});
  data.push_back({"nBoosts", std::to_string(MDS::nPowerUps)});
  return data;
}

void BackendSync::SaveUserDataToBackend() {
  cloud::Client* client = LoggedInClient();
  if (!client) {
    // The values are not lost: a successful login either uploads them or compares them with the
    // cloud's copy.
    TryLoginToBackend();
    return;
  }
  std::vector<cloud::UserDataEntry> data = UserDataForUpload();
  const long long sent = AddVersion(data);
  client->UpdateUserData(
      data,
      [] {
        // An accepted write ends the run of refusals, so the limit in MergeAfterStaleWrite counts
        // only those in a row.
        staleRefusals = 0;
        engine::Debug::Log("Successfully updated --user data--");
        IncreaseNoOfDataSetUpload();
      },
      [sent](const cloud::CloudError& e) {
        if (IsStale(e)) {
          // The number held here has proved wrong, so it is dropped instead of stepped back with
          // WriteFailed; the merge reads the current one.
          knownDataVersion = -1;
          engine::Debug::Log("BackendSync: the cloud's copy changed since it was read; merging");
          MergeAfterStaleWrite();
          return;
        }
        WriteFailed(sent);
        // A failed upload counts as finished too, otherwise the start screen would wait for good.
        IncreaseNoOfDataSetUpload();
        engine::Debug::Log("Got --error-- setting user data");
        engine::Debug::LogWarning("BackendSync: " + e.code + " " + e.message);
      });
}

void BackendSync::IncreaseNoOfDataSetUpload() {
  MDS::noOfDataSetUploaded += 1;
  // From 0, one finished upload makes the counter 1, which resets it and ends the login step. From
  // -1 the first call would only reach 0, and the second would go on.
  if (MDS::noOfDataSetUploaded > 0) {
    MDS::noOfDataSetUploaded = 0;
    DoAfterBackendLogin();
  }
}

void BackendSync::SaveCollectionToBackend() {
  cloud::Client* client = LoggedInClient();
  if (!client) {
    TryLoginToBackend();
    return;
  }
  if (!CollectionManager::Instance) {
    // Uploading "" would wipe the account's collections.
    engine::Debug::LogWarning("BackendSync: no collections service, collections not uploaded");
    return;
  }
  // Sent as it is (no version): the collections only grow. The version it raises is counted.
  const long long sent = knownDataVersion;
  // If this were not counted, the next upload of the values would carry the version from before
  // the collections were written and be refused as stale.
  if (sent >= 0) knownDataVersion = sent + 1;
  client->UpdateUserData(
      {{"Collections", CollectionManager::Instance->GetCollectionsAsRawString()}},
      [] { engine::Debug::Log("Successfully updated --user coll--"); },
      [sent](const cloud::CloudError&) {
        WriteFailed(sent);
        engine::Debug::Log("Got --error-- setting user coll");
      });
}

// --- download and merge

bool BackendSync::DeviceWins(const Counts& backend, const Counts& device) {
  if (backend.xps < device.xps) return true;
  if (backend.xps > device.xps) return false;
  // Every term is widened before it is added: counts near the integer's top must not wrap.
  const auto weighted = [](const Counts& c) {
    // For example 10 gems, 2 keys, 3 tickets and 1 power-up weigh 10 + 6 + 6 + 2 = 24.
    return static_cast<long long>(c.gems) + 3LL * c.keys + 2LL * c.tickets + 2LL * c.boosts;
  };
  const long long backendStock = weighted(backend);
  const long long deviceStock = weighted(device);
  // The comparison is strict, so on a full tie the cloud's copy wins and is applied to the device.
  return backendStock < deviceStock;
}

namespace {

// The backend's five compared values. A missing key counts as 0; a value that is not a count means
// the cloud's copy is damaged, and then it must not win.
bool ReadBackendCounts(const std::vector<cloud::UserDataEntry>& data, BackendSync::Counts& counts) {
  // Pairs each key with the member it fills, so one loop can parse all five. Counts read before a
  // damaged entry stay filled in, which is why callers must not use them after false.
  const struct {
    const char* key;
    int BackendSync::Counts::*field;
  } fields[] = {{"xps", &BackendSync::Counts::xps},
                {"nGems", &BackendSync::Counts::gems},
                {"nKeys", &BackendSync::Counts::keys},
                {"nTickets", &BackendSync::Counts::tickets},
                {"nBoosts", &BackendSync::Counts::boosts}};
  for (const auto& entry : data)
    for (const auto& f : fields)
      if (entry.key == f.key && !ReadCount(entry.value, counts.*(f.field))) {
        engine::Debug::LogError("BackendSync: the cloud's \"" + entry.key + "\" is not a count (\"" +
                                entry.value + "\"); keeping the device's values");
        return false;
      }
  return true;
}

void ApplyCount(const cloud::UserDataEntry& entry, int& field) {
  // ReadCount writes to the field only on success, so a bad value needs no restoring here.
  if (!ReadCount(entry.value, field))
    engine::Debug::LogWarning("BackendSync: the cloud's \"" + entry.key +
                              "\" is not a count; kept the device's");
}

}  // namespace

void BackendSync::ApplyUserData(const std::vector<cloud::UserDataEntry>& data) {
  // Each entry is applied on its own, in the order received; a key absent from the cloud's copy
  // leaves the device's value as it was.
  for (const auto& entry : data) {
    const std::string& k = entry.key;
    if (k == "xp-Level-DaubsPlayBingoBoost") {
      engine::Debug::Log("xxxXps from server= " + entry.value);
      MDS::SetXpsFromString(entry.value);
    } else if (k == "boosts-S-D-Ins-gem-chest") {
      engine::Debug::Log("boosts from server= " + entry.value);
      MDS::SetBoostsFromString(entry.value);
    } else if (k == "nGems") {
      ApplyCount(entry, MDS::nGems);
    } else if (k == "nTickets") {
      ApplyCount(entry, MDS::nBingoTickets);
    } else if (k == "nKeys") {
      ApplyCount(entry, MDS::nKeys);
    } else if (k == "aPlayerData") {
      if (GameState::instance) GameState::instance->SetPlayer(MDS::BackendId, entry.value);
    } else if (k == "aDayOfferConsumeAsStr") {
      MDS::specialDayOfferConsumeAsStr = entry.value;
    } else if (k == "xps") {
      ApplyCount(entry, MDS::nXps);
    } else if (k == "akenaKata") {
      MDS::bosta = entry.value;
    } else if (k == "nBoosts") {
      ApplyCount(entry, MDS::nPowerUps);
    } else if (k == "Collections") {
      // This key is not in UserDataForUpload: SaveCollectionToBackend writes it by itself, but it
      // comes back in the same download as the other values.
      if (CollectionManager::Instance) CollectionManager::Instance->LoadCollectionsFromRawString(entry.value);
    }
  }
}

void BackendSync::MergeAfterStaleWrite() {
  // The count goes up before the test, so with a limit of 3 the first three refusals in a row each
  // lead to a new read, and the fourth gives up and resets the count.
  if (++staleRefusals > kMaxStaleRefusals) {
    staleRefusals = 0;
    engine::Debug::LogWarning("BackendSync: the cloud's copy keeps changing; the values stay on the device");
    IncreaseNoOfDataSetUpload();
    return;
  }
  cloud::Client* client = LoggedInClient();
  if (!client) {
    TryLoginToBackend();
    return;
  }
  client->GetUserData(
      MDS::BackendId,
      [](const std::vector<cloud::UserDataEntry>& data) {
        // Set before the branches below, because the upload that follows a device win has to carry
        // the version just read.
        knownDataVersion = VersionIn(data);
        Counts backend;
        // Taken when the answer arrives, not when the request was sent, so anything earned or
        // spent meanwhile is part of the comparison.
        const Counts device{MDS::nXps, MDS::nGems, MDS::nKeys, MDS::nBingoTickets, MDS::nPowerUps};
        if (!ReadBackendCounts(data, backend) || DeviceWins(backend, device)) {
          // If this write is refused as well, its handler comes back to this method; staleRefusals
          // is left standing here so that the loop ends.
          SaveUserDataToBackend();
          return;
        }
        ApplyUserData(data);
        MDS::saveDataToPlayerPref(false);
        staleRefusals = 0;
        engine::Debug::Log("Player data loaded from the cloud");
        // The merge stands in for the upload that was refused, so it reports that upload as
        // finished.
        IncreaseNoOfDataSetUpload();
      },
      [](const cloud::CloudError& e) {
        engine::Debug::Log("Got error retrieving user data:");
        engine::Debug::LogWarning("BackendSync: " + e.code + " " + e.message);
        IncreaseNoOfDataSetUpload();
      });
}

void BackendSync::GetUserDataFromBackend() {
  cloud::Client* client = LoggedInClient();
  if (!client) {
    TryLoginToBackend();
    return;
  }
  client->GetUserData(
      MDS::BackendId,
      [](const std::vector<cloud::UserDataEntry>& data) {
        knownDataVersion = VersionIn(data);
        // VersionIn gives 0 for an empty copy, so this upload goes out as the account's first
        // write.
        if (data.empty()) {
          engine::Debug::Log("No user data available");
          SaveUserDataToBackend();
          return;
        }
        Counts backend;
        const Counts device{MDS::nXps, MDS::nGems, MDS::nKeys, MDS::nBingoTickets, MDS::nPowerUps};
        // The order matters: ReadBackendCounts fills backend before DeviceWins looks at it, and
        // when it fails the half-filled counts are never compared.
        if (!ReadBackendCounts(data, backend) || DeviceWins(backend, device)) {
          // The device's copy is the newer one (progress made offline, say): it becomes the cloud's.
          engine::Debug::Log("The device's copy wins; uploading it");
          SaveUserDataToBackend();
          return;
        }
        ApplyUserData(data);
        engine::Debug::Log("Player data loaded from the cloud");
        // Nothing is uploaded on this path, so the login step is ended directly and not through
        // IncreaseNoOfDataSetUpload.
        DoAfterBackendLogin();
      },
      [](const cloud::CloudError& e) {
        engine::Debug::Log("Got error retrieving user data:");
        engine::Debug::LogWarning("BackendSync: " + e.code + " " + e.message);
        DoAfterBackendLogin();
      });
}

// --- display name

void BackendSync::CheckServerDisplayName() {
  cloud::Client* client = LoggedInClient();
  if (!client) return;
  client->GetPlayerProfile(
      MDS::BackendId,
      [](const cloud::PlayerProfile& profile) {
        const std::string backendName = profile.displayName.value_or("");
        const std::string deviceName =
            FBController::IsLoggedIn() ? FBController::Username : engine::Prefs::GetString("displayName", "");
        // The cloud's name is taken first and the device's may then replace it. If the device has
        // no name, or one UpdateDisplayName turns down as too long, the cloud's name remains.
        if (!backendName.empty()) MDS::playerDisplayName = backendName;
        if (!deviceName.empty() && backendName != deviceName) {
          engine::Debug::Log("MDS>>CheckServerDisplayName():User DisplayName updating...");
          UpdateDisplayName(deviceName);
        }
      },
      nullptr);
}

void BackendSync::UpdateDisplayName(const std::string& displayName,
                                    std::function<void(const std::string&)> onRefused) {
  cloud::Client* client = LoggedInClient();
  if (!client) {
    TryLoginToBackend();
    return;
  }
  // These names are dropped without a request, and onRefused is not called for them. The limit is
  // in characters, not bytes, so 20 accented letters still pass.
  if (displayName.empty() || CharacterCount(displayName) > kMaxDisplayNameLength) return;
  MDS::playerDisplayName = displayName;
  client->UpdateDisplayName(
      displayName,
      [](const std::string& stored) {
        // The cloud's answer, not the text sent, becomes the name shown and saved.
        MDS::playerDisplayName = stored;
        engine::Prefs::SetString("lbDisplayName", stored);
        engine::Debug::Log("User DisplayName updated.");
      },
      [displayName, onRefused](const cloud::CloudError& error) {
        // A refused name keeps the last one the cloud took; the reason goes to the log.
        engine::Debug::LogWarning("User DisplayName not updated: " + error.message);
        // Only status 400 means the name itself was refused; a 503, for example, is logged and the
        // caller hears nothing. The callback gets the name that was sent, not the reason.
        if (onRefused && error.httpStatus == 400) onRefused(displayName);
      });
}

// --- opponents' statistics

std::string BackendSync::BotStatParameters(int utcHour) {
  int startAt = 0;
  int minScore = 2500;
  // Hours 0 and 1 ask for scores from 3500 to 5000, all later hours for 2500 to 4000, as maxScore
  // is always minScore + 1500.
  if (utcHour < 2) {
    startAt = engine::Random::Range(1, 500);
    minScore = 3500;
  } else {
    startAt = engine::Random::Range(100, 500);
  }
  // ordered_json keeps the keys in the order they are set here, where the plain json type would
  // sort them by name.
  nlohmann::ordered_json p;
  p["statFrom"] = "xp";
  p["statTo"] = "BingoPoints";
  p["startAt"] = startAt;
  p["max"] = 3;
  p["minScore"] = minScore;
  p["maxScore"] = minScore + 1500;
  p["timeStat"] = "OnlinePlayers";
  p["timeScore"] = OnlinePlayers::GetCurrentTimeVal();
  return p.dump();
}

void BackendSync::UpdatePlayerStatOnServer() {
  cloud::Client* client = LoggedInClient();
  if (!client) {
    // Only the login is started; this update is not sent again once it succeeds.
    TryLoginToBackend();
    return;
  }
  // The opponents are moved only in the morning hours of the device's day.
  if (engine::Clock::NowLocal().Hour() > 11) return;
  cloud::FunctionCall call;
  call.functionName = "updateBotStat";
  // The check above uses the local hour but the score range follows the UTC hour. At 10:00 on a
  // device nine hours ahead of UTC the argument is 1, which gives the higher range; on a device at
  // UTC it is 10, which gives the lower one.
  call.parameterJson = BotStatParameters(engine::Clock::NowUtc().Hour());
  call.recordEvent = false;
  client->ExecuteFunction(
      call, [](const cloud::FunctionResult&) { engine::Debug::Log("updating on server:- Successful"); },
      nullptr);
}

}  // namespace game
