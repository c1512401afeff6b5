#include "sim/SimShop.h"

#include "game/rewards/IAPManager.h"
#include "game/round/EconomyController.h"

namespace sim {

namespace {

template <class Packs, class Cost>
int SmallestPack(const Packs& packs, int missing, int gems, Cost cost) {
  if (missing <= 0) return 0;
  for (int pack : packs)
    if (pack >= missing && cost(pack) <= gems) return pack;
  return 0;
}

}  // namespace

// A what-if price other than the game's applies per unit to every pack; the game's own price
// keeps the shop's bundles (500 tickets for 999 gems, 3 keys for 10).
int SimShop::TicketPackCost(int tickets) {
  const game::EconomyTables* t = game::EconomyController::whatIf;
  if (t && t->ticketPrice != game::EconomyTables{}.ticketPrice) return tickets * t->ticketPrice;
  return game::IAPManager::TicketCost(tickets);
}

int SimShop::KeyPackCost(int keys) {
  const game::EconomyTables* t = game::EconomyController::whatIf;
  if (t && t->keyPrice != game::EconomyTables{}.keyPrice) return keys * t->keyPrice;
  return game::IAPManager::KeyCost(keys);
}

int SimShop::TicketPackFor(int missing, int gems) {
  return SmallestPack(game::IAPManager::ticketPacks, missing, gems, TicketPackCost);
}

int SimShop::KeyPackFor(int missing, int gems) {
  return SmallestPack(game::IAPManager::keyPacks, missing, gems, KeyPackCost);
}

}  // namespace sim
