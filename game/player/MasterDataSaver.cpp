/*
 * Holds the player's values in static fields and moves them between memory, the preferences store
 * and the cloud's text forms. The first instance survives scene changes and loads the store once
 * in Start; later copies destroy themselves. saveDataToPlayerPref corrects the level, writes the
 * values together with the collections and the player record, flushes once and then uploads if
 * asked. Loading and the SetXps and SetBoosts methods change memory only, so their results reach
 * the store with the next save.
 */
#include "game/player/MasterDataSaver.h"

#include <charconv>
#include <climits>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/io/Prefs.h"
#include "game/lobby/CollectionManager.h"
#include "game/player/BackendSync.h"
#include "game/session/GameState.h"

namespace game {

// These values stand until a load finds a stored one, and a key that is absent or damaged leaves
// them in place. ResetStatics repeats them, so a change here belongs there too.
std::string MasterDataSaver::BackendId;
std::string MasterDataSaver::playerDisplayName;
bool MasterDataSaver::isBackendLoggedIn = false;
int MasterDataSaver::level = 1;
int MasterDataSaver::cardBingoed = 0;
int MasterDataSaver::daubs = 0;
int MasterDataSaver::cardsPlayed = 0;
int MasterDataSaver::boostsUsed = 0;
int MasterDataSaver::nXps = 0;
int MasterDataSaver::nGems = 100;
int MasterDataSaver::nCoins = 0;
int MasterDataSaver::nBingoTickets = 30;
int MasterDataSaver::nKeys = 30;
int MasterDataSaver::nPowerUps = 25;
int MasterDataSaver::singleDaub = 5;
int MasterDataSaver::doubleDaub = 5;
int MasterDataSaver::instantBingo = 5;
int MasterDataSaver::gemBoost = 5;
int MasterDataSaver::coinBoost = 7;
int MasterDataSaver::doubleXp = 0;
int MasterDataSaver::treasureChest = 5;
std::string MasterDataSaver::bonusConsumeDateTimeAsStr = "2/22/2016 2:22:22 PM";
std::string MasterDataSaver::specialDayOfferConsumeAsStr = "10/22/2018 2:22:22 PM";
std::string MasterDataSaver::bosta = "R: ";
MasterDataSaver* MasterDataSaver::instance = nullptr;
int MasterDataSaver::noOfDataSetUploaded = 0;

namespace {

// Holds the field's address instead of its value, so that one table serves both saving and
// loading.
struct IntKey {
  const char* key;
  int* field;
};

// The stored integers in the order they are written; "level" comes first and is read on its own.
const std::vector<IntKey>& IntKeys() {
  // A stored integer needs one row here to be both written and read back. The key text is what
  // existing stores hold; renaming it would leave the old value unread.
  static const std::vector<IntKey> keys = {
      {"level", &MasterDataSaver::level},
      {"cardBingoed", &MasterDataSaver::cardBingoed},
      {"daubs", &MasterDataSaver::daubs},
      {"cardsPlayed", &MasterDataSaver::cardsPlayed},
      {"boostsUsed", &MasterDataSaver::boostsUsed},
      {"nXps", &MasterDataSaver::nXps},
      {"nGems", &MasterDataSaver::nGems},
      {"nCoins", &MasterDataSaver::nCoins},
      {"nBingoTickets", &MasterDataSaver::nBingoTickets},
      {"nKeys", &MasterDataSaver::nKeys},
      {"nPowerUps", &MasterDataSaver::nPowerUps},
      {"singleDaub", &MasterDataSaver::singleDaub},
      {"doubleDaub", &MasterDataSaver::doubleDaub},
      {"instantBingo", &MasterDataSaver::instantBingo},
      {"gemBoost", &MasterDataSaver::gemBoost},
      {"coinBoost", &MasterDataSaver::coinBoost},
      {"doubleXp", &MasterDataSaver::doubleXp},
      {"treasureChest", &MasterDataSaver::treasureChest},
  };
  return keys;
}

// The store answers a key of the wrong kind with the default, as if it were absent; asking with
// two different defaults tells the two apart so that a damaged value is logged, not just ignored.
bool ReadStoredInt(const char* key, int& value) {
  if (!engine::Prefs::HasKey(key)) return false;
  // A stored 7 answers 7 both times and is taken. A value of the wrong kind answers INT_MIN and
  // then INT_MAX, which differ. Even a stored INT_MIN passes, since both answers are then the
  // same. On false the caller's value is untouched.
  const int low = engine::Prefs::GetInt(key, INT_MIN);
  const int high = engine::Prefs::GetInt(key, INT_MAX);
  if (low != high) {
    engine::Debug::LogWarning(std::string("MasterDataSaver: stored \"") + key +
                              "\" is not a number, ignored");
    return false;
  }
  value = low;
  return true;
}

bool ReadStoredString(const char* key, std::string& value) {
  if (!engine::Prefs::HasKey(key)) return false;
  // The same two-default probe as for integers: a stored "a" comes back as "a" twice and is
  // accepted, while a value of the wrong kind answers "a" and then "b".
  const std::string a = engine::Prefs::GetString(key, "a");
  if (a != engine::Prefs::GetString(key, "b")) {
    engine::Debug::LogWarning(std::string("MasterDataSaver: stored \"") + key + "\" is not a text, ignored");
    return false;
  }
  value = a;
  return true;
}

// {120, 3, 40} becomes "120-3-40". An empty list gives an empty text, which the two Set methods
// ignore.
std::string JoinWithHyphens(const std::vector<int>& values) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += "-";
    text += std::to_string(values[i]);
  }
  return text;
}

