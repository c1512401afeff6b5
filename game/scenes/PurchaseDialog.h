#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "game/rewards/SandboxStore.h"

namespace engine {
class Text;
}

namespace game {

struct StoreProduct;

// The sandbox store's question to the player: a pop-up on its own canvas above everything else
// showing the product and its price, with Confirm, Cancel and a "Decline payment" button for
// trying a failed payment. It answers exactly once; a dialog that goes away unanswered (a scene
// change) counts as cancelled.
class PurchaseDialog : public engine::Component {
 public:
  using Reply = std::function<void(SandboxStore::Answer)>;

  // Opens a dialog in the active scene. Its root is the canvas named kCanvasName.
  static PurchaseDialog* Open(const StoreProduct& product, Reply reply);
  static constexpr const char* kCanvasName = "PurchaseDialogCanvas";
  static constexpr int kSortingOrder = 1000;  // above every screen's canvases

  engine::Text* productText = nullptr;
  engine::Text* priceText = nullptr;

  void Confirm();
  void Cancel();
  void Decline();

  void OnDestroy() override;

 private:
  void Answer(SandboxStore::Answer answer);
  Reply reply_;
};

}  // namespace game
