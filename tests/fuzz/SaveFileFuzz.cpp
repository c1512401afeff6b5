// The save file "ybplayer.dat", with a good preferences copy beside it.
// Properties: a file that is there always gives a record: its own when it holds a whole player
// record, otherwise the preferences copy, never a mix; and what was loaded saves and loads back
// unchanged.
#include "FuzzSupport.h"
#include "engine/io/Prefs.h"
#include "engine/io/RecordFile.h"
#include "game/player/Player.h"
#include "game/player/PlayerData.h"
#include "game/player/SaveSystem.h"

using game::PlayerData;
using game::SaveSystem;

namespace {
PlayerData Copy() {
  PlayerData d;
  d.level = 12;
  d.xp = 40;
  d.appleUserName = "Ann Lee";
  d.backendID = "5F3A9C0D11E2B7A4";
  d.nRefClaimed = 1;
  d.collectionsStr = "oc";
  return d;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = fuzz::Text(data, size);
  fuzz::EmptyScratch();
  SaveSystem::ResetStatics();
  SaveSystem::SetDataFolder(fuzz::Scratch());
  engine::Prefs::ResetStatics();
  engine::Prefs::Open(fuzz::Scratch() + "/prefs.json");
  engine::Prefs::SetString("playerdatajsonstring", Copy().ToJsonString());
  fuzz::WriteFile(SaveSystem::SavePath(), input);

  const auto loaded = SaveSystem::LoadPlayer();
  FUZZ_CHECK(loaded.has_value());
  const auto read = engine::RecordFile::Read(SaveSystem::SavePath(), SaveSystem::kRecordType,
                                             SaveSystem::kRecordVersion);
  std::optional<PlayerData> own;
  if (read.ok && PlayerData::IsCompleteRecord(read.payload)) own = PlayerData::FromJsonString(read.payload);
  FUZZ_CHECK(*loaded == (own ? *own : Copy()));
  FUZZ_CHECK(loaded->appleToken.empty());

  game::Player player;
  player.SetPlayer(loaded);
  SaveSystem::SavePlayer(player);
  const auto again = SaveSystem::LoadPlayer();
  FUZZ_CHECK(again.has_value() && *again == *loaded);
  return 0;
}