// Splits a compact form at every "-" and converts every part; nothing when a part is not a plain
// decimal integer (an empty part too, which is what a negative value leaves behind) or when fewer
// than six parts are there.
bool ParseCompactForm(const std::string& text, std::vector<int>& values) {
  // Collected apart and handed over only at the end, so a text that fails halfway leaves the
  // caller's list as it was.
  std::vector<int> parsed;
  std::string::size_type start = 0;
  for (;;) {
    const auto end = text.find('-', start);
    const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    int value = 0;
    const char* first = part.data();
    const char* last = first + part.size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // ec catches a part with no digits and one too large for int; ptr short of last catches
    // trailing characters, as in "12a", where it stops at the "a". A "-" at the end of the text
    // leaves an empty last part and is refused too.
    if (part.empty() || ec != std::errc() || ptr != last) {
      engine::Debug::LogWarning("MasterDataSaver: compact form with a part that is not a number: " + text);
      return false;
    }
    parsed.push_back(value);
    // Tested after the push, because the last part has no "-" behind it and would otherwise be
    // lost.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // The callers index 0 to 5 without checking. More than six parts are accepted and the rest
  // ignored.
  if (parsed.size() < 6) return false;
  values = std::move(parsed);
  return true;
}

}  // namespace

void MasterDataSaver::Awake() {
  // A scene that brings its own copy must not replace the first one, whose values are already in
  // use. The return keeps the copy from registering itself or outliving its scene.
  if (instance && instance != this) {
    engine::Destroy(gameObject);
    return;
  }
  instance = this;
  engine::DontDestroyOnLoad(gameObject);
}

void MasterDataSaver::Start() {
  // A second copy is already on its way out; only the first one loads.
  if (instance != this) return;
  // The order matters: a stored level of 0 resets the values during the load, while a negative one
  // such as -3 is loaded as it stands and only then raised to 1.
  loadDataFromPlayerPref();
  EnsurePropervalue();
}

void MasterDataSaver::OnDestroy() {
  // A duplicate destroyed by Awake also comes through here and must not unregister the first
  // instance.
  if (instance == this) instance = nullptr;
}

