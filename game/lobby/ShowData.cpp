/*
 * Copies five wallet counts from MasterDataSaver into their labels, on start and then by polling
 * the engine clock in Update.
 */
#include "game/lobby/ShowData.h"

#include <string>

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/player/MasterDataSaver.h"

namespace game {

void ShowData::Start() {
  ReloadData();
  nextRefreshTime = engine::Time::time + kFirstRefresh;
}

void ShowData::Update() {
  if (engine::Time::time <= nextRefreshTime) return;
  // Counted from now, not from the passed deadline, so one long frame causes a single refresh, not
  // a burst.
  nextRefreshTime = engine::Time::time + kRefreshEvery;
  ReloadData();
}

void ShowData::ReloadData() {
  auto show = [](engine::Text* label, int value) {
    if (label) label->text = std::to_string(value);
  };
  show(gemsText, MasterDataSaver::nGems);
  show(bTicketsText, MasterDataSaver::nBingoTickets);
  show(coinsText, MasterDataSaver::nCoins);
  show(powerupsText, MasterDataSaver::nPowerUps);
  show(keysText, MasterDataSaver::nKeys);
}

}  // namespace game
