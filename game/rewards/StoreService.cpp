#include "game/rewards/StoreService.h"

namespace game {

namespace {
// A platform service, installed once per run like the other device services: a profile restart
// resets the game's values, not the store, so there is no ResetStatics here.
std::shared_ptr<StoreService> g_store;
}  // namespace

StoreService* StoreService::Current() { return g_store.get(); }

void StoreService::Install(std::shared_ptr<StoreService> store) { g_store = std::move(store); }

}  // namespace game