void MasterDataSaver::saveDataToPlayerPref(bool uploadToBackend) {
  // Runs before any write, so this method never stores a level below 1.
  EnsurePropervalue();
  engine::Debug::Log("----saveing Data To PlayerPref...");
  for (const auto& k : IntKeys()) engine::Prefs::SetInt(k.key, *k.field);
  engine::Prefs::SetString("bonusConsumeDateTimeAsStr", bonusConsumeDateTimeAsStr);
  engine::Prefs::SetString("specialDayOfferConsumeAsStr", specialDayOfferConsumeAsStr);
  engine::Prefs::SetString("BackendId", BackendId);
  if (CollectionManager::Instance) {
    engine::Prefs::SetString("Collections", CollectionManager::Instance->GetCollectionsAsRawString());
  } else {
    // Writing "" here would wipe the stored collections; keep what the store holds.
    engine::Debug::LogWarning(
        "MasterDataSaver: no collections service, stored collections left as they were");
  }
  engine::Prefs::SetString("kenaKata", bosta);
  // The record goes with the values in this one write (see SaveSystem::SetPrefsCopy).
  if (GameState::instance) GameState::instance->SetPlayerPrefsCopy();
  // Flushed only after all the keys and the record copy are set, so that they are committed
  // together. The upload follows, so the local save does not depend on it.
  engine::Prefs::Save();
  if (uploadToBackend) SaveUserDataToBackend();
}

void MasterDataSaver::loadDataFromPlayerPref() {
  // Read ahead of the other keys because it decides whether they are used at all. An absent or
  // damaged level keeps the one in memory and the load goes on.
  int storedLevel = 0;
  if (ReadStoredInt("level", storedLevel)) {
    if (storedLevel == 0) {
      // A level of 0 never comes from play: the store is damaged, start again from the reset values.
      engine::Debug::LogWarning("MasterDataSaver: stored level is 0, values reset");
      resetAllDataToDefaultValue();
      return;
    }
    level = storedLevel;
  }
  // The level was taken above. Each remaining key stands alone: one damaged value is skipped and
  // the others still load.
  for (const auto& k : IntKeys())
    if (std::string_view(k.key) != "level") ReadStoredInt(k.key, *k.field);
  ReadStoredString("bonusConsumeDateTimeAsStr", bonusConsumeDateTimeAsStr);
  ReadStoredString("specialDayOfferConsumeAsStr", specialDayOfferConsumeAsStr);
  ReadStoredString("BackendId", BackendId);
  ReadStoredString("kenaKata", bosta);
  std::string collections;
  if (ReadStoredString("Collections", collections)) {
    if (CollectionManager::Instance)
      CollectionManager::Instance->LoadCollectionsFromRawString(collections);
    else
      engine::Debug::LogWarning("MasterDataSaver: no collections service, stored collections not loaded");
  }
}

// Starts a player over, which differs from the initial values above: nCoins is 3000 here and 0
// there, and the bonus date differs as well. BackendId, specialDayOfferConsumeAsStr and bosta are
// not touched.
void MasterDataSaver::resetAllDataToDefaultValue() {
  level = 1;
  cardBingoed = 0;
  daubs = 0;
  cardsPlayed = 0;
  boostsUsed = 0;
  nXps = 0;
  nGems = 100;
  nCoins = 3000;
  nBingoTickets = 30;
  nKeys = 30;
  nPowerUps = 25;
  singleDaub = 5;
  doubleDaub = 5;
  instantBingo = 5;
  gemBoost = 5;
  coinBoost = 7;
  doubleXp = 0;
  treasureChest = 5;
  bonusConsumeDateTimeAsStr = "2/22/2018 2:22:22 PM";
}

void MasterDataSaver::EnsurePropervalue() {
  if (level <= 0) {
    engine::Debug::LogWarning("MasterDataSaver: level " + std::to_string(level) + " is below 1; taken as 1");
    level = 1;
  }
}

