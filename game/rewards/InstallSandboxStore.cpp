/*
 * Hands StoreService a SandboxStore whose purchase questions go to PurchaseDialog, which receives
 * the answer callback by move and so takes it over.
 */
#include "game/rewards/InstallSandboxStore.h"

#include <memory>

#include "game/rewards/SandboxStore.h"
#include "game/rewards/StoreService.h"
#include "game/scenes/PurchaseDialog.h"

namespace game {

void InstallSandboxStore() {
  StoreService::Install(std::make_shared<SandboxStore>(
      [](const StoreProduct& product, std::function<void(SandboxStore::Answer)> answer) {
        PurchaseDialog::Open(product, std::move(answer));
      }));
}

}  // namespace game
