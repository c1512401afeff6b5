/*
 * Shows a purchase question and passes the player's answer to a callback. The three buttons and
 * the destruction of the dialog all end at the same stored reply, which is emptied before it is
 * called, so the first answer wins.
 */
#include "game/scenes/PurchaseDialog.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/rewards/StoreProduct.h"
#include "game/scenes/SceneBuilder.h"
#include "game/ui/Palette.h"

namespace game {

// The reply must be callable: with an empty one, Answer returns before it destroys the dialog and
// the buttons do nothing.
PurchaseDialog* PurchaseDialog::Open(const StoreProduct& product, Reply reply) {
  auto& engine = engine::Engine::Get();
  SceneBuilder b(engine.activeScene());
  // Built as one batch, so the dialog has its fields before it wakes.
  engine.BeginDeferredAwake();
  engine::GameObject* canvas = b.Canvas(kCanvasName, kSortingOrder);
  auto* dialog = canvas->AddComponent<PurchaseDialog>();
  dialog->reply_ = std::move(reply);

  engine::GameObject* popup = b.Popup(canvas, "PurchaseDialog", "Sandbox store", {1000, 760});
  engine::GameObject* card = popup->Find("Card");
  b.Label(card, "Question", "Buy this?", {0, 215}, {900, 70}, 44, Palette::Muted);
  dialog->productText =
      b.Label(card, "ProductText", product.title, {0, 135}, {900, 100}, 64, Palette::Text, true);
  dialog->priceText =
      b.Label(card, "PriceText", product.priceText, {0, 40}, {900, 90}, 60, Palette::Gold, true);
  b.LabelledButton(card, "CancelBtn", "Cancel", {-230, -100}, {380, 120}, Palette::Red,
                   [dialog] { dialog->Cancel(); });
  b.LabelledButton(card, "ConfirmBtn", "Confirm", {230, -100}, {380, 120}, Palette::Green,
                   [dialog] { dialog->Confirm(); });
  b.LabelledButton(
      card, "DeclineBtn", "Decline payment", {0, -265}, {440, 110}, Palette::PanelLight,
      [dialog] { dialog->Decline(); }, 36);
  // Popup hands back a hidden object, so it has to be switched on, here still within the batch.
  popup->SetActive(true);
  engine.EndDeferredAwake();
  return dialog;
}

void PurchaseDialog::Confirm() { Answer(SandboxStore::Answer::Confirm); }
void PurchaseDialog::Cancel() { Answer(SandboxStore::Answer::Cancel); }
void PurchaseDialog::Decline() { Answer(SandboxStore::Answer::Decline); }

void PurchaseDialog::Answer(SandboxStore::Answer answer) {
  if (!reply_) return;
  auto reply = std::move(reply_);
  // A moved-from std::function has an unspecified state, so it is cleared explicitly; the
  // emptiness checks here and in OnDestroy depend on that.
  reply_ = nullptr;
  // Destruction is requested before the callback, which runs from a local copy and so does not
  // need the dialog's fields. OnDestroy then finds no reply and adds no Cancel.
  engine::Destroy(gameObject);
  reply(answer);
}

void PurchaseDialog::OnDestroy() {
  if (!reply_) return;
  auto reply = std::move(reply_);
  reply_ = nullptr;
  reply(SandboxStore::Answer::Cancel);
}

}  // namespace game