void MasterDataSaver::DeleteProfile() {
  // Values and record are reset before the save, since the save writes both as they are at that
  // moment.
  resetAllDataToDefaultValue();
  if (GameState::instance) GameState::instance->DeletePlayer();
  saveDataToPlayerPref(true);
  SaveCollectionToBackend();
}

std::string MasterDataSaver::GetXpsAsString() {
  // The order is shared with SetXpsFromString, which assigns by position; change both together.
  // The initial values give "0-1-0-0-0-0".
  const std::string text = JoinWithHyphens({nXps, level, daubs, cardsPlayed, cardBingoed, boostsUsed});
  engine::Debug::Log("xpsString= " + text);
  return text;
}

std::string MasterDataSaver::GetBoostsAsString() {
  const std::string text =
      JoinWithHyphens({nPowerUps, singleDaub, doubleDaub, instantBingo, gemBoost, treasureChest});
  engine::Debug::Log("boostString= " + text);
  return text;
}

void MasterDataSaver::SetXpsFromString(const std::string& xpsAsString) {
  std::vector<int> v;
  // Parsed in full before the first assignment, so a bad text changes none of the six values.
  if (xpsAsString.empty() || !ParseCompactForm(xpsAsString, v)) return;
  nXps = v[0];
  level = v[1];
  if (level < 1) {
    // No play reaches level 0: the cloud's copy is damaged there, and a level below 1 would lock
    // card counts and level-ups.
    engine::Debug::LogWarning("MasterDataSaver: level " + std::to_string(level) +
                              " from the cloud is below 1; taken as 1");
    level = 1;
  }
  daubs = v[2];
  cardsPlayed = v[3];
  cardBingoed = v[4];
  boostsUsed = v[5];
  engine::Debug::Log("nXps from server str= " + std::to_string(nXps));
}

void MasterDataSaver::SetBoostsFromString(const std::string& xpsAsString) {
  std::vector<int> v;
  if (xpsAsString.empty() || !ParseCompactForm(xpsAsString, v)) return;
  // Taken from the text and not added up from the stocks, so the first number must already be
  // their total: "25-5-5-5-5-5" fits. coinBoost and doubleXp are not part of this form and keep
  // their values.
  nPowerUps = v[0];
  engine::Debug::Log("boosts from server str= " + std::to_string(nPowerUps));
  singleDaub = v[1];
  doubleDaub = v[2];
  instantBingo = v[3];
  gemBoost = v[4];
  treasureChest = v[5];
}

void MasterDataSaver::SaveUserDataToBackend() { BackendSync::SaveUserDataToBackend(); }
void MasterDataSaver::SaveCollectionToBackend() { BackendSync::SaveCollectionToBackend(); }
void MasterDataSaver::UpdatePlayerStatOnServer() { BackendSync::UpdatePlayerStatOnServer(); }

// Unlike resetAllDataToDefaultValue this also clears the account fields and the instance pointer.
// The component itself is not destroyed. A new static field needs a line here, or its value
// outlasts the reset.
void MasterDataSaver::ResetStatics() {
  BackendId = "";
  playerDisplayName = "";
  isBackendLoggedIn = false;
  level = 1;
  cardBingoed = 0;
  daubs = 0;
  cardsPlayed = 0;
  boostsUsed = 0;
  nXps = 0;
  nGems = 100;
  nCoins = 0;
  nBingoTickets = 30;
  nKeys = 30;
  nPowerUps = 25;
  singleDaub = 5;
  doubleDaub = 5;
  instantBingo = 5;
  gemBoost = 5;
  coinBoost = 7;
  doubleXp = 0;
  treasureChest = 5;
  bonusConsumeDateTimeAsStr = "2/22/2016 2:22:22 PM";
  specialDayOfferConsumeAsStr = "10/22/2018 2:22:22 PM";
  bosta = "R: ";
  instance = nullptr;
  noOfDataSetUploaded = 0;
}

}  // namespace game
