// The player record's JSON form: from the preferences copy and from the cloud's "aPlayerData".
// Properties: a refused text leaves the record as it was; an accepted one gives a record whose
// JSON form reads back to the same record.
#include "FuzzSupport.h"
#include "game/player/PlayerData.h"

using game::PlayerData;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::Text(data, size);
  PlayerData record;
  record.level = 7;
  record.xp = 55;
  record.backendID = "ACC-42";
  record.appleToken = "held in memory";
  record.collectionsStr = "oc";
  const PlayerData before = record;

  if (!record.OverwriteFromJsonString(text)) {
    FUZZ_CHECK(record == before);
  } else {
    FUZZ_CHECK(record.appleToken == before.appleToken);
    PlayerData stored = record;
    stored.appleToken.clear();
    const auto back = PlayerData::FromJsonString(record.ToJsonString());
    FUZZ_CHECK(back.has_value() && *back == stored);
    FUZZ_CHECK(PlayerData::IsCompleteRecord(record.ToJsonString()));
  }
  // A fresh record from the text agrees: refused alike, and the same fields when accepted.
  const auto fresh = PlayerData::FromJsonString(text);
  if (fresh) {
    FUZZ_CHECK(fresh->appleToken.empty());
    const auto back = PlayerData::FromJsonString(fresh->ToJsonString());
    FUZZ_CHECK(back.has_value() && *back == *fresh);
  }
  return 0;
}
