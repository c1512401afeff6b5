#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cloud {
struct CloudError;
struct LoginResult;
struct UserDataEntry;
}  // namespace cloud

namespace game {

// The cloud half of the player's values: the logins (guest by device id, Facebook, Apple; each
// creates the account when it is missing), the upload of the values after saves, the download and
// merge after a login to an existing account, the display name and the opponents' statistics
// function. Every cloud answer arrives on the main thread. On the start screen the end of the
// login step, whatever its outcome, opens the lobby.
class BackendSync {
 public:
  // Facebook login when a Facebook session is active, otherwise device-id login. Not started
  // again while one of these automatic logins is still waiting for its answer.
  static void TryLoginToBackend();
  static void LoginToBackend();
  static void LoginToBackendWithFB();
  static void LoginToBackendWithApple();
  static void OnLoginSuccess(const cloud::LoginResult& result);
  static void OnLoginFailure(const cloud::CloudError& error);
  // The end of the login step: on the start screen, the lobby opens.
  static void DoAfterBackendLogin();

  // The ten player keys, in upload order.
  static void SaveUserDataToBackend();
  static void SaveCollectionToBackend();
  static void GetUserDataFromBackend();
  static void IncreaseNoOfDataSetUpload();

  static void CheckServerDisplayName();
  // `onRefused` hears of a name the cloud refused (not of a failed request).
  static void UpdateDisplayName(const std::string& displayName,
                                std::function<void(const std::string&)> onRefused = nullptr);

  static void UpdatePlayerStatOnServer();
  // The "updateBotStat" parameter object for the device's UTC hour, as JSON text.
  static std::string BotStatParameters(int utcHour);

  // The five values the merge compares, from one copy.
  struct Counts {
    int xps = 0;
    int gems = 0;
    int keys = 0;
    int tickets = 0;
    int boosts = 0;
  };
  // The fixed merge rule: more lifetime experience wins; with equal experience the device wins only
  // when its weighted stock (a key worth 3 gems, a ticket or a power-up worth 2) is the larger.
  static bool DeviceWins(const Counts& backend, const Counts& device);
  // The player's values as the ten upload keys.
  static std::vector<cloud::UserDataEntry> UserDataForUpload();
  // Applies a backend copy (when it wins); keys not known are ignored, unreadable values keep the
  // device's value.
  static void ApplyUserData(const std::vector<cloud::UserDataEntry>& data);
  // Longest display name the game sends.
  static constexpr int kMaxDisplayNameLength = 20;

  // The cloud's user-data version the device's copy was last in step with (read with the data,
  // raised with each write sent); -1 while not known. Writes carry it, and the cloud refuses one
  // whose version is stale: then the two copies are merged by the login rule and the winner is
  // written again.
  static long long knownDataVersion;
  // How many times in a row a write was refused as stale; the merge gives up after a few.
  static int staleRefusals;
  static constexpr int kMaxStaleRefusals = 3;
  // A write was refused because the cloud's copy moved on: read it, merge, write the winner.
  static void MergeAfterStaleWrite();

  static bool isLoggingIn;
  static void ResetStatics();
};

}  // namespace game
